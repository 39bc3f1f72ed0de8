// Widescreen: with a half-width other than the 4:3 layout's 320, edge-
// anchored 2D elements move outward, HUD elements shrink about the screen
// centre, full-screen quads widen and the projection follows.
#include <cmath>
#include <limits>

#include "enhancements/exports.h"
#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"

namespace enhance {

constinit WidescreenState widescreen_state;

namespace {

using namespace layout::guest_data;

constexpr int32_t kNarrowHalfWidth = 320;
constexpr uint32_t kKeep4x3 = 0x8;

bool widened(PpcContext* ctx) {
  return ostrel_fullscreen_half_width != kNarrowHalfWidth && !(load32(ctx, kDisplayFlags) & kKeep4x3);
}

// Truncation toward zero that saturates instead of leaving the i32 range
// (the guest's values and scale are outside input); NaN gives 0.
int32_t truncate_i32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

}  // namespace enhance

using namespace enhance;

int32_t widescreen_edge_offset(PpcContext* ctx) {
  return widened(ctx) ? ostrel_fullscreen_half_width - kNarrowHalfWidth : 0;
}

int32_t widescreen_shift_x(PpcContext* ctx, int32_t x) {
  if (x == 0 || !widened(ctx)) return x;
  const int32_t d = ostrel_fullscreen_half_width - kNarrowHalfWidth;
  return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(x < 0 ? -d : d));
}

double widescreen_shift_x_float(PpcContext* ctx, double x) {
  if (x == 0.0 || !widened(ctx)) return x;
  const double d = static_cast<double>(ostrel_fullscreen_half_width) - kNarrowHalfWidth;
  if (x < 0.0) return x - d;
  if (x > 0.0) return x + d;
  return x;  // NaN
}

double screen_center_x(PpcContext* ctx) { return static_cast<double>(load_f32(ctx, kScreenWidth)) * 0.5; }

double widescreen_hud_scale(PpcContext* ctx) {
  if (ostrel_fullscreen_half_width == kNarrowHalfWidth) return 1.0;
  const float half_width = load_f32(ctx, kHalfWidth2D);
  return half_width > 0.0f ? 320.0 / static_cast<double>(half_width) : 1.0;
}

void widescreen_scale_rect(PpcContext* ctx) {
  const double s = widescreen_hud_scale(ctx);
  if (s == 1.0) return;
  const double c = screen_center_x(ctx);
  const double x = static_cast<int32_t>(ctx->gpr[3]), w = static_cast<int32_t>(ctx->gpr[5]);
  const int32_t left = truncate_i32((x - c) * s + c + 0.5);
  const int32_t right = truncate_i32((x + w - c) * s + c + 0.5);
  ctx->gpr[3] = static_cast<uint32_t>(left);
  ctx->gpr[5] = static_cast<uint32_t>(right) - static_cast<uint32_t>(left);
}

void widescreen_scale_pos(PpcContext* ctx) {
  const double s = widescreen_hud_scale(ctx);
  if (s == 1.0) return;
  const double c = screen_center_x(ctx);
  const double x = ctx->ps0[1], half = ctx->ps0[3] * 0.5;
  ctx->ps0[1] = static_cast<float>((x + half - c) * s + c - half);
}

int32_t widescreen_quad_corner(int32_t game_value) {
  return game_value < 0 ? -ostrel_fullscreen_half_width : ostrel_fullscreen_half_width;
}

void widescreen_projection(PpcContext* ctx) {
  WidescreenState& s = widescreen_state;
  if (ostrel_fullscreen_half_width == kNarrowHalfWidth && !s.projection_sticky) {
    ctx->gpr[4] = 1;
    return;
  }
  s.projection_sticky = true;
  // The game's own 2D half-width in whole units (at least 1).
  const int32_t units = truncate_i32(load_f32(ctx, kHalfWidth2D));
  ctx->gpr[4] = static_cast<uint32_t>(units < 1 ? 1 : units);
}
