// The coin icon: rendering the decoded texture as a round, anti-aliased coin
// at the icon sizes, and packing the images into a Windows .ico file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cmpr.h"

// One rendered size: edge x edge pixels, rows top to bottom, each pixel
// R | G << 8 | B << 16 | A << 24.
struct IconImage {
  int32_t edge = 0;
  std::vector<uint32_t> pixels;
};

inline constexpr std::array<int32_t, 7> kIconSizes{256, 128, 64, 48, 32, 24, 16};

// Samples per output pixel along each axis for an edge length.
int icon_samples_per_axis(int32_t edge);

IconImage render_icon_size(const DecodedTexture& texture, int32_t edge);

// The complete .ico file for a 512-byte CMPR block, all seven sizes.
std::string render_icon_images(const uint8_t* block);

std::string build_ico(const std::vector<IconImage>& images);

void put_u16le(std::string& out, uint32_t value);
void put_u32le(std::string& out, uint32_t value);
