// Decoding of the 32x32 CMPR texture block that holds the game's coin.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kCmprEdge = 32;
inline constexpr int kCmprBlockBytes = 512;

// 32x32 texels, rows top to bottom, each as R, G, B, A in 0..255.
struct DecodedTexture {
  std::array<std::array<std::array<int32_t, 4>, kCmprEdge>, kCmprEdge> texel{};  // [y][x][channel]
};

DecodedTexture decode_cmpr_32(const uint8_t* block);
