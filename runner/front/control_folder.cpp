/*
 * Reads command files from a folder and files them away by outcome. waiting() lists, sorts and
 * parses them; the caller acts on each command and then calls finish(), without which the next
 * look returns the same file again. A malformed file still comes back as a command, with its error
 * set, so that the caller can reject it.
 */
#include "front/control_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "front/files.h"
#include "front/run_log.h"

namespace vorrek {

namespace {

namespace fs = std::filesystem;

std::string trimmed(const std::string& text) {
  // Counting the carriage return as a blank lets files with Windows line ends parse the same way.
  const char* blanks = " \t\r";
  const size_t first = text.find_first_not_of(blanks);
  // Without this return, substr would throw on text that is all blanks.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string ControlCommand::field(const std::string& key) const {
  const auto at = fields.find(key);
  return at == fields.end() ? std::string() : at->second;
}

ControlCommand parse_command(std::string file_name, const std::string& text) {
  ControlCommand command{std::move(file_name), {}, {}};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    // The first "=" splits the line, so "path=a=b.png" gives the key "path" and the value
    // "a=b.png".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      command.error = "a line without \"=\": " + line;
      return command;
    }
    command.fields[trimmed(line.substr(0, eq))] = trimmed(line.substr(eq + 1));
  }
  // An empty value counts as a missing line, since field() gives an empty string for both.
  if (command.field("command").empty()) command.error = "no command= line";
  return command;
}

ControlFolder::ControlFolder(fs::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  for (const char* sub : {"commands", "processed", "failed"}) fs::create_directories(dir_ / sub, ec);
}

std::vector<ControlCommand> ControlFolder::waiting() const {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that cannot be opened sets ec, so the loop is skipped and the list is empty.
  for (fs::directory_iterator it(dir_ / "commands", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".txt" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<ControlCommand> commands;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) continue;
    commands.push_back(parse_command(utf8(file.filename()), text));
  }
  return commands;
}

void ControlFolder::finish(const ControlCommand& command, bool handled) const {
  const fs::path from = dir_ / "commands" / utf8_path(command.file_name);
  const fs::path to = dir_ / (handled ? "processed" : "failed") / utf8_path(command.file_name);
  if (!move_replacing(from, to)) {
    // Left in commands/ it would be taken again and again.
    std::error_code ec;
    fs::remove(from, ec);
    run_log("could not move " + utf8(from) + " to " + utf8(to.parent_path()) + "; removed it");
  }
}

std::optional<fs::path> path_inside(const fs::path& base, const std::string& relative) {
  const fs::path path = utf8_path(relative);
  if (relative.empty() || path.has_root_path() || path.has_root_name()) return std::nullopt;
  for (const fs::path& part : path) {
    // Whole components are compared: "a..b.png" passes, while "shots/../x.png" is refused although
    // it would stay inside.
    if (part == "..") return std::nullopt;
  }
  // Refuses a path that ends in a separator, such as "shots/".
  if (!path.has_filename()) return std::nullopt;
  return base / path;
}

}  // namespace vorrek
