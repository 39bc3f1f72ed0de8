/*
 * Parses a module in dependency order: the version decides the header length, the header locates
 * the section and import tables, and each import locates a relocation stream. Sections are decoded
 * before streams because each patch is checked against the section table. The relocations of all
 * streams go into one list, in import order. Running totals over section bytes and stream entries
 * keep the decoded size in proportion to the file.
 */
#include <string>

#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/rel.h"

namespace formats {
namespace {

constexpr uint32_t kEntrySize = 8;

// Returns 0 for an unknown version, which read_rel turns into an error.
uint32_t header_size(uint32_t version) {
  switch (version) {
    case 1: return kRelHeaderSizeV1;
    case 2: return kRelHeaderSizeV2;
    case 3: return kRelHeaderSizeV3;
    default: return 0;
  }
}

// Needs a file at least as long as the header of its version, as nothing is checked here. Fields
// that the version lacks stay 0.
RelHeader parse_header(std::span<const uint8_t> f) {
  RelHeader h;
  h.id = be32(&f[0x00]);
  h.next = be32(&f[0x04]);
  h.prev = be32(&f[0x08]);
  h.section_count = be32(&f[0x0C]);
  h.section_table_offset = be32(&f[0x10]);
  h.name_offset = be32(&f[0x14]);
  h.name_size = be32(&f[0x18]);
  h.version = be32(&f[0x1C]);
  h.bss_size = be32(&f[0x20]);
  h.relocation_offset = be32(&f[0x24]);
  h.import_offset = be32(&f[0x28]);
  h.import_size = be32(&f[0x2C]);
  h.prolog_section = f[0x30];
  h.epilog_section = f[0x31];
  h.unresolved_section = f[0x32];
  h.bss_section = f[0x33];
  h.prolog = be32(&f[0x34]);
  h.epilog = be32(&f[0x38]);
  h.unresolved = be32(&f[0x3C]);
  if (h.version >= 2) {
    h.align = be32(&f[0x40]);
    h.bss_align = be32(&f[0x44]);
  }
  if (h.version >= 3) h.fixed_size = be32(&f[0x48]);
  return h;
}

// Decodes one module's stream into `out`. `budget` counts the entries all
// streams may still hold: streams of one file cannot share entries, so a
// table that points several imports at one stream cannot multiply the output.
Result<bool> decode_stream(std::span<const uint8_t> file, const RelFile& rel, const RelImport& import,
                           uint64_t& budget, std::vector<Relocation>& out) {
  const std::string where = "relocation stream of module " + std::to_string(import.module_id);
  constexpr uint32_t kNoSection = UINT32_MAX;
  // A section command can select at most index 255, so this marker never matches a real section.
  uint32_t section = kNoSection;
  uint64_t cursor = 0;
  for (uint64_t pos = import.offset;; pos += kEntrySize) {
    if (!fits(file.size(), pos, kEntrySize)) return fail(where + " runs past the end of the file");
    // Command and end entries are charged too, not just relocations.
    if (budget-- == 0) return fail(where + " overlaps another stream");
    const uint8_t* e = &file[pos];
    const uint16_t delta = be16(e);
    const uint8_t type = e[2];
    const uint8_t sec = e[3];
    const uint32_t addend = be32(e + 4);
    if (type == rel_type::kEnd) return true;
    // In this command the section byte names the section to patch; in a relocation it names the
    // target section. The command's delta and addend are ignored.
    if (type == rel_type::kSection) {
      if (sec >= rel.section_table.size()) {
        return fail(where + " selects section " + std::to_string(sec) + ", which does not exist");
      }
      section = sec;
      cursor = 0;
      continue;
    }
    // Deltas run from the start of the previous patch, not its end: deltas 0x10 and 4 patch
    // offsets 0x10 and 0x14. The 64-bit cursor keeps a long run of nops from wrapping back into
    // range.
    cursor += delta;
    if (type == rel_type::kNop) continue;
    if (section == kNoSection) return fail(where + " has a relocation before any section command");
    const RelSectionEntry& patched = rel.section_table[section];
    // Offset 0 means the section has no bytes in the file, as for BSS. In a section of 0x10 bytes
    // a 2-byte patch may start at 0x0E, a 4-byte one no later than 0x0C.
    if (patched.offset == 0 || !fits(patched.size, cursor, relocation_width(type))) {
      return fail(where + " patches offset " + std::to_string(cursor) + " outside the stored bytes of section " +
                  std::to_string(section));
    }
    out.push_back({section, static_cast<uint32_t>(cursor), type, import.module_id, sec, addend});
  }
}

}  // namespace

Result<RelFile> read_rel(std::span<const uint8_t> file) {
  if (file.size() < kRelHeaderSizeV1) return fail("REL file shorter than its header");
  // Offset 0x1C lies within even the shortest header, so the version can be read before the full
  // length is known.
  const uint32_t version = be32(&file[0x1C]);
  const uint32_t hsize = header_size(version);
  if (hsize == 0) return fail("REL header version " + std::to_string(version) + " is not 1, 2 or 3");
  if (file.size() < hsize) return fail("REL file shorter than its version " + std::to_string(version) + " header");

  RelFile rel;
  rel.header = parse_header(file);
  const RelHeader& h = rel.header;
  if (!fits(file.size(), h.section_table_offset, uint64_t{h.section_count} * kEntrySize)) {
    return fail("REL section table lies outside the file");
  }
  RelModule& m = rel.module;
  m.id = h.id;
  m.name_offset = h.name_offset;
  m.name_size = h.name_size;
  // For version 1 this and the BSS alignment become 0, replacing the defaults of 8.
  m.align = h.align;
  m.bss_align = h.bss_align;
  m.prolog_section = h.prolog_section;
  m.epilog_section = h.epilog_section;
  m.unresolved_section = h.unresolved_section;
  m.prolog = h.prolog;
  m.epilog = h.epilog;
  m.unresolved = h.unresolved;

  // Sections of one file cannot share bytes, so their sizes cannot add up to
  // more than the file; this keeps a table of many sections over one range
  // from multiplying the copies.
  uint64_t stored = 0;
  for (uint32_t i = 0; i < h.section_count; ++i) {
    const uint8_t* e = &file[h.section_table_offset + uint64_t{i} * kEntrySize];
    const uint32_t word = be32(e);
    // Bit 0 of the offset word is the executable flag: 0x101 means offset 0x100, executable.
    RelSectionEntry entry{word & ~1u, be32(e + 4), (word & 1) != 0};
    RelSection section;
    section.executable = entry.executable;
    if (entry.offset != 0) {
      if (!fits(file.size(), entry.offset, entry.size)) {
        return fail("REL section " + std::to_string(i) + " lies outside the file");
      }
      stored += entry.size;
      if (stored > file.size()) return fail("REL sections overlap");
      section.bytes.assign(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
    } else {
      // With offset 0 the size is that of the BSS; if it is 0 as well, the section is unused.
      section.bss_size = entry.size;
    }
    rel.section_table.push_back(entry);
    m.sections.push_back(std::move(section));
  }

  // A whole number of entries is what lets the loop below read 8 bytes at each step without
  // passing the table's end.
  if (h.import_size % kEntrySize != 0) return fail("REL import table size is not a multiple of 8");
  if (!fits(file.size(), h.import_offset, h.import_size)) return fail("REL import table lies outside the file");
  for (uint64_t pos = h.import_offset; pos < uint64_t{h.import_offset} + h.import_size; pos += kEntrySize) {
    rel.imports.push_back({be32(&file[pos]), be32(&file[pos + 4])});
  }

  // Shared by all streams and never reset between them. A 64-byte file allows 8 entries
  // altogether.
  uint64_t budget = file.size() / kEntrySize;
  for (const RelImport& import : rel.imports) {
    Result<bool> decoded = decode_stream(file, rel, import, budget, m.relocations);
    if (!decoded) return Error{decoded.error()};
  }
  return rel;
}

}  // namespace formats
