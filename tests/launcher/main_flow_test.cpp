// The main flow with its windowed steps replaced: first-run loop, run loop,
// restarts and exit codes.
#include <gtest/gtest.h>

#include <deque>

#include "app/instance_lock.h"
#include "app/main_flow.h"
#include "app/welcome_dialog.h"
#include "release_folder.h"

namespace {

// Scripted answers for the steps, and a record of what the flow asked.
struct Script {
  // Each answer queue is used up front to back, one entry per call of its step. An empty string
  // here means that setup succeeded; any other text is the failure it returns.
  std::deque<std::wstring> setup_results;
  std::deque<int> dialog_buttons;
  // A nullopt entry plays a file choice that ended with nothing chosen.
  std::deque<std::optional<std::wstring>> choices;
  std::deque<int> runner_codes;
  // Called inside the runner step with the 1-based number of the run, before the exit code is
  // handed back, so a test can look at or change the folder as if the game were running.
  std::function<void(int run)> during_run = [](int) {};
  // Called when a scripted setup succeeds. The default writes nothing, so a test that wants a
  // playable folder afterwards must create the game files here.
  std::function<void()> on_setup_success = [] {};

  std::vector<std::wstring> setups;
  std::vector<std::wstring> dialog_errors;
  std::vector<int> runs;  // hidden-test seconds of each run

  // The steps are matched by position: setup, disc choice, welcome dialog, runner. The lambdas
  // capture this, so the Script must stay alive and in place while the flow uses them.
  LauncherSteps steps() {
    return {
        [this](const std::wstring& iso) {
          setups.push_back(iso);
          std::wstring result = pop(setup_results);
          // The hook runs before the result is returned, so the game files are there by the time
          // the flow sees the success.
          if (result.empty()) on_setup_success();
          return result;
        },
        [this] { return pop(choices); },
        [this](const std::wstring& error) {
          dialog_errors.push_back(error);
          return pop(dialog_buttons);
        },
        [this](int seconds) {
          runs.push_back(seconds);
          // The run was recorded just above, so the size is already this run's number: 1 for the
          // first.
          during_run(static_cast<int>(runs.size()));
          return pop(runner_codes);
        },
    };
  }

