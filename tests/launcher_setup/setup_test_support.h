// Shared pieces of the setup tests: a temporary release folder per test,
// file helpers and a disc image that setup accepts with its digests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "release_folder.h"
#include "setup/pinned_digests.h"
#include "test_disc.h"

std::string read_file(const std::wstring& path);
void write_file(const std::wstring& path, const std::string& bytes);
bool exists(const std::wstring& path);

// Every path below root (relative, '\\' separated), leaving out one subtree.
std::set<std::wstring> tree_listing(const std::wstring& root, const std::wstring& except = L"");

// A fresh release folder per test (quiet mode on); images and other files
// of a test go into it too, beside the game folder.
class TempFolderTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override { folder.reset(); }
  std::unique_ptr<ReleaseFolder> folder;
  std::wstring root;  // the release folder
};

// The coin texture block the game images carry.
std::string test_coin_block();

// A disc image with the program files setup verifies, the coin texture in
// the second candidate file (the first holds a wrong block) and a few more
// files, and the extra files given.
TestImage game_image(const std::vector<TestFile>& extra = {});

// The digests of a written image file and its program files.
PinnedDigests digests_of(const std::wstring& image_path, const TestImage& image);
