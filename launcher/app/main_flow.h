// The launcher's whole control flow, from start-up to the runner's end.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"

// Exit codes of the launcher.
enum LauncherExit : int {
  kExitOk = 0,
  kExitSetupDialogClosed = 1,
  kExitFolderBroken = 2,  // data folder not writable, runner or module missing
  kExitAlreadyRunning = 3,
  kExitNotSetUp = 4,
  kExitSetupFailed = 5,  // quiet mode only
  kExitConfigFailed = 6,
  kExitRunnerDidNotStart = 7,
  kExitHiddenTestFailed = 8,
};

// The steps of the flow that show windows or start other work. The program
// uses the real ones; tests put their own in.
struct LauncherSteps {
  std::function<std::wstring(const std::wstring& iso_path)> run_setup;
  std::function<std::optional<std::wstring>()> choose_disc_image;
  std::function<int(const std::wstring& setup_error)> show_setup_dialog;
  std::function<int(int hidden_test_seconds)> run_game;
};
LauncherSteps real_launcher_steps();

// True when the setup marker and the game's main program are regular files.
bool is_game_set_up();

// Everything after the paths are built and the command line is read (quiet
// mode already set): instance lock, folder checks, first-run setup, runner
// configuration and the run loop. Returns the exit code.
int run_launcher(const LaunchOptions& options, const LauncherSteps& steps);

// The GUI entry point. Its arguments are ignored: the command line is taken
// from the process.
int launcher_main(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show);
