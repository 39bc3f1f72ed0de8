// Disc extraction: the tree written, the progress totals, every check of
// the file table, hostile names and cancellation.
#include <windows.h>

#include <filesystem>
#include <thread>

#include "core/files.h"
#include "setup/disc_extract.h"
#include "setup/image_file.h"
#include "setup_test_support.h"

namespace {

namespace fs = std::filesystem;

// For a table that contradicts itself. Data that cannot be copied out gives the next text, even
// when the image is at fault.
const wchar_t kInvalid[] = L"The disc's file table is invalid.";
const wchar_t kWriteFailed[] = L"Could not write the game files (is the disk full?).";

class Extract : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    image_path = root + L"\\disc.iso";
    // Two levels below root, neither created here: the extraction has to make the parent folder as
    // well.
    staging = root + L"\\stage\\GQZE7K.partial";
  }
  // Replaces the image of the previous call, but progress carries on, and so does whatever is in
  // staging unless the test removes it.
  std::wstring run(const TestImage& image) {
    write_image(image_path, image);
    return extract_disc(image_path, staging, progress, 0);
  }
  std::wstring image_path, staging;
  SetupProgress progress;
};

TEST_F(Extract, SystemFilesTreeAndProgressTotals) {
  TestImage image;
  image.dol = make_dol({std::string(0x321, 't'), std::string(0x40, 'u')});
  // Each entry has a path, its content and, for a folder, true. The names cover characters Windows
  // forbids, a control byte, and Shift-JIS text whose bytes need care.
  image = with_tree(image, {
                               {"dll/QZUSED.rel", "module"},
                               {"audio/empty.dat", ""},
                               {"movies", "", true},
                               {"a:b*c?", "sanitised"},
                               {"\x01" "ctl", "control byte"},
                               {"\x83\x52\x83\x43\x83\x93.txt", "shift-jis"},
                               {"\x95\x5C.bin", "second byte is a backslash"},
                           });
  write_image(image_path, image);
  // The same 5000 is passed as the last argument, so that the total starts from it too and the two
  // counters can meet at the end.
  progress.bytes_done = 5000;  // as if hashing had counted these
  ASSERT_EQ(extract_disc(image_path, staging, progress, 5000), L"");

  const std::string disc = image_bytes(image);
  // 0x20 + 0x123 + 0x45 is 0x188, so 392 bytes are expected in apploader.img.
  const size_t apploader_bytes = 0x20 + 0x123 + 0x45;
  // The three system files follow each other on the disc: boot.bin takes 0x440 bytes, bi2.bin the
  // next 0x2000, and the apploader starts at their sum, 0x2440.
  EXPECT_EQ(read_file(staging + L"\\sys\\boot.bin"), disc.substr(0, 0x440));
  EXPECT_EQ(read_file(staging + L"\\sys\\bi2.bin"), disc.substr(0x440, 0x2000));
  EXPECT_EQ(read_file(staging + L"\\sys\\apploader.img"), disc.substr(0x2440, apploader_bytes));
  EXPECT_EQ(read_file(staging + L"\\sys\\main.dol"), image.dol);
  EXPECT_EQ(read_file(staging + L"\\sys\\fst.bin"), image.fst);

  const std::wstring files = staging + L"\\files";
  EXPECT_EQ(read_file(files + L"\\dll\\QZUSED.rel"), "module");
  // A file without content must still be created, although there is nothing to copy.
  EXPECT_TRUE(fs::is_regular_file(files + L"\\audio\\empty.dat"));
  EXPECT_EQ(fs::file_size(files + L"\\audio\\empty.dat"), 0u);
  EXPECT_TRUE(fs::is_directory(files + L"\\movies"));
  EXPECT_TRUE(fs::is_empty(files + L"\\movies"));
  // Each forbidden character becomes one underscore, so the name keeps its length.
  EXPECT_EQ(read_file(files + L"\\a_b_c_"), "sanitised");
  EXPECT_EQ(read_file(files + L"\\_ctl"), "control byte");
  // The bytes 83 52, 83 43 and 83 93 are three characters in Shift-JIS; the name on disk is their
  // Unicode form.
  EXPECT_EQ(read_file(files + L"\\\x30B3\x30A4\x30F3.txt"), "shift-jis");
  // The backslash byte inside the double-byte character is replaced too,
  // so no folder is split off.
  EXPECT_EQ(read_file(files + L"\\" + to_wide("\x95\x5F.bin", 932)), "second byte is a backslash");
  EXPECT_EQ(fs::directory_iterator(files) == fs::directory_iterator(), false);
  // One entry for each of the seven items in the tree, so nothing extra was made, such as a folder
  // split off at a backslash byte.
  EXPECT_EQ(std::distance(fs::directory_iterator(files), fs::directory_iterator()), 7);

  uint64_t file_bytes = 0;
  for (const auto& [at, bytes] : image.data) file_bytes += bytes.size();
  // 0x2440 covers boot.bin and bi2.bin. Everything written is counted once, on top of the 5000
  // from before.
  const uint64_t total = 5000 + 0x2440 + apploader_bytes + image.dol.size() + image.fst.size() + file_bytes;
  EXPECT_EQ(progress.bytes_total.load(), total);
  EXPECT_EQ(progress.bytes_done.load(), total);
  EXPECT_EQ(progress.stage.load(), 1);
}

