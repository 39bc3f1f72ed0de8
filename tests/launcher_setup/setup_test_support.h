// Shared pieces of the setup tests: a temporary release folder per test,
// file helpers and a disc image that setup accepts with its digests.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "setup/pinned_digests.h"
#include "test_disc.h"

std::string read_file(const std::wstring& path);
void write_file(const std::wstring& path, const std::string& bytes);
bool exists(const std::wstring& path);

// Every path below root (relative, '\\' separated), leaving out one subtree.
std::set<std::wstring> tree_listing(const std::wstring& root, const std::wstring& except = L"");

// A fresh folder per test; the launcher's paths point at root\release.
class TempFolderTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;
  std::wstring root;
  std::wstring base;  // root\release
};

// The coin texture block the game images carry.
std::string test_coin_block();

// A disc image with the program files setup verifies, the coin texture in
// the second candidate file (the first holds a wrong block) and a few more
// files.
TestImage game_image();

// The digests of a written image file and its program files.
PinnedDigests digests_of(const std::wstring& image_path, const TestImage& image);
