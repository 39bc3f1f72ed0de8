// The module's data exports as the runner sees them: the twelve settings
// words bound by name, written between dispatcher calls. vorrek-run takes
// settings from the environment variable VORREK_MODULE_SETTINGS, a list of
// name=value items separated by spaces, for example
//   VORREK_MODULE_SETTINGS="ostrel_cheat_noclip=1 ostrel_fullscreen_half_width=427"
// Values are C integers (decimal, 0x hexadecimal, negative allowed); the
// voice-id set is written a word at a time as ostrel_audio_voice_fid[N]=value.
#pragma once

#include <cstdint>
#include <string>

namespace vorrek {

class ModuleLibrary;

inline constexpr int kVoiceIdWords = 32;

struct ModuleSettings {
  int32_t* fullscreen_half_width = nullptr;
  int32_t* audio_music = nullptr;
  int32_t* audio_sfx = nullptr;
  int32_t* audio_voice = nullptr;
  int32_t* audio_mute_pause_music = nullptr;
  uint32_t* audio_voice_fid = nullptr;  // 32 words
  int32_t* fps_tagging = nullptr;
  int32_t* cheat_noclip = nullptr;
  int32_t* cheat_super_punch = nullptr;
  int32_t* cheat_jump_percent = nullptr;
  int32_t* cheat_unlock_stages = nullptr;
  int32_t* cheat_collect_all = nullptr;

  // The word an item name refers to, or null.
  int32_t* word(const std::string& name) const;
  // Applies a settings list; the error text names the bad item (empty on success).
  std::string apply(const std::string& list) const;
};

// Binds the data exports of a loaded module; throws ModuleError naming a
// missing one.
ModuleSettings bind_module_settings(const ModuleLibrary& module);

}  // namespace vorrek
