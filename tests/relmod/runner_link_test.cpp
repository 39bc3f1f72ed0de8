// The runner links the game tree's modules before the title starts, after
// the main program, and says when a module window's bytes in RAM are not
// what the module expects; a module file it cannot link stops the set-up.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/runner.h"
#include "interface/game_layout.h"

namespace {

namespace fs = std::filesystem;

struct RunnerLink : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("relmod-runner-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::copy(QV_GAME_DIR, dir / "game", fs::copy_options::recursive);
    options.game_dir = dir / "game";
    options.module_file = QV_MODULE_FILE;
    options.warn = [this](const std::string& line) { warnings.push_back(line); };
  }
  void TearDown() override { fs::remove_all(dir); }

  // Flips one byte of a module file.
  void flip(const char* file, uint32_t offset) {
    std::fstream f(dir / "game" / "files" / "dll" / file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(offset);
    const char c = static_cast<char>(f.get() ^ 0x20);
    f.seekp(offset);
    f.put(c);
  }

  fs::path dir;
  vorrek::RunnerOptions options;
  std::vector<std::string> warnings;
};

TEST_F(RunnerLink, ModulesAreLinkedAfterTheMainProgramBeforeTheStart) {
  vorrek::Runner runner(options);
  ASSERT_EQ(runner.rel_modules().size(), 8u);
  EXPECT_GE(runner.rel_modules().front().header, layout::kEnhancementData.end);
  EXPECT_EQ(runner.rel_modules().front().header % 32, 0u);
  EXPECT_EQ(runner.machine().read32(layout::kModuleListHead), runner.rel_modules().front().header);
  EXPECT_TRUE(runner.rel_hash_mismatches().empty());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(runner.machine().ctx()->pc, layout::kEntryPoint);
}

TEST_F(RunnerLink, AWindowWhoseBytesDifferIsReported) {
  // The last byte of module 8's code (QZUSED.rel): code padding, no relocation.
  const layout::RelModule& m8 = layout::kRelModules[layout::rel_module_index(8)];
  flip("QZUSED.rel", m8.code_link - m8.base + m8.code_size - 1);
  vorrek::Runner runner(options);
  ASSERT_EQ(runner.rel_hash_mismatches().size(), 1u);
  EXPECT_EQ(runner.rel_hash_mismatches()[0].start, layout::kChunkRanges[266].start);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("relocatable module 8 window 0x808C80F8-0x808C9A44"), std::string::npos) << warnings[0];
}

TEST_F(RunnerLink, AModuleFileThatCannotBeLinkedStopsTheSetUp) {
  fs::resize_file(dir / "game" / "files" / "dll" / "QZUSS2.rel", 0x30);
  try {
    vorrek::Runner runner(options);
    FAIL() << "no error";
  } catch (const vorrek::SetupError& e) {
    EXPECT_NE(std::string(e.what()).find("QZUSS2.rel"), std::string::npos) << e.what();
  }
}

}  // namespace
