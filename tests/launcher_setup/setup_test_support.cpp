/*
 * Builds the inputs the setup tests share and the digests that go with them. game_image lays out a
 * synthetic disc from the module and coin generators, and digests_of runs the same generators
 * again, so both sides agree only while they use the same index for the same module. The image
 * must be written to disk before digests_of is called, because the disc digest is taken from the
 * file and the others from memory.
 */
#include "setup_test_support.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "setup/sha256.h"

namespace fs = std::filesystem;

std::string read_file(const std::wstring& path) {
  // A file that cannot be opened gives an empty string, not an error, so a test that expects empty
  // content cannot tell the two apart.
  std::ifstream in(fs::path(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::wstring& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

bool exists(const std::wstring& path) {
  // With the error code overload a failed query counts as "not there" instead of throwing.
  std::error_code ec;
  return fs::exists(path, ec);
}

std::set<std::wstring> tree_listing(const std::wstring& root, const std::wstring& except) {
  std::set<std::wstring> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (!except.empty() && it->path() == fs::path(except)) {
      // Without this the skipped folder's contents would still be walked and listed.
      it.disable_recursion_pending();
      continue;
    }
    out.insert(fs::relative(it->path(), root).wstring());
  }
  return out;
}

void TempFolderTest::SetUp() {
  folder = std::make_unique<ReleaseFolder>();
  root = folder->dir();
}

std::string test_coin_block() {
  std::string block(512, '\0');
  // 37 is odd, so any 256 bytes in a row are all different: 11, 48, 85 and so on.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 37 + 11);
  return block;
}

namespace {

constexpr uint32_t kSecondCoinOffset = 0x19E660;
constexpr uint32_t kFirstCoinOffset = 0x1148A0;

// Text and length both depend on the index (312 bytes for 0, 319 for 7), so swapped modules give
// different digests.
std::string module_content(size_t i) { return "REL module " + std::to_string(i) + std::string(300 + i, 'r'); }

}  // namespace

PinnedDigests digests_of(const std::wstring& image_path, const TestImage& image) {
  PinnedDigests d;
  SetupProgress ignored;
  d.disc_image = sha256_file_streamed(image_path, ignored);
  d.main_dol = sha256_bytes(image.dol.data(), image.dol.size());
  for (size_t i = 0; i < d.modules.size(); ++i) {
    const std::string content = module_content(i);
    d.modules[i] = {kPinnedModulePaths[i], sha256_bytes(content.data(), content.size())};
  }
  const std::string coin = test_coin_block();
  d.coin_texture = sha256_bytes(coin.data(), coin.size());
  return d;
}

TestImage game_image(const std::vector<TestFile>& extra) {
  std::vector<TestFile> files = extra;
  const char* rels[] = {"QZUSED", "QZUSOP", "QZUSPF", "QZUSS1", "QZUSS2", "QZUSS4", "QZUSS5", "QZUSTT"};
  // The order of rels must follow kPinnedModulePaths, since digests_of pairs path i with
  // module_content(i).
  for (size_t i = 0; i < 8; ++i) files.push_back({std::string("dll/") + rels[i] + ".rel", module_content(i)});
  // The first candidate holds some other block where the coin would be.
  files.push_back({"rsc/ATT.RSC", std::string(kFirstCoinOffset + 512, 'x')});
  std::string aop(kSecondCoinOffset + 512, 'y');
  aop.replace(kSecondCoinOffset, 512, test_coin_block());
  files.push_back({"rsc/AOP.RSC", aop});
  files.push_back({"opening.bnr", std::string(0x1960, 'b')});
  files.push_back({"audio/empty.dat", ""});
  files.push_back({"movies", "", true});

  TestImage image;
  image.dol = make_dol({std::string(0x1234, 't'), std::string(0x200, 'u')});
  return with_tree(image, files);
}
