// The launcher's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
  std::optional<std::wstring> iso_path = std::nullopt;  // absolute; the last "--iso" wins
  bool setup_only = false;
  bool quiet = false;           // "--quiet", or implied by "--hidden-test"
  int hidden_test_seconds = 0;  // 0, or 5..180
};

// Splits a command line the way the shell does (CommandLineToArgvW).
std::vector<std::wstring> split_command_line(const std::wstring& command_line);

// Scans the arguments after the program name. Options count only when written
// exactly; anything else is ignored.
LaunchOptions parse_command_line(const std::vector<std::wstring>& args);
