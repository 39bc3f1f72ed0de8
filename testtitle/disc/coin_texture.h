// The test disc's coin: a 32x32 golden coin with a rim and a star emblem,
// drawn here and stored as a CMPR texture inside two resource files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/cmpr.h"

namespace testtitle {

inline constexpr uint32_t kCoinEdge = 32;
inline constexpr size_t kCoinBytes = formats::cmpr_size(kCoinEdge, kCoinEdge);  // 512

struct CoinSlot {
  const char* file;  // in files/rsc
  uint32_t offset;   // of the texture block in that file
};
// The order is the one in which the launcher looks for the coin.
inline constexpr std::array<CoinSlot, 2> kCoinSlots = {{{"ATT.RSC", 0x1148A0}, {"AOP.RSC", 0x19E660}}};

// Texels row by row; transparent outside the coin.
std::vector<formats::Rgba> draw_coin();

// draw_coin() encoded as CMPR: kCoinBytes bytes.
std::vector<uint8_t> coin_texture();

}  // namespace testtitle
