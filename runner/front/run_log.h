// The runner's own log lines ("vorrek-run: ..."), apart from the guest's
// console text on standard output.
#pragma once

#include <filesystem>
#include <string>

namespace vorrek {

// Sends the log to the file VORREK_OSTREL_LOG names (appending), or to
// standard error when it names none, cannot be opened, or is the very file
// standard error already writes to (a second handle on one file would
// overwrite what the first one wrote).
void open_run_log_from_environment();

// One line, flushed at once.
void run_log(const std::string& text);

// A path as UTF-8 text, for log lines and messages.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path utf8_path(const std::string& text);

}  // namespace vorrek
