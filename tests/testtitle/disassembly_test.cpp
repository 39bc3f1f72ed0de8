// The shipped bytes, disassembled with the cross toolchain's objdump at their
// guest addresses, hold the representative instructions where the layout
// puts them: the three loops, the real-mode routine word for word, the
// system call, the icbi sites, the system-call window and a vector stub, and
// the last main-text window's routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "formats/dol.h"
#include "formats/rel.h"
#include "interface/game_layout.h"
#include "testtitle/disc/module_files.h"
#include "testtitle_files.h"

namespace {

using namespace testtitle_test;

// Address -> instruction text with runs of blanks made one space.
using Listing = std::map<uint32_t, std::string>;

Listing disassemble(const std::vector<uint8_t>& bytes, uint32_t address) {
  char name[] = "/tmp/testtitle_disasm_XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  std::ostringstream command;
  command << PPC_OBJDUMP << " -D -z -b binary -m powerpc:750 -M gekko -EB --adjust-vma=0x" << std::hex << address
          << ' ' << name;
  const CommandResult r = run(command.str());
  std::remove(name);
  EXPECT_EQ(r.status, 0) << r.output;
  Listing listing;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    // "addr:\tb0 b1 b2 b3 \tmnemonic operands"
    const size_t colon = line.find(":\t");
    const size_t text = line.find('\t', colon + 2);
    if (colon == std::string::npos || text == std::string::npos) continue;
    std::string instruction;
    for (char c : line.substr(text + 1)) {
      if (c == '\t') c = ' ';
      if (c == ' ' && (instruction.empty() || instruction.back() == ' ')) continue;
      instruction += c;
    }
    while (!instruction.empty() && instruction.back() == ' ') instruction.pop_back();
    listing[static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16))] = instruction;
  }
  return listing;
}

struct Expected {
  uint32_t address;
  const char* text;
};

void expect_listing(const Listing& listing, std::initializer_list<Expected> expected) {
  for (const Expected& e : expected) {
    const auto it = listing.find(e.address);
    ASSERT_NE(it, listing.end()) << std::hex << e.address;
    EXPECT_EQ(it->second, e.text) << "at 0x" << std::hex << e.address;
  }
}

// The main program's bytes of [start, end), from the DOL.
Listing dol_listing(uint32_t start, uint32_t end) {
  const auto dol = formats::read_dol(read_file(kGame + "/sys/main.dol"));
  EXPECT_TRUE(dol.ok());
  if (!dol.ok()) return {};
  for (const formats::DolSection& s : dol->text) {
    if (start >= s.address && end - s.address <= s.bytes.size()) {
      const auto first = s.bytes.begin() + (start - s.address);
      return disassemble({first, first + (end - start)}, start);
    }
  }
  ADD_FAILURE() << "no text section holds 0x" << std::hex << start;
  return {};
}

// Listings of the few windows of the main program the tests look at.
Listing listing_around(std::initializer_list<uint32_t> addresses) {
  Listing all;
  for (uint32_t a : addresses) all.merge(dol_listing(a - 0x40, a + 0x40));
  return all;
}

TEST(Disassembly, StartUpSectionHoldsTheByteCopyLoopAndItsIcbiSites) {
  expect_listing(listing_around({0x80003140, 0x8000335C, 0x80005554}), {
                                  {0x80003140, "lbzu r0,1(r4)"},
                                  {0x80003144, "stbu r0,1(r6)"},
                                  {0x80003148, "addic. r5,r5,-1"},  // subic. r5,r5,1
                                  {0x8000314C, "bne+ 0x80003140"},
                                  {0x8000335C, "icbi 0,r3"},
                                  {0x80005554, "icbi 0,r3"},
                              });
}

TEST(Disassembly, MainTextHoldsTheHalfwordLoopSystemCallAndIcbiSites) {
  expect_listing(listing_around({0x801AC9D0, 0x801B1BB8, 0x80161DA0, 0x8019E238}), {
                                  {0x801AC9D0, "lhz r5,0(r4)"},
                                  {0x801AC9D4, "addi r4,r4,2"},
                                  {0x801AC9D8, "not r0,r5"},  // nor r0,r5,r5
                                  {0x801AC9DC, "add r6,r6,r5"},
                                  {0x801AC9E0, "add r7,r7,r0"},
                                  {0x801AC9E4, "bdnz+ 0x801ac9d0"},
                                  {0x801B1BB8, "sc"},
                                  {0x80161DA0, "icbi 0,r3"},
                                  {0x8019E238, "icbi 0,r3"},
                              });
}

