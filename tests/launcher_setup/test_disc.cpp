/*
 * Assembles disc images in memory and writes them to disk. with_tree turns a flat list of paths
 * into a Node tree, which TreeWriter flattens into file table entries, a name block and pieces of
 * file data at fixed offsets. image_head then lays out header, apploader, main program and table
 * one after another, and image_bytes or write_image adds the data pieces on top. Since the data
 * offsets are fixed before the head is laid out, the head has to end before the first piece
 * begins.
 */
#include "test_disc.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

void put_be32(std::string& s, size_t at, uint32_t v) {
  // Grows the string with zeros when needed, so callers may write past the current end.
  if (s.size() < at + 4) s.resize(at + 4, '\0');
  s[at] = static_cast<char>(v >> 24);
  s[at + 1] = static_cast<char>(v >> 16);
  s[at + 2] = static_cast<char>(v >> 8);
  s[at + 3] = static_cast<char>(v);
}

void place(std::string& s, size_t at, const std::string& bytes) {
  if (s.size() < at + bytes.size()) s.resize(at + bytes.size(), '\0');
  s.replace(at, bytes.size(), bytes);
}

// Rounds up to a multiple of a, which must not be 0: align(0x1334, 32) is 0x1340, and a value
// already aligned stays as it is.
size_t align(size_t v, size_t a) { return (v + a - 1) / a * a; }

// The map keeps children in byte order of their names, which fixes the order of the table. Nodes
// start as folders, so path parts that are only passed through need no entry of their own in the
// file list.
struct Node {
  std::map<std::string, std::unique_ptr<Node>> children;
  std::string data;
  uint32_t zeros = 0;
  bool folder = true;
};

struct TreeWriter {
  std::vector<RawFstEntry> entries;
  std::string names;
  uint32_t next_data = kTestDataStart;
  std::vector<std::pair<uint32_t, std::string>> data;
  uint64_t end = 0;

  void write_children(const Node& folder, uint32_t folder_index) {
    for (const auto& [name, child] : folder.children) {
      // Entries are reached by index, not by reference, because the recursive call appends to the
      // vector and may move it.
      const uint32_t index = static_cast<uint32_t>(entries.size());
      entries.push_back({static_cast<uint8_t>(child->folder ? 1 : 0),
                         static_cast<uint32_t>(names.size()), 0, 0});
      names += name;
      names.push_back('\0');
      if (child->folder) {
        entries[index].offset_or_parent = folder_index;
        write_children(*child, index);
        // A folder stores the index just after its last descendant, known only once the recursion
        // returns. With root 0, folder a at 1, a/b at 2 and file c at 3, a gets 3 and the root
        // gets 4.
        entries[index].size_or_next = static_cast<uint32_t>(entries.size());
      } else {
        const size_t size = child->zeros ? child->zeros : child->data.size();
        entries[index].offset_or_parent = next_data;
        entries[index].size_or_next = static_cast<uint32_t>(size);
        // A file of zeros takes up its range but queues no bytes; end still counts it, so the
        // image is made long enough.
        if (!child->zeros) data.emplace_back(next_data, child->data);
        end = next_data + size;
        // The next file starts on a 32-byte boundary: 0x2D bytes at 0x40000 put it at 0x40040. An
        // empty file takes no room, so the file after it has the same offset.
        next_data = static_cast<uint32_t>(align(end, 32));
      }
    }
  }
};

}  // namespace

std::string fst_bytes(const std::vector<RawFstEntry>& entries, const std::string& names) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    const RawFstEntry& e = entries[i];
    put_be32(out, 12 * i, e.name_offset & 0xFFFFFF);
    // The flags share a word with the 24-bit name offset, so they must go in after put_be32, which
    // clears that byte.
    out[12 * i] = static_cast<char>(e.flags);
    put_be32(out, 12 * i + 4, e.offset_or_parent);
    put_be32(out, 12 * i + 8, e.size_or_next);
  }
  return out + names;
}

std::string make_dol(const std::vector<std::string>& text_sections) {
  std::string dol(0x100, '\0');
  // The header has room for seven text sections; further ones are ignored.
  for (size_t i = 0; i < text_sections.size() && i < 7; ++i) {
    // Sections of 0x1234 and 0x200 bytes land at 0x100 and 0x1340.
    const size_t at = align(dol.size(), 32);
    put_be32(dol, 4 * i, static_cast<uint32_t>(at));
    put_be32(dol, 0x48 + 4 * i, 0x80003100 + static_cast<uint32_t>(at));
    put_be32(dol, 0x90 + 4 * i, static_cast<uint32_t>(text_sections[i].size()));
    place(dol, at, text_sections[i]);
  }
  put_be32(dol, 0xE0, 0x80003100);
  return dol;
}

