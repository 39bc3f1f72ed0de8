// Build-time tool: draws the launcher's own icon (a gold coin with a "Q" on a
// deep blue face) and writes it as a Windows .ico with 32-bit images.
// Usage: make_launcher_icon <out.ico>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Rgba {
  double r, g, b, a;
};

// Colour of the picture at a point of the unit square (0..1, y down).
Rgba shade(double x, double y) {
  const double dx = x - 0.5, dy = y - 0.5;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > 0.48) return {0, 0, 0, 0};
  const Rgba gold{0.96, 0.76, 0.22, 1}, dark_gold{0.62, 0.42, 0.08, 1};
  if (d > 0.40) return d > 0.455 ? dark_gold : gold;  // rim
  // The letter: a ring with a tail towards the lower right.
  const double ring = std::fabs(d - 0.22);
  const bool in_ring = ring < 0.06;
  const double t = (dx + dy) / std::sqrt(2.0), s = (dx - dy) / std::sqrt(2.0);
  const bool in_tail = t > 0.12 && t < 0.36 && std::fabs(s) < 0.05;
  if (in_ring || in_tail) return gold;
  const double light = 0.75 + 0.5 * (0.5 - y);
  return {0.10 * light, 0.20 * light, 0.55 * light, 1};
}

// One square image, 4x4 supersampled, as bottom-up BGRA rows.
std::vector<uint8_t> render(int size) {
  std::vector<uint8_t> bgra(size * size * 4);
  constexpr int kSub = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          Rgba c = shade((px + (sx + 0.5) / kSub) / size, (py + (sy + 0.5) / kSub) / size);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t* p = &bgra[((size - 1 - py) * size + px) * 4];
      const double n = kSub * kSub;
      const double inv = a > 0 ? 1.0 / a : 0;  // straight (not premultiplied) alpha
      p[0] = static_cast<uint8_t>(std::lround(b * inv * 255));
      p[1] = static_cast<uint8_t>(std::lround(g * inv * 255));
      p[2] = static_cast<uint8_t>(std::lround(r * inv * 255));
      p[3] = static_cast<uint8_t>(std::lround(a / n * 255));
    }
  }
  return bgra;
}

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// BITMAPINFOHEADER (height doubled for the mask), pixels, AND mask.
std::vector<uint8_t> dib(int size) {
  std::vector<uint8_t> out;
  const int mask_row = ((size + 31) / 32) * 4;
  put32(out, 40);
  put32(out, size);
  put32(out, size * 2);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, size * size * 4 + mask_row * size);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  std::vector<uint8_t> pixels = render(size);
  out.insert(out.end(), pixels.begin(), pixels.end());
  for (int y = 0; y < size; ++y) {
    std::vector<uint8_t> row(mask_row, 0);
    for (int x = 0; x < size; ++x)
      if (pixels[(y * size + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_launcher_icon <out.ico>\n");
    return 2;
  }
  const int sizes[] = {16, 24, 32, 48, 64, 256};
  const int count = sizeof sizes / sizeof sizes[0];
  std::vector<std::vector<uint8_t>> images;
  for (int s : sizes) images.push_back(dib(s));

  std::vector<uint8_t> ico;
  put16(ico, 0);
  put16(ico, 1);  // icon
  put16(ico, count);
  uint32_t offset = 6 + 16 * count;
  for (int i = 0; i < count; ++i) {
    ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);  // 0 stands for 256
    ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);
    ico.push_back(0);  // no palette
    ico.push_back(0);
    put16(ico, 1);   // planes
    put16(ico, 32);  // bits per pixel
    put32(ico, images[i].size());
    put32(ico, offset);
    offset += images[i].size();
  }
  for (auto& image : images) ico.insert(ico.end(), image.begin(), image.end());

  FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(ico.data(), 1, ico.size(), f) == ico.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "make_launcher_icon: could not write %s\n", argv[1]);
  return ok ? 0 : 1;
}
