// Command-line options and the per-folder instance lock.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_line.h"
#include "app/instance_lock.h"

namespace {

// A relative path resolves against the current directory, so the expected value has to be computed
// at run time.
std::wstring absolute(const std::wstring& path) {
  return std::filesystem::absolute(std::filesystem::path(path)).wstring();
}

// The rows fix these rules: --hidden-test turns quiet on and holds its seconds between 5 and 180,
// so 3 becomes 5 and 999 becomes 180. Text without a number counts as 5, while 42s keeps its
// leading 42. An option missing its value at the end of the line is ignored and leaves an earlier
// value alone, hence 30 in the doubled case. The last --iso wins.
TEST(CommandLine, Options) {
  const struct {
    const wchar_t* command_line;
    std::optional<std::wstring> iso;
    bool setup_only, quiet;
    int hidden_test_seconds;
  } cases[] = {
      {L"QuorvaleRecomp.exe", std::nullopt, false, false, 0},
      {L"q --hidden-test 0", std::nullopt, false, true, 5},
      {L"q --hidden-test abc", std::nullopt, false, true, 5},
      {L"q --hidden-test 3", std::nullopt, false, true, 5},
      {L"q --hidden-test -7", std::nullopt, false, true, 5},
      {L"q --hidden-test 42s", std::nullopt, false, true, 42},
      {L"q --hidden-test 999", std::nullopt, false, true, 180},
      {L"q --hidden-test 99999999999999999999", std::nullopt, false, true, 180},
      {L"q --hidden-test", std::nullopt, false, false, 0},
      {L"q --hidden-test 30 --hidden-test", std::nullopt, false, true, 30},
      {L"q --iso", std::nullopt, false, false, 0},
      {L"q --iso C:\\a.iso --iso \"D:\\disc images\\b.iso\"", L"D:\\disc images\\b.iso", false,
       false, 0},
      {L"q --iso disc.iso", absolute(L"disc.iso"), false, false, 0},
      {L"q --iso --quiet", absolute(L"--quiet"), false, false, 0},  // the value is consumed
      {L"q --hidden-test --quiet", std::nullopt, false, true, 5},
      {L"q \"--quiet\" --setup-only", std::nullopt, true, true, 0},
      {L"q --Quiet --setup-only=1 -quiet --iso=C:\\a.iso", std::nullopt, false, false, 0},
      {L"--quiet", std::nullopt, false, false, 0},  // the program's own name is not scanned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "command line: " << testing::PrintToString(std::wstring(c.command_line)));
    // Splitting and parsing run together, so the quoted rows also check that quotes are gone
    // before options are matched.
    const LaunchOptions o = parse_command_line(split_command_line(c.command_line));
    EXPECT_EQ(o.iso_path, c.iso);
    EXPECT_EQ(o.setup_only, c.setup_only);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.hidden_test_seconds, c.hidden_test_seconds);
  }
}

// Spellings of a folder that differ only in ASCII case must share one mutex name, while accented
// letters keep their case and hash apart. The Local prefix limits the name to one Windows session.
TEST(InstanceLock, NameFoldsOnlyAsciiLetters) {
  EXPECT_EQ(instance_mutex_name(L"C:\\Games\\Quorvale"), L"Local\\QuorvaleRecomp-88984848");
  EXPECT_EQ(instance_mutex_name(L"c:\\GAMES\\quorVALE"), L"Local\\QuorvaleRecomp-88984848");
  EXPECT_EQ(folder_hash(L""), 0x811C9DC5u);
  EXPECT_EQ(folder_hash(L"\u00E9"), 1812687940u);
  EXPECT_NE(folder_hash(L"\u00C9"), folder_hash(L"\u00E9"));
}

TEST(InstanceLock, SecondLockOnTheSameFolderIsRefused) {
  InstanceLock first = take_instance_lock(L"Z:\\Lock Test\\Folder");
  ASSERT_TRUE(first.mutex);
  EXPECT_FALSE(first.already_running);
  // This second lock is a temporary that dies at the end of the statement, while first still holds
  // the mutex.
  EXPECT_TRUE(take_instance_lock(L"z:\\LOCK TEST\\folder").already_running);
  EXPECT_FALSE(take_instance_lock(L"Z:\\Lock Test\\Other").already_running);
  // Windows drops a named mutex when its last handle closes, so the refused attempt above must not
  // have left one open either.
  first.mutex.close();
  EXPECT_FALSE(take_instance_lock(L"Z:\\Lock Test\\Folder").already_running);
}

}  // namespace
