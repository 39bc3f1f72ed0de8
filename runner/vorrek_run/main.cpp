// vorrek-run: runs the game tree's main program through the game module and
// prints the guest's console output.
//
// Exit codes: 0 the title finished with status 0; 1 it finished with another
// status; 2 bad command line or environment; 3 the module or the game files
// cannot be used; 4 the run stopped before the title finished.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/runner.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

enum ExitCode { kFinished = 0, kFailedStatus = 1, kUsage = 2, kSetup = 3, kStopped = 4 };

std::filesystem::path utf8_path(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

void echo(char c) {
  std::fputc(c, stdout);
  if (c == '\n') std::fflush(stdout);
}

int run(const std::vector<std::string>& args) {
  vorrek::CommandLine cl;
  if (const std::string error = vorrek::parse_command_line(args, cl); !error.empty()) {
    std::fprintf(stderr, "vorrek-run: %s\n%s", error.c_str(), vorrek::kUsage);
    return kUsage;
  }
  const char* staticrecomp = std::getenv("VORREK_STATICRECOMP");
  if (staticrecomp == nullptr || std::string(staticrecomp) != "1") {
    std::fprintf(stderr, "vorrek-run: runs only statically recompiled modules: set VORREK_STATICRECOMP=1\n");
    return kUsage;
  }

  vorrek::RunnerOptions options;
  options.game_dir = utf8_path(cl.game);
  options.module_file = utf8_path(cl.module);
  options.console_echo = echo;
  if (const char* settings = std::getenv("VORREK_MODULE_SETTINGS")) options.module_settings = settings;
  vorrek::RunResult result;
  try {
    vorrek::Runner runner(options);
    result = runner.run();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "vorrek-run: %s\n", e.what());
    return kSetup;
  }
  std::fflush(stdout);

  if (result.stop.kind == vorrek::StopKind::Exited) {
    if (result.stop.status == 0) return kFinished;
    std::fprintf(stderr, "vorrek-run: the title finished with status %u\n", result.stop.status);
    return kFailedStatus;
  }
  std::fprintf(stderr, "vorrek-run: stopped after %llu dispatches: %s\n",
               static_cast<unsigned long long>(result.dispatches), result.stop.message.c_str());
  return kStopped;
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
