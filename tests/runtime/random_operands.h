// Seeded random operands for the property checks.
#pragma once

#include <bit>
#include <cstdint>

namespace rt {

// xorshift64*: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 1) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
  bool coin() { return next() & 1; }

  // A finite double with its biased exponent in [lo, hi] (0 gives denormals
  // and zeros), random sign and fraction.
  double finite(uint32_t lo = 0, uint32_t hi = 2046) {
    const uint64_t e = lo + below(hi - lo + 1);
    const uint64_t bits = (next() & 0x800FFFFFFFFFFFFFull) | e << 52;
    return std::bit_cast<double>(bits);
  }
  // A finite single, any exponent including denormals.
  float single() {
    uint32_t bits;
    do bits = static_cast<uint32_t>(next()); while (((bits >> 23) & 0xFF) == 0xFF);
    return std::bit_cast<float>(bits);
  }

 private:
  uint64_t state_;
};

}  // namespace rt