TEST(Disassembly, RealModeRoutineWordForWord) {
  // The isync after the first sync fills the routine to 32 instructions.
  expect_listing(dol_listing(layout::kRealModeLinkAddress, layout::kRealModeLinkAddress + 0x80), {
                                  {0x801A146C, "li r7,0"},         {0x801A1470, "li r4,2"},
                                  {0x801A1474, "lis r3,-32768"},   {0x801A1478, "ori r3,r3,511"},
                                  {0x801A147C, "lis r6,256"},      {0x801A1480, "ori r6,r6,2"},
                                  {0x801A1484, "lis r5,-32512"},   {0x801A1488, "ori r5,r5,255"},
                                  {0x801A148C, "sync"},            {0x801A1490, "isync"},
                                  {0x801A1494, "mtdbatu 0,r7"},    {0x801A1498, "mtdbatl 0,r4"},
                                  {0x801A149C, "mtdbatu 0,r3"},    {0x801A14A0, "sync"},
                                  {0x801A14A4, "mtibatu 0,r7"},    {0x801A14A8, "mtibatl 0,r4"},
                                  {0x801A14AC, "mtibatu 0,r3"},    {0x801A14B0, "sync"},
                                  {0x801A14B4, "mtdbatu 2,r7"},    {0x801A14B8, "mtdbatl 2,r6"},
                                  {0x801A14BC, "mtdbatu 2,r5"},    {0x801A14C0, "sync"},
                                  {0x801A14C4, "mtibatu 2,r7"},    {0x801A14C8, "mtibatl 2,r6"},
                                  {0x801A14CC, "mtibatu 2,r5"},    {0x801A14D0, "sync"},
                                  {0x801A14D4, "mfmsr r3"},        {0x801A14D8, "ori r3,r3,48"},
                                  {0x801A14DC, "mtsrr1 r3"},       {0x801A14E0, "mflr r3"},
                                  {0x801A14E4, "mtsrr0 r3"},       {0x801A14E8, "rfi"},
                              });
}

TEST(Disassembly, LastMainWindowIsOneRoutineWithCallLinkRestoreAndLoop) {
  const uint32_t start = layout::kChunkRanges[layout::kMainFirstChunk + layout::kMainWindowCount - 1].start;
  const Listing listing = dol_listing(start, layout::kMainText.end);
  bool bl = false, mtlr = false, backward = false;
  for (auto it = listing.lower_bound(start); it != listing.end() && it->first < layout::kMainText.end; ++it) {
    const std::string& text = it->second;
    if (text.rfind("bl ", 0) == 0) bl = std::strtoul(text.c_str() + 3, nullptr, 16) >= start;
    mtlr |= text.rfind("mtlr ", 0) == 0;
    const size_t target = text.find(" 0x");
    if (text[0] == 'b' && text.rfind("bl ", 0) != 0 && target != std::string::npos) {
      backward |= std::strtoul(text.c_str() + target + 1, nullptr, 16) < it->first;
    }
  }
  EXPECT_EQ(listing.at(start), "stwu r1,-32(r1)");
  EXPECT_TRUE(bl) << "no call inside the window";
  EXPECT_TRUE(mtlr);
  EXPECT_TRUE(backward) << "no loop";
}

TEST(Disassembly, SystemCallWindowAndTheProgramExceptionStub) {
  const Listing listing = disassemble(read_file(kDir + "/vectors.bin"), 0);
  expect_listing(listing, {
                              {0xC00, "mfhid0 r9"},  // mfspr r9,HID0 (0x7D30FAA6)
                              {0xC04, "ori r10,r9,8"},
                              {0xC08, "mthid0 r10"},
                              {0xC0C, "isync"},
                              {0xC10, "sync"},
                              {0xC14, "mthid0 r9"},
                              {0xC18, "rfi"},
                              {0x700, "mtsprg 0,r4"},  // 0x7C9043A6, handed over
                              {0x70C, "mfsprg r3,0"},  // 0x7C7042A6, handed over
                              {0x74C, "mfmsr r3"},
                              {0x750, "ori r3,r3,48"},
                              {0x754, "mtsrr1 r3"},
                              {0x758, "li r3,6"},
                              {0x75C, "lwz r4,212(0)"},
                              {0x760, "rlwinm. r5,r5,0,30,30"},
                              {0x764, "beq- 0x774"},
                              {0x768, "rlwinm r5,r3,2,22,29"},
                              {0x76C, "lwz r5,12288(r5)"},
                              {0x774, "lis r5,-32743"},
                              {0x778, "ori r5,r5,53376"},
                              {0x77C, "mtsrr0 r5"},
                              {0x780, "rfi"},
                          });
}

TEST(Disassembly, ModuleFiveHoldsTheWordFillLoopAtItsLinkAddress) {
  const layout::RelModule& m = layout::kRelModules[layout::rel_module_index(5)];
  const auto entry = std::find_if(testtitle::kModuleFiles.begin(), testtitle::kModuleFiles.end(),
                                  [](const testtitle::ModuleFile& f) { return f.id == 5; });
  const auto rel = formats::read_rel(read_file(kGame + "/files/dll/" + entry->name));
  ASSERT_TRUE(rel.ok());
  const Listing listing = disassemble(rel->module.sections[layout::kRelCodeSection].bytes, m.code_link);
  expect_listing(listing, {
                              {0x80516480, "stw r4,248(r3)"},
                              {0x80516484, "addi r3,r3,4"},
                              {0x80516488, "bdnz+ 0x80516480"},
                          });
}

}  // namespace
