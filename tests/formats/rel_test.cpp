/*
 * Checks the REL writer and reader by round trip, by literal file layout and by the exact bytes of
 * a relocation stream. Models are made from small section helpers, written with write_rel and read
 * back. Relocations are sorted before comparison, because the file groups them by target module
 * and does not keep the model's order. The hostile cases patch a valid file, either to break one
 * rule or to make a small file claim far more output than its size justifies.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/big_endian.h"
#include "formats/rel.h"
#include "interface/game_layout.h"
#include "mutation.h"
#include "synthetic_game.h"

namespace formats {
namespace {

std::vector<uint8_t> filled(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // Since 31 is odd, the values repeat only after 256 bytes, so section bytes read from a slightly
  // wrong offset don't compare equal.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 31);
  return v;
}

// The fields are the stored bytes, the BSS size, the executable flag and the alignment. A section
// has either bytes or a BSS size, and the writer refuses both together.
RelSection code(size_t n) { return {filled(n, 0x41), 0, true, 4}; }
RelSection data(size_t n, uint32_t align = 8) { return {filled(n, 0x17), 0, false, align}; }
RelSection bss(uint32_t n) { return {{}, n, false, 4}; }

// Compares all six fields, so two lists with the same relocations end up identical even when
// several share one offset.
std::vector<Relocation> sorted(std::vector<Relocation> v) {
  std::sort(v.begin(), v.end(), [](const Relocation& a, const Relocation& b) {
    return std::tie(a.target_module, a.section, a.offset, a.type, a.target_section, a.addend) <
           std::tie(b.target_module, b.section, b.offset, b.type, b.target_section, b.addend);
  });
  return v;
}

// A module with empty sections, a large code section, data, BSS, and
// relocations against itself and two other modules, with gaps far over 0xFFFF.
RelModule sample_module() {
  // The id matters below: relocations that name module 7 point back into this module, those that
  // name 0 carry an absolute address, and module 3 is a second outside target.
  RelModule m;
  m.id = 7;
  m.align = 32;
  m.bss_align = 16;
  m.prolog_section = 3;
  m.prolog = 0x10;
  // Section 1 is executable without bytes: the flag is kept all the same.
  m.sections = {RelSection{}, RelSection{{}, 0, true, 4}, RelSection{}, code(0x30000), data(0x123), data(0x40, 32), bss(0x800)};
  // Listed out of order on purpose, so the writer has to group and sort them. For module 0 in
  // section 3, the gap from 0x10 to 0x2FFFC is 0x2FFEC; two steps of 0xFFFF leave 0xFFEE for the
  // relocation itself.
  m.relocations = {
      {3, 0x2A, rel_type::kAddr16Ha, 7, 2, 0x1B54},
      {3, 0x32, rel_type::kAddr16Lo, 7, 2, 0x1B54},
      {3, 0x10, rel_type::kRel24, 0, 0, 0x80031234},
      {3, 0x2FFFC, rel_type::kRel24, 0, 0, 0x801A0000},  // 0x2FFEC past the previous one: two nops
      {3, 0x20000, rel_type::kAddr32, 7, 4, 0x8},
      {4, 0x0, rel_type::kAddr32, 7, 5, 0x20},
      {4, 0x0, rel_type::kAddr32, 7, 5, 0x20},  // two at one offset
      {4, 0x11C, rel_type::kAddr32, 0, 0, 0x801C5820},
      {5, 0x3C, rel_type::kAddr32, 3, 6, 0x100},
      {3, 0x1000, rel_type::kRel24, 3, 3, 0x40},
  };
  return m;
}

TEST(Rel, WrittenAndReadBackEqual) {
  const RelModule m = sample_module();
  Result<std::vector<uint8_t>> file = write_rel(m);
  ASSERT_TRUE(file) << file.error();
  Result<RelFile> back = read_rel(*file);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->header.version, 2u);
  EXPECT_EQ(back->module.sections, m.sections);
  EXPECT_EQ(sorted(back->module.relocations), sorted(m.relocations));
  RelModule same = back->module;
  // The order of relocations is the one accepted difference, so the original list is put back
  // before the whole models are compared.
  same.relocations = m.relocations;
  EXPECT_EQ(same, m) << "header fields survive";
  // There is one import per target module, in ascending order of id, however many relocations name
  // it.
  ASSERT_EQ(back->imports.size(), 3u);
  EXPECT_EQ(back->imports[0].module_id, 0u);
  EXPECT_EQ(back->imports[1].module_id, 3u);
  EXPECT_EQ(back->imports[2].module_id, 7u);
}

TEST(Rel, LayoutOfSectionsAndTables) {
  Result<std::vector<uint8_t>> file = write_rel(sample_module());
  ASSERT_TRUE(file);
  Result<RelFile> rel = read_rel(*file);
  ASSERT_TRUE(rel);
  const RelHeader& h = rel->header;
  EXPECT_EQ(h.section_table_offset, 0x48u);
  EXPECT_EQ(h.section_count, 7u);
  EXPECT_EQ(h.bss_size, 0x800u);
  EXPECT_EQ(h.bss_section, 0u);
  EXPECT_EQ(h.next, 0u);
  EXPECT_EQ(h.prev, 0u);
  EXPECT_EQ(h.align, 32u);
  EXPECT_EQ(h.bss_align, 16u);
  const auto& t = rel->section_table;
  EXPECT_EQ(t[0].offset, 0u);
  EXPECT_EQ(t[0].size, 0u);
  // That is 0x48 + 0x38 = 0x80: seven table entries of 8 bytes and no padding.
  EXPECT_EQ(t[3].offset, 0x48u + 7 * 8) << "first stored section right after the table";
  EXPECT_TRUE(t[3].executable);
  EXPECT_EQ(t[4].offset % 8, 0u);
  EXPECT_EQ(t[5].offset % 32, 0u);
  EXPECT_FALSE(t[5].executable);
  // A BSS section has no bytes in the file, so its entry pairs offset 0 with the size to reserve.
  EXPECT_EQ(t[6].offset, 0u);
  EXPECT_EQ(t[6].size, 0x800u);
  // The decoded offset compared above has this bit removed. The lowest bit is free to carry the
  // flag because stored sections start at even offsets.
  EXPECT_EQ(be32(&(*file)[h.section_table_offset + 3 * 8]) & 1, 1u) << "executable bit in the stored offset";
  EXPECT_EQ(h.import_size, 3u * 8);
  EXPECT_EQ(h.relocation_offset, h.import_offset + h.import_size);
  // The first import's stream starts right where the import table ends.
  EXPECT_EQ(rel->imports[0].offset, h.relocation_offset);
}

// The stream for one target, byte for byte: section command, nop entries for
// a gap over 0xFFFF, a switch to another section, the end command.
TEST(Rel, StreamEncoding) {
  RelModule m;
  m.id = 1;
  // Section 1 must be larger than two full deltas so that the relocation at 0x2FFFC needs nop
  // entries to reach it.
  m.sections = {RelSection{}, code(0x30000), data(0x10)};
  m.relocations = {
      {2, 0x8, rel_type::kAddr32, 0, 0, 0x80001000},
      {1, 0x2FFFC, rel_type::kAddr32, 0, 0, 0x80002000},
      {1, 0x4, rel_type::kAddr16Lo, 0, 0, 0x80003000},
  };
  Result<std::vector<uint8_t>> file = write_rel(m);
  ASSERT_TRUE(file);
  // The reader is used only to find the stream; its bytes are then compared without any decoding.
  const RelHeader h = read_rel(*file)->header;
  // Mirrors one 8-byte stream entry: a 16-bit distance from the previous position, two single
  // bytes and a 32-bit addend. After a section command, distances count from 0 again, which is why
  // the relocation at 0x8 in section 2 has delta 8. The last delta in section 1 is 0x2FFF8 -
  // 0x1FFFE = 0xFFFA.
  struct Entry {
    uint16_t delta;
    uint8_t type, section;
    uint32_t addend;
  } expected[] = {
      {0, rel_type::kSection, 1, 0},
      {4, rel_type::kAddr16Lo, 0, 0x80003000},
      {0xFFFF, rel_type::kNop, 0, 0},
      {0xFFFF, rel_type::kNop, 0, 0},
      {0x2FFFC - 4 - 2 * 0xFFFF, rel_type::kAddr32, 0, 0x80002000},
      {0, rel_type::kSection, 2, 0},
      {8, rel_type::kAddr32, 0, 0x80001000},
      {0, rel_type::kEnd, 0, 0},
  };
  const uint8_t* p = file->data() + h.relocation_offset;
  for (const Entry& e : expected) {
    EXPECT_EQ(be16(p), e.delta);
    EXPECT_EQ(p[2], e.type);
    EXPECT_EQ(p[3], e.section);
    EXPECT_EQ(be32(p + 4), e.addend);
    p += 8;
  }
  // Ending exactly at the file size shows that nothing follows the end command.
  EXPECT_EQ(static_cast<size_t>(p - file->data()), file->size());
}

// Modules shaped like the game's: section count, table at 0x48, version 2,
// code section 3 right after the table (so at its link address from the
// module base) with its exact size, file padded to the recorded size.
TEST(Rel, GameShapedModulesMatchTheLayoutTable) {
  for (const layout::RelModule& lm : layout::kRelModules) {
    const RelModule m = synthetic::rel_module(lm);
    Result<std::vector<uint8_t>> file = write_rel(m, lm.recorded_size);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->size(), lm.recorded_size);
    Result<RelFile> rel = read_rel(*file);
    ASSERT_TRUE(rel) << rel.error();
    EXPECT_EQ(rel->header.id, lm.id);
    EXPECT_EQ(rel->header.section_count, lm.section_count);
    EXPECT_EQ(rel->header.section_table_offset, layout::kRelSectionTableOffset);
    EXPECT_EQ(rel->header.version, layout::kRelFormatVersion);
    const RelSectionEntry& c = rel->section_table[layout::kRelCodeSection];
    // The code's file offset added to the module's base must give its link address, so a module
    // loaded as one block at its base has its code in the right place.
    EXPECT_EQ(lm.base + c.offset, lm.code_link);
    EXPECT_EQ(c.size, lm.code_size);
    EXPECT_TRUE(c.executable);
    EXPECT_EQ(sorted(rel->module.relocations), sorted(m.relocations));
  }
}

TEST(Rel, WriterRejectsInconsistentModels) {
  struct Case {
    const char* what;
    RelModule m;
    // Only the last case sets a size; the others pass 0.
    uint32_t size = 0;
  };
  // Sets only sections and relocations and leaves the rest at its defaults, so each case differs
  // in just what its label names.
  auto with = [](std::vector<RelSection> s, std::vector<Relocation> r) {
    RelModule m;
    m.sections = std::move(s);
    m.relocations = std::move(r);
    return m;
  };
  // The width of the patched field counts: 6 + 4 and 7 + 2 both run past an 8-byte section. In the
  // last case the code alone fills the requested 0x100 bytes, leaving no room for the header and
  // section table.
  Case cases[] = {
      {"relocation past the section", with({code(8)}, {{0, 6, rel_type::kAddr32, 0, 0, 0}})},
      {"16-bit relocation past the section", with({code(8)}, {{0, 7, rel_type::kAddr16Lo, 0, 0, 0}})},
      {"relocation in a BSS section", with({bss(8)}, {{0, 0, rel_type::kAddr32, 0, 0, 0}})},
      {"relocation in a missing section", with({code(8)}, {{1, 0, rel_type::kAddr32, 0, 0, 0}})},
      {"stream command as a type", with({code(8)}, {{0, 0, rel_type::kEnd, 0, 0, 0}})},
      {"target section above 255", with({code(8)}, {{0, 0, rel_type::kAddr32, 0, 256, 0}})},
      {"bytes and a BSS size", with({RelSection{{1, 2}, 4, false, 4}}, {})},
      {"two BSS sections", with({bss(4), bss(8)}, {})},
      {"alignment not a power of two", with({RelSection{{1}, 0, false, 3}}, {})},
      {"content larger than the requested size", with({code(0x100)}, {}), 0x100},
  };
  for (const Case& c : cases) EXPECT_FALSE(write_rel(c.m, c.size)) << c.what;
}

// Hostile files, each made from a valid one by changing one field.
TEST(Rel, ReaderRejectsMalformedFiles) {
  RelModule m;
  m.id = 5;
  // Three sections make index 3 the first missing one, and index 2 is BSS, which has no bytes to
  // relocate.
  m.sections = {RelSection{}, code(0x40), bss(0x10)};
  m.relocations = {{1, 0x8, rel_type::kAddr32, 0, 0, 0x80001000}};
  const std::vector<uint8_t> good = *write_rel(m);
  const RelHeader h = read_rel(good)->header;
  // With a single import, its stream starts at the relocation offset. It holds three entries: the
  // section command, the relocation at +8 and the end command, which is the last 8 bytes of the
  // file.
  const uint32_t stream = h.relocation_offset;
  // A replaced stream word packs a 16-bit delta, a type byte and a section byte. 0x0000CA03 is
  // therefore delta 0, the section command 0xCA and section 3, while 0x003D0100 is delta 0x3D with
  // type 1, a 4-byte address.
  const Mutation cases[] = {
      {"shorter than a version 1 header", 0, 0, 0x3F},
      {"shorter than its version 2 header", 0, 0, 0x47},
      {"version 0", 0x1C, 0},
      {"version 4", 0x1C, 4},
      {"section count beyond the file", 0x0C, 0x10000000},
      {"section table offset beyond the file", 0x10, 0xFFFFFFF8},
      {"section bytes beyond the file", 0x48 + 8 + 4, 0x7FFFFFFF},
      {"import table size not a multiple of 8", 0x2C, 12},
      {"import table beyond the file", 0x28, 0xFFFFFFF0},
      {"stream beyond the file", h.import_offset + 4, 0x7FFFFFF0},
      {"stream without an end", 0, 0, good.size() - 8},
      {"section command for a missing section", stream, 0x0000CA03},
      {"relocation before any section command", stream, 0x00000100},
      {"relocation past the section's bytes", stream + 8, 0x003D0100},  // 0x3D + 4 > 0x40
      {"relocation in the BSS section", stream, 0x0000CA02},
  };
  for (const Mutation& m : cases) EXPECT_FALSE(read_rel(mutated(good, m))) << m.what;
}

// Many imports naming one stream must not multiply the decoded output.
TEST(Rel, ReaderRejectsImportsThatShareAStream) {
  RelModule m;
  m.sections = {code(0x400)};
  // The stream holds 64 relocations plus a section command and an end command. Decoding it once
  // for each of 16 imports would give 1024 relocations from a file that has barely grown.
  for (uint32_t i = 0; i < 64; ++i) m.relocations.push_back({0, 4 * i, rel_type::kAddr32, 0, 0, i});
  std::vector<uint8_t> file = *write_rel(m);
  const RelHeader h = read_rel(file)->header;
  // Read before the header is pointed at the new table, while the import offset still leads to the
  // real stream.
  const uint32_t stream = be32(&file[h.import_offset + 4]);
  // Rebuild the import table: 16 entries all naming the one stream.
  const uint32_t table = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 16; ++i) {
    // Each new entry has module id 0 and then the stream offset. Positions are computed from the
    // saved table start because inserting may move the vector's storage.
    file.insert(file.end(), 8, 0);
    put_be32(&file[table + 8 * i + 4], stream);
  }
  // 0x28 and 0x2C hold the import table's offset and size. The old table stays in the file but is
  // no longer referenced.
  put_be32(&file[0x28], table);
  put_be32(&file[0x2C], 16 * 8);
  EXPECT_FALSE(read_rel(file));
}

// Many table entries over one range must not multiply the copied bytes.
TEST(Rel, ReaderRejectsSectionsThatShareBytes) {
  RelModule m;
  m.sections = {code(0x100), RelSection{}, RelSection{}, RelSection{}};
  std::vector<uint8_t> file = *write_rel(m);
  // Confirms that the file is valid before its table is changed, so the final rejection comes from
  // the sharing.
  ASSERT_TRUE(read_rel(file));
  for (uint32_t i = 1; i < 4; ++i) {
    // Copies entry 0 over the three empty ones, leaving four sections that name the same 0x100
    // bytes.
    std::copy_n(file.begin() + 0x48, 8, file.begin() + 0x48 + 8 * i);
  }
  // Each entry fits the file when checked alone, but together they claim 0x400 bytes, more than
  // the file contains. This keeps the test meaningful if the writer's layout changes.
  ASSERT_LT(file.size(), 4u * 0x100);
  EXPECT_FALSE(read_rel(file));
}

TEST(Rel, ReadsVersion1And3Headers) {
  RelModule m;
  m.id = 2;
  m.align = 16;
  m.sections = {code(0x20)};
  const std::vector<uint8_t> v2 = *write_rel(m);

  // Only the version word changes. The section table can stay at 0x48, past the shorter version 1
  // header, because the header stores its offset explicitly.
  std::vector<uint8_t> v1 = v2;
  put_be32(&v1[0x1C], 1);
  Result<RelFile> r1 = read_rel(v1);
  ASSERT_TRUE(r1) << r1.error();
  EXPECT_EQ(r1->header.align, 0u) << "version 1 has no alignment fields";
  EXPECT_EQ(r1->module.sections, m.sections);

  // Version 3 keeps a fixed size at 0x48, so its table must move: copy it
  // to the end of the file.
  std::vector<uint8_t> v3 = v2;
  const uint32_t table = static_cast<uint32_t>(v3.size());
  // The 8 bytes are the single section's table entry. They come from v2 because inserting a
  // vector's own elements into itself through iterators is not allowed.
  v3.insert(v3.end(), v2.begin() + 0x48, v2.begin() + 0x50);
  put_be32(&v3[0x10], table);
  put_be32(&v3[0x1C], 3);
  // This overwrites the first word of the old table entry, which is harmless once the header
  // points to the copy.
  put_be32(&v3[0x48], 0x1234);
  Result<RelFile> r3 = read_rel(v3);
  ASSERT_TRUE(r3) << r3.error();
  EXPECT_EQ(r3->header.fixed_size, 0x1234u);
  EXPECT_EQ(r3->header.align, 16u);
  EXPECT_EQ(r3->module.sections, m.sections);
  // The version 3 header is 0x4C bytes long, with the fixed size as its last word, so 0x4B is one
  // byte short.
  EXPECT_FALSE(read_rel(std::span(v3).first(0x4B))) << "shorter than its version 3 header";
}

}  // namespace
}  // namespace formats
