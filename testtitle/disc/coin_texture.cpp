#include "coin_texture.h"

#include <cmath>

namespace testtitle {
namespace {

struct Colour {
  double r, g, b;
};

constexpr double kCentre = 16.0;
constexpr double kRadius = 16.0;     // the coin fills the texture's inscribed circle
constexpr double kFaceRadius = 12.5;  // inside the rim
constexpr double kPi = 3.14159265358979323846;

Colour scaled(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Inside a five-pointed star of outer radius 8 pointing up.
bool in_star(double x, double y) {
  const double outer = 8.0, inner = 3.3;
  const double angle = std::atan2(x, -y);  // 0 at the top, clockwise
  const double sector = 2 * kPi / 10;
  double a = std::fmod(angle + 2 * kPi, 2 * sector);
  if (a > sector) a = 2 * sector - a;  // 0 at a point, `sector` at a notch
  // The edge runs straight from the point (outer, 0) to the notch (inner, sector).
  const double px = outer, py = 0, qx = inner * std::cos(sector), qy = inner * std::sin(sector);
  const double r = std::hypot(x, y), sx = r * std::cos(a), sy = r * std::sin(a);
  return (qx - px) * (sy - py) - (qy - py) * (sx - px) >= 0;
}

// The coin at one point, lit from the top left; false outside it.
bool shade(double x, double y, Colour& out) {
  const Colour gold = {236, 184, 52};
  const double dx = x - kCentre, dy = y - kCentre, d = std::hypot(dx, dy);
  if (d > kRadius) return false;
  const double light = d > 0 ? (-dx - dy) / (d * std::sqrt(2.0)) : 0;  // -1 .. 1
  if (d > kFaceRadius) {
    // The rim: a bevel, bright where it faces the light, and a dark groove
    // where it meets the face.
    const double groove = d < kFaceRadius + 0.8 ? 0.55 : 1.0;
    out = scaled(gold, groove * (0.85 + 0.3 * light));
  } else if (in_star(dx, dy)) {
    out = scaled({196, 120, 24}, 0.9 - 0.15 * light);  // sunk into the face
  } else {
    out = scaled(gold, 1.0 + 0.12 * light - 0.1 * d / kFaceRadius);
  }
  return true;
}

uint8_t channel(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

}  // namespace

std::vector<formats::Rgba> draw_coin() {
  constexpr int kSamples = 4;  // per texel and axis
  std::vector<formats::Rgba> texels(kCoinEdge * kCoinEdge);
  for (uint32_t ty = 0; ty < kCoinEdge; ++ty) {
    for (uint32_t tx = 0; tx < kCoinEdge; ++tx) {
      Colour sum = {0, 0, 0};
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Colour c;
          if (!shade(tx + (sx + 0.5) / kSamples, ty + (sy + 0.5) / kSamples, c)) continue;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++inside;
        }
      }
      formats::Rgba& t = texels[ty * kCoinEdge + tx];
      if (inside == 0) continue;
      t = {channel(sum.r / inside), channel(sum.g / inside), channel(sum.b / inside),
           channel(255.0 * inside / (kSamples * kSamples))};
    }
  }
  return texels;
}

std::vector<uint8_t> coin_texture() { return formats::encode_cmpr(draw_coin(), kCoinEdge, kCoinEdge); }

}  // namespace testtitle
