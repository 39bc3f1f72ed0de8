#include "cmpr.h"

namespace {

using Colour = std::array<int32_t, 4>;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

Colour expand_rgb565(uint16_t c) {
  const int32_t r = c >> 11 & 0x1F, g = c >> 5 & 0x3F, b = c & 0x1F;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
}

// Palette of one 4x4 sub-block. With colour 0 above colour 1 the two middle
// entries are interpolated thirds; otherwise entry 2 is the midpoint and
// entry 3 is transparent.
std::array<Colour, 4> sub_block_palette(uint16_t raw0, uint16_t raw1) {
  const Colour c0 = expand_rgb565(raw0), c1 = expand_rgb565(raw1);
  std::array<Colour, 4> p{c0, c1, {}, {}};
  for (int ch = 0; ch < 3; ++ch) {
    if (raw0 > raw1) {
      p[2][ch] = (5 * c0[ch] + 3 * c1[ch]) >> 3;
      p[3][ch] = (3 * c0[ch] + 5 * c1[ch]) >> 3;
    } else {
      p[2][ch] = p[3][ch] = (c0[ch] + c1[ch]) >> 1;
    }
  }
  p[2][3] = 255;
  p[3][3] = raw0 > raw1 ? 255 : 0;
  return p;
}

}  // namespace

DecodedTexture decode_cmpr_32(const uint8_t* block) {
  DecodedTexture out;
  const uint8_t* sub = block;
  // 8x8 tiles in row order; each tile has four 4x4 sub-blocks, TL TR BL BR.
  for (int tile_y = 0; tile_y < kCmprEdge; tile_y += 8) {
    for (int tile_x = 0; tile_x < kCmprEdge; tile_x += 8) {
      for (int s = 0; s < 4; ++s, sub += 8) {
        const auto palette = sub_block_palette(be16(sub), be16(sub + 2));
        const int x0 = tile_x + (s & 1) * 4, y0 = tile_y + (s >> 1) * 4;
        for (int row = 0; row < 4; ++row) {
          const uint8_t indices = sub[4 + row];
          for (int col = 0; col < 4; ++col) {
            out.texel[y0 + row][x0 + col] = palette[indices >> (6 - 2 * col) & 3];
          }
        }
      }
    }
  }
  return out;
}
