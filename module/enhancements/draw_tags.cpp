// Draw tags: a 64-bit tag per model matrix that stays the same from frame to
// frame, kept in a stack that mirrors the game's matrix stack and written
// into the graphics command stream before each draw, as a load of the
// unassigned XF registers 0x0FFE and 0x0FFF.
#include "enhancements/exports.h"
#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"

namespace enhance {

constinit TagState tag_state;

namespace {

using namespace layout::guest_data;

constexpr uint64_t kMul = 0xBF58476D1CE4E5B9ull;     // splitmix64 multiplier
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;  // 64-bit golden ratio
constexpr uint32_t kMatrixBytes = 48;
constexpr uint32_t kGxFifo = 0xCC008000;
constexpr uint8_t kLoadXfCommand = 0x10;
constexpr uint32_t kTagXfRegisters = 0x00010FFE;  // two registers from XF 0x0FFE

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ ((h << 6) + (h >> 2) + v + kGolden)) * kMul; }

// Whether a pointer lies in the current stack frame area (the stack moves
// from call to call, so such a matrix is named by the registers instead).
bool on_stack(uint32_t m, uint32_t sp) { return m - sp < 0x4000 || sp - m < 0x100; }

void emit(PpcContext* ctx, uint32_t object, uint32_t level) {
  const uint32_t k = level - ctx->gpr[4];
  if (k >= kTagLevels) return;
  const uint64_t t = tag_state.tags[k] | 1;
  if (diagnostics_state.matrix_debug) fps_tag_debug_check(ctx, k, t, load32(ctx, object + 4) + kMatrixBytes * k);
  guest_store(ctx, kGxFifo, 1, kLoadXfCommand);
  guest_store(ctx, kGxFifo, 4, kTagXfRegisters);
  guest_store(ctx, kGxFifo, 4, t >> 32);
  guest_store(ctx, kGxFifo, 4, t & 0xFFFFFFFFu);
}

}  // namespace

}  // namespace enhance

using namespace enhance;

uint64_t fps_tag_hash(PpcContext* ctx, uint32_t m) {
  const uint32_t sp = ctx->gpr[1];
  uint64_t h = (uint64_t{ctx->lr} + kGolden) * kMul;
  if (!on_stack(m, sp)) return mix(h, m);
  for (uint32_t i = 14; i < 32; ++i) {
    const uint32_t v = ctx->gpr[i];
    const bool take = guest_pointer(v) ? v - sp > 0x3FFF : v <= 0xFFFF;
    if (take) h = (h ^ ((h << 6) + (h >> 2) + kGolden + (uint64_t{i} << 32) + v)) * kMul;
  }
  return h;
}

void fps_tag_hook(PpcContext* ctx, uint32_t op) {
  if (!ostrel_fps_tagging) return;
  mtx_debug_count(ctx, op);
  TagState& s = tag_state;
  const uint32_t object = ctx->gpr[3];
  if (object != s.object) {
    for (uint64_t& t : s.tags) t = 0;
    s.object = object;
  }
  const uint32_t level = load32(ctx, object + 8);
  if (level >= kTagLevels) return;
  switch (op) {
    case kTagPush:
      if (level + 1 < kTagLevels) {
        s.tags[level + 1] = s.tags[level];
        s.lr[level + 1] = s.lr[level];
      }
      break;
    case kTagSet:
      s.tags[level] = fps_tag_hash(ctx, ctx->gpr[4]);
      s.lr[level] = ctx->lr;
      break;
    case kTagCombine: {
      uint64_t d = fps_tag_hash(ctx, ctx->gpr[4]);
      if (ctx->lr == layout::kSaltedCombineReturn) d = mix(mix(d, load32(ctx, kTagSalt1)), load32(ctx, kTagSalt2));
      s.tags[level] = mix(s.tags[level], d);
      s.lr[level] = ctx->lr;
      break;
    }
    case kTagEmit:
      emit(ctx, object, level);
      break;
    default:
      break;
  }
}
