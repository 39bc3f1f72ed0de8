/*
 * Renders a 32x32 texture as round images of several sizes and packs them into the bytes of one
 * .ico file. Decoding happens once; each size is then resampled from the same texels, averaging
 * several bicubic samples per pixel and taking alpha from the distance to the centre. The packer
 * builds the bitmap data of all images first, because the directory in front of them needs each
 * length and offset.
 */
#include "icon_image.h"

#include <algorithm>
#include <cmath>

namespace {

// The visible coin: a disc of this radius around the texture's centre.
constexpr double kCoinRadius = 15.6;
constexpr double kTextureCentre = 16.0;

// Catmull-Rom weights for the texels -1, 0, +1, +2 around a sample.
std::array<double, 4> catmull_rom_weights(double t) {
  // The weights sum to 1, so a flat colour stays flat. At t = 0 they are 0, 1, 0, 0 and return the
  // texel itself; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
  const double t2 = t * t, t3 = t2 * t;
  return {-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
          0.5 * t3 - 0.5 * t2};
}

// Repeats the border texel for reads outside the texture, which the four-texel reach of the filter
// causes near the edges.
int clamp_texel(int i) { return std::clamp(i, 0, kCmprEdge - 1); }

// Bicubic interpolation of R, G and B at texel coordinates (tx, ty).
std::array<double, 3> sample_rgb(const DecodedTexture& texture, double tx, double ty) {
  // Coordinates go below zero at the left and top, where a plain cast would round the wrong way:
  // -0.25 must give texel -1 with fraction 0.75.
  const double fx = std::floor(tx), fy = std::floor(ty);
  const auto wx = catmull_rom_weights(tx - fx), wy = catmull_rom_weights(ty - fy);
  const int x0 = static_cast<int>(fx) - 1, y0 = static_cast<int>(fy) - 1;
  std::array<double, 3> rgb{};
  for (int ch = 0; ch < 3; ++ch) {
    for (int r = 0; r < 4; ++r) {
      const auto& row = texture.texel[clamp_texel(y0 + r)];
      double across = 0.0;
      for (int c = 0; c < 4; ++c) across += wx[c] * row[clamp_texel(x0 + c)][ch];
      rgb[ch] += wy[r] * across;
    }
  }
  return rgb;
}

// The negative bicubic weights can push a result outside 0..255, so it is clamped before the cast;
// in between, halves round up.
uint32_t channel_byte(double v) {
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<uint32_t>(v + 0.5);
}

}  // namespace

// Takes about two samples per texel covered, and at least 2: edge 16 gives 4, edge 24 gives 3,
// edges from 32 up give 2. The edge must not be zero.
int icon_samples_per_axis(int32_t edge) {
  const double s = 32.0 / edge;
  const double n = std::ceil(2.0 * s);
  return n < 3.0 ? 2 : static_cast<int>(n);
}

IconImage render_icon_size(const DecodedTexture& texture, int32_t edge) {
  IconImage image{edge, std::vector<uint32_t>(static_cast<size_t>(edge) * edge, 0)};
  const double s = 32.0 / edge;
  const int n = icon_samples_per_axis(edge);
  for (int y = 0; y < edge; ++y) {
    for (int x = 0; x < edge; ++x) {
      const double dx = (x + 0.5) * s - kTextureCentre, dy = (y + 0.5) * s - kTextureCentre;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Distance from the pixel's centre to the rim in output pixels, plus a half, so alpha fades
      // over one pixel. At edge 32 a distance of 15.5 gives 15.6 - 15.5 + 0.5 = 0.6, which is
      // alpha 153.
      const double coverage = kCoinRadius / s - d / s + 0.5;
      // Skipped pixels keep their initial 0, fully transparent.
      if (coverage <= 0.0) continue;

      std::array<double, 3> sum{};
      for (int j = 0; j < n; ++j) {
        // The final -0.5 turns a position into a texel index, since texel centres lie at half
        // units. At edge 32 the first sample is 0.25 - 0.5 = -0.25.
        const double ty = ((j + 0.5) / n + y) * s - 0.5;
        for (int i = 0; i < n; ++i) {
          const double tx = ((i + 0.5) / n + x) * s - 0.5;
          const auto rgb = sample_rgb(texture, tx, ty);
          for (int ch = 0; ch < 3; ++ch) sum[ch] += rgb[ch];
        }
      }
      const double samples = static_cast<double>(n) * n;
      const uint32_t r = channel_byte(sum[0] / samples), g = channel_byte(sum[1] / samples),
                     b = channel_byte(sum[2] / samples);
      const uint32_t a = channel_byte(std::min(coverage, 1.0) * 255.0);
      image.pixels[static_cast<size_t>(y) * edge + x] = r | g << 8 | b << 16 | a << 24;
    }
  }
  return image;
}

