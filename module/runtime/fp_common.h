// The steps every exact guest floating-point operation is built from: bit
// views and classes of doubles and singles, FPSCR bookkeeping, the guest's
// bit conversions between single and double, single rounding with the
// non-IEEE flush, the multiplier's 25-bit rounding and the double-rounding
// correction of fused single results.
//
// The runtime routines are made of these, and translated code may include
// this header to carry the same steps inline; either way the bits agree.
// Everything here computes in host double precision with round-to-nearest
// and never reads or changes the host rounding mode.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace fp {

// FPSCR masks, named as in the PowerPC architecture.
namespace fpscr {
inline constexpr uint32_t RN = 0x00000003;
inline constexpr uint32_t NI = 0x00000004;
inline constexpr uint32_t XE = 0x00000008;
inline constexpr uint32_t ZE = 0x00000010;
inline constexpr uint32_t UE = 0x00000020;
inline constexpr uint32_t OE = 0x00000040;
inline constexpr uint32_t VE = 0x00000080;
inline constexpr uint32_t VXCVI = 0x00000100;
inline constexpr uint32_t VXSQRT = 0x00000200;
inline constexpr uint32_t VXSOFT = 0x00000400;
inline constexpr uint32_t FPRF = 0x0001F000;
inline constexpr uint32_t FPCC = 0x0000F000;
inline constexpr uint32_t FI = 0x00020000;
inline constexpr uint32_t FR = 0x00040000;
inline constexpr uint32_t VXVC = 0x00080000;
inline constexpr uint32_t VXIMZ = 0x00100000;
inline constexpr uint32_t VXZDZ = 0x00200000;
inline constexpr uint32_t VXIDI = 0x00400000;
inline constexpr uint32_t VXISI = 0x00800000;
inline constexpr uint32_t VXSNAN = 0x01000000;
inline constexpr uint32_t XX = 0x02000000;
inline constexpr uint32_t ZX = 0x04000000;
inline constexpr uint32_t UX = 0x08000000;
inline constexpr uint32_t OX = 0x10000000;
inline constexpr uint32_t VX = 0x20000000;
inline constexpr uint32_t FEX = 0x40000000;
inline constexpr uint32_t FX = 0x80000000;
// Every invalid-operation cause; VX is their summary.
inline constexpr uint32_t VX_CAUSES = 0x01F80700;
}  // namespace fpscr

// FPRF class codes (unshifted; FPRF holds code << 12).
namespace fprf {
inline constexpr uint32_t QNAN = 0x11;
inline constexpr uint32_t NEG_INF = 0x09;
inline constexpr uint32_t NEG_NORMAL = 0x08;
inline constexpr uint32_t NEG_DENORMAL = 0x18;
inline constexpr uint32_t NEG_ZERO = 0x12;
inline constexpr uint32_t POS_ZERO = 0x02;
inline constexpr uint32_t POS_DENORMAL = 0x14;
inline constexpr uint32_t POS_NORMAL = 0x04;
inline constexpr uint32_t POS_INF = 0x05;
}  // namespace fprf

inline constexpr uint64_t SIGN_BIT = 0x8000000000000000ull;
inline constexpr uint64_t QUIET_BIT = 0x0008000000000000ull;
inline constexpr uint64_t INF_BITS = 0x7FF0000000000000ull;
inline constexpr uint64_t DEFAULT_NAN = 0x7FF8000000000000ull;
inline constexpr uint64_t FRACTION_MASK = 0x000FFFFFFFFFFFFFull;
// The highest double exponent field whose value lies below 2^-126, the
// smallest normal single: results there are flushed under NI.
inline constexpr uint32_t FLUSH_EXPONENT_MAX = 896;

// --- bit views and classes ----------------------------------------------------

inline uint64_t bits_of(double d) { return std::bit_cast<uint64_t>(d); }
inline double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

inline uint32_t exponent_field(uint64_t b) { return static_cast<uint32_t>(b >> 52) & 0x7FF; }
inline uint64_t magnitude(uint64_t b) { return b & ~SIGN_BIT; }

inline bool is_nan(double d) { return magnitude(bits_of(d)) > INF_BITS; }
inline bool is_inf(double d) { return magnitude(bits_of(d)) == INF_BITS; }
inline bool is_zero(double d) { return magnitude(bits_of(d)) == 0; }
inline bool is_finite(double d) { return exponent_field(bits_of(d)) != 0x7FF; }
inline bool is_negative(double d) { return (bits_of(d) & SIGN_BIT) != 0; }
inline bool is_snan(double d) { return is_nan(d) && (bits_of(d) & QUIET_BIT) == 0; }
inline double quiet(double d) { return from_bits(bits_of(d) | QUIET_BIT); }

