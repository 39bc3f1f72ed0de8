// One run of the outside runner: its control folder, environment, command
// line and output log, and the scripted hidden-test timeline.
#pragma once

#include <string>

// Starts the runner, waits for it and returns its exit code; -1 when it could
// not be started (the failure has then been reported). hidden_test_seconds is
// 0 in normal mode.
int run_game(int hidden_test_seconds);

// Puts a command file for the runner into control\commands\<name>.txt. It is
// written beside the folder first and moved in whole, so the runner never
// reads half a command. Failures are ignored.
void send_control_command(const std::string& name, const std::string& text);

// The argument as it must stand on a command line so that CommandLineToArgvW
// gives it back unchanged.
std::wstring quote_argument(const std::wstring& argument);
