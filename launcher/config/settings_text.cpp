/*
 * Cuts the text into lines and stores each key and value in a map, passing over lines without "=".
 */
#include "config/game_settings.h"

#include "ini/ini_document.h"

GameSettings parse_game_settings(const std::string& text) {
  GameSettings settings;
  size_t start = 0;
  // For "a=1" the line ends at 3 and start becomes 4, past the size, which ends the loop.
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
