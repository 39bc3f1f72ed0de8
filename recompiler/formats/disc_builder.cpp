/*
 * Lays out a disc image from a tree of files and keeps it as extents instead of one full-size
 * buffer. build_disc flattens the tree, assigns name offsets, then places the apploader, main
 * program, file table and file data in that order. The headers and the table are encoded after
 * this, because they store the resulting offsets. BuiltDiscSource then serves the extents as if
 * the complete image existed.
 */
#include "formats/disc_builder.h"

#include <algorithm>
#include <cstring>

#include "formats/big_endian.h"
#include "formats/bounds.h"

namespace formats {
namespace {

constexpr uint32_t kDolAlignment = 32;
constexpr uint32_t kFstAlignment = 32;

std::string folded(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Sorts by the name without case, with the exact name as tie-break. Names that differ only in case
// therefore become neighbours, which flatten relies on to find them.
bool before(const DiscNode* a, const DiscNode* b) {
  const std::string fa = folded(a->name), fb = folded(b->name);
  return fa != fb ? fa < fb : a->name < b->name;
}

// The file system in table order: each folder followed by its subtree.
struct Flat {
  // Borrowed from the plan, whose nodes must stay in place while the flat list is in use.
  const DiscNode* node;
  uint32_t parent;
  uint32_t next = 0;  // folders: index after the subtree
  uint32_t name_offset = 0;
  uint64_t data_offset = 0;
};

// Appends the folder's subtree to `out`, where the folder itself must already stand at `index`.
// The bool carries no information: success is always true, and a failure is an error.
Result<bool> flatten(const DiscNode& folder, uint32_t index, std::vector<Flat>& out) {
  std::vector<const DiscNode*> children;
  for (const DiscNode& c : folder.children) children.push_back(&c);
  std::sort(children.begin(), children.end(), before);
  for (size_t i = 0; i < children.size(); ++i) {
    const DiscNode& c = *children[i];
    if (c.name.empty() || c.name.find('\0') != std::string::npos) {
      return fail("disc file name is empty or holds a zero byte");
    }
    if (i > 0 && folded(children[i - 1]->name) == folded(c.name)) {
      return fail("two disc files differ only in case: " + c.name);
    }
    if (!c.folder && !c.children.empty()) return fail("disc file " + c.name + " has children");
    // Kept as an index, because the recursion below grows the vector and could invalidate a
    // reference.
    const uint32_t at = static_cast<uint32_t>(out.size());
    out.push_back({&c, index});
    if (c.folder) {
      Result<bool> sub = flatten(c, at, out);
      if (!sub) return sub;
      // Known only once the subtree is in place: a folder at index 1 with two files at 2 and 3
      // gets 4, and an empty one gets 2.
      out[at].next = static_cast<uint32_t>(out.size());
    }
  }
  return true;
}

// Entries and name table; file data offsets must be assigned already.
std::vector<uint8_t> encode_fst(const std::vector<Flat>& flat, uint32_t names_size) {
  const size_t table = flat.size() * kFstEntrySize;
  std::vector<uint8_t> out(table + names_size, 0);
  for (size_t i = 0; i < flat.size(); ++i) {
    const Flat& f = flat[i];
    uint8_t* e = &out[i * kFstEntrySize];
    const bool folder = i == 0 || f.node->folder;
    put_be32(e, f.name_offset);
    // Replaces the top byte of the name offset just written, so the order matters. No offset bits
    // are lost, as build_disc limits the name table to 24 bits.
    e[0] = folder ? 1 : 0;
    put_be32(e + 4, folder ? f.parent : static_cast<uint32_t>(f.data_offset));
    put_be32(e + 8, folder ? f.next : static_cast<uint32_t>(f.node->data.size()));
    // The terminating zero comes from the zeroed buffer, since each name was given one byte more
    // than its length. The root's name is not stored.
    if (i > 0) std::memcpy(&out[table + f.name_offset], f.node->name.data(), f.node->name.size());
  }
  return out;
}

}  // namespace

Result<BuiltDisc> build_disc(const DiscPlan& plan) {
  if (!plan.root.folder) return fail("disc root must be a folder");
  std::vector<Flat> flat = {{&plan.root, 0}};
  if (Result<bool> ok = flatten(plan.root, 0, flat); !ok) return Error{ok.error()};
  // The root spans the whole table, so its `next` is the total number of entries.
  flat[0].next = static_cast<uint32_t>(flat.size());
  uint64_t names_size = 0;
  for (size_t i = 1; i < flat.size(); ++i) {
    flat[i].name_offset = static_cast<uint32_t>(names_size);
    names_size += flat[i].node->name.size() + 1;
  }
  if (names_size > 0xFFFFFF) return fail("disc name table exceeds 24-bit offsets");

  ApploaderHeader apploader = plan.apploader;
  // The sizes follow the actual code and trailer, whatever the plan's header says.
  apploader.code_size = static_cast<uint32_t>(plan.apploader_code.size());
  apploader.trailer_size = static_cast<uint32_t>(plan.apploader_trailer.size());
  // With 0x64 bytes of code and no trailer, the apploader ends at 0x2440 + 0x20 + 0x64 = 0x24C4,
  // and the program starts at 0x24E0.
  const uint64_t dol_offset = align_up(kApploaderOffset + apploader.image_size(), kDolAlignment);
  const uint64_t fst_offset = align_up(dol_offset + plan.dol.size(), kFstAlignment);
  const uint64_t fst_size = flat.size() * kFstEntrySize + names_size;
  uint64_t cursor = align_up(fst_offset + fst_size, kDiscFileAlignment);
  for (Flat& f : flat) {
    if (f.node->folder) continue;
    f.data_offset = cursor;
    // An empty file does not move the cursor, so it shares its offset with the file after it.
    cursor = align_up(cursor + f.node->data.size(), kDiscFileAlignment);
  }
  // The cursor includes the padding after the last file, so that must fit too. The 32-bit limit
  // keeps the narrowing of the offsets below lossless.
  if (cursor > plan.image_size || cursor > UINT32_MAX) return fail("disc content does not fit the image size");

  DiscHeader header = plan.header;
  header.dol_offset = static_cast<uint32_t>(dol_offset);
  header.fst_offset = static_cast<uint32_t>(fst_offset);
  header.fst_size = header.fst_max_size = static_cast<uint32_t>(fst_size);
  Result<std::vector<uint8_t>> boot = encode_disc_header(header);
  if (!boot) return Error{boot.error()};
  Result<std::vector<uint8_t>> apploader_header = encode_apploader_header(apploader);
  if (!apploader_header) return Error{apploader_header.error()};

  std::vector<uint8_t> system = std::move(*boot);
  const std::vector<uint8_t> bi2 = encode_bi2(plan.bi2);
  system.insert(system.end(), bi2.begin(), bi2.end());
  system.insert(system.end(), apploader_header->begin(), apploader_header->end());
  system.insert(system.end(), plan.apploader_code.begin(), plan.apploader_code.end());
  system.insert(system.end(), plan.apploader_trailer.begin(), plan.apploader_trailer.end());

  BuiltDisc disc{plan.image_size, {}};
  disc.extents.push_back({0, std::move(system)});
  disc.extents.push_back({dol_offset, plan.dol});
  disc.extents.push_back({fst_offset, encode_fst(flat, static_cast<uint32_t>(names_size))});
  for (const Flat& f : flat) {
    if (!f.node->folder && !f.node->data.empty()) disc.extents.push_back({f.data_offset, f.node->data});
  }
  // Empty files were skipped above, so this removes the program's extent when the plan has no
  // program bytes.
  std::erase_if(disc.extents, [](const DiscExtent& e) { return e.bytes.empty(); });
  return disc;
}

bool BuiltDiscSource::read(uint64_t offset, std::span<uint8_t> out) const {
  if (!fits(disc_.size, offset, out.size())) return false;
  // Gaps between extents read as zero, so the buffer is cleared before the overlaps are copied in.
  // Reading 20 bytes at 140 from an extent covering 100 to 150 gives lo = 140 and hi = 150: ten
  // bytes from its position 40, then ten zeros unless another extent covers them.
  std::fill(out.begin(), out.end(), uint8_t{0});
  for (const DiscExtent& e : disc_.extents) {
    const uint64_t lo = std::max(offset, e.offset);
    const uint64_t hi = std::min(offset + out.size(), e.offset + e.bytes.size());
    if (lo < hi) std::memcpy(out.data() + (lo - offset), e.bytes.data() + (lo - e.offset), hi - lo);
  }
  return true;
}

}  // namespace formats
