/*
 * Converts between RGBA texels and the block-compressed form, one 4x4 sub-block at a time. Both
 * directions walk the image through for_each_sub_block, which supplies the texel origin and the
 * byte offset. Both also take their colours from palette, so the encoder measures distances
 * against exactly the colours decoding will give.
 */
#include "formats/cmpr.h"

#include <array>

#include "formats/big_endian.h"

namespace formats {
namespace {

constexpr uint32_t kSub = 4;
constexpr uint32_t kSubBlockBytes = 8;

uint16_t to565(Rgba c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

// Repeats the top bits of each channel in its low bits so the full range is reached: a 5-bit 31
// becomes 248 | 7 = 255, and 0 stays 0.
Rgba from565(uint16_t v) {
  const int r = v >> 11 & 0x1F, g = v >> 5 & 0x3F, b = v & 0x1F;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2), 255};
}

// The weights must add up to 1 << shift, or the result changes brightness: 5 + 3 goes with shift
// 3, 1 + 1 with shift 1.
Rgba mix(Rgba x, int wx, Rgba y, int wy, int shift, uint8_t alpha) {
  return {static_cast<uint8_t>((wx * x.r + wy * y.r) >> shift), static_cast<uint8_t>((wx * x.g + wy * y.g) >> shift),
          static_cast<uint8_t>((wx * x.b + wy * y.b) >> shift), alpha};
}

std::array<Rgba, 4> palette(uint16_t v0, uint16_t v1) {
  const Rgba c0 = from565(v0), c1 = from565(v1);
  if (v0 > v1) return {c0, c1, mix(c0, 5, c1, 3, 3, 255), mix(c0, 3, c1, 5, 3, 255)};
  const Rgba mid = mix(c0, 1, c1, 1, 1, 255);
  return {c0, c1, mid, {mid.r, mid.g, mid.b, 0}};
}

int distance(Rgba a, Rgba b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The weights sum to 1000 and the result is left unscaled, as it is used just for comparing
// texels.
int luma(Rgba c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

// One 4x4 sub-block. The two colours are the darkest and the brightest
// opaque texels; the block is four-colour unless a texel is transparent
// (or both colours round to the same value, which only the three-colour
// form can hold).
void encode_sub_block(const std::array<Rgba, 16>& t, uint8_t* out) {
  bool transparent = false;
  const Rgba* lo = nullptr;
  const Rgba* hi = nullptr;
  for (const Rgba& c : t) {
    if (c.a < 128) {
      transparent = true;
      continue;
    }
    if (lo == nullptr || luma(c) < luma(*lo)) lo = &c;
    if (hi == nullptr || luma(c) > luma(*hi)) hi = &c;
  }
  // With no opaque texel both pointers are null and both colours become 0, which selects the
  // three-colour form.
  uint16_t v0 = lo ? to565(*hi) : 0, v1 = lo ? to565(*lo) : 0;
  const bool four = !transparent && v0 != v1;
  // The order of the stored values is what tells the decoder the form, so four colours need v0 >
  // v1 and three need v0 <= v1.
  if (four ? v0 < v1 : v0 > v1) std::swap(v0, v1);
  const std::array<Rgba, 4> p = palette(v0, v1);
  put_be16(out, v0);
  put_be16(out + 2, v1);
  for (uint32_t y = 0; y < kSub; ++y) {
    uint8_t row = 0;
    for (uint32_t x = 0; x < kSub; ++x) {
      const Rgba& c = t[y * kSub + x];
      // Index 3 is the transparent entry here, because one transparent texel already rules out the
      // four-colour form. Opaque texels in that form choose among the first three entries.
      int best = 3;
      if (c.a >= 128) {
        const int choices = four ? 4 : 3;
        best = 0;
        for (int i = 1; i < choices; ++i) {
          if (distance(c, p[i]) < distance(c, p[best])) best = i;
        }
      }
      // The leftmost texel takes the top two bits: x = 0 shifts by 6, x = 3 by 0.
      row = static_cast<uint8_t>(row | best << (6 - 2 * x));
    }
    out[4 + y] = row;
  }
}

// Visits the sub-blocks in storage order with their top-left texel.
template <class Fn>
void for_each_sub_block(uint32_t width, uint32_t height, Fn fn) {
  size_t at = 0;
  for (uint32_t ty = 0; ty < height; ty += kCmprTile) {
    for (uint32_t tx = 0; tx < width; tx += kCmprTile) {
      for (uint32_t s = 0; s < 4; ++s) {
        // Bit 0 of s moves right and bit 1 moves down, so s = 2 is the lower left sub-block at
        // (tx, ty + 4). Each tile takes 32 bytes.
        fn(tx + (s & 1) * kSub, ty + (s >> 1) * kSub, at);
        at += kSubBlockBytes;
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> encode_cmpr(std::span<const Rgba> texels, uint32_t width, uint32_t height) {
  if (width % kCmprTile != 0 || height % kCmprTile != 0 || texels.size() < size_t{width} * height) return {};
  std::vector<uint8_t> out(cmpr_size(width, height));
  for_each_sub_block(width, height, [&](uint32_t x0, uint32_t y0, size_t at) {
    std::array<Rgba, 16> t;
    for (uint32_t y = 0; y < kSub; ++y) {
      for (uint32_t x = 0; x < kSub; ++x) t[y * kSub + x] = texels[(y0 + y) * width + x0 + x];
    }
    encode_sub_block(t, &out[at]);
  });
  return out;
}

std::vector<Rgba> decode_cmpr(std::span<const uint8_t> data, uint32_t width, uint32_t height) {
  if (width % kCmprTile != 0 || height % kCmprTile != 0 || data.size() < cmpr_size(width, height)) return {};
  std::vector<Rgba> out(size_t{width} * height);
  for_each_sub_block(width, height, [&](uint32_t x0, uint32_t y0, size_t at) {
    const uint8_t* b = &data[at];
    const std::array<Rgba, 4> p = palette(be16(b), be16(b + 2));
    for (uint32_t y = 0; y < kSub; ++y) {
      for (uint32_t x = 0; x < kSub; ++x) out[(y0 + y) * width + x0 + x] = p[b[4 + y] >> (6 - 2 * x) & 3];
    }
  });
  return out;
}

}  // namespace formats
