// vorrek-run: runs the game tree's main program through the game module,
// printing the guest's console text on standard output and its own log
// lines ("vorrek-run: ...") on standard error, or in the file
// VORREK_OSTREL_LOG names.
//
// With a control folder (--automation-dir, else VORREK_OSTREL_CONTROL_DIR)
// or a window (Windows without --headless) the machine keeps running after
// the title has finished and parked in its idle loop, as a game never ends
// by itself. The control folder's commands/*.txt are then served:
//   command=screenshot, path=<file>  a PNG of the screen; the path is
//                                    relative to VORREK_OSTREL_REPORT_DIR
//                                    (else the control folder) and must stay
//                                    inside it
//   command=stop                     ends the run
//   command=restart                  writes <user-dir>/Config/Quorvale.restart
//                                    and ends the run, so the launcher starts
//                                    the runner again
// Each handled file moves to processed/, a rejected one to failed/. Without
// either, the run ends when the title finishes.
//
// Exit codes: 0 the title finished with status 0, or the run was ended by a
// command or by closing the window; 1 the title finished with another status
// (runs without a control folder or window only); 2 bad command line or
// environment; 3 the module, the game files or the window cannot be used;
// 4 the machine stopped before the run ended.
//
// Test switch: VORREK_TEST_IGNORE_STOP=1 acknowledges "command=stop" without
// obeying it (a runner that hangs on its way out).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/runner.h"
#include "front/environment.h"
#include "front/run_log.h"
#include "front/session.h"
#include "front/user_config.h"
#include "front/video.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

enum ExitCode { kFinished = 0, kFailedStatus = 1, kUsage = 2, kSetup = 3, kStopped = 4 };

void echo(char c) {
  std::fputc(c, stdout);
  if (c == '\n') std::fflush(stdout);
}

// Where the run's control folder, reports, user files and window are.
vorrek::SessionSetup session_setup(const vorrek::CommandLine& cl) {
  using vorrek::env_path;
  using vorrek::utf8_path;
  vorrek::SessionSetup setup;
  if (!cl.automation_dir.empty()) {
    setup.control_dir = utf8_path(cl.automation_dir);
  } else {
    setup.control_dir = env_path("VORREK_OSTREL_CONTROL_DIR");
  }
  setup.report_dir = env_path("VORREK_OSTREL_REPORT_DIR").value_or(setup.control_dir.value_or("."));
  if (!cl.user_dir.empty()) setup.user_dir = utf8_path(cl.user_dir);
  setup.title = cl.title.empty() ? "vorrek-run" : cl.title;
  setup.ignore_stop = vorrek::env_switch("VORREK_TEST_IGNORE_STOP");
#if defined(_WIN32)
  setup.window = !cl.headless;
#else
  if (!cl.headless) vorrek::run_log("no window on this system; running headless");
#endif
  return setup;
}

void log_start(const vorrek::CommandLine& cl, const vorrek::SessionSetup& setup,
               const std::optional<vorrek::UserConfig>& config) {
  using vorrek::run_log;
  run_log("game " + cl.game + ", module " + cl.module + ", graphics " +
          (cl.graphics.empty() ? std::string("(default)") : cl.graphics) + (setup.window ? ", window" : ", headless") +
          (cl.mute ? ", muted" : "") + (cl.no_mods ? ", no mods" : ""));
  if (config) {
    run_log("settings: " + vorrek::describe(*config));
  } else {
    run_log("no --user-dir: built-in settings");
  }
}

int run(const std::vector<std::string>& args) {
  vorrek::CommandLine cl;
  if (const std::string error = vorrek::parse_command_line(args, cl); !error.empty()) {
    std::fprintf(stderr, "vorrek-run: %s\n%s", error.c_str(), vorrek::kUsage);
    return kUsage;
  }
  if (!vorrek::env_switch("VORREK_STATICRECOMP")) {
    std::fprintf(stderr, "vorrek-run: runs only statically recompiled modules: set VORREK_STATICRECOMP=1\n");
    return kUsage;
  }
  vorrek::open_run_log_from_environment();
  vorrek::SessionSetup setup = session_setup(cl);
  std::optional<vorrek::UserConfig> config;
  if (setup.user_dir) config = vorrek::read_user_config(*setup.user_dir);
  setup.fullscreen = config && config->fullscreen_on();
  log_start(cl, setup, config);
  const bool keep_running = setup.control_dir.has_value() || setup.window;
  vorrek::Session session(setup);

  vorrek::RunnerOptions options;
  options.game_dir = vorrek::utf8_path(cl.game);
  options.module_file = vorrek::utf8_path(cl.module);
  options.console_echo = echo;
  if (const char* settings = std::getenv("VORREK_MODULE_SETTINGS")) options.module_settings = settings;
  if (keep_running) options.on_title_exit = [&session](uint32_t status) { session.title_exited(status); };
  try {
    vorrek::Runner runner(options);
    vorrek::VideoOutput video(runner.machine());
    if (keep_running) {
      const int code = session.run(runner, video);
      std::fflush(stdout);
      return code;
    }
    const vorrek::RunResult result = runner.run();
    std::fflush(stdout);
    if (result.stop.kind == vorrek::StopKind::Exited) {
      if (result.stop.status == 0) return kFinished;
      vorrek::run_log("the title finished with status " + std::to_string(result.stop.status));
      return kFailedStatus;
    }
    vorrek::run_log("stopped after " + std::to_string(result.dispatches) + " dispatches: " + result.stop.message);
    return kStopped;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    vorrek::run_log(e.what());
    return kSetup;
  }
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
  // Console text goes out byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(std::move(s));
  }
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
