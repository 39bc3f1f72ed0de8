#include "config/game_settings.h"

#include "core/files.h"
#include "core/paths.h"
#include "ini/ini_document.h"

std::wstring game_settings_path() { return launcher_paths().user_dir + L"\\Config\\Quorvale.ini"; }

GameSettings parse_game_settings(const std::string& text) {
  GameSettings settings;
  size_t start = 0;
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    const std::string line = text.substr(start, lf - start);
    start = lf + 1;
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    settings[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return settings;
}

GameSettings read_game_settings() {
  const std::optional<std::string> text = read_whole_file(game_settings_path());
  return text ? parse_game_settings(*text) : GameSettings();
}

std::wstring resolve_graphics_backend(GameSettings& settings) {
  const auto it = settings.find("backend");
  if (it != settings.end() && it->second == "vulkan") return L"Vulkan";
  if (it != settings.end() && it->second == "opengl") return L"OpenGL";

  // Later lines win, so appending repairs the file without touching what the
  // player or the menu wrote.
  std::string text = read_whole_file(game_settings_path())
                         .value_or("# Quorvale in-game menu settings (Back / Tab in game)\n");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  text += "\nbackend=opengl\n";
  write_file_atomic(game_settings_path(), text);
  settings["backend"] = "opengl";
  return L"OpenGL";
}
