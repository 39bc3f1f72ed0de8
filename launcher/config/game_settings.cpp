/*
 * Reads the settings file into a map and settles which graphics backend applies. A backend value
 * that is not recognised is replaced both in the file and in the caller's map, so the two are
 * meant to agree.
 */
#include "config/game_settings.h"

#include "core/files.h"
#include "core/paths.h"
#include "ini/ini_document.h"

std::wstring game_settings_path() { return launcher_paths().user_dir + L"\\Config\\Quorvale.ini"; }

GameSettings read_game_settings() {
  const std::optional<std::string> text = read_whole_file(game_settings_path());
  return text ? parse_game_settings(*text) : GameSettings();
}

std::wstring resolve_graphics_backend(GameSettings& settings) {
  // The match is exact, so "Vulkan" with a capital is repaired to opengl.
  const auto it = settings.find("backend");
  if (it != settings.end() && it->second == "vulkan") return L"Vulkan";
  if (it != settings.end() && it->second == "opengl") return L"OpenGL";

  // Later lines win, so appending repairs the file without touching what the
  // player or the menu wrote.
  std::string text = read_whole_file(game_settings_path())
                         .value_or("# Quorvale in-game menu settings (Back / Tab in game)\n");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trailing line ends were stripped first, so "a=1\r\n" becomes "a=1\nbackend=opengl\n" without a
  // blank line.
  text += "\nbackend=opengl\n";
  write_file_atomic(game_settings_path(), text);
  settings["backend"] = "opengl";
  return L"OpenGL";
}
