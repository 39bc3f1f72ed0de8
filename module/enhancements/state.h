// The enhancements' process-wide state: plain records, constant-initialised,
// touched only by the thread that runs guest code. Tests reset a record by
// assigning it a fresh one.
#pragma once

#include <cstdint>
#include <cstdio>

#include "enhancements/switches.h"

namespace enhance {

struct CheatState {
  DelayedSettings test;                  // OSTREL_CHEAT_TEST
  int8_t position_log = kNotRead;        // OSTREL_CHEAT_LOG_POS
  std::FILE* log = nullptr;              // OSTREL_CHEAT_LOG
  uint32_t capture_normal = 0;           // noclip capture pair: hit-normal pointer,
  uint32_t capture_collider = 0;         //   collider object
  int32_t jump_percent = -1;             // jump cache
  float jump_factor = 1.0f;
  uint32_t jump_bisections = 0;          // how often the factor was computed
};

struct AudioState {
  DelayedSettings test;                  // OSTREL_AUDIO_TEST
  int8_t trace_switch = kNotRead;        // OSTREL_AUDIO_TRACE
  std::FILE* trace = nullptr;
};

struct WidescreenState {
  bool projection_sticky = false;        // set once the projection ran widened
};

inline constexpr uint32_t kTagLevels = 64;

struct TagState {
  uint64_t tags[kTagLevels] = {};
  uint32_t lr[kTagLevels] = {};
  uint32_t object = 0;                   // r3 of the previous operation
};

inline constexpr uint32_t kSiteSlots = 4096;
inline constexpr uint32_t kFrameSlots = 8192;

struct SiteRecord {
  uint32_t lr, op, on_stack, r29, r30, r31, count;  // count 0: free
};

struct DiagnosticsState {
  int8_t mtx_debug = kNotRead;           // OSTREL_MTX_DEBUG
  bool matrix_debug = false;             // turns on the per-frame tag check
  const char* path = nullptr;            // the environment string itself
  uint32_t events = 0;
  SiteRecord sites[kSiteSlots] = {};
  uint32_t frame = 0;                    // the frame the tag table holds
  uint64_t keys[kFrameSlots] = {};       // 0: free
  uint32_t hashes[kFrameSlots] = {};
};

extern constinit CheatState cheat_state;
extern constinit AudioState audio_state;
extern constinit WidescreenState widescreen_state;
extern constinit TagState tag_state;
extern constinit DiagnosticsState diagnostics_state;

}  // namespace enhance
