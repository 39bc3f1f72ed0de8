// CMPR decoding, the coin rendering and the .ico layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <random>

#include "cmpr.h"
#include "formats/cmpr.h"
#include "icon_image.h"

namespace {

using Texel = std::array<int32_t, 4>;

// One 8-byte CMPR sub-block: two RGB565 colours and four rows of indices.
void put_sub_block(uint8_t* block, int tile, int sub, uint16_t c0, uint16_t c1,
                   std::array<uint8_t, 4> rows) {
  uint8_t* p = block + tile * 32 + sub * 8;
  p[0] = c0 >> 8, p[1] = c0 & 0xFF, p[2] = c1 >> 8, p[3] = c1 & 0xFF;
  std::memcpy(p + 4, rows.data(), 4);
}

// Every sub-block the same colour pair, every pixel index 0.
std::array<uint8_t, kCmprBlockBytes> uniform_block(uint16_t colour) {
  std::array<uint8_t, kCmprBlockBytes> block{};
  for (int t = 0; t < 16; ++t)
    for (int s = 0; s < 4; ++s) put_sub_block(block.data(), t, s, colour, colour, {0, 0, 0, 0});
  return block;
}

uint8_t u8(const std::string& s, size_t at) { return static_cast<uint8_t>(s[at]); }
uint32_t le16(const std::string& s, size_t at) { return u8(s, at) | u8(s, at + 1) << 8; }
uint32_t le32(const std::string& s, size_t at) { return le16(s, at) | le16(s, at + 2) << 16; }

TEST(Cmpr, PaletteRulesAndIndexOrder) {
  std::array<uint8_t, kCmprBlockBytes> block{};
  // Row 0 of each sub-block holds the indices 0, 1, 2, 3 from the left.
  const std::array<uint8_t, 4> indices{0b00011011, 0, 0, 0};
  put_sub_block(block.data(), 0, 0, 0xF800, 0x001F, indices);  // red > blue: four opaque entries
  put_sub_block(block.data(), 0, 1, 0x001F, 0xF800, indices);  // blue < red: midpoint, clear
  put_sub_block(block.data(), 0, 2, 0x8540, 0x8540, indices);  // equal: the second rule too
  const DecodedTexture t = decode_cmpr_32(block.data());

  const Texel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  EXPECT_EQ(t.texel[0][0], red);
  EXPECT_EQ(t.texel[0][1], blue);
  EXPECT_EQ(t.texel[0][2], (Texel{159, 0, 95, 255}));  // (5 c0 + 3 c1) >> 3
  EXPECT_EQ(t.texel[0][3], (Texel{95, 0, 159, 255}));  // (3 c0 + 5 c1) >> 3

  EXPECT_EQ(t.texel[0][4], blue);
  EXPECT_EQ(t.texel[0][5], red);
  EXPECT_EQ(t.texel[0][6], (Texel{127, 0, 127, 255}));
  EXPECT_EQ(t.texel[0][7], (Texel{127, 0, 127, 0}));

  // 0x8540: r 16 -> 132, g 42 -> 170, b 0 -> 0.
  EXPECT_EQ(t.texel[4][0], (Texel{132, 170, 0, 255}));
  EXPECT_EQ(t.texel[4][3], (Texel{132, 170, 0, 0}));
}

TEST(Cmpr, TilesAndSubBlocksLandInPlace) {
  std::array<uint8_t, kCmprBlockBytes> block{};
  // Tile 6 is the third tile of the second tile row: texels x 16..23, y 8..15.
  // Its sub-block 3 (bottom right) covers x 20..23, y 12..15; index 1 in
  // its last row's rightmost pixel only.
  put_sub_block(block.data(), 6, 3, 0xFFFF, 0x0000, {0, 0, 0, 0b00000001});
  const DecodedTexture t = decode_cmpr_32(block.data());
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool inside = x >= 20 && x < 24 && y >= 12 && y < 16;
      const bool marked = x == 23 && y == 15;
      const Texel want = !inside   ? Texel{0, 0, 0, 255}
                         : marked ? Texel{0, 0, 0, 255}
                                  : Texel{255, 255, 255, 255};
      ASSERT_EQ(t.texel[y][x], want) << "texel " << x << "," << y;
    }
  }
}

