// The generator's analysis and its game output: block rules, the loop charge
// rule on the three representative loops, the file list, determinism and the
// expected chunk hashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/window.h"
#include "generator/game.h"
#include "ppc/disasm.h"

namespace {

std::vector<uint8_t> be_words(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(w >> s));
  }
  return bytes;
}

recomp::WindowAnalysis analyse(uint32_t at, const std::vector<uint32_t>& words) {
  recomp::GuestImage image;
  image.add(at, be_words(words));
  const uint32_t end = at + 4 * static_cast<uint32_t>(words.size());
  return recomp::analyse_window({"w", at, end, at, true}, image);
}

// The representative loops, each followed by one more instruction (the exit).
TEST(GeneratorAnalysis, LoopChargesOfTheRepresentativeLoops) {
  const struct {
    uint32_t head;
    std::vector<uint32_t> words;
    const char* last;  // disassembly of the back edge, to show the words are what they claim
    uint32_t charge;
  } kCases[] = {
      {0x80003140, {0x8C040001, 0x9C060001, 0x34A5FFFF, 0x4082FFF4, 0x60000000}, "bne+ 0x80003140", 2},
      {0x801AC9D0, {0xA0A40000, 0x38840002, 0x7CA028F8, 0x7CC62A14, 0x7CE70214, 0x4200FFEC, 0x60000000},
       "bdnz+ 0x801ac9d0", 6},
      {0x80516480, {0x908300F8, 0x38630004, 0x4200FFF8, 0x60000000}, "bdnz+ 0x80516480", 3},
  };
  for (const auto& c : kCases) {
    const recomp::WindowAnalysis w = analyse(c.head, c.words);
    const uint32_t back_edge = c.head + 4 * static_cast<uint32_t>(c.words.size() - 2);
    EXPECT_EQ(ppc::disassemble(w.insns[w.index(back_edge)], back_edge), c.last);
    ASSERT_EQ(w.loops.count(c.head), 1u) << std::hex << c.head;
    const recomp::Loop& loop = w.loops.at(c.head);
    EXPECT_EQ(loop.charge, c.charge) << std::hex << c.head;
    EXPECT_EQ(loop.exit, back_edge + 4);
    char name[32];
    std::snprintf(name, sizeof name, "loop_%08x", c.head);
    EXPECT_EQ(loop.function, name);
  }
}

TEST(GeneratorAnalysis, BlocksChargesReturnSitesAndIdleLoops) {
  // 0: mtlr r0 / 4: mulli r3,r3,3 / 8: bl 0x14 / c: stmw r30,0(r1) / 10: b . / 14: blr
  const recomp::WindowAnalysis w =
      analyse(0x80100000, {0x7C0803A6, 0x1C630003, 0x4800000D, 0xBFC10000, 0x48000000, 0x4E800020});
  const std::vector<bool> starts = {true, false, false, true, true, true};
  EXPECT_EQ(w.block_start, starts);
  EXPECT_EQ(w.block_charge[0], 2u + 3u + 1u);
  EXPECT_EQ(w.block_charge[3], 11u);
  EXPECT_TRUE(w.is_idle(4));
  EXPECT_FALSE(w.is_idle(2));
  EXPECT_EQ(w.return_sites, (std::set<uint32_t>{0x8010000C}));
  EXPECT_TRUE(w.loops.empty());
}

TEST(GeneratorAnalysis, IllegalRunsStopAtBlockStarts) {
  // 0-c: zero words, 10: b 0x8 (makes 8 a block start), 14-1c: zero words
  const recomp::WindowAnalysis w = analyse(0x80100000, {0, 0, 0, 0, 0x4BFFFFF8, 0, 0, 0});
  EXPECT_EQ(w.run_length[0], 2u);
  EXPECT_EQ(w.run_length[2], 2u);
  EXPECT_EQ(w.run_length[5], 3u);
}

TEST(GeneratorGame, FixedFileListDeterministicOutputAndHashes) {
  recomp::GuestImage image;
  image.add(0x8002FC00, be_words({0x38600001, 0x4E800020}));  // li r3,1 / blr
  image.add(0x00000100, be_words({0x4C000064}));              // rfi in the 0x100 vector
  const std::vector<recomp::OutputFile> a = recomp::generate_game(image);
  const std::vector<recomp::OutputFile> b = recomp::generate_game(image);
  ASSERT_EQ(a.size(), layout::kFixedChunkCount + 1);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].content, b[i].content) << a[i].name;
  }
  EXPECT_EQ(a[0].name, "window_000.cpp");
  EXPECT_NE(a[0].content.find("void vector_stub_0100("), std::string::npos);
  EXPECT_EQ(a[9].content.find("void "), std::string::npos);  // 0xC00: carried out by the dispatcher
  EXPECT_NE(a[15].content.find("void realmode_001a146c("), std::string::npos);
  EXPECT_NE(a[16].content.find("void init_chunk("), std::string::npos);
  EXPECT_NE(a[17].content.find("void chunk_8002fc00("), std::string::npos);
  EXPECT_NE(a[114].content.find("void chunk_801b3c00("), std::string::npos);
  EXPECT_NE(a[17].content.find("// 8002fc00: li r3,1"), std::string::npos);
  EXPECT_EQ(a.back().name, "tables.cpp");

  // FNV-1a 64 as published: "a" hashes to 0xAF63DC4C8601EC8C.
  recomp::GuestImage letter;
  letter.add(0x80000000, {'a'});
  EXPECT_EQ(recomp::fnv1a64(letter, 0x80000000, 1), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(recomp::fnv1a64(letter, 0x80000000, 0), 0xCBF29CE484222325ull);
  char main_hash[48];
  std::snprintf(main_hash, sizeof main_hash, "0x%016llXull",
                static_cast<unsigned long long>(recomp::fnv1a64(image, 0x8002FC00, 0x4000)));
  const std::string& tables = a.back().content;
  EXPECT_NE(tables.find(main_hash), std::string::npos);
  EXPECT_EQ(tables.find("0x0000000000000000ull"), std::string::npos);  // no fixed window hashes to 0
}

TEST(GeneratorGame, RealModeWindowReadsItsBytesAtTheLinkAddress) {
  const recomp::WindowSpec window = recomp::game_window(15);
  EXPECT_EQ(window.start, layout::kRealModeRoutine.start);
  EXPECT_EQ(window.code_address, layout::kRealModeLinkAddress);
  EXPECT_FALSE(window.loops);
}

}  // namespace
