/*
 * One table, kSettings, says where each setting lives and which UserConfig member holds it.
 * read_user_config walks it to fill the members and describe walks it to print them, so both cover
 * the same settings. Values stay raw text; only fullscreen_on interprets one.
 */
#include "front/user_config.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "ini/ini_document.h"

namespace vorrek {

namespace {

struct Setting {
  const char* label;
  const char* file;
  const char* section;
  const char* key;
  std::string UserConfig::*field;
};

// A new setting needs a string member in UserConfig and a row here; the row order is the order
// describe prints.
const Setting kSettings[] = {
    {"fullscreen", "config.ini", "Video", "fullscreen", &UserConfig::fullscreen},
    {"resolution", "config.ini", "Video", "resolution", &UserConfig::resolution},
    {"backend", "config.ini", "Video", "backend", &UserConfig::backend},
    {"CPUThread", "Config/Dolphin.ini", "Core", "CPUThread", &UserConfig::cpu_thread},
    {"SIDevice0", "Config/Dolphin.ini", "Core", "SIDevice0", &UserConfig::si_device0},
    {"AspectRatio", "Config/GFX.ini", "Settings", "AspectRatio", &UserConfig::aspect_ratio},
    {"InternalResolution", "Config/GFX.ini", "Settings", "InternalResolution", &UserConfig::internal_resolution},
    {"VSync", "Config/GFX.ini", "Hardware", "VSync", &UserConfig::vsync},
    {"pad", "Config/GCPadNew.ini", "GCPad1", "Device", &UserConfig::pad_device},
    {"log verbosity", "Config/Logger.ini", "Options", "Verbosity", &UserConfig::log_verbosity},
};

// A file that cannot be opened yields an empty document, so its settings end up empty rather than
// raising an error.
IniDocument read_ini(const std::filesystem::path& path) {
  IniDocument doc;
  std::ifstream in(path, std::ios::binary);
  if (in) doc.parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  return doc;
}

bool equals_ignoring_case(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    // tolower is undefined for negative char values, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  // Both strings must end together: "true " with a trailing space fails, as i is 4 and a.size() is
  // 5.
  return i == a.size() && b[i] == 0;
}

}  // namespace

bool UserConfig::fullscreen_on() const { return equals_ignoring_case(fullscreen, "true"); }

UserConfig read_user_config(const std::filesystem::path& user_dir) {
  UserConfig config;
  std::map<std::string, IniDocument> files;
  for (const Setting& s : kSettings) {
    // Rows naming the same file share one parse: Config/Dolphin.ini is read for CPUThread and
    // found again for SIDevice0.
    auto [at, fresh] = files.try_emplace(s.file);
    if (fresh) at->second = read_ini(user_dir / s.file);
    config.*s.field = at->second.get(s.section, s.key).value_or("");
  }
  return config;
}

std::string describe(const UserConfig& config) {
  std::string text;
  for (const Setting& s : kSettings) {
    const std::string& value = config.*s.field;
    if (!text.empty()) text += ", ";
    text += std::string(s.label) + " " + (value.empty() ? "(unset)" : value);
  }
  return text;
}

}  // namespace vorrek
