#include <gtest/gtest.h>

#include "formats/big_endian.h"
#include "formats/cmpr.h"

namespace formats {
namespace {

// One 8x8 tile (four sub-blocks) by hand, decoded by the palette rules:
// colour 0 above colour 1 gives four opaque colours at 5:3 and 3:5, else
// the midpoint and a transparent entry.
TEST(Cmpr, DecodesBothPaletteForms) {
  uint8_t tile[32] = {};
  put_be16(tile, 0xF800);  // red (5-bit 31) > blue
  put_be16(tile + 2, 0x001F);
  tile[4] = 0b00011011;  // row 0: indices 0 1 2 3
  put_be16(tile + 8, 0x001F);  // blue <= red: three-colour form
  put_be16(tile + 10, 0xF800);
  tile[12] = 0b00011011;
  const std::vector<Rgba> t = decode_cmpr(tile, 8, 8);
  ASSERT_EQ(t.size(), 64u);
  EXPECT_EQ(t[0], (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(t[1], (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(t[2], (Rgba{(5 * 255) >> 3, 0, (3 * 255) >> 3, 255}));
  EXPECT_EQ(t[3], (Rgba{(3 * 255) >> 3, 0, (5 * 255) >> 3, 255}));
  EXPECT_EQ(t[4], (Rgba{0, 0, 255, 255})) << "top-right sub-block";
  EXPECT_EQ(t[5], (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(t[6], (Rgba{127, 0, 127, 255}));
  EXPECT_EQ(t[7], (Rgba{127, 0, 127, 0}));
  EXPECT_EQ(t[8 + 0], (Rgba{255, 0, 0, 255})) << "row 1 of the first sub-block: index 0";
}

TEST(Cmpr, EncoderPicksTheFormFromTransparency) {
  std::vector<Rgba> texels(64);
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint8_t v = static_cast<uint8_t>(40 + 3 * (i % 8) + 20 * (i / 8));
    texels[i] = {v, static_cast<uint8_t>(v / 2), 30, 255};
  }
  texels[8 * 5 + 6] = {};  // one transparent texel in the bottom-right sub-block
  const std::vector<uint8_t> data = encode_cmpr(texels, 8, 8);
  ASSERT_EQ(data.size(), 32u);
  EXPECT_GT(be16(&data[0]), be16(&data[2])) << "opaque: four-colour form";
  EXPECT_LE(be16(&data[24]), be16(&data[26])) << "transparent texel: three-colour form";
  const std::vector<Rgba> back = decode_cmpr(data, 8, 8);
  EXPECT_EQ(back[8 * 5 + 6].a, 0);
  // A sub-block spans 69 steps of red; its palette entries lie at 0, 3/8,
  // 5/8 and 1 of the span, so no texel is further than 3/16 of it (13) plus
  // the RGB565 rounding (4) from the nearest entry.
  for (size_t i = 0; i < texels.size(); ++i) {
    if (texels[i].a == 0) continue;
    EXPECT_EQ(back[i].a, 255);
    EXPECT_NEAR(back[i].r, texels[i].r, 17) << i;
    EXPECT_NEAR(back[i].g, texels[i].g, 17) << i;
  }
}

TEST(Cmpr, UniformBlockKeepsItsColour) {
  const std::vector<Rgba> texels(64, Rgba{255, 130, 8, 255});  // exact in RGB565
  const std::vector<Rgba> back = decode_cmpr(encode_cmpr(texels, 8, 8), 8, 8);
  EXPECT_EQ(back, texels);
}

TEST(Cmpr, RejectsSizesItCannotHold) {
  EXPECT_TRUE(encode_cmpr(std::vector<Rgba>(48), 8, 6).empty());
  EXPECT_TRUE(encode_cmpr(std::vector<Rgba>(32), 8, 8).empty());
  EXPECT_TRUE(decode_cmpr(std::vector<uint8_t>(31), 8, 8).empty());
}

}  // namespace
}  // namespace formats
