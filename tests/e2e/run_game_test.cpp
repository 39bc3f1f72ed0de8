// The runner start: quoting as CommandLineToArgvW splits, the command line,
// environment, working folder, output log and control folder a runner is
// started with (a fake runner reports them), its exit code, a runner that
// cannot start, and command files.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "run/run_game.h"

namespace {

namespace fs = std::filesystem;

// What CommandLineToArgvW makes of a quoted argument behind a program name.
std::wstring split_back(const std::wstring& quoted) {
  const std::wstring line = L"prog.exe " + quoted;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  std::wstring result = argc == 2 ? argv[1] : L"<" + std::to_wstring(argc) + L" arguments>";
  LocalFree(argv);
  return result;
}

TEST(QuoteArgument, RoundTripsThroughCommandLineToArgvW) {
  const struct {
    std::wstring argument;
    std::wstring quoted;  // empty: only the round trip is checked
  } cases[] = {
      {L"", L"\"\""},
      {L"plain", L"plain"},
      {L"C:\\no\\blanks\\", L"C:\\no\\blanks\\"},  // no quotes: backslashes stay literal
      {L"with blank", L"\"with blank\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\"b", L"\"a\\\"b\""},
      {L"C:\\a b\\", L"\"C:\\a b\\\\\""},           // trailing backslash doubled inside quotes
      {L"C:\\a b\\\\", L"\"C:\\a b\\\\\\\\\""},     // two become four
      {L"x\\\"y z", L"\"x\\\\\\\"y z\""},           // backslash before a quote: 2n+1
      {L"a\\\\b c", L"\"a\\\\b c\""},               // backslashes not before a quote stay
      {L"\"", L""},
      {L"\\", L""},
      {L" ", L""},
      {L"\\\\server\\share dir\\", L""},
  };
  for (const auto& c : cases) {
    const std::wstring quoted = quote_argument(c.argument);
    if (!c.quoted.empty()) {
      EXPECT_EQ(quoted, c.quoted) << "argument [" << to_utf8(c.argument) << "]";
    }
    EXPECT_EQ(split_back(quoted), c.argument) << "quoted as [" << to_utf8(quoted) << "]";
  }
}

// A release folder with blanks in its path, the fake runner as its runtime.
class RunGame : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    base = fs::path(temp) / (L"qv run game " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++counter));
    fs::remove_all(base);
    fs::create_directories(base / "runtime");
    fs::create_directories(base / "data");
    fs::copy_file(own_folder() / "fake_runner.exe", base / "runtime" / "vorrek-run.exe");
    init_launcher_paths_for(base.wstring());
    set_quiet_mode(true);
    SetEnvironmentVariableW(L"FAKE_RUNNER_REPORT", (base / "report.txt").c_str());
    SetEnvironmentVariableW(L"FAKE_RUNNER_EXIT", nullptr);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  static fs::path own_folder() {
    wchar_t self[MAX_PATH + 1];
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    return fs::path(self).parent_path();
  }
  void put(const fs::path& relative, const std::string& bytes) const {
    ASSERT_TRUE(write_file_atomic((base / relative).wstring(), bytes));
  }
  std::string get(const fs::path& relative) const {
    return read_whole_file((base / relative).wstring()).value_or("<missing>");
  }
  std::string w(const fs::path& relative) const { return to_utf8((base / relative).wstring()); }
  // The path in double quotes, as its blanks need on a command line.
  std::string q(const fs::path& relative) const {
    std::string text = "\"";
    text += w(relative);
    text += '"';
    return text;
  }

  fs::path base;
};