TEST_F(Extract, NameRunningToTheEndOfTheTable) {
  TestImage image;
  // An entry holds flags, name offset, data offset and length; for the root, the last field is the
  // number of entries including itself, here 2. No NUL follows the name, so reading it has to stop
  // at the end of the table.
  image.fst = fst_bytes({{1, 0, 0, 2}, {0, 0, kTestDataStart, 4}}, "last-name");
  image.data = {{kTestDataStart, "data"}};
  ASSERT_EQ(run(image), L"");
  EXPECT_EQ(read_file(staging + L"\\files\\last-name"), "data");
}

TEST_F(Extract, ReadAndTableFailures) {
  struct Case {
    const char* what;
    TestImage image;
    std::wstring want;
  };
  // Builds the table by hand, so that it can hold values a proper tree would never have.
  auto table = [](std::vector<RawFstEntry> entries, std::string names) {
    TestImage image;
    image.fst = fst_bytes(entries, names);
    image.data = {{kTestDataStart, "0123456789"}};
    return image;
  };
  // Starts from a valid disc and changes a single header word, so the failure can only come from
  // that word.
  auto tweak = [](auto change) {
    TestImage image = with_tree(TestImage{}, {{"f", "0123456789"}});
    change(image);
    return image;
  };
  // A folder's last field is the index after its contents. At index 1, the value 1 would end it at
  // itself, and 4 lies past the 3 entries. A count of 5 with two entries present is refused too.
  // File data past the image is noticed only while copying, so it gets the write error instead of
  // the table error.
  const Case cases[] = {
      {"root flags 2", table({{2, 0, 0, 2}, {0, 0, kTestDataStart, 1}}, "f\0"), kInvalid},
      {"no entries", table({{1, 0, 0, 0}}, "f\0"), kInvalid},
      {"more entries than the table holds", table({{1, 0, 0, 5}, {0, 0, kTestDataStart, 1}}, "f\0"),
       kInvalid},
      {"name offset at the end of the names",
       table({{1, 0, 0, 2}, {0, 2, kTestDataStart, 1}}, std::string("f\0", 2)), kInvalid},
      {"folder ending at itself", table({{1, 0, 0, 3}, {1, 0, 0, 1}, {0, 0, kTestDataStart, 1}}, "d\0"),
       kInvalid},
      {"folder ending past the table",
       table({{1, 0, 0, 3}, {1, 0, 0, 4}, {0, 0, kTestDataStart, 1}}, "d\0"), kInvalid},
      {"file data past the end of the image",
       table({{1, 0, 0, 2}, {0, 0, kTestDataStart, 0x100000}}, "f\0"), kWriteFailed},
      {"table shorter than one entry", tweak([](TestImage& i) { i.fst_size_word = 8; }),
       L"Could not read the disc's file table."},
      {"table past the end of the image", tweak([](TestImage& i) { i.fst_size_word = 0x7FFFFFF0; }),
       L"Could not read the disc's file table."},
      {"program header past the end", tweak([](TestImage& i) { i.dol_offset_word = 0x10000000; }),
       L"Could not read the disc's program header."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the previous case must not be taken for results of this one.
    fs::remove_all(staging);
    EXPECT_EQ(run(c.image), c.want);
  }

  // 100 bytes are fewer than the 0x440 of boot.bin, so the very first read fails.
  write_file(image_path, std::string(100, 'G'));
  EXPECT_EQ(extract_disc(image_path, staging, progress, 0), L"Could not read the disc header.");
  EXPECT_EQ(extract_disc(root + L"\\missing.iso", staging, progress, 0),
            L"Could not open the disc image.");
}

// Names a hostile file table might use to write elsewhere: whatever the
// system makes of them, nothing appears outside the staging folder.
TEST_F(Extract, HostileNamesStayInsideStaging) {
  struct Case {
    std::string name;
    std::wstring expected;  // the file's name under files\, or empty when refused is fine
  };
  // Names made only of dots up to "..", and the empty name, become "_"; in longer names the
  // separators and colons are replaced, and the remaining dots can no longer lead upwards. The
  // last group depends on how Windows treats device names and trailing dots or spaces, so no
  // result is fixed for it.
  const Case cases[] = {
      {"..", L"_"},
      {".", L"_"},
      {"", L"_"},
      {"..\\..\\evil.txt", L".._.._evil.txt"},
      {"../../evil.txt", L".._.._evil.txt"},
      {"C:\\Windows\\evil", L"C__Windows_evil"},
      {"\\\\server\\share", L"__server_share"},
      {"evil:stream", L"evil_stream"},
      {"...", L""},
      {".. ", L""},
      {" ", L""},
      {"..\x81\x5C", L""},
      {"CON", L""},
      {"NUL.txt", L""},
      {"COM1", L""},
  };
  // Gives the folder next to staging a known content that has to be the same after every case.
  write_file(root + L"\\outside\\keep.txt", "keep");
  write_image(image_path, TestImage{});
  // Creates the parent of staging before the listing is taken; otherwise the folder made by the
  // first extraction would show up as a difference.
  fs::create_directories(staging);
  const auto before = tree_listing(root, staging);
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    for (bool as_folder : {false, true}) {
      fs::remove_all(staging);
      TestImage image;
      // As a file the hostile name holds data; as a folder it holds a file.
      const std::string names = std::string("x\0", 2) + c.name + '\0' + "payload" + '\0';
      // The hostile name starts at offset 2, after "x" and its NUL. For ".." the payload name is
      // at 2 + 2 + 1 = 5.
      const uint32_t payload_name = 2 + static_cast<uint32_t>(c.name.size()) + 1;
      // As a folder, the hostile entry ends at index 3, so the payload at index 2 lies inside it.
      image.fst = as_folder ? fst_bytes({{1, 0, 0, 3}, {1, 2, 0, 3}, {0, payload_name, kTestDataStart, 4}},
                                        names)
                            : fst_bytes({{1, 0, 0, 2}, {0, 2, kTestDataStart, 4}}, names);
      image.data = {{kTestDataStart, "evil"}};
      const std::wstring result = run(image);
      // A name may be accepted or refused as an invalid table; a write error would not be an
      // acceptable answer.
      EXPECT_TRUE(result.empty() || result == kInvalid) << to_utf8(result);
      // Checked even when the name was refused, since something could have been written before
      // that.
      EXPECT_EQ(tree_listing(root, staging), before);
      if (!c.expected.empty()) {
        EXPECT_EQ(result, L"");
        const std::wstring inside = staging + L"\\files\\" + c.expected;
        EXPECT_EQ(read_file(as_folder ? inside + L"\\payload" : inside), "evil");
      }
    }
  }
}