// The format library's decoder is written independently of the launcher's;
// on random blocks the two must agree texel for texel.
TEST(Cmpr, AgreesWithTheFormatLibrary) {
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::array<uint8_t, kCmprBlockBytes> block;
    for (uint8_t& b : block) b = static_cast<uint8_t>(random());
    const DecodedTexture ours = decode_cmpr_32(block.data());
    const std::vector<formats::Rgba> theirs = formats::decode_cmpr(block, 32, 32);
    ASSERT_EQ(theirs.size(), 1024u);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const formats::Rgba& t = theirs[y * 32 + x];
        ASSERT_EQ(ours.texel[y][x], (Texel{t.r, t.g, t.b, t.a})) << round << ": " << x << "," << y;
      }
    }
  }
}

TEST(IconRender, SamplesPerAxisBySize) {
  const std::pair<int, int> cases[] = {{256, 2}, {128, 2}, {64, 2}, {48, 2},
                                       {32, 2},  {24, 3},  {16, 4}};
  for (auto [edge, n] : cases) EXPECT_EQ(icon_samples_per_axis(edge), n) << edge;
}

TEST(IconRender, UniformTextureKeepsItsColourEverywhereInsideTheCoin) {
  const auto block = uniform_block(0x8540);  // (132, 170, 0)
  const DecodedTexture texture = decode_cmpr_32(block.data());
  for (int32_t edge : kIconSizes) {
    const IconImage image = render_icon_size(texture, edge);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(edge) * edge);
    for (uint32_t p : image.pixels) {
      if (p >> 24 == 0 && (p & 0xFFFFFF) == 0) continue;  // outside the coin
      ASSERT_EQ(p & 0xFFFFFF, 132u | 170u << 8) << "edge " << edge;
    }
  }
}

// A texture black left of x = 16 and white from there on: the Catmull-Rom
// overshoot next to the edge and the number of samples show in the bytes.
TEST(IconRender, BicubicSamplesAcrossAnEdge) {
  std::array<uint8_t, kCmprBlockBytes> block{};
  for (int t = 0; t < 16; ++t)
    for (int s = 0; s < 4; ++s) {
      const bool right = (t % 4) * 8 + (s & 1) * 4 >= 16;
      const uint16_t c = right ? 0xFFFF : 0x0000;
      put_sub_block(block.data(), t, s, c, c, {0, 0, 0, 0});
    }
  const DecodedTexture texture = decode_cmpr_32(block.data());

  // 32 pixels, 2x2 samples at x - 0.25 and x + 0.25: pixel 15 averages
  // -17.93 (undershoot) and 51.80, which is 16.93, so 17; pixel 16 mirrors it.
  const IconImage i32 = render_icon_size(texture, 32);
  EXPECT_EQ(i32.pixels[16 * 32 + 15], 17u | 17u << 8 | 17u << 16 | 255u << 24);
  EXPECT_EQ(i32.pixels[16 * 32 + 16], 238u | 238u << 8 | 238u << 16 | 255u << 24);
  EXPECT_EQ(i32.pixels[16 * 32 + 12], 255u << 24);

  // 16 pixels, 4x4 samples at 13.75, 14.25, 14.75, 15.25 for pixel 7:
  // 0, -5.98, -17.93 and 51.80 average to 6.97, so 7.
  const IconImage i16 = render_icon_size(texture, 16);
  EXPECT_EQ(i16.pixels[8 * 16 + 7], 7u | 7u << 8 | 7u << 16 | 255u << 24);
}

TEST(IconRender, CoverageAtTheCoinEdge) {
  const auto block = uniform_block(0xFFFF);
  const DecodedTexture texture = decode_cmpr_32(block.data());
  for (int32_t edge : kIconSizes) {
    const IconImage image = render_icon_size(texture, edge);
    const double s = 32.0 / edge;
    int partial = 0;
    for (int y = 0; y < edge; ++y) {
      for (int x = 0; x < edge; ++x) {
        const double d = std::hypot((x + 0.5) * s - 16, (y + 0.5) * s - 16);
        const uint32_t p = image.pixels[static_cast<size_t>(y) * edge + x];
        if (d >= 15.6 + s / 2) {
          ASSERT_EQ(p, 0u) << edge << " " << x << "," << y;
        } else if (d <= 15.6 - s / 2) {
          ASSERT_EQ(p >> 24, 255u) << edge << " " << x << "," << y;
        } else {
          ++partial;
        }
      }
    }
    EXPECT_GT(partial, 0) << "edge " << edge << " has no anti-aliased rim";
  }
  // At 32 pixels the left pixel of row 16 lies 15.508 texels out:
  // coverage 15.6 - 15.508 + 0.5 = 0.592, alpha 151.
  const IconImage i32 = render_icon_size(texture, 32);
  EXPECT_EQ(i32.pixels[16 * 32 + 0] >> 24, 151u);
}

