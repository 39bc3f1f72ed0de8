// The disc image check, SHA-256 and the pinned-file verification.
#include <windows.h>

#include <filesystem>

#include "setup/disc_check.h"
#include "setup/pinned_digests.h"
#include "setup/sha256.h"
#include "setup_test_support.h"

namespace {

// The texts are compared in full, so a change of wording in the launcher has to be made here too.
const wchar_t kNotExisting[] = L"The file does not exist.";
const wchar_t kCompressed[] =
    L"This is a compressed disc image. Convert it to a plain .iso first (Dolphin: right-click "
    L"the game > Convert File... > ISO).";
const wchar_t kNotGameCube[] = L"This is not a GameCube disc image (.iso).";
const wchar_t kWrongSize[] =
    L"This is GQZE7K revision 0, but the file has the wrong size (trimmed, padded, compressed or "
    L"damaged). Please make a fresh 1:1 dump of your disc.";

using DiscCheck = TempFolderTest;

// A dot at the start of a name begins no extension, so ".rvz" gives nothing while ".hidden.gcz"
// gives ".gcz". A stream name is cut off before the last dot is looked for: "disc.rvz:stream.iso"
// is ".rvz", not ".iso". A dot in a folder name does not count.
TEST(FileNameExtension, LastDotOfTheLastComponentLowerCased) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\games\\Disc.ISO", L".iso"}, {L"a.b.RVZ", L".rvz"},
      {L"dir/name.7Z", L".7z"},          {L"C:\\dir.x\\name", L""},
      {L".rvz", L""},                    {L"..", L""},
      {L".", L""},                       {L"disc.rvz:stream.iso", L".rvz"},
      {L"disc.", L"."},                  {L"C:\\d\\.hidden.gcz", L".gcz"},
  };
  for (auto [path, ext] : cases) EXPECT_EQ(file_name_extension(path), ext) << path;
}