// The class of a value from its sign, exponent field (max = all ones) and
// whether its fraction is nonzero; the same for singles and doubles.
inline uint32_t fprf_class(bool negative, uint32_t exponent, uint32_t max_exponent,
                           bool fraction_nonzero) {
  if (exponent == max_exponent) {
    if (fraction_nonzero) return fprf::QNAN;
    return negative ? fprf::NEG_INF : fprf::POS_INF;
  }
  if (exponent == 0) {
    if (fraction_nonzero) return negative ? fprf::NEG_DENORMAL : fprf::POS_DENORMAL;
    return negative ? fprf::NEG_ZERO : fprf::POS_ZERO;
  }
  return negative ? fprf::NEG_NORMAL : fprf::POS_NORMAL;
}

inline uint32_t fprf_of_double(double d) {
  const uint64_t b = bits_of(d);
  return fprf_class((b >> 63) != 0, exponent_field(b), 0x7FF, (b & FRACTION_MASK) != 0);
}

inline uint32_t fprf_of_single(uint32_t s) {
  return fprf_class((s >> 31) != 0, (s >> 23) & 0xFF, 0xFF, (s & 0x7FFFFF) != 0);
}

// --- FPSCR bookkeeping --------------------------------------------------------

// VX from its causes, then FEX from every exception bit and its enable.
inline uint32_t fpscr_summarise(uint32_t f) {
  f = (f & fpscr::VX_CAUSES) ? (f | fpscr::VX) : (f & ~fpscr::VX);
  f = ((f >> 22) & f & 0xF8) ? (f | fpscr::FEX) : (f & ~fpscr::FEX);
  return f;
}

// Raises exception bits: FX only when one of them is new.
inline uint32_t fpscr_raise(uint32_t f, uint32_t bits) {
  if (bits & ~f) f |= fpscr::FX;
  return fpscr_summarise(f | bits);
}

inline void raise(uint32_t& f, uint32_t bits) { f = fpscr_raise(f, bits); }
inline void clear_fr_fi(uint32_t& f) { f &= ~(fpscr::FR | fpscr::FI); }
inline void set_fprf(uint32_t& f, uint32_t code) { f = (f & ~fpscr::FPRF) | code << 12; }

// --- guest single <-> double bit conversions -------------------------------

// The double a register slot holds for a guest single (a single load). Exact
// for every value; denormals are normalised and NaNs keep their payload, so a
// signalling NaN stays signalling.
inline uint64_t single_to_double_bits(uint32_t w) {
  const uint32_t e = (w >> 23) & 0xFF;
  const uint64_t sign = static_cast<uint64_t>(w & 0x80000000) << 32;
  if (e == 0 && (w & 0x7FFFFF) != 0) {
    const uint32_t m = w & 0x7FFFFF;
    const int k = 31 - std::countl_zero(m);  // leading one, 0-22
    const uint64_t fraction = (static_cast<uint64_t>(m) << (52 - k)) & FRACTION_MASK;
    return sign | static_cast<uint64_t>(874 + k) << 52 | fraction;
  }
  uint64_t d = static_cast<uint64_t>(w & 0xC0000000) << 32 |
               static_cast<uint64_t>(w & 0x3FFFFFFF) << 29;
  const bool fill = e == 0xFF || (e != 0 && (w & 0x40000000) == 0);
  if (fill) d |= 0x3800000000000000ull;
  return d;
}

// The single a guest single store writes for a register value: a bit
// selection, never rounded; values in the single denormal range are shifted
// into a denormal, truncating.
inline uint32_t double_to_single_bits(uint64_t d) {
  const uint32_t e = exponent_field(d);
  if (e > FLUSH_EXPONENT_MAX || magnitude(d) == 0 || e < 874) {
    return static_cast<uint32_t>((d >> 32) & 0xC0000000) | static_cast<uint32_t>((d >> 29) & 0x3FFFFFFF);
  }
  const uint32_t m = 0x80000000u | static_cast<uint32_t>((d >> 21) & 0x7FFFFFFF);
  return static_cast<uint32_t>((d >> 32) & 0x80000000) | (m >> (905 - e));
}

inline double widen_single(uint32_t s) { return from_bits(single_to_double_bits(s)); }

