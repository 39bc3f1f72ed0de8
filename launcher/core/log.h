// The launcher log and the player-facing message.
#pragma once

#include <string>

// Quiet mode: no message boxes. Set before any other thread starts.
void set_quiet_mode(bool quiet);
bool quiet_mode();

// Appends one timestamped line (UTF-8 text) to data\launcher.log.
void log_line(const std::string& text);

// Logs the text (with "ERROR: " in front when is_error) and, unless quiet
// mode is on, shows it in a message box titled "Quorvale Recomp".
void report_message(const std::wstring& text, bool is_error);
