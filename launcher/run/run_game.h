// One run of the outside runner.
#pragma once

// Starts the runner, waits for it and returns its exit code; -1 when it could
// not be started (the failure has then been reported). hidden_test_seconds is
// 0 in normal mode.
int run_game(int hidden_test_seconds);
