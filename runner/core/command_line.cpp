/*
 * Parses by looking each argument up in two tables that pair an option name with a CommandLine
 * member, one for options taking a value and one for switches. A new option needs a member and a
 * table row.
 */
#include "core/command_line.h"

#include <utility>

namespace vorrek {

const char* const kUsage =
    "usage: vorrek-run --game <dir> --module <file> [--user-dir <dir>] [--graphics <name>]\n"
    "                  [--no-mods] [--automation-dir <dir>] [--title <text>] [--headless] [--mute]\n"
    "environment: VORREK_STATICRECOMP=1\n";

std::string parse_command_line(const std::vector<std::string>& args, CommandLine& out) {
  const std::pair<const char*, std::string CommandLine::*> values[] = {
      {"--game", &CommandLine::game},
      {"--module", &CommandLine::module},
      {"--user-dir", &CommandLine::user_dir},
      {"--graphics", &CommandLine::graphics},
      {"--automation-dir", &CommandLine::automation_dir},
      {"--title", &CommandLine::title},
  };
  const std::pair<const char*, bool CommandLine::*> flags[] = {
      {"--no-mods", &CommandLine::no_mods},
      {"--headless", &CommandLine::headless},
      {"--mute", &CommandLine::mute},
  };
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool known = false;
    for (auto [name, field] : values) {
      if (a != name) continue;
      if (i + 1 == args.size()) return std::string(name) + " needs a value";
      // The next argument is taken as it stands, even if it looks like an option: "--title --mute"
      // sets the title to "--mute". A repeated option keeps its last value.
      cl.*field = args[++i];
      known = true;
    }
    for (auto [name, field] : flags) {
      if (a != name) continue;
      cl.*field = true;
      known = true;
    }
    if (!known) return "unknown argument " + a;
  }
  // An option given with an empty value counts as missing here.
  if (cl.game.empty()) return "--game is required";
  if (cl.module.empty()) return "--module is required";
  // Results are collected in a local, so out is unchanged on every error return.
  out = std::move(cl);
  return {};
}

}  // namespace vorrek