TEST(Ico, HeaderDirectoryAndBitmapLayout) {
  const auto block = uniform_block(0xF800);
  const std::string ico = render_icon_images(block.data());

  ASSERT_GE(ico.size(), 118u);
  EXPECT_EQ(le16(ico, 0), 0u);
  EXPECT_EQ(le16(ico, 2), 1u);
  EXPECT_EQ(le16(ico, 4), 7u);
  uint32_t expected_offset = 118;
  for (size_t i = 0; i < kIconSizes.size(); ++i) {
    const uint32_t e = static_cast<uint32_t>(kIconSizes[i]);
    const size_t d = 6 + 16 * i;
    const uint32_t mask_row = (e + 31) / 32 * 4;
    const uint32_t data_bytes = 40 + e * e * 4 + e * mask_row;
    SCOPED_TRACE("edge " + std::to_string(e));
    EXPECT_EQ(u8(ico, d), e == 256 ? 0 : e);
    EXPECT_EQ(u8(ico, d + 1), e == 256 ? 0 : e);
    EXPECT_EQ(u8(ico, d + 2), 0);
    EXPECT_EQ(u8(ico, d + 3), 0);
    EXPECT_EQ(le16(ico, d + 4), 1u);
    EXPECT_EQ(le16(ico, d + 6), 32u);
    EXPECT_EQ(le32(ico, d + 8), data_bytes);
    ASSERT_EQ(le32(ico, d + 12), expected_offset);

    const size_t b = expected_offset;
    EXPECT_EQ(le32(ico, b), 40u);
    EXPECT_EQ(le32(ico, b + 4), e);
    EXPECT_EQ(le32(ico, b + 8), 2 * e);
    EXPECT_EQ(le16(ico, b + 12), 1u);
    EXPECT_EQ(le16(ico, b + 14), 32u);
    EXPECT_EQ(le32(ico, b + 16), 0u);
    EXPECT_EQ(le32(ico, b + 20), e * e * 4 + e * mask_row);
    for (int k = 24; k < 40; k += 4) EXPECT_EQ(le32(ico, b + k), 0u);
    expected_offset += data_bytes;
  }
  EXPECT_EQ(ico.size(), expected_offset);
}

TEST(Ico, RowsBottomUpAsBgraWithTheMaskOfClearPixels) {
  // 24 pixels: mask rows of 4 bytes, 8 bits of padding at the end of each.
  IconImage image{24, std::vector<uint32_t>(24 * 24, 0xFF000000)};
  image.pixels[23 * 24 + 0] = 0x80302010;  // bottom left: R 10, G 20, B 30, A 80
  image.pixels[0] = 0x00445566;            // top left, clear
  image.pixels[23 * 24 + 9] = 0x00000000;  // bottom row, x 9: clear
  const std::string ico = build_ico({image});
  const size_t colours = 6 + 16 + 40;
  EXPECT_EQ(u8(ico, colours + 0), 0x30);  // B
  EXPECT_EQ(u8(ico, colours + 1), 0x20);  // G
  EXPECT_EQ(u8(ico, colours + 2), 0x10);  // R
  EXPECT_EQ(u8(ico, colours + 3), 0x80);  // A
  const size_t top_left = colours + 23 * 24 * 4;
  EXPECT_EQ(le32(ico, top_left), 0x00665544u);

  const size_t mask = colours + 24 * 24 * 4;
  ASSERT_EQ(ico.size(), mask + 24 * 4);
  EXPECT_EQ(u8(ico, mask + 0), 0x00);  // bottom row: x 0 is opaque
  EXPECT_EQ(u8(ico, mask + 1), 0x40);  // x 9 -> byte 1, bit 0x80 >> 1
  EXPECT_EQ(u8(ico, mask + 23 * 4), 0x80);  // top row: x 0 is clear
  for (size_t k = mask + 2; k < mask + 4; ++k) EXPECT_EQ(u8(ico, k), 0) << k - mask;
}

}  // namespace
