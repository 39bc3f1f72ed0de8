// The player's game settings (user\Config\Quorvale.ini, written by the
// runner's in-game menu): flat key=value lines.
#pragma once

#include <map>
#include <string>

using GameSettings = std::map<std::string, std::string>;

std::wstring game_settings_path();

// Blank lines and lines starting with "#" are skipped; the first "=" splits
// key and value, both trimmed; a later key wins.
GameSettings parse_game_settings(const std::string& text);

// The settings file's map; empty when it cannot be read.
GameSettings read_game_settings();

// "Vulkan" or "OpenGL" from the backend setting. Anything but "vulkan" or
// "opengl" is repaired: backend=opengl is appended to the settings file and
// put into the map.
std::wstring resolve_graphics_backend(GameSettings& settings);
