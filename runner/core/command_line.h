// The command line the launcher gives the runner.
#pragma once

#include <string>
#include <vector>

namespace vorrek {

struct CommandLine {
  std::string game;            // --game: the game tree
  std::string module;          // --module: the game module
  std::string user_dir;        // --user-dir
  std::string graphics;        // --graphics: backend name
  std::string automation_dir;  // --automation-dir: the control folder
  std::string title;           // --title: window title
  bool no_mods = false;        // --no-mods
  bool headless = false;       // --headless
  bool mute = false;           // --mute
};

// Parses the arguments after the program name (UTF-8). Empty error text on
// success; --game and --module are required.
std::string parse_command_line(const std::vector<std::string>& args, CommandLine& out);

extern const char* const kUsage;

}  // namespace vorrek
