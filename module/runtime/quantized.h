// Quantized paired-single elements: the GQR fields and the conversions of
// one element between guest memory and a register slot. Shared by the
// runtime's psq routines and the inline quantized code of translated
// functions, so both convert alike.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/fp_common.h"

namespace quantized {

inline constexpr uint32_t HID2_LSQE = 0x80000000;

enum Type : uint8_t {
  FLOAT = 0,  // 1-3 are reserved
  U8 = 4,
  U16 = 5,
  S8 = 6,
  S16 = 7,
};

// Scales are signed 6-bit fields.
inline int8_t signed6(uint32_t field) { return static_cast<int8_t>(static_cast<int32_t>(field << 26) >> 26); }

inline uint8_t load_type(uint32_t gqr) { return (gqr >> 16) & 7; }
inline int8_t load_scale(uint32_t gqr) { return signed6((gqr >> 24) & 0x3F); }
inline uint8_t store_type(uint32_t gqr) { return gqr & 7; }
inline int8_t store_scale(uint32_t gqr) { return signed6((gqr >> 8) & 0x3F); }

inline bool is_reserved(uint8_t type) { return type >= 1 && type <= 3; }

// Bytes of one element in memory.
inline unsigned element_size(uint8_t type) {
  switch (type) {
    case U8: case S8: return 1;
    case U16: case S16: return 2;
    default: return 4;
  }
}

// 2^k, exactly: the same as ldexp(1.0, k) without a library call for the
// scales a GQR can hold.
inline double power_of_two(int k) {
  if (k < -1022 || k > 1023) return std::ldexp(1.0, k);
  return fp::from_bits(static_cast<uint64_t>(1023 + k) << 52);
}

// An integer element (types 4-7) from its raw memory value: extended, scaled by
// 2^-scale and rounded to single.
inline double dequantize(uint8_t type, int8_t scale, uint64_t raw) {
  int32_t v;
  switch (type) {
    case U8: v = static_cast<uint8_t>(raw); break;
    case U16: v = static_cast<uint16_t>(raw); break;
    case S8: v = static_cast<int8_t>(raw); break;
    default: v = static_cast<int16_t>(raw); break;
  }
  return fp::widen_single(fp::round_to_single_bits(static_cast<double>(v) * power_of_two(-scale)));
}

// x times 2^scale in single precision, clamped to [lo, hi] and truncated
// toward zero; a NaN gives 0.
inline int32_t clamp(double x, int32_t lo, int32_t hi, int32_t scale) {
  const float p = static_cast<float>(power_of_two(scale)) * static_cast<float>(x);
  if (std::isnan(p)) return 0;
  if (p <= static_cast<float>(lo)) return lo;
  if (p >= static_cast<float>(hi)) return hi;
  return static_cast<int32_t>(p);
}

// The single a float element stores: the plain store-single bit selection,
// except that anything below the normal single range stores as a zero of its
// sign (a quantized store never writes a denormal).
inline uint32_t float_element_bits(double value) {
  const uint64_t b = fp::bits_of(value);
  if (fp::exponent_field(b) <= fp::FLUSH_EXPONENT_MAX) return static_cast<uint32_t>(b >> 32) & 0x80000000;
  return fp::double_to_single_bits(b);
}

// The raw memory value of one element.
inline uint64_t quantize(uint8_t type, int8_t scale, double value) {
  switch (type) {
    case U8: return static_cast<uint8_t>(clamp(value, 0, 255, scale));
    case U16: return static_cast<uint16_t>(clamp(value, 0, 65535, scale));
    case S8: return static_cast<uint8_t>(clamp(value, -128, 127, scale));
    case S16: return static_cast<uint16_t>(clamp(value, -32768, 32767, scale));
    default: return float_element_bits(value);
  }
}

}  // namespace quantized
