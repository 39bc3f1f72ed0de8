// Expected chunk hashes of relocatable-module windows: the bytes such a
// window holds in guest RAM depend on where the guest operating system
// loaded the module, so the hash is computed on request from the stored
// unrelocated code with the module's relocations re-applied for its current
// load address.
#include <cstring>

#include "interface/game_layout.h"
#include "interface/module_descriptor.h"
#include "interface/rel_modules.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// A branch displacement reaches 32 MiB either way and is word-aligned.
constexpr int64_t kRel24Min = -0x2000000;
constexpr int64_t kRel24Max = 0x1FFFFFC;
constexpr uint32_t kRel24Field = 0x03FFFFFC;

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
void put_be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void put_be32(uint8_t* p, uint32_t v) {
  put_be16(p, v >> 16);
  put_be16(p + 2, v);
}

struct Found {
  const RelModuleImage* record = nullptr;
  uint32_t section = 0;
};

// The first stored section, in record order, that holds the whole window.
Found find_window(uint32_t start, uint32_t end) {
  for (const RelModuleImage& m : rel_module_images) {
    for (uint32_t n = 0; n < m.section_count; ++n) {
      const RelSectionImage& s = m.sections[n];
      if (s.bytes != nullptr && start >= s.link_address && end - s.link_address <= s.size) return {&m, n};
    }
  }
  return {};
}

// Patches one relocation at buffer position at, for a section loaded at
// base; false when it cannot be applied.
bool apply(PpcContext* ctx, const RelReloc& r, uint32_t base, uint8_t* at) {
  const uint32_t s = ostrel_rel_symbol(ctx, r.target_module, r.target_section, r.addend);
  switch (r.type) {
    case kRelAddr32:
      put_be32(at, s);
      return true;
    case kRelAddr16Lo:
      put_be16(at, s);
      return true;
    case kRelAddr16Ha:
      put_be16(at, (s + 0x8000) >> 16);
      return true;
    case kRelRel24: {
      const int64_t d = static_cast<int32_t>(s - (base + r.offset));
      if ((d & 3) != 0 || d < kRel24Min || d > kRel24Max) return false;
      const uint32_t word = be32(at);
      put_be32(at, (word & ~kRel24Field) | (static_cast<uint32_t>(d) & kRel24Field));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

QV_EXPORT uint64_t ostrel_expected_chunk_hash(PpcContext* ctx, uint32_t start, uint32_t end) {
  if (start >= end || end - start > layout::kWindowSize) return 0;
  const Found found = find_window(start, end);
  if (found.record == nullptr) return 0;
  const RelSectionImage& section = found.record->sections[found.section];
  const uint32_t base =
      rel_section_base(ctx, found.record, rel_find_module(ctx, found.record), found.section);
  if (base == 0) return 0;

  const uint32_t first = start - section.link_address;
  const uint32_t length = end - start;
  uint8_t window[layout::kWindowSize];
  std::memcpy(window, section.bytes + first, length);
  for (uint32_t i = 0; i < section.reloc_count; ++i) {
    const RelReloc& r = section.relocs[i];
    if (r.offset < first || r.offset - first >= length) continue;
    const uint32_t at = r.offset - first;
    const uint32_t width = r.type == kRelAddr16Lo || r.type == kRelAddr16Ha ? 2 : 4;
    if (length - at < width) return 0;
    if (!apply(ctx, r, base, window + at)) return 0;
  }

  uint64_t hash = kFnvOffsetBasis;
  for (uint32_t i = 0; i < length; ++i) hash = (hash ^ window[i]) * kFnvPrime;
  return hash;
}
