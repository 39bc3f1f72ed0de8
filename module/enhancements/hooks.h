// The enhancement hooks the translated code calls at their guest pcs, right
// after storing the site's pc and before the guest instruction there, and
// the pieces compiled inline at the inline sites. Every hook takes the guest
// state record and reads and writes guest state by the memory access rule.
#pragma once

#include <cstdint>

#include "enhancements/exports.h"
#include "runtime/ppc_context.h"

// --- cheats (cheats.cpp) --------------------------------------------------------
void cheat_player_tick(PpcContext* ctx);
void cheat_super_punch_hook(PpcContext* ctx);
void cheat_jump_hook(PpcContext* ctx);
void noclip_wall_filter(PpcContext* ctx);
void noclip_captured_wall_filter(PpcContext* ctx);
// Before a collision-callback call: the hit normal (r6) and collider (r29)
// the filter after it will consume.
void noclip_capture(PpcContext* ctx);
float jump_factor_for_percent(int32_t percent);
float jump_apex(float factor);

// --- audio (audio.cpp) ----------------------------------------------------------
void audio_volume_tick(PpcContext* ctx);
// Before the instruction that keeps the sound's group byte (r28); the id is
// the low halfword of r27.
void audio_sound_start(PpcContext* ctx);
// Before the call of the music start routine; the start volume is in r4.
void audio_music_start(PpcContext* ctx);
float audio_gain(int32_t percent);

// --- widescreen (widescreen.cpp) ------------------------------------------------
int32_t widescreen_shift_x(PpcContext* ctx, int32_t x);
int32_t widescreen_edge_offset(PpcContext* ctx);
double widescreen_shift_x_float(PpcContext* ctx, double x);
void widescreen_scale_rect(PpcContext* ctx);
void widescreen_scale_pos(PpcContext* ctx);
double widescreen_hud_scale(PpcContext* ctx);
double screen_center_x(PpcContext* ctx);
// A full-screen quad corner: the half-width with the sign of the game's
// immediate (+-320).
int32_t widescreen_quad_corner(int32_t game_value);
// Before the projection set-up call: its r4.
void widescreen_projection(PpcContext* ctx);

// --- draw tags (draw_tags.cpp) and their diagnostics (diagnostics.cpp) ------------
inline constexpr uint32_t kTagPush = 1, kTagSet = 2, kTagCombine = 3, kTagEmit = 4;
void fps_tag_hook(PpcContext* ctx, uint32_t op);
uint64_t fps_tag_hash(PpcContext* ctx, uint32_t m);
void mtx_debug_count(PpcContext* ctx, uint32_t op);
void fps_tag_debug_check(PpcContext* ctx, uint32_t level, uint64_t tag, uint32_t m);
void mtx_debug_count_collision(uint32_t lr);
