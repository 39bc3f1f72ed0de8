// The control folder: command files the launcher drops into commands/,
// moved by the runner into processed/ once handled or failed/ when
// rejected.
//
// A command file is UTF-8 text of key=value lines (blanks around key and
// value are dropped, empty lines skipped); "command" names the command.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorrek {

struct ControlCommand {
  std::string file_name;                      // <name>.txt
  std::map<std::string, std::string> fields;  // every key=value line; a later key wins
  std::string error;                          // why the file is malformed; empty when it is not

  std::string field(const std::string& key) const;
};

// Parses a command file's text.
ControlCommand parse_command(std::string file_name, const std::string& text);

class ControlFolder {
 public:
  // Creates the three subfolders when missing.
  explicit ControlFolder(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }

  // The command files waiting in commands/ (*.txt), in name order. A file
  // that cannot be read now is left for a later look.
  std::vector<ControlCommand> waiting() const;

  // Moves the command's file to processed/ (handled) or failed/.
  void finish(const ControlCommand& command, bool handled) const;

 private:
  std::filesystem::path dir_;
};

// Where a screenshot's path= names: a relative path inside base, without
// ".." or a root; nothing otherwise.
std::optional<std::filesystem::path> path_inside(const std::filesystem::path& base, const std::string& relative);

}  // namespace vorrek
