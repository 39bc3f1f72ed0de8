// The console's block-compressed texture format: 8x8 tiles of four 4x4
// sub-blocks, each two RGB565 colours and 2-bit palette indices. A block
// whose first colour is the greater (as a 16-bit number) has four opaque
// colours; otherwise three and a transparent one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace formats {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

inline constexpr uint32_t kCmprTile = 8;

// Bytes of a width x height texture (both multiples of 8): 4 bits per texel.
constexpr size_t cmpr_size(uint32_t width, uint32_t height) { return size_t{width} * height / 2; }

// Texels row by row; width and height must be multiples of 8 (else the
// result is empty). A texel with alpha below 128 is transparent and makes
// its sub-block use the three-colour form.
std::vector<uint8_t> encode_cmpr(std::span<const Rgba> texels, uint32_t width, uint32_t height);

// Texels row by row; empty when the sizes are not multiples of 8 or `data`
// holds fewer than cmpr_size(width, height) bytes.
std::vector<Rgba> decode_cmpr(std::span<const uint8_t> data, uint32_t width, uint32_t height);

}  // namespace formats
