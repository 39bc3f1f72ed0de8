// Cheats: the per-frame player tick (cheat test, position log, unlock and
// collect-all), super punch, jump height and the two noclip wall filters.
#include <cstdlib>

#include "enhancements/exports.h"
#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"

namespace enhance {

constinit CheatState cheat_state;

namespace {

using namespace layout::guest_data;

constexpr uint32_t kPunchOwner = 0x2E4;    // player field: the punch's owner object
constexpr uint32_t kJumpBody = 0x160;      // player field the jump code works on (r30)
constexpr uint32_t kCollisionBody = 20;    // player field a collision query names
constexpr uint32_t kQueryBody = 24;        // query / collider field naming the body
// Pairs of byte offset and bits to set in one area record. The first halfword in each run of five
// takes five bits (0x1F), the other four take eight (0xFF).
constexpr uint32_t kAreaFlagMasks[][2] = {
    {0x00, 0x1F}, {0x02, 0xFF}, {0x04, 0xFF}, {0x06, 0xFF}, {0x08, 0xFF},
    {0x10, 0x1F}, {0x12, 0xFF}, {0x14, 0xFF}, {0x16, 0xFF}, {0x18, 0xFF}};

// A wall rather than a floor or ceiling: the normal's y strictly inside
// (-0.5, 0.5); a NaN is no wall.
bool is_wall(float ny) { return ny > -0.5f && ny < 0.5f; }

// The result is tested by its low byte alone, so 0x100 counts as no hit.
bool hit_something(const PpcContext* ctx) { return (ctx->gpr[3] & 0xFF) != 0; }

// The collision was made for the player's body.
bool for_player(PpcContext* ctx, uint32_t body_field_address) {
  // A null player matches nothing; without that test a field holding 20 would match.
  const uint32_t player = guest_player_ptr(ctx);
  return player && load32(ctx, body_field_address) == player + kCollisionBody;
}

void log_wall(PpcContext* ctx, uint32_t normal) {
  log_line(cheat_state.log, "frame %u wall pc %08X n %.3f %.3f %.3f\n", frame_counter(ctx), ctx->pc,
           load_f32(ctx, normal), load_f32(ctx, normal + 4), load_f32(ctx, normal + 8));
}

void log_position(PpcContext* ctx) {
  const uint32_t p = ctx->gpr[3];
  log_line(cheat_state.log, "frame %u pos %.4f %.4f %.4f vel %.4f %.4f %.4f\n", frame_counter(ctx),
           load_f32(ctx, p + 0x14), load_f32(ctx, p + 0x18), load_f32(ctx, p + 0x1C), load_f32(ctx, p + 0x204),
           load_f32(ctx, p + 0x208), load_f32(ctx, p + 0x20C));
}

void unlock_stages(PpcContext* ctx) {
  guest_or16(ctx, kStageFlags, 0x0FFF);
  // 1 is the request and 2 marks it done; cheat_player_tick acts on 1 alone, so this runs once per
  // request.
  ostrel_cheat_unlock_stages = 2;
  log_line(cheat_state.log, "frame %u unlock_stages mask %04X\n", frame_counter(ctx), load16(ctx, kStageFlags));
}

void collect_all(PpcContext* ctx) {
  for (uint32_t a = 0; a < 4; ++a) {
    const uint32_t base = kAreaRecords + kAreaRecordSize * a;
    for (const auto& [offset, mask] : kAreaFlagMasks) guest_or16(ctx, base + offset, static_cast<uint16_t>(mask));
  }
  // 0x0924 sets bits 2, 5, 8 and 11, every third of the twelve that unlock_stages sets.
  guest_or16(ctx, kStageFlags, 0x0924);
  ostrel_cheat_collect_all = 2;
  log_line(cheat_state.log, "frame %u collect_all mask %04X\n", frame_counter(ctx), load16(ctx, kStageFlags));
}

}  // namespace

}  // namespace enhance

using namespace enhance;

void cheat_player_tick(PpcContext* ctx) {
  CheatState& s = cheat_state;
  // position_log doubles as the first-call mark, so it is set only after the other one-time steps.
  const bool first = s.position_log == kNotRead;
  if (first) {
    arm_delayed_settings(s.test, "OSTREL_CHEAT_TEST", 5);
    s.log = open_log_from_env("OSTREL_CHEAT_LOG", "a");
  }
  static int32_t* const kCheatExports[] = {&ostrel_cheat_noclip, &ostrel_cheat_super_punch,
                                           &ostrel_cheat_jump_percent, &ostrel_cheat_unlock_stages,
                                           &ostrel_cheat_collect_all};
  // Comes before the tests below, so a cheat it switches on takes effect in the same tick.
  apply_delayed_settings(s.test, kCheatExports, 5);
  // The variable's presence is enough; its value is not looked at.
  if (first) s.position_log = std::getenv("OSTREL_CHEAT_LOG_POS") ? 1 : 0;
  if (s.position_log == 1 && s.log) log_position(ctx);
  if (ostrel_cheat_unlock_stages == 1) unlock_stages(ctx);
  if (ostrel_cheat_collect_all == 1) collect_all(ctx);
}

