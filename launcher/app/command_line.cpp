/*
 * Turns the process command line into launch options in two steps: the shell's splitter yields a
 * list of strings, then a single left-to-right scan fills the options. The scan skips the first
 * string as the program name. Malformed input raises no error and leaves the defaults in place.
 */
#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <filesystem>
#include <system_error>

namespace {

int clamp_seconds(const std::wstring& text) {
  long value = std::wcstol(text.c_str(), nullptr, 10);  // leading number, 0 when none
  // Text without a number gives 0 and so becomes 5; 600 becomes 180.
  if (value < 5) return 5;
  if (value > 180) return 180;
  return static_cast<int>(value);
}

// Made absolute against the current folder. When that fails the path is kept
// as given; setup then reports that it cannot open it.
std::wstring absolute_path(const std::wstring& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : full.wstring();
}

}  // namespace

std::vector<std::wstring> split_command_line(const std::wstring& command_line) {
  std::vector<std::wstring> args;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(command_line.c_str(), &count);
  if (!argv) return args;
  for (int i = 0; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

LaunchOptions parse_command_line(const std::vector<std::wstring>& args) {
  LaunchOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // An option that needs a value is ignored when it comes last.
    const bool has_value = i + 1 < args.size();
    if (arg == L"--iso" && has_value) {
      // The increment consumes the value, so it is not scanned as an option itself.
      options.iso_path = absolute_path(args[++i]);
    } else if (arg == L"--setup-only") {
      options.setup_only = true;
    } else if (arg == L"--quiet") {
      options.quiet = true;
    } else if (arg == L"--hidden-test" && has_value) {
      options.hidden_test_seconds = clamp_seconds(args[++i]);
    }
  }
  if (options.hidden_test_seconds != 0) options.quiet = true;
  return options;
}