TEST_F(Extract, CancelBetweenStepsClosesThePartFile) {
  // 256 MiB of sparse file data: far more steps than the watcher needs to
  // notice the first one.
  constexpr uint32_t kLength = 256u << 20;
  // The entry states a length but has no content, so the test need not build 256 MiB in memory.
  write_image(image_path, with_tree(TestImage{}, {{"big", "", false, kLength}}));
  FileHandle image(CreateFileW(image_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  // The buffer is 0x100000 bytes, 1 MiB, which sets the size of one copy step and the multiple
  // expected below.
  DiscReader reader{image.get(), progress, std::vector<uint8_t>(0x100000)};
  const std::wstring out = root + L"\\part.bin";

  // A watcher asks to stop once the first 1 MiB step is counted.
  std::thread watcher([&] {
    while (progress.bytes_done.load() == 0) std::this_thread::yield();
    progress.cancel_requested = 1;
  });
  EXPECT_THROW(copy_disc_range(reader, kTestDataStart, kLength, out), Cancelled);
  // EXPECT_THROW has caught the exception, so the join is reached. Even a copy that ran to its end
  // would let the watcher finish, because bytes_done is no longer 0.
  watcher.join();
  EXPECT_LT(fs::file_size(out), kLength);
  // The stop takes effect between steps, so the file holds whole steps only.
  EXPECT_EQ(fs::file_size(out) % 0x100000, 0u);
  // A step is counted only together with its data on disk.
  EXPECT_EQ(fs::file_size(out), progress.bytes_done.load());
  // Windows does not let this file be deleted while the copy still has it open.
  EXPECT_TRUE(fs::remove(out)) << "the part file is still open";

  // With the flag already set nothing is read; a zero-length copy has no step.
  EXPECT_THROW(copy_disc_range(reader, kTestDataStart, 10, out), Cancelled);
  // The file was removed above, so the cancelled call created it again before it noticed the flag.
  EXPECT_EQ(fs::file_size(out), 0u);
  EXPECT_TRUE(copy_disc_range(reader, kTestDataStart, 0, root + L"\\zero.bin"));
}

// The test disc's own broken variants: full-size images on the game's
// layout whose file table is damaged or holds a hostile name.
TEST_F(Extract, TestDiscVariants) {
#ifndef QUORVALE_TEST_DISC_DIR
  GTEST_SKIP() << "built without the test disc";
#else
  // A null second value means the variant has to be refused; otherwise it is the name to look for.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      // variant, and for a hostile name what it becomes under files\extract
      {L"fst_root_flags_2", nullptr},       {L"fst_count_zero", nullptr},
      {L"fst_count_beyond", nullptr},       {L"fst_name_offset_at_end", nullptr},
      {L"fst_folder_next_self", nullptr},   {L"fst_folder_next_beyond", nullptr},
      {L"name_dotdot", L"_"},               {L"name_dotdot_slash", L".._x"},
      {L"name_dotdot_backslash", L"a_.._.._b"}, {L"name_absolute_slash", L"_x"},
      {L"name_absolute_backslash", L"_x"},  {L"name_drive", L"C__x"},
      {L"name_colon", L"x_y"},
  };
  fs::create_directories(staging);
  const auto before = tree_listing(root, staging);
  for (const auto& [variant, written] : cases) {
    SCOPED_TRACE(to_utf8(variant));
    fs::remove_all(staging);
    // A new object for each variant, so no count or flag carries over from the one before.
    SetupProgress p;
    const std::wstring image = std::wstring(QUORVALE_TEST_DISC_DIR) + L"\\variants\\" + variant + L".iso";
    EXPECT_EQ(extract_disc(image, staging, p, 0), written ? L"" : kInvalid);
    if (written) {
      EXPECT_TRUE(fs::is_regular_file(staging + L"\\files\\extract\\" + written));
    }
    // The listing leaves staging out, so any difference is something written outside it.
    EXPECT_EQ(tree_listing(root, staging), before);
  }
#endif
}

TEST_F(Extract, CancelledExtractionThrows) {
  write_image(image_path, with_tree(TestImage{}, {{"f", "data"}}));
  // Cancelling is reported by the exception, not by an error text in the return value, so callers
  // have to handle both.
  progress.cancel_requested = 1;
  EXPECT_THROW(extract_disc(image_path, staging, progress, 0), Cancelled);
}

}  // namespace
