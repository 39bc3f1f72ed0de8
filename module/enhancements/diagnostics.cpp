// Draw-tag diagnostics behind OSTREL_MTX_DEBUG: a count of tag operations per
// call site, dumped to the file every 100000 operations, and a per-frame
// check that one tag always names the same matrix contents (failures are
// counted as operation 9 of the LR that set the tag).
#include <cstdlib>

#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"

namespace enhance {

constinit DiagnosticsState diagnostics_state;

namespace {

constexpr uint32_t kDumpEvery = 100000;
constexpr uint32_t kCollisionOp = 9;
constexpr uint32_t kSlotMask = kSiteSlots - 1;
constexpr uint32_t kFrameSlotMask = kFrameSlots - 1;
constexpr int kFrameProbes = 64;

// Finds the record of (lr, op, on_stack) from slot on, or takes the first
// free one; null when every slot holds another site.
SiteRecord* site_record(uint32_t slot, uint32_t lr, uint32_t op, uint32_t on_stack, bool& fresh) {
  for (uint32_t n = 0; n < kSiteSlots; ++n, slot = (slot + 1) & kSlotMask) {
    SiteRecord& r = diagnostics_state.sites[slot];
    if (r.count == 0) {
      r = {lr, op, on_stack, 0, 0, 0, 0};
      fresh = true;
      return &r;
    }
    if (r.lr == lr && r.op == op && r.on_stack == on_stack) {
      fresh = false;
      return &r;
    }
  }
  return nullptr;
}

void dump_sites() {
  std::FILE* f = std::fopen(diagnostics_state.path, "w");
  if (!f) return;
  for (const SiteRecord& r : diagnostics_state.sites) {
    if (r.count) std::fprintf(f, "%u %08X %u %u %08X %08X %08X\n", r.op, r.lr, r.on_stack, r.count, r.r29, r.r30, r.r31);
  }
  std::fclose(f);
}

// FNV-1a 32 over the matrix's twelve big-endian words, a word at a time.
uint32_t matrix_hash(PpcContext* ctx, uint32_t m) {
  uint32_t h = 0x811C9DC5u;
  for (uint32_t i = 0; i < 12; ++i) h = (h ^ load32(ctx, m + 4 * i)) * 0x01000193u;
  return h;
}

}  // namespace

}  // namespace enhance

using namespace enhance;

void mtx_debug_count(PpcContext* ctx, uint32_t op) {
  DiagnosticsState& s = diagnostics_state;
  if (s.mtx_debug == kNotRead) {
    const char* path = std::getenv("OSTREL_MTX_DEBUG");
    const bool on = path && *path;
    s.path = on ? path : nullptr;
    s.mtx_debug = on ? 1 : 0;
    s.matrix_debug = on;
  }
  if (s.mtx_debug != 1) return;
  const uint32_t sp = ctx->gpr[1], m = ctx->gpr[4];
  const uint32_t on_stack = (op == kTagSet || op == kTagCombine) && (m - sp < 0x4000 || sp - m < 0x100) ? 1 : 0;
  const uint32_t slot = (((ctx->lr * 0x9B1u) ^ (op * 0x61u)) & kSlotMask) ^ on_stack;
  bool fresh = false;
  if (SiteRecord* r = site_record(slot, ctx->lr, op, on_stack, fresh)) {
    if (fresh) {
      r->r29 = ctx->gpr[29];
      r->r30 = ctx->gpr[30];
      r->r31 = ctx->gpr[31];
    }
    ++r->count;
  }
  if (++s.events % kDumpEvery == 0) dump_sites();
}

void mtx_debug_count_collision(uint32_t lr) {
  bool fresh = false;
  if (SiteRecord* r = site_record(((lr * 0x9B1u) & kSlotMask) ^ 0x369u, lr, kCollisionOp, 0, fresh)) ++r->count;
}

void fps_tag_debug_check(PpcContext* ctx, uint32_t level, uint64_t tag, uint32_t m) {
  DiagnosticsState& s = diagnostics_state;
  const uint32_t frame = frame_counter(ctx);
  if (frame != s.frame) {
    for (uint64_t& k : s.keys) k = 0;
    s.frame = frame;
  }
  const uint32_t h = matrix_hash(ctx, m);
  uint32_t slot = static_cast<uint32_t>((tag >> 29) ^ tag) & kFrameSlotMask;
  for (int n = 0; n < kFrameProbes; ++n, slot = (slot + 1) & kFrameSlotMask) {
    if (s.keys[slot] == 0) {
      s.keys[slot] = tag;
      s.hashes[slot] = h;
      return;
    }
    if (s.keys[slot] == tag) {
      if (s.hashes[slot] != h) mtx_debug_count_collision(tag_state.lr[level & (kTagLevels - 1)]);
      return;
    }
  }
}