TEST_F(RunGame, StartsTheRunnerWithItsCommandLineEnvironmentAndLog) {
  // Left by an earlier run: commands of all three kinds, a folder, an old log.
  put(L"data\\control\\commands\\999-stop.txt", "command=stop\n");
  put(L"data\\control\\processed\\100-screenshot-00.txt", "command=screenshot\n");
  put(L"data\\control\\failed\\old\\x.txt", "x\n");
  put(L"data\\last-run.log", "output of an earlier run that is longer than this one\n");
  // Variables a runner must not see, whatever the launcher was started with.
  for (const wchar_t* name : {L"STATICRECOMP_LOCKSTEP", L"VORREK_DUMP_TEXTURES", L"VORREK_OSTREL_ASPECT",
                              L"VORREK_OSTREL_FPS", L"VORREK_OSTREL_EXTRACT_CMD", L"VORREK_OSTREL_EXTRACTED_DIR"})
    SetEnvironmentVariableW(name, L"1");
  SetEnvironmentVariableW(L"VORREK_STATICRECOMP", L"0");

  EXPECT_EQ(run_game(0), 0);

  const std::string command_line = q("runtime\\vorrek-run.exe") + " --game " + q("game\\GQZE7K") + " --module " +
                                   q("module\\gGQZE7K_recomp.dll") + " --user-dir " + q("user") +
                                   " --graphics OpenGL --no-mods --automation-dir " + q("data\\control") +
                                   " --title \"Quorvale Recomp\"";
  std::string expected_report = "command line: " + command_line + "\n";
  expected_report += "working folder: " + w("runtime") + "\n";
  expected_report +=
      "VORREK_STATICRECOMP=1\n"
      "STATICRECOMP_LOCKSTEP=<unset>\n"
      "VORREK_DUMP_TEXTURES=<unset>\n"
      "VORREK_OSTREL_ASPECT=<unset>\n"
      "VORREK_OSTREL_FPS=<unset>\n"
      "VORREK_OSTREL_EXTRACT_CMD=<unset>\n"
      "VORREK_OSTREL_EXTRACTED_DIR=<unset>\n";
  expected_report += "VORREK_OSTREL_LOG=" + w("data\\last-run.log") + "\n";
  expected_report += "VORREK_OSTREL_CONTROL_DIR=" + w("data\\control") + "\n";
  expected_report += "VORREK_OSTREL_REPORT_DIR=" + w("data\\reports") + "\n";
  EXPECT_EQ(get("report.txt"), expected_report);
  EXPECT_EQ(get(L"data\\last-run.log"), "fake runner stdout\nfake runner stderr\n");
  EXPECT_TRUE(fs::is_directory(base / "data" / "reports"));

  const std::string log = get(L"data\\launcher.log");
  EXPECT_NE(log.find(" start: " + command_line + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" runner exited with code 0\r\n"), std::string::npos) << log;
  // The backend the runner was told is kept in the settings file.
  EXPECT_NE(get(L"user\\Config\\Quorvale.ini").find("backend=opengl\n"), std::string::npos);
}

TEST_F(RunGame, ReturnsTheRunnersExitCodeAndLogsItUnsigned) {
  SetEnvironmentVariableW(L"FAKE_RUNNER_EXIT", L"0xC0000005");
  EXPECT_EQ(run_game(0), static_cast<int>(0xC0000005u));
  EXPECT_NE(get(L"data\\launcher.log").find(" runner exited with code 3221225477\r\n"), std::string::npos);
}

TEST_F(RunGame, ARunnerThatCannotStartIsReportedWithTheSystemError) {
  fs::remove(base / "runtime" / "vorrek-run.exe");
  EXPECT_EQ(run_game(0), -1);
  const std::string log = get(L"data\\launcher.log");
  EXPECT_NE(log.find(" ERROR: The game could not be started (error 2).\n\n" + w("runtime\\vorrek-run.exe") + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("runner exited"), std::string::npos) << log;
}

TEST_F(RunGame, CommandFilesArriveWholeUnderTheirName) {
  fs::create_directories(base / "data" / "control" / "commands");
  put(L"data\\control\\commands\\999-stop.txt", "an older command of that name\n");
  send_control_command("999-stop", "command=stop\n");
  send_control_command("100-screenshot-07", "command=screenshot\npath=launcher-07.png\n");
  EXPECT_EQ(get(L"data\\control\\commands\\999-stop.txt"), "command=stop\n");
  EXPECT_EQ(get(L"data\\control\\commands\\100-screenshot-07.txt"), "command=screenshot\npath=launcher-07.png\n");
  // Nothing staged is left behind.
  for (const auto& entry : fs::directory_iterator(base / "data" / "control"))
    EXPECT_TRUE(entry.is_directory()) << entry.path().string();
}

}  // namespace
