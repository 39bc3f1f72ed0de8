// One rounding of a * b + c. Not every standard library gets this right (the
// Windows runtime's fma rounds the product first), so the module carries its
// own: the processor's fused instruction where it has one, otherwise an exact
// integer computation. Both give the correctly rounded result.
#include <bit>
#include <cstdint>
#include <utility>

#include "runtime/fp_common.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace fp {
namespace {

using u128 = unsigned __int128;

// |value| = mantissa * 2^exponent, mantissa nonzero; for finite nonzero input.
struct Unpacked {
  bool negative;
  int exponent;
  uint64_t mantissa;
};

Unpacked unpack(double d) {
  const uint64_t b = bits_of(d);
  const uint32_t e = exponent_field(b);
  const uint64_t f = b & FRACTION_MASK;
  if (e == 0) return {(b >> 63) != 0, -1074, f};
  return {(b >> 63) != 0, static_cast<int>(e) - 1075, f | uint64_t{1} << 52};
}

int bit_length(u128 v) {
  const uint64_t hi = static_cast<uint64_t>(v >> 64);
  if (hi) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<uint64_t>(v));
}

// A term of the exact sum: (-1)^negative * mantissa * 2^exponent.
struct Term {
  u128 mantissa;
  int exponent;
  bool negative;
};

// Moves the leading one to bit 125, leaving headroom for the carry of an
// addition; the value is unchanged.
void normalise(Term& t) {
  const int shift = 126 - bit_length(t.mantissa);
  t.mantissa <<= shift;
  t.exponent -= shift;
}

// Right shift that keeps every bit shifted out as a sticky bit 0.
u128 shift_right_sticky(u128 v, int n) {
  if (n == 0) return v;
  if (n >= 128) return v != 0;
  const u128 lost = v & ((u128{1} << n) - 1);
  return (v >> n) | (lost != 0);
}

// sign * s * 2^exponent rounded to double, nearest even, with denormals,
// overflow to infinity and underflow to a signed zero.
double round_to_double(bool negative, u128 s, int exponent) {
  const uint64_t sign = negative ? SIGN_BIT : 0;
  const int n = bit_length(s);
  // Bits to drop: down to 53 significant bits, but never below the weight of
  // the smallest denormal.
  int drop = n - 53;
  if (-1074 - exponent > drop) drop = -1074 - exponent;
  uint64_t mantissa;
  if (drop <= 0) {
    mantissa = static_cast<uint64_t>(s << -drop);
  } else if (drop >= 128) {
    mantissa = 0;  // below half the smallest denormal
  } else {
    mantissa = static_cast<uint64_t>(s >> drop);
    const u128 rest = s & ((u128{1} << drop) - 1);
    const u128 half = u128{1} << (drop - 1);
    if (rest > half || (rest == half && (mantissa & 1))) ++mantissa;
  }
  int lsb_exponent = exponent + drop;
  if (mantissa >> 53) {  // the rounding carried into a new leading bit
    mantissa >>= 1;
    ++lsb_exponent;
  }
  if (mantissa < (uint64_t{1} << 52)) return from_bits(sign | mantissa);  // denormal or zero
  const int biased = lsb_exponent + 1075;
  if (biased >= 0x7FF) return from_bits(sign | INF_BITS);
  return from_bits(sign | static_cast<uint64_t>(biased) << 52 | (mantissa & FRACTION_MASK));
}

#if defined(__x86_64__)
__attribute__((target("fma"))) double hardware_fma(double a, double b, double c) {
  return __builtin_fma(a, b, c);
}

// The fused instructions need the processor's FMA feature and an operating
// system that saves the AVX register state.
bool processor_has_fma() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool fma = ecx & (1u << 12);
  const bool osxsave = ecx & (1u << 27);
  if (!fma || !osxsave) return false;
  uint32_t xcr0_lo, xcr0_hi;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  return (xcr0_lo & 0x6) == 0x6;
}
#endif

using FmaFn = double (*)(double, double, double);

double select_fma(double a, double b, double c);

// Chosen on the first call; a constant before that, so loading the module
// runs nothing.
FmaFn fma_implementation = &select_fma;

double select_fma(double a, double b, double c) {
#if defined(__x86_64__)
  fma_implementation = processor_has_fma() ? &hardware_fma : &soft_fma;
#else
  fma_implementation = &soft_fma;
#endif
  return fma_implementation(a, b, c);
}

}  // namespace

double soft_fma(double a, double b, double c) {
  if (!is_finite(a) || !is_finite(b) || !is_finite(c)) {
    // An infinite or NaN product is exact; a finite product plus an infinite
    // c is c, however large the product (its double might overflow).
    if (is_finite(a) && is_finite(b) && !is_nan(c)) return c;
    return a * b + c;
  }
  if (is_zero(a) || is_zero(b)) return a * b + c;  // an exact signed zero plus c
  if (is_zero(c)) return a * b;                    // one rounding; keeps the product's sign

  const Unpacked x = unpack(a), y = unpack(b), z = unpack(c);
  Term big{static_cast<u128>(x.mantissa) * y.mantissa, x.exponent + y.exponent, x.negative != y.negative};
  Term small{z.mantissa, z.exponent, z.negative};
  normalise(big);
  normalise(small);
  // Both leading ones sit at bit 125, so the larger exponent is the larger value.
  if (small.exponent > big.exponent || (small.exponent == big.exponent && small.mantissa > big.mantissa)) {
    std::swap(big, small);
  }
  // The smaller term's bits below the larger one's lowest matter only as a
  // sticky bit: the larger term's low bits are zero, so the sum never lands
  // on a rounding boundary it would not reach exactly.
  small.mantissa = shift_right_sticky(small.mantissa, big.exponent - small.exponent);
  const u128 s = big.negative == small.negative ? big.mantissa + small.mantissa
                                                : big.mantissa - small.mantissa;
  if (s == 0) return 0.0;  // exact cancellation is +0 when rounding to nearest
  return round_to_double(big.negative, s, big.exponent);
}

double fused_multiply_add(double a, double b, double c) { return fma_implementation(a, b, c); }

}  // namespace fp
