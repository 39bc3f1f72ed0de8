/*
 * Produces the random register values and memory contents that fuzz programs start from. The
 * helpers mix tables of boundary patterns with shaped and fully random bits; random_state() draws
 * registers from them and fill_data() draws memory. Everything comes from the caller's generator,
 * so adding, removing or reordering a draw changes all that follows for the same seed.
 */
#include "fuzz/cpu_state.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "formats/big_endian.h"
#include "fuzz/fuzz_layout.h"

namespace fuzz {

namespace {

constexpr uint32_t kWords[] = {
    0,          1,          2,          0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x80000001,
    0xFFFF,     0x8000,     0x7FFF,     0xFFFF8000, 0xFFFF7FFF, 31,         32,
    33,         63,         0x55555555, 0xAAAAAAAA, 0x00010000, 0xFFFFFFFE,
};

// Zeros, infinities, NaNs of both kinds, denormals, the extremes, ties and
// the values fctiw saturates at.
constexpr uint32_t kSingles[] = {
    0x00000000, 0x80000000, 0x3F800000, 0xBF800000, 0x7F800000, 0xFF800000, 0x7FC00000,
    0xFFC00000, 0x7F800001, 0xFFA00001, 0x7FC00001, 0x00000001, 0x807FFFFF, 0x00800000,
    0x7F7FFFFF, 0xFF7FFFFF, 0x40200000, 0xC0200000, 0x40600000, 0x3F000000, 0x3FC00000,
    0x4F000000, 0xCF000000, 0x4EFFFFFF, 0x34000000, 0x33800000, 0x3EAAAAAB, 0x00400000,
};

constexpr uint64_t kDoubles[] = {
    0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
    0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000001,
    0x7FF0000000000001, 0x7FF4000000000000, 0xFFF0000020000000, 0x0000000000000001,
    0x800FFFFFFFFFFFFF, 0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,
    0x4004000000000000, 0xC004000000000000, 0x400C000000000000, 0x3FE0000000000000,
    0x41DFFFFFFFE00000, 0xC1E0000000000000, 0x41E0000000000000, 0xC1E0000000100000,
    0x41EFFFFFFFFFFFFF, 0x47EFFFFFE0000000, 0x47EFFFFFF0000000, 0x47F0000000000000,
    0x3690000000000000, 0x3800000000000000, 0x36A0000000000000, 0x380FFFFFF0000000,
    0x3FF0000004000000, 0x3FF0000008000000, 0x3FF0000010000000, 0xBFD999999999999A,
    0x3FD5555555555555, 0x4330000000000000, 0xC330000000000001, 0x3E70000000000000,
};

// N is deduced from the array, so a table can grow without any other change here.
template <class T, size_t N>
T pick(ppc::Rng& rng, const T (&values)[N]) {
  return values[rng.below(N)];
}

uint64_t random64(ppc::Rng& rng) { return uint64_t{rng.next()} << 32 | rng.next(); }

uint32_t random_word(ppc::Rng& rng) {
  switch (rng.below(4)) {
    case 0: return pick(rng, kWords);
    // The subtraction wraps in unsigned arithmetic: a draw of 5 gives 0xFFFFFFF5, which is -11.
    // The signed range is -16 to 47.
    case 1: return rng.below(64) - 16;  // small, sometimes negative
    // Shifting the mask by 0 to 31 keeps between 32 and 1 low bits, so short values turn up far
    // more often than in plain random words.
    case 2: return rng.next() & (0xFFFFFFFFu >> rng.below(32));
    default: return rng.next();
  }
}

uint32_t random_single(ppc::Rng& rng) {
  switch (rng.below(3)) {
    case 0: return pick(rng, kSingles);
    case 1: {  // an ordinary value near 1
      // Sign and fraction stay random while the biased exponent becomes 120 to 135, giving
      // magnitudes from 2^-7 to just below 2^9.
      return (rng.next() & 0x807FFFFF) | (120 + rng.below(16)) << 23;
    }
    default: return rng.next();
  }
}

uint64_t random_double(ppc::Rng& rng) {
  switch (rng.below(5)) {
    case 0:
    case 1: return pick(rng, kDoubles);
    case 2: {  // an ordinary value of moderate size
      // The biased exponent is 1000 to 1047, so magnitudes run from 2^-23 to just below 2^25.
      return (random64(rng) & 0x800FFFFFFFFFFFFF) | uint64_t{1000 + rng.below(48)} << 52;
    }
    case 3: {  // an integer, or an integer and a half, for the conversions
      double v = static_cast<double>(static_cast<int32_t>(random_word(rng)));
      // Any 32-bit integer plus a half is exact in a double, so this yields true rounding ties
      // such as 5.5.
      if (rng.below(2)) v += 0.5;
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      return bits;
    }
    default: return random64(rng);
  }
}

}  // namespace

// Works on the bits because a floating-point conversion may quiet a signalling NaN. For example
// 0x7F800001 becomes 0x7FF0000020000000, its fraction moved up by 29 bits.
uint64_t single_to_double_bits(uint32_t single) {
  const uint64_t sign = uint64_t{single >> 31} << 63;
  const uint32_t exponent = single >> 23 & 0xFF;
  const uint64_t fraction = single & 0x7FFFFF;
  if (exponent == 0xFF) return sign | 0x7FF0000000000000 | fraction << 29;
  // Rebiases the exponent: 1.0 has 127 in a single and gets 1023 in the double.
  if (exponent != 0) return sign | uint64_t{exponent + 1023 - 127} << 52 | fraction << 29;
  // Zero or a denormal: the value fraction x 2^-149 is exact in a double.
  const double v = std::ldexp(static_cast<double>(fraction), -149);
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // The value was computed from the fraction alone, so the sign is added here; this also keeps
  // negative zero.
  return sign | bits;
}

CpuState random_state(ppc::Rng& rng) {
  CpuState s;
  for (uint32_t& r : s.gpr) r = random_word(rng);
  for (int i = 0; i < 32; ++i) {
    // The low registers hold singles widened to doubles, which the single-precision forms rely on
    // as operands.
    s.fpr[i] = i < kSingleFprCount ? single_to_double_bits(random_single(rng)) : random_double(rng);
  }
  s.cr = rng.next();
  // Bits outside the mask must stay clear, since the two machines do not treat reserved XER bits
  // alike.
  s.xer = rng.next() & kXerMask;
  s.lr = rng.next();
  s.ctr = random_word(rng);
  s.fpscr = 0;
  s.srr0 = rng.next();
  s.srr1 = rng.next();
  for (uint32_t& g : s.sprg) g = random_word(rng);
  return s;
}

// Works in whole groups of 8 bytes, so up to 7 bytes at the end stay untouched when size is not a
// multiple of 8. Values are stored big-endian, as the guest loads them.
void fill_data(ppc::Rng& rng, uint8_t* bytes, uint32_t size) {
  for (uint32_t at = 0; at + 8 <= size; at += 8) {
    uint8_t* p = bytes + at;
    switch (rng.below(5)) {
      case 0: formats::put_be64(p, random_double(rng)); break;
      case 1:
        formats::put_be32(p, random_single(rng));
        formats::put_be32(p + 4, random_single(rng));
        break;
      case 2:
        formats::put_be32(p, random_word(rng));
        formats::put_be32(p + 4, random_word(rng));
        break;
      // Draws 3 and 4 both land here, so about two groups in five are plain random bits.
      default: formats::put_be64(p, random64(rng));
    }
  }
}

}  // namespace fuzz
