// The game's icon: Quorvale.ico written from the disc's coin texture at
// setup, and given to the runner's window at each start.
#pragma once

#include <windows.h>

#include "setup/pinned_digests.h"

// Finds the coin texture in the game folder, checks its digest and writes
// the icon file; logs the outcome and never fails.
void write_game_icon(const PinnedDigests& pinned = pinned_digests());

// Thread body: waits (250 ms polls, at most 60 s, and no longer than the
// runner lives) for the runner's window and sets its big and small icons.
void set_runner_window_icon(DWORD pid);

struct RunnerWindowSearch {
  DWORD pid = 0;
  HWND found = nullptr;
};

// EnumWindows callback; `search` points to a RunnerWindowSearch.
BOOL CALLBACK find_runner_window(HWND window, LPARAM search);
