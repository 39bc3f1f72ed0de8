/*
 * Unpacks a disc image into the sys and files folders below a staging folder. extract_disc reads
 * the header, the program headers and the file table and checks the table before it creates a
 * folder, because the table decides both the progress total and the output paths. Then
 * copy_disc_range copies the five system files and, in table order, each file of the disc, through
 * one shared buffer. Failures come back as sentences, while cancelling leaves as an exception from
 * within a copy. Output written up to that point stays on disk.
 */
#include "disc_extract.h"

#include <algorithm>
#include <string_view>

#include "core/files.h"
#include "image_file.h"

namespace {

constexpr uint32_t kHeaderBytes = 0x440;
constexpr uint32_t kBi2Offset = 0x440;
constexpr uint32_t kBi2Bytes = 0x2000;
// 0x440 + 0x2000: the apploader starts right where bi2.bin ends.
constexpr uint32_t kApploaderOffset = 0x2440;
constexpr uint32_t kDolHeaderBytes = 0x100;
constexpr uint32_t kDolSections = 18;
constexpr uint32_t kFstEntryBytes = 12;
constexpr uint32_t kCopyBufferBytes = 0x100000;

const wchar_t kOpenFailed[] = L"Could not open the disc image.";
const wchar_t kHeaderUnreadable[] = L"Could not read the disc header.";
const wchar_t kProgramHeaderUnreadable[] = L"Could not read the disc's program header.";
const wchar_t kFstUnreadable[] = L"Could not read the disc's file table.";
const wchar_t kFstInvalid[] = L"The disc's file table is invalid.";
const wchar_t kWriteFailed[] = L"Could not write the game files (is the disk full?).";

// For a file the two numbers are its offset in the image and its size. For a folder, size_or_next
// is the index of the first entry after its contents; nesting is worked out from that alone, and
// the parent index is not used.
struct FstEntry {
  bool folder = false;
  uint32_t offset_or_parent = 0;
  uint32_t size_or_next = 0;
  std::string name;  // sanitised, code page 932
};

// The extent of the main program: the end of its farthest section.
uint32_t dol_size(const uint8_t* dol_header) {
  // Starts at the header's own size, so a program without sections still counts 0x100 bytes.
  uint32_t size = kDolHeaderBytes;
  for (uint32_t i = 0; i < kDolSections; ++i) {
    const uint32_t offset = be32(dol_header + 4 * i);
    const uint32_t length = be32(dol_header + 0x90 + 4 * i);
    // An empty section is skipped so that its offset cannot stretch the result. A section at 0x100
    // with length 0x2000 gives 0x2100.
    if (length != 0) size = std::max(size, offset + length);
  }
  return size;
}

// Decodes the table; false when a name lies outside the name table.
bool decode_fst(const std::vector<uint8_t>& fst, uint32_t count, std::vector<FstEntry>& entries) {
  // The names start right after the last entry, at byte 1200 for 100 entries. The caller must have
  // checked that the entries fit into fst, or the subtraction below would wrap around.
  const size_t names_begin = size_t{kFstEntryBytes} * count;
  const size_t names_size = fst.size() - names_begin;
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = fst.data() + size_t{kFstEntryBytes} * i;
    FstEntry& entry = entries[i];
    entry.folder = e[0] != 0;
    entry.offset_or_parent = be32(e + 4);
    entry.size_or_next = be32(e + 8);
    // Entry 0 is the root folder, which has no name of its own.
    if (i == 0) continue;
    // The top byte of this word is the folder flag read above; the lower 24 bits are the offset
    // into the name table.
    const uint32_t name_offset = be32(e) & 0xFFFFFF;
    if (name_offset >= names_size) return false;
    const char* name = reinterpret_cast<const char*>(fst.data() + names_begin + name_offset);
    // Limits the search for the terminating zero to the table; a last name without one takes the
    // bytes that are left.
    const size_t room = names_size - name_offset;
    entry.name = sanitize_fst_name(std::string(name, std::find(name, name + room, '\0')));
  }
  return true;
}

std::wstring full_path(const std::wstring& path) {
  // With no buffer the call returns the size including the terminating null, with one the length
  // without it: 5, then 4, for C:\a. A second result that is not smaller means that the path did
  // not fit.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring out(needed, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), needed, out.data(), nullptr);
  if (written == 0 || written >= needed) return {};
  out.resize(written);
  return out;
}

// Whether the system resolves `path` to somewhere strictly below `root`
// (a full path ending in a separator). Names that the system would read as
// a parent folder, the folder itself or a device fail this.
bool stays_below(const std::wstring& root, const std::wstring& path) {
  const std::wstring resolved = full_path(path);
  // The length test refuses the root itself and the empty string of a failed full_path. The
  // separator at the end of root keeps a sibling such as files2 from passing as files.
  return resolved.size() > root.size() &&
         CompareStringOrdinal(resolved.c_str(), static_cast<int>(root.size()), root.c_str(),
                              static_cast<int>(root.size()), /*ignore_case=*/TRUE) == CSTR_EQUAL;
}

// A folder whose contents are being extracted; end_index is the first entry that no longer belongs
// to it.
struct OpenFolder {
  uint32_t end_index;
  std::wstring path;
};

}  // namespace

std::string sanitize_fst_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return "_";
  std::string out = name;
  for (char& c : out) {
    // Where char is signed, bytes above 0x7F would be negative without this cast and count as
    // control characters. For example, a:b?.bin becomes a_b_.bin.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return out;
}

