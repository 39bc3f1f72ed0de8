// The one-time setup: from a disc image the player picked to the game
// folder, the icon and the setup marker.
#pragma once

#include <windows.h>

#include <string>

#include "pinned_digests.h"
#include "setup_entry.h"  // run_setup, choose_disc_image
#include "setup_progress.h"

// The setup thread's body; reports only through `progress`, setting
// progress.finished as its last act.
void setup_worker(std::wstring image_path, SetupProgress& progress,
                  const PinnedDigests& pinned = pinned_digests());

// Shows the progress dialog until the worker has finished; false when the
// dialog could not be shown.
bool show_setup_progress(SetupProgress& progress);

HRESULT CALLBACK setup_progress_callback(HWND window, UINT notification, WPARAM wparam,
                                         LPARAM lparam, LONG_PTR reference);

// The setup marker's content for an image digest.
std::string setup_marker_text(const std::string& image_sha256);
