// Guest values several enhancement hooks read or write, all through the one
// guest memory access path: the frame counter, the player object, guarded
// halfword ORs, f32 words and the validity test of guest pointers.
#pragma once

#include <cstdint>
#include <cstring>

#include "generated/guest_memory.h"
#include "interface/game_layout.h"

namespace enhance {

namespace gd = layout::guest_data;

inline uint32_t load32(PpcContext* ctx, uint32_t ea) { return static_cast<uint32_t>(guest_load(ctx, ea, 4)); }
inline uint16_t load16(PpcContext* ctx, uint32_t ea) { return static_cast<uint16_t>(guest_load(ctx, ea, 2)); }

inline float f32_of(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline uint32_t bits_of(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
inline float load_f32(PpcContext* ctx, uint32_t ea) { return f32_of(load32(ctx, ea)); }

// A pointer into the game's main memory: 0x80000000..0x817FFFFF, which is
// exactly the values below 0x81800000 when both are taken as signed.
inline bool guest_pointer(uint32_t v) { return static_cast<int32_t>(v) < static_cast<int32_t>(0x81800000u); }

inline uint32_t frame_counter(PpcContext* ctx) { return load32(ctx, gd::kFrameCounter); }

}  // namespace enhance

// The player object, or 0 when the word at its address is no guest pointer.
uint32_t guest_player_ptr(PpcContext* ctx);
// ORs mask into the guest halfword at address; writes (and journals) only
// when a bit changes.
void guest_or16(PpcContext* ctx, uint32_t address, uint16_t mask);
