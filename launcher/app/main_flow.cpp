#include "app/main_flow.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app/instance_lock.h"
#include "app/welcome_dialog.h"
#include "config/game_settings.h"
#include "config/runner_config.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/win_handle.h"
#include "run/run_game.h"
#include "setup_entry.h"

namespace {

// COM for the file dialog and the task dialogs, for the whole run.
class ComApartment {
 public:
  ComApartment()
      : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

// Whether the launcher can create files in its data folder. Nothing may be
// logged before this holds.
bool data_folder_writable(const std::wstring& data_dir) {
  const std::wstring probe = data_dir + L"\\write-test.tmp";
  WinHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, /*dwShareMode=*/0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                             nullptr));
  return static_cast<bool>(file);
}

// The runner and the module must be there; the first one missing is reported.
bool release_complete(const LauncherPaths& paths) {
  const struct {
    const std::wstring& path;
    const wchar_t* label;
  } required[] = {{paths.runner_exe, L"runtime"}, {paths.module_dll, L"game module"}};
  for (const auto& item : required) {
    const PathStatus status = path_status(item.path);
    if (status.kind == PathKind::missing) {
      report_message(std::wstring(L"The ") + item.label + L" is missing:\n" + item.path +
                         L"\n\nPlease unzip the whole release again.",
                     true);
      return false;
    }
    if (status.kind == PathKind::unknown) {
      report_message(std::wstring(L"Could not check the ") + item.label + L":\n" + item.path +
                         L"\n\n" + system_error_text(status.error),
                     true);
      return false;
    }
  }
  return true;
}

// Setup attempts until one succeeds (nothing returned) or the flow must end
// (the exit code returned).
std::optional<int> first_run(std::optional<std::wstring> iso_path, const LauncherSteps& steps) {
  std::wstring setup_error;
  for (;;) {
    if (iso_path) {
      setup_error = steps.run_setup(*iso_path);
      if (setup_error.empty()) return std::nullopt;
      if (setup_error == L"cancelled")
        setup_error = L"Setup was cancelled. Choose the disc image again to continue.";
      log_line("ERROR: " + to_utf8(setup_error));
      if (quiet_mode()) return kExitSetupFailed;
      iso_path.reset();
    }
    if (quiet_mode()) {
      log_line("ERROR: no disc set up and no --iso given");
      return kExitNotSetUp;
    }
    while (!iso_path) {
      if (steps.show_setup_dialog(setup_error) != kChooseDiscButton) return kExitSetupDialogClosed;
      iso_path = steps.choose_disc_image();
    }
  }
}

// True when the runner left the restart marker. A marker whose status cannot
// be read is logged and counts as absent, so the loop always ends.
bool restart_requested(const std::wstring& marker) {
  const PathStatus status = path_status(marker);
  if (status.kind == PathKind::unknown) {
    log_line("ERROR: could not check the restart marker " + to_utf8(marker) + ": " +
             to_utf8(system_error_text(status.error)));
    return false;
  }
  return status.kind != PathKind::missing;
}

int run_loop(int hidden_test_seconds, WinHandle& instance_mutex, const LauncherSteps& steps) {
  const LauncherPaths& paths = launcher_paths();
  const std::wstring marker = paths.user_dir + L"\\Config\\Quorvale.restart";
  for (;;) {
    DeleteFileW(marker.c_str());
    const int code = steps.run_game(hidden_test_seconds);
    if (code == -1) return kExitRunnerDidNotStart;
    // The runner asks for a restart after the player changed settings that
    // need a fresh start; whatever it exited with, start it again.
    if (hidden_test_seconds == 0 && restart_requested(marker)) {
      write_runner_config(read_game_settings());
      continue;
    }
    instance_mutex.close();
    if (hidden_test_seconds != 0) return code != 0 ? kExitHiddenTestFailed : kExitOk;
    if (code != 0)
      report_message(L"The game exited with code " + std::to_wstring(code) +
                         L".\n\nThe log is in:\n" + paths.last_run_log +
                         L"\n\nPlease include it when you report the problem.",
                     true);
    return kExitOk;
  }
}

}  // namespace

LauncherSteps real_launcher_steps() {
  return {run_setup, choose_disc_image, show_setup_dialog, run_game};
}

bool is_game_set_up() {
  const LauncherPaths& paths = launcher_paths();
  return is_regular_file(paths.setup_marker) && is_regular_file(paths.game_dir + L"\\sys\\main.dol");
}

int run_launcher(const LaunchOptions& options, const LauncherSteps& steps) {
  const LauncherPaths& paths = launcher_paths();

  InstanceLock lock = take_instance_lock(paths.base_dir);
  if (lock.already_running) return kExitAlreadyRunning;

  ComApartment com;
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  create_directories(paths.data_dir);
  if (!data_folder_writable(paths.data_dir)) {
    // Shown even in quiet mode: there is no log to tell it to.
    const std::wstring text = L"Quorvale Recomp can't write to its folder:\n" + paths.base_dir +
                              L"\n\nUnzip it into a folder you own (for example Documents or "
                              L"D:\\Games), not Program Files.";
    MessageBoxW(nullptr, text.c_str(), L"Quorvale Recomp", MB_OK | MB_ICONERROR);
    return kExitFolderBroken;
  }
  log_line("QuorvaleRecomp 1.0 in " + to_utf8(paths.base_dir));

  if (!release_complete(paths)) return kExitFolderBroken;

  if (options.iso_path || !is_game_set_up()) {
    if (std::optional<int> code = first_run(options.iso_path, steps)) return *code;
  }

  if (!is_game_set_up()) {
    report_message(L"The game files are missing. Start Quorvale Recomp again to set it up.", true);
    return kExitNotSetUp;
  }
  GameSettings settings = read_game_settings();
  if (!write_runner_config(settings)) {
    report_message(L"Could not write the settings in:\n" + paths.user_dir, true);
    return kExitConfigFailed;
  }
  resolve_graphics_backend(settings);

  if (options.setup_only) {
    log_line("setup only: done");
    return kExitOk;
  }
  return run_loop(options.hidden_test_seconds, lock.mutex, steps);
}

int launcher_main(HINSTANCE, HINSTANCE, PWSTR, int) {
  init_launcher_paths();
  const LaunchOptions options = parse_command_line(split_command_line(GetCommandLineW()));
  set_quiet_mode(options.quiet);
  return run_launcher(options, real_launcher_steps());
}
