// The replace-by-rename write, whole-file reads, text conversions and the
// launcher log.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <thread>

#include "core/files.h"
#include "core/log.h"
#include "core/win_handle.h"
#include "release_folder.h"

namespace {

TEST(WriteFileAtomic, CreatesFoldersAndReplacesAnExistingFile) {
  ReleaseFolder folder;
  const std::wstring path = folder.path(L"a\\b\\config.ini");
  ASSERT_TRUE(write_file_atomic(path, "first"));
  // The explicit length of 9 keeps the embedded zero byte; building the string from the literal
  // alone would stop after "se".
  ASSERT_TRUE(write_file_atomic(path, std::string("se\0cond\r\n", 9)));
  EXPECT_EQ(folder.get(L"a\\b\\config.ini"), std::string("se\0cond\r\n", 9));
  EXPECT_FALSE(folder.exists(L"a\\b\\config.ini.tmp"));
}

// A folder sitting at the temporary's name makes creating that file fail every time, without
// touching permissions.
TEST(WriteFileAtomic, KeepsTheOldFileWhenTheTemporaryCannotBeCreated) {
  ReleaseFolder folder;
  folder.put(L"config.ini", "old");
  std::filesystem::create_directories(folder.path(L"config.ini.tmp"));
  EXPECT_FALSE(write_file_atomic(folder.path(L"config.ini"), "new"));
  EXPECT_EQ(folder.get(L"config.ini"), "old");
}

TEST(WriteFileAtomic, KeepsTheOldFileWhenTheTargetIsLocked) {
  ReleaseFolder folder;
  folder.put(L"config.ini", "old");
  {
    // Opened without any sharing, as an editor holding the file would.
    WinHandle lock(CreateFileW(folder.path(L"config.ini").c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Without a valid handle nothing would block the write, and the failure expected next would
    // not be tested.
    ASSERT_TRUE(lock);
    EXPECT_FALSE(write_file_atomic(folder.path(L"config.ini"), "new"));
  }
  // Read only after the inner scope has closed the handle, because its share mode of 0 would
  // refuse this read as well.
  EXPECT_EQ(folder.get(L"config.ini"), "old");
}

// A missing file gives nullopt and an empty one gives an empty string, so callers can tell the two
// apart.
TEST(ReadWholeFile, MissingEmptyAndSharedFiles) {
  ReleaseFolder folder;
  EXPECT_EQ(read_whole_file(folder.path(L"missing.txt")), std::nullopt);
  EXPECT_EQ(read_whole_file(folder.dir()), std::nullopt);  // a folder is not a file
  folder.put(L"empty.txt", "");
  EXPECT_EQ(read_whole_file(folder.path(L"empty.txt")), std::string());

  // A file another process keeps open for writing can still be read.
  std::string big(200000, 'q');
  folder.put(L"open.txt", big);
  // Windows checks sharing in both directions: the reader must itself allow writers, or its open
  // fails while this handle has write access.
  WinHandle writer(CreateFileW(folder.path(L"open.txt").c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(read_whole_file(folder.path(L"open.txt")), big);
}

TEST(TextConversion, CodePages) {
  EXPECT_EQ(to_utf8(L""), "");
  EXPECT_EQ(to_wide("", CP_UTF8), L"");
  // The text mixes characters of one, two, three and four UTF-8 bytes; the last is a surrogate
  // pair in Windows wide strings.
  const std::wstring wide = L"Z:\\Spiele\\Quorval\u00e9 \u30c6\u30b9\u30c8 \U0001F3AE";
  const std::string utf8 =
      "Z:\\Spiele\\Quorval\xC3\xA9 \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 \xF0\x9F\x8E\xAE";
  EXPECT_EQ(to_utf8(wide), utf8);
  EXPECT_EQ(to_wide(utf8, CP_UTF8), wide);
  // Shift-JIS file names on the disc.
  EXPECT_EQ(to_wide("\x83\x65\x83\x58\x83\x67.bin", 932), L"\u30c6\u30b9\u30c8.bin");
  // CP_ACP depends on the machine's settings, so only ASCII text has a predictable result here.
  EXPECT_EQ(to_wide("plain", CP_ACP), L"plain");
  // Broken input is replaced, never an error.
  EXPECT_EQ(to_wide("a\xFF" "b", CP_UTF8), L"a\uFFFDb");
}

// "YYYY-MM-DD hh:mm:ss.mmm <text>\r\n" lines.
std::vector<std::string> log_lines(const ReleaseFolder& folder) {
  const std::string log = folder.get(L"data\\launcher.log");
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits on the CRLF pair only, so a lone newline inside a message stays part of its line.
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(log.substr(start, end - start));
  // After the loop start lies just past the last CRLF, so it equals the size only when no
  // unterminated text follows.
  EXPECT_EQ(start, log.size()) << "the log must end in CRLF";
  return lines;
}

TEST(LauncherLog, TimestampedCrlfLinesAndTheFolderComesBack) {
  ReleaseFolder folder;
  log_line("first \xC3\xA9");
  // Removing the folder between two lines shows that the logger recreates it when writing, not
  // just once at startup.
  std::filesystem::remove_all(folder.path(L"data"));
  log_line("after the folder was deleted");
  const std::vector<std::string> lines = log_lines(folder);
  ASSERT_EQ(lines.size(), 1u) << "the first line went with the folder";
  const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} after the folder was deleted)");
  EXPECT_TRUE(std::regex_match(lines[0], stamp)) << lines[0];
}

// Both threads write 300 lines at once; a torn or lost line would change a length, mix the letters
// or upset the count.
TEST(LauncherLog, LinesFromTwoThreadsStayWhole) {
  ReleaseFolder folder;
  constexpr int kLines = 300;
  auto writer = [](char c) {
    for (int i = 0; i < kLines; ++i) log_line(std::string(200, c));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  const std::vector<std::string> lines = log_lines(folder);
  ASSERT_EQ(lines.size(), 2u * kLines);
  int count_a = 0;
  for (const std::string& line : lines) {
    // The prefix is 24 characters: 19 for date and time, 4 for the dot and milliseconds, and 1
    // space.
    ASSERT_EQ(line.size(), 24u + 200u);
    const std::string text = line.substr(24);
    ASSERT_TRUE(text == std::string(200, 'a') || text == std::string(200, 'b')) << line;
    count_a += text[0] == 'a';
  }
  EXPECT_EQ(count_a, kLines);
}

TEST(ReportMessage, QuietModeOnlyLogs) {
  ReleaseFolder folder;  // quiet mode on: a message box would block the test
  report_message(L"The runtime is missing:\nZ:\\x", true);
  report_message(L"note", false);
  const std::string log = folder.get(L"data\\launcher.log");
  // The newline inside the message stays a bare LF; only the end of the entry gets CRLF. Passing
  // true adds the ERROR prefix.
  EXPECT_NE(log.find(" ERROR: The runtime is missing:\nZ:\\x\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" note\r\n"), std::string::npos) << log;
}

}  // namespace
