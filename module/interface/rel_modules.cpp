// Relocatable modules: finding a module in the guest's list of loaded
// modules and translating between its link-time and run-time addresses.
//
// The list and the headers are guest data that guest code may have left in
// any state, so every pointer is tested for the cached, 4-aligned form and
// every word read is bounds-checked against main RAM; a failed test means
// "not found", never a fault.
#include "interface/rel_modules.h"

#include "interface/game_layout.h"
#include "interface/module_descriptor.h"

namespace {

// The list head is the word at RAM offset 0x30C8; without RAM up to its end
// nothing can be found.
constexpr uint32_t kListHeadOffset = layout::kModuleListHead & 0x7FFFFFFF;
constexpr uint32_t kListHeadEnd = kListHeadOffset + 4;
constexpr uint32_t kMaxHeaders = 32;
// The part of a header that must lie in RAM before any of it is read.
constexpr uint32_t kHeaderHead = 0x40;
constexpr uint32_t kSectionEntrySize = 8;

constexpr uint32_t kHeaderId = 0x00;
constexpr uint32_t kHeaderNext = 0x04;
constexpr uint32_t kHeaderSectionCount = 0x0C;
constexpr uint32_t kHeaderSectionInfo = 0x10;
constexpr uint32_t kHeaderVersion = 0x1C;

constexpr uint32_t kCachedBit = 0x80000000;
constexpr uint32_t kExecutableBit = 1;

// A cached main-RAM address, 4-aligned.
constexpr bool valid_pointer(uint32_t p) { return (p & 0x80000003) == kCachedBit; }
constexpr uint32_t ram_offset(uint32_t p) { return p & 0x7FFFFFFC; }

bool readable(const PpcContext* ctx, uint64_t offset, uint32_t n) {
  return ctx->ram_size >= n && offset <= ctx->ram_size - n;
}

// The big-endian word at a RAM offset the caller has checked.
uint32_t word_at(const PpcContext* ctx, uint64_t offset) {
  const uint8_t* p = ctx->ram_base + offset;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The word at a guest address, or 0 when it is not a readable RAM word.
uint32_t guest_word(const PpcContext* ctx, uint32_t address) {
  if ((address & kCachedBit) == 0) return 0;
  const uint32_t offset = address & ~kCachedBit;
  return readable(ctx, offset, 4) ? word_at(ctx, offset) : 0;
}

// Run-time base of a section whose section-table entry reads (A, S), when it
// is placed as recorded: the recorded non-zero size, in RAM, with the
// recorded executable flag. Else 0.
uint32_t placed_base(const PpcContext* ctx, const RelSectionImage& s, uint32_t address_word, uint32_t size) {
  if (size == 0 || size != s.size) return 0;
  if ((address_word & kCachedBit) == 0) return 0;
  if ((address_word & kExecutableBit) != s.executable) return 0;
  if (uint64_t{ram_offset(address_word)} + size > ctx->ram_size) return 0;
  return address_word & ~3u;
}

}  // namespace

extern "C" {

const RelModuleImage* rel_module_record(uint32_t module_id) {
  if (module_id == 0 || module_id > kRelModuleCount) return nullptr;
  return rel_module_by_id[module_id - 1];
}

uint32_t rel_find_module(PpcContext* ctx, const RelModuleImage* record) {
  if (ctx == nullptr || record == nullptr || ctx->ram_base == nullptr || ctx->ram_size < kListHeadEnd) {
    return 0;
  }
  uint32_t h = word_at(ctx, kListHeadOffset);
  for (uint32_t seen = 1;; ++seen) {
    if (!valid_pointer(h) || !readable(ctx, ram_offset(h), kHeaderHead)) return 0;
    const uint32_t o = ram_offset(h);
    if (word_at(ctx, o + kHeaderId) == record->id) {
      // Only the first header with the id counts: a stale or foreign copy
      // further down the list is never taken instead.
      const bool as_recorded = word_at(ctx, o + kHeaderSectionCount) == record->section_count &&
                               word_at(ctx, o + kHeaderVersion) == record->format_version &&
                               word_at(ctx, o + kHeaderSectionInfo) == h + record->section_table_offset;
      return as_recorded ? h : 0;
    }
    if (seen == kMaxHeaders) return 0;
    h = word_at(ctx, o + kHeaderNext);
  }
}

uint32_t rel_section_base(PpcContext* ctx, const RelModuleImage* record, uint32_t h, uint32_t n) {
  if (h == 0 || record == nullptr || n >= record->section_count) return 0;
  const uint32_t entry = h + record->section_table_offset + kSectionEntrySize * n;
  return placed_base(ctx, record->sections[n], guest_word(ctx, entry), guest_word(ctx, entry + 4));
}

uint32_t rel_to_link_address(PpcContext* ctx, uint32_t m, uint32_t a) {
  const RelModuleImage* record = rel_module_record(m);
  const uint32_t h = rel_find_module(ctx, record);
  if (h == 0) return 0;
  for (uint32_t n = 0; n < record->section_count; ++n) {
    const RelSectionImage& s = record->sections[n];
    if (s.executable == 0 || s.size == 0) continue;
    const uint32_t base = rel_section_base(ctx, record, h, n);
    if (base != 0 && a >= base && a - base < s.size) return a - base + s.link_address;
  }
  return 0;
}

uint32_t rel_to_runtime_address(PpcContext* ctx, uint32_t m, uint32_t a) {
  const RelModuleImage* record = rel_module_record(m);
  if (record == nullptr) return 0;
  for (uint32_t n = 0; n < record->section_count; ++n) {
    const RelSectionImage& s = record->sections[n];
    // The end is included: a call's return address may be the section end.
    if (s.executable == 0 || a < s.link_address || a - s.link_address > s.size) continue;
    const uint32_t base = rel_section_base(ctx, record, rel_find_module(ctx, record), n);
    return base != 0 ? a - s.link_address + base : 0;
  }
  return 0;
}

}  // extern "C"

QV_EXPORT uint32_t ostrel_rel_symbol(PpcContext* ctx, uint32_t module_id, uint32_t section_index,
                                     uint32_t addend) {
  // The main program is not relocated: its addends are addresses.
  if (module_id == 0) return addend;
  const RelModuleImage* record = rel_module_record(module_id);
  if (record == nullptr || section_index >= record->section_count) return 0;
  // A section with no bytes has no address of its own; its symbols are
  // absolute values.
  if (record->sections[section_index].size == 0) return addend;
  const uint32_t base = rel_section_base(ctx, record, rel_find_module(ctx, record), section_index);
  return base != 0 ? base + addend : 0;
}
