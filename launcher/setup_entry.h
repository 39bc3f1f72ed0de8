// The one-time setup as the main flow calls it.
#pragma once

#include <optional>
#include <string>

// Sets the game up from one disc image, with a progress dialog unless quiet
// mode is on. Empty on success, "cancelled" when the player cancelled, else
// the message for the player.
std::wstring run_setup(const std::wstring& iso_path);

// The system file-open dialog; the chosen path, or nothing.
std::optional<std::wstring> choose_disc_image();
