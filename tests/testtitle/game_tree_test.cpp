// The built game tree read back through the shared format readers: the
// main program's sections on the layout, the hook sites left as padding,
// the vector code inside the DOL, and every module's header, code section
// and relocations as the module table records them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "formats/big_endian.h"
#include "formats/dol.h"
#include "formats/rel.h"
#include "interface/game_layout.h"
#include "testtitle/disc/module_files.h"
#include "testtitle_files.h"

namespace {

using namespace testtitle_test;

formats::Dol read_main_dol() {
  const auto dol = formats::read_dol(read_file(kGame + "/sys/main.dol"));
  EXPECT_TRUE(dol.ok()) << (dol.ok() ? "" : dol.error());
  return dol.ok() ? *dol : formats::Dol{};
}

// The word of a DOL section at a guest address, or nothing.
bool dol_word(const formats::Dol& dol, uint32_t address, uint32_t& word) {
  for (const auto* list : {&dol.text, &dol.data}) {
    for (const formats::DolSection& s : *list) {
      if (address >= s.address && address - s.address + 4 <= s.bytes.size()) {
        word = formats::be32(s.bytes.data() + (address - s.address));
        return true;
      }
    }
  }
  return false;
}

TEST(MainDol, TextSectionsHaveTheLayoutsExactBoundsAndEntry) {
  const formats::Dol dol = read_main_dol();
  ASSERT_EQ(dol.text.size(), 2u);
  EXPECT_EQ(dol.text[0].address, layout::kInitSection.start);
  EXPECT_EQ(dol.text[0].bytes.size(), layout::kInitSection.end - layout::kInitSection.start);
  EXPECT_EQ(dol.text[1].address, layout::kMainText.start);
  EXPECT_EQ(dol.text[1].bytes.size(), layout::kMainText.end - layout::kMainText.start);
  EXPECT_EQ(dol.entry, layout::kEntryPoint);
}

TEST(MainDol, DataAndBssLieAboveTheTextAndCoverTheEnhancementData) {
  const formats::Dol dol = read_main_dol();
  ASSERT_FALSE(dol.data.empty());
  for (const formats::DolSection& s : dol.data) EXPECT_GE(s.address, layout::kMainText.end);
  EXPECT_LE(dol.bss_address, layout::kEnhancementData.start);
  EXPECT_GE(dol.bss_address + dol.bss_size, layout::kEnhancementData.end);
}

// Every enhancement site, and every routine a hook stands in front of, lies
// in the code of the title's site routines.
TEST(MainDol, HookSitesHoldTheSiteRoutines) {
  const formats::Dol dol = read_main_dol();
  std::set<uint32_t> sites = {layout::kProjectionCallee, layout::kMusicStartRoutine, layout::kDrawRectRoutine,
                              layout::kDrawPosRoutine, layout::kPlayerPunchReturns[0] - 4,
                              layout::kSaltedCombineCall};
  for (const layout::HookSite& h : layout::kHookSites) sites.insert(h.pc);
  for (const layout::HookSite& h : layout::kInlineHookSites) sites.insert(h.pc);
  for (uint32_t pc : sites) {
    uint32_t word = 0;
    ASSERT_TRUE(dol_word(dol, pc, word)) << std::hex << pc;
    EXPECT_NE(word, 0u) << "no code at the site 0x" << std::hex << pc;
  }
}

TEST(MainDol, MarkedStoreAddressesHoldStores) {
  const formats::Dol dol = read_main_dol();
  for (const layout::Marked& m : layout::kMarked) {
    if (std::find(layout::kMarkedIcbi.begin(), layout::kMarkedIcbi.end(), m.start) != layout::kMarkedIcbi.end()) {
      continue;
    }
    for (uint32_t n = 0; n < m.count; ++n) {
      uint32_t word = 0;
      ASSERT_TRUE(dol_word(dol, m.start + 4 * n, word));
      EXPECT_EQ(word >> 26, 37u) << "no stwu at 0x" << std::hex << m.start + 4 * n;  // stwu
    }
  }
}

TEST(MainDol, HoldsTheVectorCodeTheBootCodeInstalls) {
  const formats::Dol dol = read_main_dol();
  const std::vector<uint8_t> image = read_file(kDir + "/vectors.bin");
  ASSERT_EQ(image.size(), layout::kVectors.back() + 0x100u);
  // The stub windows as one block (the system-call window is installed
  // separately), and the system-call window.
  std::vector<uint8_t> stubs(image.begin() + layout::kVectors.front(), image.end());
  const uint32_t sc = layout::kSyscallVector - layout::kVectors.front();
  std::fill(stubs.begin() + sc, stubs.begin() + sc + layout::kSyscallWindowSize, 0);
  const std::vector<uint8_t> syscall(image.begin() + layout::kSyscallVector,
                                     image.begin() + layout::kSyscallVector + layout::kSyscallWindowSize);
  auto in_data = [&](const std::vector<uint8_t>& block) {
    for (const formats::DolSection& s : dol.data) {
      if (std::search(s.bytes.begin(), s.bytes.end(), block.begin(), block.end()) != s.bytes.end()) return true;
    }
    return false;
  };
  EXPECT_TRUE(in_data(stubs));
  EXPECT_TRUE(in_data(syscall));
}

TEST(VectorImage, EveryWindowHoldsCodeThatFitsIt) {
  const std::vector<uint8_t> image = read_file(kDir + "/vectors.bin");
  ASSERT_EQ(image.size(), layout::kVectors.back() + 0x100u);
  for (uint32_t v : layout::kVectors) {
    const uint32_t size = v == layout::kSyscallVector ? layout::kSyscallWindowSize : layout::kVectorWindowSize;
    EXPECT_NE(formats::be32(image.data() + v), 0u) << std::hex << v;
    for (uint32_t a = v + size; a < v + 0x100; ++a) ASSERT_EQ(image[a], 0) << "past window 0x" << std::hex << v;
  }
}

// --- Relocatable modules ------------------------------------------------------

struct LoadedRel {
  const layout::RelModule* place;
  std::vector<uint8_t> bytes;
  formats::RelFile file;
};

std::vector<LoadedRel> read_rels() {
  std::vector<LoadedRel> rels;
  for (const layout::RelModule& m : layout::kRelModules) {
    const auto entry = std::find_if(testtitle::kModuleFiles.begin(), testtitle::kModuleFiles.end(),
                                    [&](const testtitle::ModuleFile& f) { return f.id == m.id; });
    EXPECT_NE(entry, testtitle::kModuleFiles.end());
    if (entry == testtitle::kModuleFiles.end()) continue;
    std::vector<uint8_t> bytes = read_file(kGame + "/files/dll/" + entry->name);
    const auto file = formats::read_rel(bytes);
    EXPECT_TRUE(file.ok()) << entry->name << ": " << (file.ok() ? "" : file.error());
    if (file.ok()) rels.push_back({&m, std::move(bytes), *file});
  }
  return rels;
}

TEST(RelModules, HeadersAndCodeSectionsMatchTheModuleTable) {
  const std::vector<LoadedRel> rels = read_rels();
  ASSERT_EQ(rels.size(), layout::kRelModules.size());
  for (const LoadedRel& r : rels) {
    const layout::RelModule& m = *r.place;
    SCOPED_TRACE("module " + std::to_string(m.id));
    const formats::RelHeader& h = r.file.header;
    EXPECT_EQ(h.id, m.id);
    EXPECT_EQ(h.section_count, m.section_count);
    EXPECT_EQ(h.section_table_offset, layout::kRelSectionTableOffset);
    EXPECT_EQ(h.version, layout::kRelFormatVersion);
    EXPECT_EQ(r.bytes.size(), m.recorded_size);
    ASSERT_EQ(r.file.section_table.size(), m.section_count);
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(r.file.section_table[n].size, 0u) << "section " << n;
    const formats::RelSectionEntry& code = r.file.section_table[layout::kRelCodeSection];
    EXPECT_TRUE(code.executable);
    EXPECT_EQ(code.offset, layout::kRelSectionTableOffset + 8 * m.section_count);
    EXPECT_EQ(m.base + code.offset, m.code_link);
    EXPECT_EQ(code.size, m.code_size);
    EXPECT_EQ(h.prolog_section, layout::kRelCodeSection);
    EXPECT_EQ(h.prolog, 0u);
  }
}

TEST(RelModules, RelocationsReachOnlyTheModuleItselfAndTheMainProgram) {
  const formats::Dol dol = read_main_dol();
  for (const LoadedRel& r : read_rels()) {
    const layout::RelModule& m = *r.place;
    SCOPED_TRACE("module " + std::to_string(m.id));
    std::set<uint32_t> targets;
    for (const formats::Relocation& rel : r.file.module.relocations) {
      EXPECT_TRUE(rel.type == formats::rel_type::kAddr32 || rel.type == formats::rel_type::kAddr16Lo ||
                  rel.type == formats::rel_type::kAddr16Ha || rel.type == formats::rel_type::kRel24)
          << int(rel.type);
      targets.insert(rel.target_module);
      if (rel.target_module == 0) {
        // An address inside the main program's text, data or bss.
        uint32_t word;
        const bool placed = dol_word(dol, rel.addend & ~3u, word) ||
                            rel.addend - dol.bss_address < dol.bss_size;
        EXPECT_TRUE(placed) << std::hex << rel.addend;
      } else {
        EXPECT_EQ(rel.target_module, m.id);
        EXPECT_LT(rel.target_section, m.section_count);
      }
    }
    EXPECT_EQ(targets, (std::set<uint32_t>{0, m.id}));
  }
}

TEST(RelModules, AbsolutePairAgainstTheEmptySectionTwoSitsAtItsOffsets) {
  for (const LoadedRel& r : read_rels()) {
    const layout::RelModule& m = *r.place;
    SCOPED_TRACE("module " + std::to_string(m.id));
    const auto& relocations = r.file.module.relocations;
    const formats::Relocation high{layout::kRelCodeSection, 0x2A, formats::rel_type::kAddr16Ha, m.id, 2,
                                   m.section2_addend};
    const formats::Relocation low{layout::kRelCodeSection, 0x32, formats::rel_type::kAddr16Lo, m.id, 2,
                                  m.section2_addend};
    EXPECT_NE(std::find(relocations.begin(), relocations.end(), high), relocations.end());
    EXPECT_NE(std::find(relocations.begin(), relocations.end(), low), relocations.end());
    // lis rD,0 and addi rD,rD,0 in the stored (unrelocated) code.
    const std::vector<uint8_t>& code = r.file.module.sections[layout::kRelCodeSection].bytes;
    EXPECT_EQ(formats::be32(code.data() + 0x28) >> 26, 15u);
    EXPECT_EQ(formats::be32(code.data() + 0x30) >> 26, 14u);
    EXPECT_EQ(formats::be16(code.data() + 0x2A), 0u);
    EXPECT_EQ(formats::be16(code.data() + 0x32), 0u);
  }
}

}  // namespace
