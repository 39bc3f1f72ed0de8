// The data exports with their initial values. This file is compiled with
// -fno-toplevel-reorder so the words lie in definition order: the five cheat
// words must be consecutive (the runner may treat them as one record).
#include "enhancements/exports.h"

constinit int32_t ostrel_fullscreen_half_width = 320;
constinit int32_t ostrel_audio_music = 100;
constinit int32_t ostrel_audio_sfx = 100;
constinit int32_t ostrel_audio_voice = 100;
constinit int32_t ostrel_audio_mute_pause_music = 0;
constinit uint32_t ostrel_audio_voice_fid[32] = {};
constinit int32_t ostrel_fps_tagging = 0;
constinit int32_t ostrel_cheat_noclip = 0;
constinit int32_t ostrel_cheat_super_punch = 0;
constinit int32_t ostrel_cheat_jump_percent = 0;
constinit int32_t ostrel_cheat_unlock_stages = 0;
constinit int32_t ostrel_cheat_collect_all = 0;
