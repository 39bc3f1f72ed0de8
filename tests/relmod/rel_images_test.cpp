// The generator's reading of a game tree's module files: every module of the
// layout exactly once and shaped as the layout says, or an error naming the
// fault.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "generator/rel_images.h"
#include "interface/game_layout.h"

namespace {

namespace fs = std::filesystem;

struct RelTreeRead : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("relmod-images-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::copy(QV_GAME_DIR "/files/dll", dir);
  }
  void TearDown() override { fs::remove_all(dir); }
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
  ASSERT_EQ(tree.modules.size(), layout::kRelModules.size());
  for (size_t i = 0; i < tree.modules.size(); ++i) EXPECT_EQ(tree.modules[i].id, layout::kRelModules[i].id);
  const std::string source = recomp::emit_rel_images(&tree);
  EXPECT_NE(source.find("{0x2A, 6, 6, 2, 0x5A0},"), std::string::npos);  // module 6's pair
  const std::string empty = recomp::emit_rel_images(nullptr);
  EXPECT_EQ(empty.find("rel6_code"), std::string::npos);
  EXPECT_NE(empty.find("{0x805000F8, 0x9644, 1, 0, nullptr, nullptr, 0, 0},"), std::string::npos);
}

TEST_F(RelTreeRead, ATreeNotOfTheLayoutIsRefused) {
  fs::copy_file(dir / "QZUSOP.rel", dir / "COPY.rel");
  EXPECT_NE(error().find("a second file of module 5"), std::string::npos) << error();
  fs::remove(dir / "COPY.rel");
  fs::remove(dir / "QZUSOP.rel");
  EXPECT_NE(error().find("no file of module 5"), std::string::npos) << error();
  fs::copy_file(QV_GAME_DIR "/files/dll/QZUSOP.rel", dir / "QZUSOP.rel");

  // Module 8 with one section fewer than the layout records.
  std::ifstream in(dir / "QZUSED.rel", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  bytes[0x0F] -= 1;
  std::ofstream(dir / "QZUSED.rel", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_NE(error().find("module 8 has 21 sections, the layout 22"), std::string::npos) << error();
}

}  // namespace