bool copy_disc_range(DiscReader& reader, uint64_t offset, uint64_t length,
                     const std::wstring& path) {
  FileHandle out(CreateFileW(path.c_str(), GENERIC_WRITE, /*share=*/0, /*security=*/nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, /*template=*/nullptr));
  if (!out) return false;
  // A length of 0 skips the loop and leaves an empty file, as an empty disc file needs.
  while (length > 0) {
    if (reader.progress.cancelling()) {
      out.close();
      throw Cancelled();
    }
    // The minimum is taken in 64 bits before narrowing, so large lengths are not cut: 2.5 MiB goes
    // in steps of 1, 1 and 0.5 MiB.
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(kCopyBufferBytes, length));
    if (!read_exact_at(reader.image, offset, reader.buffer.data(), n) ||
        !write_exact(out.get(), reader.buffer.data(), n)) {
      return false;
    }
    reader.progress.bytes_done.fetch_add(n);
    offset += n;
    length -= n;
  }
  return true;
}

std::wstring extract_disc(const std::wstring& image_path, const std::wstring& staging,
                          SetupProgress& progress, uint64_t bytes_already_done) {
  FileHandle image = open_for_sequential_read(image_path);
  if (!image) return kOpenFailed;

  uint8_t header[kHeaderBytes];
  if (!read_exact_at(image.get(), 0, header, sizeof header)) return kHeaderUnreadable;
  const uint32_t dol_offset = be32(header + 0x420);
  const uint32_t fst_offset = be32(header + 0x424);
  const uint32_t fst_size = be32(header + 0x428);

  uint8_t dol_header[kDolHeaderBytes];
  uint8_t apploader_header[32];
  if (!read_exact_at(image.get(), dol_offset, dol_header, sizeof dol_header) ||
      !read_exact_at(image.get(), kApploaderOffset, apploader_header, sizeof apploader_header)) {
    return kProgramHeaderUnreadable;
  }
  const uint32_t dol_bytes = dol_size(dol_header);
  // Added in 64 bits, so that large size fields cannot wrap around.
  const uint64_t apploader_bytes =
      0x20 + uint64_t{be32(apploader_header + 0x14)} + be32(apploader_header + 0x18);

  // The table is read whole; one that runs past the end of the image cannot
  // be read completely, so it is refused before its buffer is allocated.
  LARGE_INTEGER image_size{};
  if (fst_size < kFstEntryBytes || !GetFileSizeEx(image.get(), &image_size) ||
      uint64_t{fst_offset} + fst_size > static_cast<uint64_t>(image_size.QuadPart)) {
    return kFstUnreadable;
  }
  std::vector<uint8_t> fst(fst_size);
  if (!read_exact_at(image.get(), fst_offset, fst.data(), fst_size)) return kFstUnreadable;

  // The root's last word is the number of entries, the root included.
  const uint32_t count = be32(fst.data() + 8);
  // The root must be a folder. Dividing avoids an overflow in count * 12 and upholds what
  // decode_fst relies on: a table of 100 bytes holds at most 8 entries.
  if (fst[0] != 1 || count == 0 || fst_size / kFstEntryBytes < count) return kFstInvalid;
  std::vector<FstEntry> entries;
  if (!decode_fst(fst, count, entries)) return kFstInvalid;

  // Matches what the copies below add up to: kApploaderOffset stands for boot.bin and bi2.bin
  // together, so a complete run ends with bytes_done equal to bytes_total.
  uint64_t total = kApploaderOffset + apploader_bytes + dol_bytes + fst_size;
  for (const FstEntry& e : entries) {
    if (!e.folder) total += e.size_or_next;
  }
  progress.bytes_total.exchange(bytes_already_done + total);
  progress.stage.exchange(1);

  const std::wstring sys_dir = staging + L"\\sys";
  const std::wstring files_dir = staging + L"\\files";
  create_directories(sys_dir);
  create_directories(files_dir);

  DiscReader reader{image.get(), progress, std::vector<uint8_t>(kCopyBufferBytes)};
  const struct {
    const wchar_t* name;
    uint64_t offset, length;
  } system_files[] = {
      {L"boot.bin", 0, kHeaderBytes},
      {L"bi2.bin", kBi2Offset, kBi2Bytes},
      {L"apploader.img", kApploaderOffset, apploader_bytes},
      {L"main.dol", dol_offset, dol_bytes},
      {L"fst.bin", fst_offset, fst_size},
  };
  for (const auto& f : system_files) {
    if (!copy_disc_range(reader, f.offset, f.length, sys_dir + L"\\" + f.name)) {
      return kWriteFailed;
    }
  }

  const std::wstring files_root = full_path(files_dir) + L"\\";
  std::vector<OpenFolder> folders{{count, files_dir}};
  // The stack holds the chain of folders around entry i. If entry 1 is a folder with end index 4,
  // entries 2 and 3 go into it, and at entry 4 it is popped, so that entry lands in the folder
  // above.
  for (uint32_t i = 1; i < count; ++i) {
    while (!folders.empty() && folders.back().end_index <= i) folders.pop_back();
    if (folders.empty()) return kFstInvalid;
    const FstEntry& entry = entries[i];
    const std::wstring path = folders.back().path + L"\\" + to_wide(entry.name, 932);
    // Checked before a folder or file is created at this path.
    if (!stays_below(files_root, path)) return kFstInvalid;
    if (entry.folder) {
      // A folder must end after its own entry and within the table.
      if (entry.size_or_next <= i || entry.size_or_next > count) return kFstInvalid;
      create_directories(path);
      folders.push_back({entry.size_or_next, path});
    } else if (!copy_disc_range(reader, entry.offset_or_parent, entry.size_or_next, path)) {
      return kWriteFailed;
    }
  }
  return {};
}