// --- single rounding ----------------------------------------------------------

// r rounded to single, nearest even, with IEEE denormals and overflow to
// infinity. A NaN keeps its sign and upper 23 fraction bits and is quiet.
inline uint32_t round_to_single_bits(double r) {
  const uint64_t b = bits_of(r);
  if (is_nan(r)) {
    return static_cast<uint32_t>(b >> 32 & 0x80000000) | 0x7FC00000 |
           static_cast<uint32_t>((b >> 29) & 0x7FFFFF);
  }
  return std::bit_cast<uint32_t>(static_cast<float>(r));
}

// A single-precision result: under NI a value below the smallest normal
// single becomes a zero of its sign, otherwise it is rounded to single.
inline uint32_t single_result_bits(double r, uint32_t fpscr_value) {
  const uint64_t b = bits_of(r);
  if ((fpscr_value & fpscr::NI) && exponent_field(b) <= FLUSH_EXPONENT_MAX) {
    return static_cast<uint32_t>(b >> 32) & 0x80000000;
  }
  return round_to_single_bits(r);
}

inline uint32_t negate_unless_nan(uint32_t s) {
  return (s & 0x7FFFFFFF) > 0x7F800000 ? s : s ^ 0x80000000;
}

// --- the multiplier of single-precision products ----------------------------

// The multiplier input of the guest's single multiplies keeps 25 significant
// bits: the bits below the rounding bit p are dropped and bit p rounds the
// magnitude up, a carry running on into the exponent. For a normal value
// (and NaNs, infinities, zeros) p = 27; for a denormal p lies 25 bits below
// its leading one, and one with fewer bits than that is kept as it is.
inline double round_multiplier(double c) {
  const uint64_t b = bits_of(c);
  int p = 27;
  if (exponent_field(b) == 0 && (b & FRACTION_MASK) != 0) {
    p = 63 - std::countl_zero(b & FRACTION_MASK) - 25;
    if (p < 0) return c;
  }
  const uint64_t round_bit = uint64_t{1} << p;
  return from_bits((b & ~(round_bit - 1)) + (b & round_bit));
}

// --- fused multiply-add -------------------------------------------------------

// a * b + c with one rounding to double, for every input. Uses the host's
// fused instruction when the processor has one, else soft_fma. A NaN result's
// payload differs between the two: every caller picks the NaN it delivers.
double fused_multiply_add(double a, double b, double c);
// The same in integer arithmetic, on any processor.
double soft_fma(double a, double b, double c);

// The double of a fused operation whose result is then rounded to single.
// Rounding twice errs only when the double lands exactly half-way between two
// singles, so in that case it is moved one unit toward the exact value,
// which the residual's sign tells; the single rounding then goes that way.
inline double fused_for_single(double a, double c, double b) {
  const double r = fused_multiply_add(a, c, b);
  const uint64_t rb = bits_of(r);
  if (!is_finite(r) || (rb & 0x1FFFFFFF) != 0x10000000) return r;
  const double t = b - r;
  const double e = fused_multiply_add(a, c, t) + (b - (r + t));
  if (e == 0) return r;
  const bool away_from_zero = (e > 0) == (r > 0);
  return from_bits(away_from_zero ? rb + 1 : rb - 1);
}

// --- NaN results ----------------------------------------------------------------

struct NanResult {
  double value;
  bool invalid;  // an invalid-operation bit was raised
};

// The NaN an operation delivers when its double result is a NaN. The
// operands are given in the guest's priority order: the first signalling one
// raises VXSNAN, and the first NaN among them is the result, made quiet. With
// no NaN operand the operation made the NaN itself: `cause` is raised and the
// result is the default NaN. FR and FI are cleared either way.
inline NanResult nan_result(uint32_t& f, std::initializer_list<double> operands, uint32_t cause) {
  bool signalling = false;
  for (double x : operands) signalling = signalling || is_snan(x);
  if (signalling) raise(f, fpscr::VXSNAN);
  clear_fr_fi(f);
  for (double x : operands) {
    if (is_nan(x)) return {quiet(x), signalling};
  }
  raise(f, cause);
  return {from_bits(DEFAULT_NAN), true};
}

// The table-driven estimates (conversions.cpp), shared by the scalar and the
// paired forms.
enum class Estimate { ReciprocalSqrt, Reciprocal };
bool estimate(uint32_t& f, double x, Estimate kind, double& result);

}  // namespace fp
