// The data exports through which the runner steers the enhancements. They
// are plain process-wide words that the runner may write at any time between
// dispatcher calls, so every hook reads them afresh at each use.
#pragma once

#include <cstdint>

#include "interface/export.h"

QV_EXPORT int32_t ostrel_fullscreen_half_width;   // 320: the 4:3 layout
QV_EXPORT int32_t ostrel_audio_music;             // percent
QV_EXPORT int32_t ostrel_audio_sfx;               // percent
QV_EXPORT int32_t ostrel_audio_voice;             // percent
QV_EXPORT int32_t ostrel_audio_mute_pause_music;  // nonzero: music gain 0
QV_EXPORT uint32_t ostrel_audio_voice_fid[32];    // id n: bit (n & 31) of word n >> 5
QV_EXPORT int32_t ostrel_fps_tagging;             // nonzero: draw tags on
// The five cheat words lie consecutively in this order.
QV_EXPORT int32_t ostrel_cheat_noclip;
QV_EXPORT int32_t ostrel_cheat_super_punch;
QV_EXPORT int32_t ostrel_cheat_jump_percent;      // 100 or <= 0: unchanged
QV_EXPORT int32_t ostrel_cheat_unlock_stages;     // 1: unlock once, then 2
QV_EXPORT int32_t ostrel_cheat_collect_all;       // 1: collect once, then 2
