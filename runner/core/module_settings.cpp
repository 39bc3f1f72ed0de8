/*
 * Turns a text list of settings into writes to the module's own variables. bind_module_settings
 * fills a ModuleSettings with the addresses of the exports; apply then splits the list, finds each
 * target through word and stores the parsed value there. The kScalars table serves both binding
 * and lookup, so a new scalar setting needs a field and one row. The pointers lead into the loaded
 * library and must not be used after it is unloaded.
 */
#include "core/module_settings.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "core/module_library.h"

namespace vorrek {

namespace {

struct Named {
  const char* name;
  int32_t* ModuleSettings::*field;
};

constexpr Named kScalars[] = {
    {"ostrel_fullscreen_half_width", &ModuleSettings::fullscreen_half_width},
    {"ostrel_audio_music", &ModuleSettings::audio_music},
    {"ostrel_audio_sfx", &ModuleSettings::audio_sfx},
    {"ostrel_audio_voice", &ModuleSettings::audio_voice},
    {"ostrel_audio_mute_pause_music", &ModuleSettings::audio_mute_pause_music},
    {"ostrel_fps_tagging", &ModuleSettings::fps_tagging},
    {"ostrel_cheat_noclip", &ModuleSettings::cheat_noclip},
    {"ostrel_cheat_super_punch", &ModuleSettings::cheat_super_punch},
    {"ostrel_cheat_jump_percent", &ModuleSettings::cheat_jump_percent},
    {"ostrel_cheat_unlock_stages", &ModuleSettings::cheat_unlock_stages},
    {"ostrel_cheat_collect_all", &ModuleSettings::cheat_collect_all},
};
constexpr const char* kVoiceIds = "ostrel_audio_voice_fid";

// Takes the whole text or nothing: "12x" leaves end at the x and fails. errno is cleared first
// because strtoll sets it on overflow but does not reset it. Signed and unsigned 32-bit values
// both fit, so 0xFFFFFFFF is stored as -1.
bool parse_value(const std::string& text, int32_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno || *end || v < INT32_MIN || v > UINT32_MAX) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

}  // namespace

int32_t* ModuleSettings::word(const std::string& name) const {
  for (const Named& n : kScalars) {
    if (name == n.name) return this->*n.field;
  }
  const std::string prefix = std::string(kVoiceIds) + "[";
  // For "ostrel_audio_voice_fid[5]" the text between the brackets is "5"; the size test turns away
  // empty brackets.
  if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 1 && name.back() == ']') {
    int32_t index = -1;
    if (parse_value(name.substr(prefix.size(), name.size() - prefix.size() - 1), index) && index >= 0 &&
        index < kVoiceIdWords && audio_voice_fid) {
      return reinterpret_cast<int32_t*>(audio_voice_fid + index);
    }
  }
  return nullptr;
}

// Items are written as they are read, so those before a bad one stay applied.
std::string ModuleSettings::apply(const std::string& list) const {
  std::istringstream items(list);
  for (std::string item; items >> item;) {
    const size_t eq = item.find('=');
    int32_t value = 0;
    int32_t* target = eq == std::string::npos ? nullptr : word(item.substr(0, eq));
    if (!target) return "unknown module setting in \"" + item + "\"";
    if (!parse_value(item.substr(eq + 1), value)) return "bad value in \"" + item + "\"";
    *target = value;
  }
  return {};
}

ModuleSettings bind_module_settings(const ModuleLibrary& module) {
  ModuleSettings s;
  for (const Named& n : kScalars) s.*n.field = static_cast<int32_t*>(module.data_symbol(n.name));
  s.audio_voice_fid = static_cast<uint32_t*>(module.data_symbol(kVoiceIds));
  return s;
}

}  // namespace vorrek