void cheat_super_punch_hook(PpcContext* ctx) {
  // Powers 0 to 2 are raised; 3 and above pass through unchanged.
  if (!ostrel_cheat_super_punch || ctx->gpr[6] > 2) return;
  bool from_player = false;
  // The return address tells which call site made the punch; the owner check below then ties it to
  // the current player.
  for (uint32_t r : layout::kPlayerPunchReturns) from_player |= ctx->lr == r;
  if (!from_player) return;
  const uint32_t player = guest_player_ptr(ctx);
  if (!player || load32(ctx, player + kPunchOwner) != ctx->gpr[3]) return;
  log_line(cheat_state.log, "frame %u punch lr %08X power %u -> 3 radius %.3f\n", frame_counter(ctx), ctx->lr,
           ctx->gpr[6], ctx->ps0[1]);
  ctx->gpr[6] = 3;
  // A radius already at 2.0 or more is kept. Both halves of the register pair are written, as a
  // single-precision result would on this processor.
  if (2.0 > ctx->ps0[1]) {
    ctx->ps0[1] = 2.0;
    ctx->ps1[1] = 2.0;
  }
}

// Simulates a jump step by step and returns its highest point, for a launch speed scaled by x. For
// x = 1 it starts with y at 0.39 and v at 0.38415; the first pass takes v to 0.34915, the boost
// lifts it to 0.37015, and y reaches 0.76015.
float jump_apex(float x) {
  float v = x * 0.39f;
  float y = 0.0f + v;
  float apex = y;
  v = v * 0.985f;
  float boost = 0.021f;
  // Runs until the fall is half a unit below the apex, with 2000 steps as the bound.
  for (int i = 0; i < 2000 && (v > 0.0f || y > apex - 0.5f); ++i) {
    v = v - 0.035f;
    if (v > 0.0f) {
      v = v + boost;
      boost = boost * 0.9995f;
    }
    y = y + v;
    v = v * 0.985f;
    if (y > apex) apex = y;
  }
  return apex;
}

// Finds by bisection the launch factor whose simulated apex is p percent of the one at factor 1,
// since height does not grow in proportion to speed. At 200 the target is twice jump_apex(1). The
// last answer is kept, so the search runs again only when the percent changes.
float jump_factor_for_percent(int32_t p) {
  CheatState& s = cheat_state;
  if (p == s.jump_percent) return s.jump_factor;
  const float target = static_cast<float>(p) * jump_apex(1.0f) / 100.0f;
  float lo = 0.05f, hi = 20.0f;
  // Each pass halves an interval that starts 19.95 wide; a middle that jumps too low becomes the
  // lower end.
  for (int i = 0; i < 40; ++i) {
    const float mid = (lo + hi) * 0.5f;
    if (target > jump_apex(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  s.jump_percent = p;
  s.jump_factor = (lo + hi) * 0.5f;
  ++s.jump_bisections;
  return s.jump_factor;
}

void cheat_jump_hook(PpcContext* ctx) {
  int32_t p = ostrel_cheat_jump_percent;
  if (p <= 0 || p == 100) return;
  // Small percents act as 10, so 3 gives the same jump as 10, while 0 and below leave the jump
  // alone.
  if (p < 11) p = 10;
  if (p > 1000) p = 1000;
  const uint32_t player = guest_player_ptr(ctx);
  if (!player || ctx->gpr[30] != player + kJumpBody) return;
  const float factor = jump_factor_for_percent(p);
  const float launch = static_cast<float>(static_cast<double>(factor) * ctx->ps0[3]);
  ctx->ps0[3] = launch;
  ctx->ps1[3] = launch;
  log_line(cheat_state.log, "frame %u jump %d%% factor %.4f launch %.4f\n", frame_counter(ctx), p, factor, launch);
}

void noclip_wall_filter(PpcContext* ctx) {
  if (!ostrel_cheat_noclip || !hit_something(ctx)) return;
  if (!for_player(ctx, ctx->gpr[30] + kQueryBody)) return;
  const uint32_t normal = ctx->gpr[1] + 0x2C;
  // Clearing the result turns the wall hit into a miss; floors and ceilings keep theirs.
  if (is_wall(load_f32(ctx, normal + 4))) ctx->gpr[3] = 0;
  log_wall(ctx, normal);
}

void noclip_capture(PpcContext* ctx) {
  // Remembers the normal's address and the collider for noclip_captured_wall_filter, which reads
  // them from here instead of from registers. Zero means there is nothing to filter.
  cheat_state.capture_normal = ostrel_cheat_noclip ? ctx->gpr[6] : 0;
  cheat_state.capture_collider = ctx->gpr[29];
}

void noclip_captured_wall_filter(PpcContext* ctx) {
  const uint32_t normal = cheat_state.capture_normal;
  // Cleared before any test, so one capture serves at most one filter call and an old address is
  // not used again.
  cheat_state.capture_normal = 0;
  if (!normal || !ostrel_cheat_noclip || !hit_something(ctx)) return;
  if (!for_player(ctx, cheat_state.capture_collider + kQueryBody)) return;
  if (!is_wall(load_f32(ctx, normal + 4))) return;
  ctx->gpr[3] = 0;
  log_wall(ctx, normal);
}