TestImage with_tree(TestImage image, const std::vector<TestFile>& files) {
  Node root;
  for (const TestFile& f : files) {
    Node* at = &root;
    size_t begin = 0;
    for (;;) {
      const size_t slash = f.path.find('/', begin);
      // Finds or creates the node for one path part. For the last part the count is npos minus
      // begin, which substr cuts to the rest of the string.
      auto& child = at->children[f.path.substr(begin, slash - begin)];
      if (!child) child = std::make_unique<Node>();
      at = child.get();
      if (slash == std::string::npos) break;
      begin = slash + 1;
    }
    at->folder = f.folder;
    at->data = f.data;
    at->zeros = f.zeros;
  }
  TreeWriter w;
  w.entries.push_back({1, 0, 0, 0});
  w.write_children(root, 0);
  w.entries[0].size_or_next = static_cast<uint32_t>(w.entries.size());
  image.fst = fst_bytes(w.entries, w.names);
  image.data.insert(image.data.end(), w.data.begin(), w.data.end());
  // Covers a trailing file of zeros, which has no data piece to stretch the image.
  image.size = std::max(image.size, w.end);
  return image;
}

namespace {

// The system area and the file table, up to the end of the table.
std::string image_head(const TestImage& image) {
  std::string out(0x2440, '\0');
  place(out, 0, image.id);
  out[7] = static_cast<char>(image.revision);
  put_be32(out, 0x1C, 0xC2339F3D);
  place(out, 0x20, "Quorvale test image");
  // Each word holds its own offset, so no two words of this area are equal.
  for (size_t i = 0x440; i < 0x2440; i += 4) put_be32(out, i, static_cast<uint32_t>(i));  // bi2

  std::string apploader = "2003/04/01";
  apploader.resize(0x20, '\0');
  put_be32(apploader, 0x10, 0x81200000);
  put_be32(apploader, 0x14, static_cast<uint32_t>(image.apploader_code.size()));
  put_be32(apploader, 0x18, static_cast<uint32_t>(image.apploader_trailer.size()));
  place(out, 0x2440, apploader + image.apploader_code + image.apploader_trailer);

  const std::string dol = image.dol.empty() ? make_dol({"main program text"}) : image.dol;
  // With the default apploader parts the head ends at 0x25C8 here, so the program goes to 0x25E0.
  const size_t dol_at = align(out.size(), 32);
  place(out, dol_at, dol);
  const size_t fst_at = align(dol_at + dol.size(), 32);
  place(out, fst_at, image.fst);
  // The override changes just the header word; program and table stay where they were placed,
  // which lets a test describe a broken layout.
  put_be32(out, 0x420, image.dol_offset_word ? image.dol_offset_word : static_cast<uint32_t>(dol_at));
  put_be32(out, 0x424, static_cast<uint32_t>(fst_at));
  put_be32(out, 0x428, image.fst_size_word ? image.fst_size_word : static_cast<uint32_t>(image.fst.size()));
  put_be32(out, 0x42C, static_cast<uint32_t>(image.fst.size()));
  for (const auto& [at, bytes] : image.data) {
    // A piece may start exactly at the end of the table, but not before it.
    if (at < out.size()) throw std::logic_error("test image: file data overlaps the file table");
  }
  return out;
}

}  // namespace

std::string image_bytes(const TestImage& image) {
  std::string out = image_head(image);
  for (const auto& [at, bytes] : image.data) place(out, at, bytes);
  return out;
}

void write_image(const std::wstring& path, const TestImage& image) {
  // CREATE_ALWAYS empties an existing file, so a longer earlier image leaves no tail when a path
  // is used again.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create test image");
  auto write_at = [&](uint64_t at, const std::string& bytes) {
    LARGE_INTEGER pos;
    pos.QuadPart = static_cast<LONGLONG>(at);
    DWORD written = 0;
    return SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  };
  bool ok = write_at(0, image_head(image));
  for (const auto& [at, bytes] : image.data) ok = ok && write_at(at, bytes);
  LARGE_INTEGER end{};
  ok = ok && GetFileSizeEx(file, &end);
  // The file is only ever extended; a size smaller than the content does not cut it.
  if (ok && image.size > static_cast<uint64_t>(end.QuadPart)) {
    end.QuadPart = static_cast<LONGLONG>(image.size);
    ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  }
  // Closed before the throw, so a failed write does not leave the file locked by this handle.
  CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot write test image");
}