TEST_F(DiscCheck, ChecksInOrderWithTheirTexts) {
  const std::wstring dir = root + L"\\images";
  // A folder with an .iso name has to be answered like a missing file.
  std::filesystem::create_directories(dir + L"\\folder.iso");
  // Writes the image and returns its path, so it can be used directly in the table below. The
  // image is taken by value, so setting its size leaves the shared good one unchanged.
  auto image = [&](const std::wstring& name, TestImage img, uint64_t size = kDiscImageBytes) {
    img.size = size;
    write_image(dir + L"\\" + name, img);
    return dir + L"\\" + name;
  };
  auto with_id = [](const char* id, uint8_t revision = 0) {
    TestImage img;
    img.id = id;
    img.revision = revision;
    return img;
  };
  const TestImage good;
  // 20 bytes end before offset 0x1F, the byte changed below, so this header is too short to be
  // checked.
  write_file(dir + L"\\short.iso", std::string(20, 'G'));
  write_file(dir + L"\\.rvz", std::string(20, 'G'));
  std::string bad_magic = image_bytes(good);
  // A single changed byte in the header is enough to have the image refused.
  bad_magic[0x1F] = 0x3E;
  write_file(dir + L"\\magic.iso", bad_magic);

  // The rows show the order of the checks. Valid images named .RVZ, .7Z and .nkit are refused as
  // compressed, so the extension counts before the content. The fourth letter of the id picks the
  // region: P is Europe, J is Japan. GQZE01 has the right letter but other final characters and
  // gets the general wording. The size has to match exactly, so one byte more is already wrong,
  // and a file name without an extension is accepted.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {dir + L"\\missing.iso", kNotExisting},
      {dir + L"\\folder.iso", kNotExisting},
      {image(L"good.RVZ", good), kCompressed},
      {image(L"good.7Z", good), kCompressed},
      {image(L"good.nkit", good), kCompressed},
      {dir + L"\\.rvz", kNotGameCube},  // a dot-file has no extension
      {dir + L"\\short.iso", kNotGameCube},
      {dir + L"\\magic.iso", kNotGameCube},
      {image(L"other.iso", with_id("GALE01")),
       L"This disc is a different game (GALE01). Quorvale Recomp needs Quorvale, USA (GQZE7K)."},
      {image(L"europe.iso", with_id("GQZP7K")),
       L"This is the Europe version of Quorvale (GQZP7K). Only the USA version (GQZE7K, revision "
       L"0) is supported."},
      {image(L"japan.iso", with_id("GQZJ7K")),
       L"This is the Japan version of Quorvale (GQZJ7K). Only the USA version (GQZE7K, revision "
       L"0) is supported."},
      {image(L"maker.iso", with_id("GQZE01")),
       L"This is the another region version of Quorvale (GQZE01). Only the USA version (GQZE7K, "
       L"revision 0) is supported."},
      // The revision is tested before the size.
      {image(L"rev2.iso", with_id("GQZE7K", 2), 4096),
       L"This is revision 2 of GQZE7K. Only revision 0 is supported."},
      {image(L"long.iso", good, kDiscImageBytes + 1), kWrongSize},
      {image(L"short-image.iso", good, kDiscImageBytes - 0x800), kWrongSize},
      {image(L"good.iso", good), L""},
      {image(L"good.gcm", good), L""},
      {image(L"noextension", good), L""},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(check_disc_image(path), want) << path;
}

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(sha256_bytes("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_bytes("abc", 3),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 1000000 bytes are exactly 15625 blocks of 64, so the padding needs a block of its own here,
  // unlike in the short "abc".
  const std::string million(1000000, 'a');
  EXPECT_EQ(sha256_bytes(million.data(), million.size()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

using Sha256Files = TempFolderTest;

TEST_F(Sha256Files, StreamedAcrossBlocksMatchesWholeAndCountsBytes) {
  // Two chunks of 8 MiB and 3 bytes more, 16777219 in all, so the last read is a short one.
  std::string content(0x800000 * 2 + 3, '\0');
  // The multiplier scatters the values, so a chunk that was skipped, repeated or swapped would
  // change the digest. Equal bytes would hide a swap.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 2654435761u >> 24);
  const std::wstring path = root + L"\\big.bin";
  write_file(path, content);

  SetupProgress progress;
  const std::string streamed = sha256_file_streamed(path, progress);
  EXPECT_EQ(streamed.size(), 64u);
  EXPECT_EQ(streamed, sha256_bytes(content.data(), content.size()));
  EXPECT_EQ(streamed, sha256_file(path));
  // The count has to include the short last read as well.
  EXPECT_EQ(progress.bytes_done.load(), content.size());
}

TEST_F(Sha256Files, EmptyMissingAndCancelled) {
  const std::wstring empty = root + L"\\empty.bin";
  write_file(empty, "");
  const std::string empty_digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  SetupProgress progress;
  EXPECT_EQ(sha256_file_streamed(empty, progress), empty_digest);
  EXPECT_EQ(sha256_file(empty), empty_digest);
  // A file that cannot be opened gives an empty string, which no real digest equals, as even an
  // empty file has 64 digits.
  EXPECT_EQ(sha256_file_streamed(root + L"\\missing.bin", progress), "");
  EXPECT_EQ(sha256_file(root + L"\\missing.bin"), "");

  write_file(root + L"\\data.bin", std::string(1000, 'd'));
  // The flag is set before the call, so the stop has to be noticed before the first bytes are
  // counted.
  progress.cancel_requested = 1;
  EXPECT_THROW(sha256_file_streamed(root + L"\\data.bin", progress), Cancelled);
  // Still 0 although progress was used for the earlier calls too: the empty and the missing file
  // added nothing.
  EXPECT_EQ(progress.bytes_done.load(), 0u);
  // The file was closed on the way out: it can be opened exclusively.
  HANDLE h = CreateFileW((root + L"\\data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // The open asks for share mode 0, which Windows refuses while another handle to the file exists.
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

// An extracted tree whose program files all match their digests.
class VerifyPinned : public TempFolderTest {
 public:
  // The base class has to run first, since root is used right after. The digests are taken from
  // the same short texts that are written, so the tree matches until a test changes it.
  void SetUp() override {
    TempFolderTest::SetUp();
    tree = root + L"\\tree";
    write_file(tree + L"\\sys\\main.dol", "dol");
    pinned.main_dol = sha256_bytes("dol", 3);
    for (size_t i = 0; i < 8; ++i) {
      const std::string content = "module " + std::to_string(i);
      write_file(tree + L"\\" + kPinnedModulePaths[i], content);
      // Path and digest are stored at the same index, in the order of kPinnedModulePaths.
      pinned.modules[i] = {kPinnedModulePaths[i], sha256_bytes(content.data(), content.size())};
    }
  }
  std::wstring tree;
  PinnedDigests pinned;
};

TEST_F(VerifyPinned, FirstMismatchNamesItsFile) {
  EXPECT_EQ(verify_pinned_files(tree, pinned), L"");

  // Works on a copy, so the correct digests remain for the checks below.
  PinnedDigests upper = pinned;  // digests compare as exact lowercase text
  for (char& c : upper.main_dol) c = static_cast<char>(toupper(c));
  EXPECT_EQ(verify_pinned_files(tree, upper), L"main.dol does not match the pinned hash.");

  // Two modules are changed but only QZUSOP.rel is reported: the check stops at the first
  // mismatch.
  write_file(tree + L"\\files\\dll\\QZUSOP.rel", "changed");
  write_file(tree + L"\\files\\dll\\QZUSS2.rel", "changed");
  EXPECT_EQ(verify_pinned_files(tree, pinned),
            L"files\\dll\\QZUSOP.rel does not match the pinned hash.");

  // The two modules are still changed, so this also shows that main.dol is checked before them. A
  // missing file gets the same text as a changed one.
  std::filesystem::remove(tree + L"\\sys\\main.dol");
  EXPECT_EQ(verify_pinned_files(tree, pinned), L"main.dol does not match the pinned hash.");
}

TEST_F(VerifyPinned, MissingLastModule) {
  // Everything else matches, so the check has to go through the other files before it finds this
  // one.
  std::filesystem::remove(tree + L"\\files\\dll\\QZUSTT.rel");
  EXPECT_EQ(verify_pinned_files(tree, pinned),
            L"files\\dll\\QZUSTT.rel does not match the pinned hash.");
}

}  // namespace
