/*
 * Validates a module, then builds the file front to back in one growing buffer: room for header
 * and section table, section bytes, import table, relocation streams. Offsets are known only once
 * the parts before them are placed, so table entries are filled in as their data is appended and
 * the header comes last. Relocations are regrouped by target module and sorted, so their order in
 * the output can differ from the order in the module.
 */
#include <algorithm>
#include <map>
#include <string>

#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/rel.h"

namespace formats {
namespace {

constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kMaxDelta = 0xFFFF;

// Takes an index instead of a pointer because the buffer may move whenever it grows.
void put_word(std::vector<uint8_t>& out, size_t at, uint32_t value) { put_be32(&out[at], value); }

void append_entry(std::vector<uint8_t>& out, uint16_t delta, uint8_t type, uint8_t section, uint32_t addend) {
  uint8_t e[kEntrySize];
  put_be16(e, delta);
  e[2] = type;
  e[3] = section;
  put_be32(e + 4, addend);
  out.insert(out.end(), e, e + kEntrySize);
}

// Runs before anything is written; the narrowing of section indexes to one byte and the section
// lookups in write_rel depend on it.
Result<bool> check(const RelModule& m) {
  if (m.sections.size() > 0xFF) return fail("a REL holds at most 255 sections");
  int bss_sections = 0;
  for (size_t i = 0; i < m.sections.size(); ++i) {
    const RelSection& s = m.sections[i];
    const std::string name = "REL section " + std::to_string(i);
    if (s.bss_size != 0 && !s.bytes.empty()) return fail(name + " has both bytes and a BSS size");
    // Zero needs its own test since it would pass the mask test. For 8, 8 & 7 is 0; for 6, 6 & 5
    // is 4 and the alignment is refused.
    if (s.align == 0 || (s.align & (s.align - 1)) != 0) return fail(name + " alignment is not a power of two");
    bss_sections += s.bss_size != 0;
  }
  if (bss_sections > 1) return fail("a REL holds at most one BSS section");
  for (const Relocation& r : m.relocations) {
    const std::string name = "relocation at section " + std::to_string(r.section) + " offset " + std::to_string(r.offset);
    // A reader would take such an entry for a command and lose its place in the stream.
    if (r.type == rel_type::kNop || r.type == rel_type::kSection || r.type == rel_type::kEnd) {
      return fail(name + " has a stream command as its type");
    }
    if (r.section >= m.sections.size()) return fail(name + " patches a section that does not exist");
    // Also refuses any patch to a BSS or unused section, whose byte count is 0.
    if (!fits(m.sections[r.section].bytes.size(), r.offset, relocation_width(r.type))) {
      return fail(name + " lies outside the section's bytes");
    }
    if (r.target_section > 0xFF) return fail(name + " targets a section index above 255");
  }
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> write_rel(const RelModule& m, uint32_t file_size) {
  if (Result<bool> valid = check(m); !valid) return Error{valid.error()};

  const uint32_t table = kRelHeaderSizeV2;
  std::vector<uint8_t> out(table + kEntrySize * m.sections.size(), 0);
  uint32_t bss_size = 0;
  for (size_t i = 0; i < m.sections.size(); ++i) {
    const RelSection& s = m.sections[i];
    const size_t entry = table + kEntrySize * i;
    if (s.bytes.empty()) {
      put_word(out, entry, s.executable ? 1 : 0);
      put_word(out, entry + 4, s.bss_size);
      // At most one section contributes, as check has made sure.
      bss_size += s.bss_size;
      continue;
    }
    const uint64_t offset = align_up(out.size(), s.align);
    if (offset + s.bytes.size() > UINT32_MAX) return fail("REL sections exceed 4 GiB");
    out.resize(offset, 0);
    out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    put_word(out, entry, static_cast<uint32_t>(offset) | (s.executable ? 1 : 0));
    put_word(out, entry + 4, static_cast<uint32_t>(s.bytes.size()));
  }

  // One stream per target module, each in patched-section and offset order.
  std::map<uint32_t, std::vector<Relocation>> by_target;
  for (const Relocation& r : m.relocations) by_target[r.target_module].push_back(r);
  // The map yields targets in ascending id. The stable sort keeps relocations at the same offset
  // in the order the module lists them.
  for (auto& [target, list] : by_target) {
    std::stable_sort(list.begin(), list.end(), [](const Relocation& a, const Relocation& b) {
      return a.section != b.section ? a.section < b.section : a.offset < b.offset;
    });
  }

  out.resize(align_up(out.size(), kEntrySize), 0);
  const size_t import_offset = out.size();
  // Reserves the whole import table first so that the streams can follow it directly; each entry
  // is filled in when its stream begins.
  out.resize(import_offset + kEntrySize * by_target.size(), 0);
  const size_t relocation_offset = out.size();
  size_t import = import_offset;
  for (const auto& [target, list] : by_target) {
    put_word(out, import, target);
    put_word(out, import + 4, static_cast<uint32_t>(out.size()));
    import += kEntrySize;
    // Matches no valid index, so every stream opens with a section command.
    uint32_t section = UINT32_MAX;
    uint32_t cursor = 0;
    for (const Relocation& r : list) {
      if (r.section != section) {
        section = r.section;
        cursor = 0;
        append_entry(out, 0, rel_type::kSection, static_cast<uint8_t>(section), 0);
      }
      // Cannot go below zero: offsets ascend within a section and the cursor restarts at 0 for
      // each new one.
      uint32_t delta = r.offset - cursor;
      // Splits a gap too wide for 16 bits. A gap of 0x20005 becomes two nops of 0xFFFF and a
      // relocation with delta 7; a gap of exactly 0xFFFF needs no nop.
      for (; delta > kMaxDelta; delta -= kMaxDelta) append_entry(out, kMaxDelta, rel_type::kNop, 0, 0);
      append_entry(out, static_cast<uint16_t>(delta), r.type, static_cast<uint8_t>(r.target_section), r.addend);
      cursor = r.offset;
    }
    append_entry(out, 0, rel_type::kEnd, 0, 0);
  }
  // Covers the stream offsets narrowed above as well, since the buffer only grows.
  if (out.size() > UINT32_MAX) return fail("REL file exceeds 4 GiB");

  // Header fields not set here, such as the links at 0x04 and 0x08 and the BSS section index at
  // 0x33, stay 0.
  put_word(out, 0x00, m.id);
  put_word(out, 0x0C, static_cast<uint32_t>(m.sections.size()));
  put_word(out, 0x10, table);
  put_word(out, 0x14, m.name_offset);
  put_word(out, 0x18, m.name_size);
  put_word(out, 0x1C, 2);
  put_word(out, 0x20, bss_size);
  put_word(out, 0x24, static_cast<uint32_t>(relocation_offset));
  put_word(out, 0x28, static_cast<uint32_t>(import_offset));
  // The streams start right where the import table ends, so the difference is the table's size: 8
  // bytes per target module, 0 without relocations.
  put_word(out, 0x2C, static_cast<uint32_t>(relocation_offset - import_offset));
  out[0x30] = m.prolog_section;
  out[0x31] = m.epilog_section;
  out[0x32] = m.unresolved_section;
  put_word(out, 0x34, m.prolog);
  put_word(out, 0x38, m.epilog);
  put_word(out, 0x3C, m.unresolved);
  put_word(out, 0x40, m.align);
  put_word(out, 0x44, m.bss_align);

  // Padding goes after the last stream, so no stored offset changes.
  if (file_size != 0) {
    if (out.size() > file_size) {
      return fail("REL content needs " + std::to_string(out.size()) + " bytes, more than the requested " +
                  std::to_string(file_size));
    }
    out.resize(file_size, 0);
  }
  return out;
}

}  // namespace formats
