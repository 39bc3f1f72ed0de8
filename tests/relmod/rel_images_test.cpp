// The generator's reading of a game tree's module files: every module of the
// layout exactly once and shaped as the layout says, or an error naming the
// fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "formats/big_endian.h"
#include "emit/rel_code.h"
#include "generator/rel_images.h"
#include "interface/game_layout.h"

namespace {

namespace fs = std::filesystem;

// Every test works on its own copy of the module files, so it can add, delete or patch them
// without changing the game tree. The random suffix keeps runs on the same machine from sharing a
// directory.
struct RelTreeRead : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("relmod-images-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::copy(QV_GAME_DIR "/files/dll", dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Reads the directory afresh on each call, so the result follows whatever the test has just
  // changed on disk. An empty string means the read succeeded; an exception not derived from
  // std::runtime_error escapes and fails the test.
  std::string error() {
    try {
      recomp::read_rel_tree(dir);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
  fs::path dir;
};

TEST_F(RelTreeRead, ModulesComeInLayoutOrderWithTheirCodeRelocations) {
  const recomp::RelTree tree = recomp::read_rel_tree(dir);
  // The sizes must agree before the loop, which uses one index for both tables.
  ASSERT_EQ(tree.modules.size(), layout::kRelModules.size());
  for (size_t i = 0; i < tree.modules.size(); ++i) EXPECT_EQ(tree.modules[i].id, layout::kRelModules[i].id);
  const std::string source = recomp::emit_rel_images(&tree);
  // Offset 0x2A is the second halfword of the instruction at 0x28, the part that holds the
  // immediate.
  EXPECT_NE(source.find("{0x2A, 6, 6, 2, 0x5A0},"), std::string::npos);  // module 6's pair
  // Without a tree the section records are still emitted from the layout, with null pointers and
  // zero counts in place of code and relocations.
  const std::string empty = recomp::emit_rel_images(nullptr);
  EXPECT_EQ(empty.find("rel6_code"), std::string::npos);
  EXPECT_NE(empty.find("{0x805000F8, 0x9644, 1, 0, nullptr, nullptr, 0, 0},"), std::string::npos);
}

TEST_F(RelTreeRead, ATreeNotOfTheLayoutIsRefused) {
  // The copy has an unrelated name, so the duplicate can only be noticed by the module id inside
  // the file.
  fs::copy_file(dir / "QZUSOP.rel", dir / "COPY.rel");
  EXPECT_NE(error().find("a second file of module 5"), std::string::npos) << error();
  fs::remove(dir / "COPY.rel");
  fs::remove(dir / "QZUSOP.rel");
  EXPECT_NE(error().find("no file of module 5"), std::string::npos) << error();
  // Puts module 5 back, so that the section count of module 8 is the only fault left to report.
  fs::copy_file(QV_GAME_DIR "/files/dll/QZUSOP.rel", dir / "QZUSOP.rel");

  // Module 8 with one section fewer than the layout records.
  std::ifstream in(dir / "QZUSED.rel", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The section count is a big-endian word at 0x0C, so 0x0F is its lowest byte: 22 becomes 21
  // without a borrow.
  bytes[0x0F] -= 1;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before error() reads it.
  std::ofstream(dir / "QZUSED.rel", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_NE(error().find("module 8 has 21 sections, the layout 22"), std::string::npos) << error();
}

// Spells a constant as the generator does, with eight upper-case digits: 0x5A0 gives
// "0x000005A0u".
std::string Emitted(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", v);
  return text;
}

TEST_F(RelTreeRead, ModuleCodeIsTranslatedWithItsBranchesResolvedAtLinkTime) {
  const recomp::RelTree tree = recomp::read_rel_tree(dir);
  for (size_t i = 0; i < tree.modules.size(); ++i) {
    const layout::RelModule& place = layout::kRelModules[i];
    SCOPED_TRACE(place.id);
    recomp::GuestImage image;
    const recomp::RelCode code = recomp::add_rel_code(image, tree.modules[i], place);
    int calls = 0;
    for (const formats::Relocation& r : tree.modules[i].relocations) {
      if (r.section != layout::kRelCodeSection || r.type != formats::rel_type::kRel24) continue;
      const uint32_t p = place.code_link + r.offset;
      const uint32_t word = image.word(p);
      // Shifting left by 6 drops the opcode and the arithmetic shift back extends the sign; the
      // mask then clears the two flag bits. For 0x4BFFFFFD this gives 0xFFFFFF40, then 0xFFFFFFFD,
      // then -4.
      const uint32_t target = p + static_cast<uint32_t>(static_cast<int32_t>(word << 6) >> 6 & ~3);
      // For module 0 the addend is already an address; any other target is expected in this
      // module's own code section.
      EXPECT_EQ(target, r.target_module == 0 ? r.addend : place.code_link + r.addend) << std::hex << p;
      calls += r.target_module == 0;
    }
    // Keeps the loop from passing without having checked a single call.
    EXPECT_GT(calls, 0) << "the prolog calls into the main program";
    // The pair against the empty section 2 is known at translation time.
    const recomp::RelSymbolUse& high = code.symbols.at(place.code_link + 0x28);
    // Symbol uses are keyed by the address of the instruction word, not of the halfword that is
    // relocated; at() throws if there is none.
    const recomp::RelSymbolUse& low = code.symbols.at(place.code_link + 0x30);
    EXPECT_TRUE(high.constant && low.constant);
    EXPECT_EQ(high.addend, place.section2_addend);
    EXPECT_EQ(high.immediate(false), Emitted((place.section2_addend + 0x8000) & 0xFFFF0000u));
    EXPECT_EQ(low.immediate(true), Emitted(place.section2_addend));
  }
}

// The high half is rounded up because the low half is added as a signed number: 0x12350000 +
// 0xFFFF8000 wraps to 0x12348000. A use that is not constant becomes a call made at run time, with
// the same rounding written into the emitted expression.
TEST(RelSymbolUse, ImmediatesTakeTheHighAdjustedOrTheLowHalf) {
  struct Case {
    recomp::RelSymbolUse use;
    bool signed_low;
    const char* expected;
  } cases[] = {
      {{6, 0, 0, 0x12348000, true}, false, "0x12350000u"},  // low half >= 0x8000: the next higher half
      {{6, 0, 0, 0x12347FFF, true}, false, "0x12340000u"},
      {{4, 0, 0, 0x12348000, true}, true, "0xFFFF8000u"},
      {{4, 0, 0, 0x12348000, true}, false, "0x00008000u"},
      {{6, 3, 7, 0x120, false}, false, "((ostrel_rel_symbol(ctx, 3, 7, 0x00000120u) + 0x8000u) & 0xFFFF0000u)"},
      {{4, 3, 7, 0x120, false}, true,
       "static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ostrel_rel_symbol(ctx, 3, 7, 0x00000120u))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.use.immediate(c.signed_low), c.expected);
}

}  // namespace