std::string render_icon_images(const uint8_t* block) {
  const DecodedTexture texture = decode_cmpr_32(block);
  std::vector<IconImage> images;
  for (int32_t edge : kIconSizes) images.push_back(render_icon_size(texture, edge));
  return build_ico(images);
}

void put_u16le(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

// Low half first, so 0x11223344 is stored as 44 33 22 11.
void put_u32le(std::string& out, uint32_t value) {
  put_u16le(out, value & 0xFFFF);
  put_u16le(out, value >> 16);
}

namespace {

constexpr uint32_t kBitmapHeaderBytes = 40;
constexpr uint32_t kDirectoryEntryBytes = 16;
constexpr uint32_t kIcoHeaderBytes = 6;

// One bit per pixel, padded to a multiple of four bytes: edge 16 takes 4 bytes, edge 48 takes 8.
uint32_t mask_row_bytes(int32_t edge) { return static_cast<uint32_t>((edge + 31) / 32) * 4; }

// The image data of one icon entry: bitmap header, colour rows, AND mask
// rows; both sets of rows bottom-up, as the icon format stores bitmaps.
std::string icon_entry_data(const IconImage& image) {
  const int32_t e = image.edge;
  const uint32_t colour_bytes = static_cast<uint32_t>(e) * e * 4;
  const uint32_t mask_bytes = mask_row_bytes(e) * e;
  std::string out;
  put_u32le(out, kBitmapHeaderBytes);
  put_u32le(out, static_cast<uint32_t>(e));
  put_u32le(out, static_cast<uint32_t>(2 * e));  // colour rows plus mask rows
  put_u16le(out, 1);                             // planes
  put_u16le(out, 32);                            // bits per pixel
  put_u32le(out, 0);                             // uncompressed
  put_u32le(out, colour_bytes + mask_bytes);
  // These 16 bytes complete the 40 announced in the first field.
  for (int i = 0; i < 4; ++i) put_u32le(out, 0);  // resolution, palette counts

  for (int32_t y = e - 1; y >= 0; --y) {
    for (int32_t x = 0; x < e; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * e + x];
      out.push_back(static_cast<char>(p >> 16 & 0xFF));  // B
      out.push_back(static_cast<char>(p >> 8 & 0xFF));   // G
      out.push_back(static_cast<char>(p & 0xFF));        // R
      out.push_back(static_cast<char>(p >> 24));         // A
    }
  }
  for (int32_t y = e - 1; y >= 0; --y) {
    std::string row(mask_row_bytes(e), '\0');
    for (int32_t x = 0; x < e; ++x) {
      if ((image.pixels[static_cast<size_t>(y) * e + x] >> 24) == 0) {
        // The highest bit is the leftmost pixel: x = 10 sets 0x20 in byte 1. Partly covered rim
        // pixels stay unmasked and blend through their alpha.
        row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
      }
    }
    out += row;
  }
  return out;
}

}  // namespace

std::string build_ico(const std::vector<IconImage>& images) {
  std::vector<std::string> data;
  for (const IconImage& image : images) data.push_back(icon_entry_data(image));

  std::string out;
  put_u16le(out, 0);  // reserved
  put_u16le(out, 1);  // type: icon
  put_u16le(out, static_cast<uint32_t>(images.size()));
  // The first image follows the whole directory: with seven images that is 6 + 7 * 16 = 118.
  uint32_t offset = kIcoHeaderBytes + kDirectoryEntryBytes * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // A width or height byte of 0 means 256.
    const char edge_byte = static_cast<char>(images[i].edge >= 256 ? 0 : images[i].edge);
    out.push_back(edge_byte);
    out.push_back(edge_byte);
    out.push_back(0);  // colour count
    out.push_back(0);  // reserved
    put_u16le(out, 1);
    put_u16le(out, 32);
    put_u32le(out, static_cast<uint32_t>(data[i].size()));
    put_u32le(out, offset);
    // Has to advance in the order the data is appended below. A 16-pixel image adds 40 + 1024 + 64
    // = 1128 bytes.
    offset += static_cast<uint32_t>(data[i].size());
  }
  for (const std::string& d : data) out += d;
  return out;
}
