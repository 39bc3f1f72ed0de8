/*
 * Runs the runner as a child process and hands back its exit code. run_game empties the control
 * folder and sets the environment first, because the child copies that environment when it is
 * created, then builds the command line, opens the output log and starts the process. A normal run
 * waits without a limit while a second thread sets the window icon. A hidden test instead steers
 * the runner with command files, which send_control_command drops into the control folder, and
 * ends it at the deadline.
 */
#include "run/run_game.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "config/game_settings.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/win_handle.h"
#include "icon/game_icon.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Hidden-test timeline.
constexpr DWORD kPollMs = 200;
// Time the runner gets to end by itself after the stop command, before it is terminated.
constexpr DWORD kStopWaitMs = 8000;
constexpr DWORD kTerminateWaitMs = 5000;
constexpr double kFirstScreenshotSeconds = 10.0;
constexpr double kScreenshotEverySeconds = 5.0;

// Creates the folder and removes everything inside it.
void empty_folder(const std::wstring& dir) {
  create_directories(dir);
  std::error_code ec;
  // The paths are collected first and removed after the walk, since it is unspecified whether a
  // directory iterator notices entries deleted under it.
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(fs::path(dir), ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  // The error code keeps an entry that cannot be removed from throwing; the loop goes on with the
  // next one.
  for (const fs::path& entry : entries) fs::remove_all(entry, ec);
}

// Leaves no command of an earlier run for the runner to find.
void prepare_control_folder(const LauncherPaths& paths) {
  for (const wchar_t* sub : {L"commands", L"processed", L"failed"})
    empty_folder(paths.control_dir + L"\\" + sub);
  // Unlike the three folders above, this one keeps the contents of earlier runs.
  create_directories(paths.reports_dir);
}

// Set in the launcher's own environment, which the runner inherits.
void set_runner_environment(const LauncherPaths& paths) {
  SetEnvironmentVariableW(L"VORREK_STATICRECOMP", L"1");
  // A null value deletes the variable, so settings from the environment the launcher was started
  // in do not reach the runner.
  for (const wchar_t* name : {L"STATICRECOMP_LOCKSTEP", L"VORREK_DUMP_TEXTURES", L"VORREK_OSTREL_ASPECT",
                              L"VORREK_OSTREL_FPS", L"VORREK_OSTREL_EXTRACT_CMD",
                              L"VORREK_OSTREL_EXTRACTED_DIR"})
    SetEnvironmentVariableW(name, nullptr);
  SetEnvironmentVariableW(L"VORREK_OSTREL_LOG", paths.last_run_log.c_str());
  SetEnvironmentVariableW(L"VORREK_OSTREL_CONTROL_DIR", paths.control_dir.c_str());
  SetEnvironmentVariableW(L"VORREK_OSTREL_REPORT_DIR", paths.reports_dir.c_str());
}

std::wstring runner_command_line(const LauncherPaths& paths, const std::wstring& backend, bool hidden_test) {
  std::wstring line = quote_argument(paths.runner_exe);
  line += L" --game " + quote_argument(paths.game_dir);
  line += L" --module " + quote_argument(paths.module_dll);
  line += L" --user-dir " + quote_argument(paths.user_dir);
  // The backend goes in unquoted, so it must be a single word without spaces or quotes.
  line += L" --graphics " + backend;
  line += L" --no-mods --automation-dir " + quote_argument(paths.control_dir);
  line += L" --title " + quote_argument(L"Quorvale Recomp");
  if (hidden_test) line += L" --headless --mute";
  return line;
}

// The runner's standard output and error, truncated for every run.
WinHandle create_run_log(const std::wstring& path) {
  // The child can only use the log as its output if the handle itself is inheritable;
  // bInheritHandles in CreateProcessW is not enough alone.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, /*bInheritHandle=*/TRUE};
  return WinHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Doubles as the polling delay: it blocks for up to wait_ms but returns as soon as the process
// ends.
bool process_ended(HANDLE process, DWORD wait_ms) {
  return WaitForSingleObject(process, wait_ms) == WAIT_OBJECT_0;
}

// The format must take exactly one int. Text beyond 63 characters is cut; the longest use here,
// the screenshot command with a two-digit index, has 40.
std::string formatted(const char* format, int index) {
  char text[64];
  std::snprintf(text, sizeof text, format, index);
  return text;
}

// Screenshots every few seconds from the tenth on, then a stop at the
// deadline; a runner that does not stop in time is terminated.
void run_hidden_test(HANDLE process, int seconds, Clock::time_point started) {
  if (process_ended(process, kPollMs)) return;
  int shots = 0;
  for (;;) {
    const double t = std::chrono::duration<double>(Clock::now() - started).count();
    // Shot n is due at 10 + 5n seconds and must fall before the deadline: a 20-second test takes
    // shots at 10 and 15 but none at 20, and a 10-second test takes none.
    if (t >= kFirstScreenshotSeconds + kScreenshotEverySeconds * shots && t < seconds) {
      send_control_command(formatted("100-screenshot-%02d", shots),
                           formatted("command=screenshot\npath=launcher-%02d.png\n", shots));
      char line[96];
      std::snprintf(line, sizeof line, "screenshot %d requested at %f s", shots, t);
      log_line(line);
      ++shots;
    }
    if (t >= seconds) {
      send_control_command("999-stop", "command=stop\n");
      if (process_ended(process, kStopWaitMs)) return;
      log_line("runner did not stop; terminating it");
      TerminateProcess(process, 1);
      // TerminateProcess returns before the process is gone; without this wait run_game could read
      // STILL_ACTIVE instead of the final exit code.
      WaitForSingleObject(process, kTerminateWaitMs);
      return;
    }
    if (process_ended(process, kPollMs)) return;
  }
}

}  // namespace

int run_game(int hidden_test_seconds) {
  const LauncherPaths& paths = launcher_paths();
  GameSettings settings = read_game_settings();
  const std::wstring backend = resolve_graphics_backend(settings);

  // This must come before the start: later it could delete commands meant for this run.
  prepare_control_folder(paths);
  set_runner_environment(paths);
  const std::wstring command_line = runner_command_line(paths, backend, hidden_test_seconds != 0);
  log_line("start: " + to_utf8(command_line));

  WinHandle run_log = create_run_log(paths.last_run_log);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // Without a log the runner still starts, just with no redirected output.
  if (run_log) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = run_log.get();
    startup.hStdError = run_log.get();
  }
  // CreateProcessW may write into its command line, so it gets a writable, null-terminated copy.
  std::vector<wchar_t> mutable_line(command_line.begin(), command_line.end());
  mutable_line.push_back(L'\0');
  const std::wstring working_dir = paths.base_dir + L"\\runtime";
  PROCESS_INFORMATION process_info = {};
  const BOOL started = CreateProcessW(paths.runner_exe.c_str(), mutable_line.data(),
                                      /*lpProcessAttributes=*/nullptr, /*lpThreadAttributes=*/nullptr,
                                      /*bInheritHandles=*/TRUE, CREATE_NO_WINDOW,
                                      /*lpEnvironment=*/nullptr, working_dir.c_str(), &startup,
                                      &process_info);
  // Read at once, because the calls that follow may overwrite the last error.
  const DWORD start_error = started ? 0 : GetLastError();
  const Clock::time_point start_time = Clock::now();
  // The runner holds its own inherited handle, so closing the launcher's copy does not cut off the
  // output.
  run_log.close();
  if (!started) {
    report_message(L"The game could not be started (error " + std::to_wstring(start_error) + L").\n\n" +
                       paths.runner_exe,
                   true);
    return -1;
  }

  WinHandle process(process_info.hProcess);
  CloseHandle(process_info.hThread);
  if (hidden_test_seconds == 0) {
    std::thread icon(set_runner_window_icon, process_info.dwProcessId);
    WaitForSingleObject(process.get(), INFINITE);
    // A std::thread destroyed while still joinable ends the whole program, so the join has to
    // happen before this block closes.
    icon.join();
  } else {
    run_hidden_test(process.get(), hidden_test_seconds, start_time);
  }

  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  process.close();
  log_line("runner exited with code " + std::to_string(code));
  // Codes above 0x7FFFFFFF turn negative: 0xC0000005 becomes -1073741819.
  return static_cast<int>(code);
}

void send_control_command(const std::string& name, const std::string& text) {
  const LauncherPaths& paths = launcher_paths();
  const std::wstring wide_name = to_wide(name, CP_UTF8);
  const std::wstring staged = paths.control_dir + L"\\" + wide_name + L".tmp";
  const std::wstring target = paths.control_dir + L"\\commands\\" + wide_name + L".txt";
  // A staged file that was not written whole must not be handed over.
  if (!write_file_atomic(staged, text)) return;
  // Without MOVEFILE_COPY_ALLOWED this is a rename or a failure, not a copy, so no partial file
  // shows up in commands. A waiting command of the same name is replaced.
  MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::wstring quote_argument(const std::wstring& argument) {
  // An empty argument still needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    // Backslashes are held back until the next character shows how many to write: before b, one
    // stays one; before a quote, one becomes three, followed by the quote; at the end of a quoted
    // argument, one becomes two.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only in front of a quote: double them there and
    // escape the quote itself.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  // The closing quote follows: trailing backslashes must not escape it.
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}
