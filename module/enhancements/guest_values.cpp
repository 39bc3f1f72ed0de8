/*
 * Guest memory helpers: one fetches a validated player pointer, the other sets bits in a halfword.
 */
#include "enhancements/guest_values.h"

uint32_t guest_player_ptr(PpcContext* ctx) {
  const uint32_t p = enhance::load32(ctx, layout::guest_data::kPlayerPointer);
  return enhance::guest_pointer(p) ? p : 0;
}

void guest_or16(PpcContext* ctx, uint32_t address, uint16_t mask) {
  const uint16_t old = enhance::load16(ctx, address);
  // With old 0x0005, mask 0x0004 returns here, while 0x0006 stores 0x0007.
  if ((mask & ~old & 0xFFFF) == 0) return;
  guest_store(ctx, address, 2, static_cast<uint16_t>(old | mask));
}