  template <typename T>
  static T pop(std::deque<T>& queue) {
    // EXPECT_FALSE records the failure but lets the test go on, so the next line must keep front()
    // from being called on an empty queue. The default handed back is 0, an empty text or nullopt.
    EXPECT_FALSE(queue.empty()) << "the flow asked for more than the script has";
    if (queue.empty()) return T();
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

// googletest builds a new fixture for each test, so every test starts with its own folder and an
// empty script. The folder is declared before the script and is ready when the constructor body
// writes into it.
class MainFlow : public testing::Test {
 protected:
  // The two release files are empty: the flow gets past its release check with them, since no step
  // really starts the runner.
  MainFlow() {
    folder.put(L"runtime\\vorrek-run.exe", "");
    folder.put(L"module\\gGQZE7K_recomp.dll", "");
  }
  // Also serves as the on_setup_success hook where a test needs setup to produce a game.
  void set_up_game() const {
    folder.put(L"game\\setup.json", "{}\n");
    folder.put(L"game\\GQZE7K\\sys\\main.dol", "dol");
  }
  // The queues and records live in script, not in the steps, so they carry over when a test calls
  // run() more than once.
  int run(const LaunchOptions& options = {}) { return run_launcher(options, script.steps()); }
  std::string log() const { return folder.get(L"data\\launcher.log"); }
  // Searches for a substring, so the changing start of a log line does not matter. With no log
  // file, log() gives "<missing>" and the search simply fails.
  bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }

  ReleaseFolder folder;  // quiet mode on unless a test turns it off
  Script script;
};

TEST_F(MainFlow, MissingReleaseFilesEndWithTwo) {
  const struct {
    const wchar_t* missing;
    const char* label;
  } cases[] = {{L"runtime\\vorrek-run.exe", "runtime"}, {L"module\\gGQZE7K_recomp.dll", "game module"}};
  for (const auto& c : cases) {
    // Both files are put back first, so the second pass lacks the module alone and not the runtime
    // as well. The log may still hold the first pass, but the label and path tell the two messages
    // apart.
    folder.put(L"runtime\\vorrek-run.exe", "");
    folder.put(L"module\\gGQZE7K_recomp.dll", "");
    std::filesystem::remove(folder.path(c.missing));
    EXPECT_EQ(run(), kExitFolderBroken);
    EXPECT_TRUE(logged("ERROR: The " + std::string(c.label) + " is missing:\n" +
                       to_utf8(folder.path(c.missing)) +
                       "\n\nPlease unzip the whole release again.\r\n"))
        << log();
  }
  EXPECT_TRUE(logged(" QuorvaleRecomp 1.0 in " + to_utf8(folder.dir()) + "\r\n"));
}

TEST_F(MainFlow, AnotherLauncherOnTheFolderEndsWithThreeSilently) {
  std::wstring other_spelling = folder.dir();
  // Windows paths ignore case, so the upper-case spelling names the same folder and has to lead to
  // the same lock.
  for (wchar_t& c : other_spelling) c = static_cast<wchar_t>(towupper(c));
  // Kept in a named variable so that the lock is still held while run() tries to take it.
  InstanceLock first = take_instance_lock(other_spelling);
  EXPECT_EQ(run(), kExitAlreadyRunning);
  // Without a data folder there is no launcher.log either: the second launcher leaves no trace in
  // the folder.
  EXPECT_FALSE(folder.exists(L"data"));
}

// The script is left empty, so a step called by mistake would also fail in pop().
TEST_F(MainFlow, QuietWithoutGameOrIsoEndsWithFour) {
  EXPECT_EQ(run(), kExitNotSetUp);
  EXPECT_TRUE(logged(" ERROR: no disc set up and no --iso given\r\n")) << log();
  EXPECT_TRUE(script.setups.empty());
  EXPECT_TRUE(script.dialog_errors.empty());
}

TEST_F(MainFlow, IsoRunsSetupAgainOnASetUpGame) {
  set_up_game();
  script.setup_results = {L""};
  script.runner_codes = {0};
  EXPECT_EQ(run({.iso_path = L"Z:\\discs\\q.iso"}), kExitOk);
  EXPECT_EQ(script.setups, std::vector<std::wstring>{L"Z:\\discs\\q.iso"});
  // A normal start hands the runner 0 hidden-test seconds.
  EXPECT_EQ(script.runs, std::vector<int>{0});
}

TEST_F(MainFlow, QuietSetupFailureEndsWithFiveAndLogsTheText) {
  // "cancelled" is a code word, not a text for the user: the flow turns it into the full sentence
  // expected below.
  script.setup_results = {L"cancelled"};
  EXPECT_EQ(run({.iso_path = L"Z:\\q.iso"}), kExitSetupFailed);
  EXPECT_TRUE(logged(" ERROR: Setup was cancelled. Choose the disc image again to continue.\r\n"))
      << log();
}

TEST_F(MainFlow, SetupThatLeavesNoGameEndsWithFour) {
  script.setup_results = {L""};  // "succeeds" without writing the game folder
  EXPECT_EQ(run({.iso_path = L"Z:\\q.iso"}), kExitNotSetUp);
  EXPECT_TRUE(logged(
      " ERROR: The game files are missing. Start Quorvale Recomp again to set it up.\r\n"));
}

// Traced: first.iso is damaged, dialog 1 leads to no choice, dialog 2 repeats the error and gives
// second.iso, that setup is cancelled, dialog 3 gives third.iso, which succeeds and runs. Three
// setups and three dialogs, because one dialog led to no setup.
TEST_F(MainFlow, DialogAsksAgainUntilADiscIsChosenAndSetUp) {
  set_quiet_mode(false);
  script.setup_results = {L"This disc is damaged.", L"cancelled", L""};
  script.dialog_buttons = {kChooseDiscButton, kChooseDiscButton, kChooseDiscButton};
  script.choices = {std::nullopt, L"Z:\\second.iso", L"Z:\\third.iso"};
  script.on_setup_success = [this] { set_up_game(); };
  script.runner_codes = {0};
  EXPECT_EQ(run({.iso_path = L"Z:\\first.iso"}), kExitOk);
  EXPECT_EQ(script.setups,
            (std::vector<std::wstring>{L"Z:\\first.iso", L"Z:\\second.iso", L"Z:\\third.iso"}));
  // Nothing chosen: the same error is shown again.
  EXPECT_EQ(script.dialog_errors,
            (std::vector<std::wstring>{
                L"This disc is damaged.", L"This disc is damaged.",
                L"Setup was cancelled. Choose the disc image again to continue."}));
  EXPECT_TRUE(logged(" ERROR: This disc is damaged.\r\n"));
}

TEST_F(MainFlow, ClosingTheWelcomeDialogEndsWithOne) {
  set_quiet_mode(false);
  script.dialog_buttons = {IDCANCEL};
  EXPECT_EQ(run(), kExitSetupDialogClosed);
  // One dialog with an empty error: nothing has failed yet when it first opens.
  EXPECT_EQ(script.dialog_errors, std::vector<std::wstring>{L""});
}

TEST_F(MainFlow, UnwritableUserFolderEndsWithSix) {
  set_up_game();
  // A file called user makes it impossible to create the folder of that name, so the configuration
  // cannot be written.
  folder.put(L"user", "a file where the folder belongs");
  EXPECT_EQ(run(), kExitConfigFailed);
  EXPECT_TRUE(logged(" ERROR: Could not write the settings in:\n" + to_utf8(folder.path(L"user")) +
                     "\r\n"));
  EXPECT_TRUE(script.runs.empty());
}

TEST_F(MainFlow, SetupOnlyStopsBeforeTheRunner) {
  set_up_game();
  EXPECT_EQ(run({.setup_only = true}), kExitOk);
  EXPECT_TRUE(logged(" setup only: done\r\n"));
  EXPECT_TRUE(script.runs.empty());
  EXPECT_TRUE(folder.exists(L"user\\Config\\GFX.ini"));
  // The settings start without a backend, so the flow has added the default one. The line feeds on
  // both sides make sure it is a whole line.
  EXPECT_NE(folder.get(L"user\\Config\\Quorvale.ini").find("\nbackend=opengl\n"),
            std::string::npos);
}

TEST_F(MainFlow, RestartMarkerRestartsWithFreshConfigurationWhateverTheExitCode) {
  set_up_game();
  const std::wstring marker = folder.path(L"user\\Config\\Quorvale.restart");
  // Run 1 ends with 3 and leaves the marker, so it is restarted despite the code; run 2 ends with
  // 0 and no marker, which ends the flow.
  script.runner_codes = {3, 0};
  script.during_run = [&](int run) {
    // In run 2 this proves that the marker left by run 1 was removed before the restart; otherwise
    // the flow could restart forever.
    EXPECT_FALSE(folder.exists(L"user\\Config\\Quorvale.restart")) << "run " << run;
    // The lock has to be held during the restarted run too. The result of this probe is dropped at
    // the end of the statement.
    EXPECT_TRUE(take_instance_lock(folder.dir()).already_running) << "run " << run;
    if (run == 1) {
      folder.put(L"user\\Config\\Quorvale.restart", "");
      folder.put(L"user\\Config\\Quorvale.ini", "fullscreen=1\n");
    } else {
      // Run 1 changed the menu settings, so the runner's config.ini shows fullscreen only if both
      // were read and written again between the runs.
      EXPECT_NE(folder.get(L"user\\config.ini").find("fullscreen = true"), std::string::npos);
    }
  };
  EXPECT_EQ(run(), kExitOk);
  EXPECT_EQ(script.runs.size(), 2u);
  EXPECT_FALSE(take_instance_lock(folder.dir()).already_running) << "the lock is released";
}

TEST_F(MainFlow, HiddenTestIgnoresTheMarkerAndMapsTheExitCode) {
  set_up_game();
  for (const auto& [runner_code, expected] : {std::pair{0, kExitOk}, {2, kExitHiddenTestFailed}}) {
    script.runner_codes = {runner_code};
    // The record would otherwise still hold the first pass and the comparison with {5} would fail.
    script.runs.clear();
    // Were the marker obeyed here, a second run would be recorded and runner_codes would run dry.
    script.during_run = [&](int) { folder.put(L"user\\Config\\Quorvale.restart", ""); };
    EXPECT_EQ(run({.quiet = true, .hidden_test_seconds = 5}), expected);
    EXPECT_EQ(script.runs, std::vector<int>{5});
  }
  EXPECT_FALSE(logged("The game exited with code"));
}

TEST_F(MainFlow, CrashCodeIsReportedSignedAndStillEndsWithZero) {
  set_up_game();
  // Windows exit codes are unsigned: 0xC0000005 is 3221225477, and less 4294967296 that is the
  // -1073741819 expected in the message.
  script.runner_codes = {static_cast<int>(0xC0000005u)};
  EXPECT_EQ(run(), kExitOk);
  EXPECT_TRUE(logged(" ERROR: The game exited with code -1073741819.\n\nThe log is in:\n" +
                     to_utf8(folder.path(L"data\\last-run.log")) +
                     "\n\nPlease include it when you report the problem.\r\n"))
      << log();
}

TEST_F(MainFlow, RunnerThatDoesNotStartEndsWithSeven) {
  set_up_game();
  // -1 means that no game process was started, unlike the codes 3 or 0xC0000005 above, which come
  // from a game that ran.
  script.runner_codes = {-1};
  EXPECT_EQ(run(), kExitRunnerDidNotStart);
}

}  // namespace
