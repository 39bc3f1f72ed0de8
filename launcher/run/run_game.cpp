#include "run/run_game.h"

#include "core/log.h"

// Starting the runner is not built yet; say so and count it as a failed start.
int run_game(int) {
  report_message(L"Starting the game is not built yet.", true);
  return -1;
}
