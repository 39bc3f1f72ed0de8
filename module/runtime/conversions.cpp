// Single <-> double bit conversions, the FPRF class of a single, convert to
// integer word and the two table-driven estimates.
#include <cmath>

#include "runtime/fp_common.h"
#include "runtime/runtime.h"

using namespace fp;

// Rows 0-31: reciprocal square root (0-15 even exponent, 16-31 odd; dec is
// negative and added). Rows 32-63: reciprocal (dec is subtracted).
const FpEstimateRow fp_estimate_table[64] = {
    {0x1A7E800, -1384}, {0x17CB800, -1267}, {0x1552800, -1165}, {0x130C000, -1077},
    {0x10F2000, -999},  {0xEFF000, -930},   {0xD2E000, -869},   {0xB7C000, -814},
    {0x9E5000, -764},   {0x867000, -720},   {0x6FF000, -680},   {0x5AB800, -643},
    {0x46A000, -609},   {0x339800, -579},   {0x218800, -550},   {0x105800, -523},
    {0x3FFA000, -1956}, {0x3C29000, -1792}, {0x38AA000, -1648}, {0x3572000, -1522},
    {0x3279000, -1412}, {0x2FB7000, -1316}, {0x2D26000, -1228}, {0x2AC0000, -1150},
    {0x2881000, -1082}, {0x2665000, -1018}, {0x2468000, -962},  {0x2287000, -910},
    {0x20C1000, -862},  {0x1F12000, -818},  {0x1D79000, -778},  {0x1BF4000, -742},
    {0x7FF800, 993},    {0x783800, 935},    {0x70EA00, 881},    {0x6A0800, 832},
    {0x638800, 787},    {0x5D6200, 746},    {0x579000, 708},    {0x520800, 672},
    {0x4CC800, 639},    {0x47CA00, 609},    {0x430800, 581},    {0x3E8000, 554},
    {0x3A2C00, 530},    {0x360800, 507},    {0x321400, 485},    {0x2E4A00, 465},
    {0x2AA800, 446},    {0x272C00, 428},    {0x23D600, 411},    {0x209E00, 395},
    {0x1D8800, 380},    {0x1A9000, 366},    {0x17AE00, 347},    {0x14F800, 347},
    {0x124400, 323},    {0xFBE00, 323},     {0xD3800, 301},     {0xADE00, 301},
    {0x88400, 282},     {0x65000, 282},     {0x41C00, 264},     {0x20C00, 262},
};

uint64_t ppc_single_to_double(uint32_t single_bits) { return single_to_double_bits(single_bits); }

uint32_t ppc_double_to_single(double value) { return double_to_single_bits(bits_of(value)); }

uint32_t ppc_fprf_of_single(uint32_t single_bits) { return fprf_of_single(single_bits); }

namespace {

constexpr uint64_t FCTIW_HIGH = 0xFFF8000000000000ull;
constexpr uint64_t FCTIW_NEGATIVE_ZERO = 0xFFF8000100000000ull;
constexpr uint64_t FCTIW_MAX = 0xFFF800007FFFFFFFull;
constexpr uint64_t FCTIW_MIN = 0xFFF8000080000000ull;
constexpr double TWO_POW_31 = 2147483648.0;

// x rounded to an integral value by FPSCR[RN], without touching the host
// rounding mode.
double round_integral(double x, uint32_t rn) {
  switch (rn) {
    case 1: return std::trunc(x);
    case 2: return std::ceil(x);
    case 3: return std::floor(x);
    default: {
      const double b = std::floor(x);
      const double d = x - b;
      if (d < 0.5) return b;
      if (d > 0.5) return b + 1;
      if (d == 0.5) return std::fmod(b, 2.0) == 0 ? b : b + 1;
      return b;  // NaN or infinity: the NaN test and the range test decide
    }
  }
}

// The status an estimate's special operands raise. Returns false when the
// raised exception is enabled and the target is to stay unchanged.
bool estimate_status(uint32_t& f, uint32_t bits, uint32_t enable) {
  raise(f, bits);
  clear_fr_fi(f);
  return (f & enable) == 0;
}

// A finite nonzero double as biased exponent and 52-bit fraction, with a
// denormal normalised exactly (its exponent then is 0 or below).
void normalised_parts(double x, int& e, uint64_t& f) {
  const uint64_t b = bits_of(x);
  e = static_cast<int>(exponent_field(b));
  f = b & FRACTION_MASK;
  if (e == 0) {
    const int k = 63 - std::countl_zero(f);
    e = k - 51;
    f = (f << (52 - k)) & FRACTION_MASK;
  }
}

// The table estimate of 1/sqrt(x) for a positive finite nonzero x.
double reciprocal_sqrt_estimate(double x) {
  int e;
  uint64_t fraction;
  normalised_parts(x, e, fraction);
  const FpEstimateRow& row = fp_estimate_table[16 * (e & 1) + ((fraction >> 48) & 0xF)];
  const int32_t i = static_cast<int32_t>((fraction >> 37) & 0x7FF);
  const int32_t m = row.base + row.dec * i;
  const uint64_t exponent = static_cast<uint64_t>((3068 - e) / 2);
  return from_bits(exponent << 52 | static_cast<uint64_t>(m) << 26);
}

// The estimate of 1/x for a finite nonzero x: beyond the tabled exponents
// it saturates to the largest single or to zero.
double reciprocal_estimate(double x) {
  const uint64_t sign = bits_of(x) & SIGN_BIT;
  const uint32_t e = exponent_field(bits_of(x));
  if (e <= 894) return from_bits(sign | 0x47EFFFFFE0000000ull);  // the largest single
  if (e >= 1149) return from_bits(sign);
  const uint64_t fraction = bits_of(x) & FRACTION_MASK;
  const FpEstimateRow& row = fp_estimate_table[32 + ((fraction >> 47) & 0x1F)];
  const int32_t j = static_cast<int32_t>((fraction >> 37) & 0x3FF);
  const int32_t m = row.base - (row.dec * j + 1) / 2;
  return from_bits(sign | static_cast<uint64_t>(2045 - e) << 52 | static_cast<uint64_t>(m) << 29);
}

}  // namespace

// Raises an estimate's status and computes its value. NaN and zero operands
// are treated alike by both: a NaN comes back quiet (a signalling one raises
// VXSNAN), a zero gives the infinity of its sign and raises ZX. Returns false
// when the raised exception is enabled, which leaves a scalar target
// unchanged; the value is computed all the same for the paired forms, whose
// write nothing suppresses.
bool fp::estimate(uint32_t& f, double x, Estimate kind, double& result) {
  if (is_nan(x)) {
    result = quiet(x);
    if (!is_snan(x)) {
      clear_fr_fi(f);
      return true;
    }
    return estimate_status(f, fpscr::VXSNAN, fpscr::VE);
  }
  if (is_zero(x)) {
    result = from_bits((bits_of(x) & SIGN_BIT) | INF_BITS);
    return estimate_status(f, fpscr::ZX, fpscr::ZE);
  }
  if (kind == Estimate::ReciprocalSqrt) {
    if (is_negative(x)) {  // -infinity included
      result = from_bits(DEFAULT_NAN);
      return estimate_status(f, fpscr::VXSQRT, fpscr::VE);
    }
    if (is_inf(x)) {
      clear_fr_fi(f);
      result = 0.0;
      return true;
    }
    result = reciprocal_sqrt_estimate(x);
    return true;
  }
  if (is_inf(x)) {
    clear_fr_fi(f);
    result = from_bits(bits_of(x) & SIGN_BIT);
    return true;
  }
  result = reciprocal_estimate(x);
  return true;
}

bool ppc_fctiw(PpcContext* ctx, double x, bool toward_zero, uint64_t* out) {
  uint32_t& f = ctx->fpscr;
  const double b = toward_zero ? std::trunc(x) : round_integral(x, f & fpscr::RN);

  uint64_t candidate;
  if (is_nan(x)) {
    if (is_snan(x)) raise(f, fpscr::VXSNAN);
    candidate = FCTIW_MIN;
  } else if (b >= TWO_POW_31) {
    candidate = FCTIW_MAX;
  } else if (b < -TWO_POW_31) {
    candidate = FCTIW_MIN;
  } else {
    clear_fr_fi(f);
    if (b != x) {
      raise(f, fpscr::XX);
      f |= fpscr::FI;
      if (std::fabs(b) > std::fabs(x)) f |= fpscr::FR;
    }
    const int32_t i = static_cast<int32_t>(b);
    *out = (i == 0 && is_negative(x)) ? FCTIW_NEGATIVE_ZERO : FCTIW_HIGH | static_cast<uint32_t>(i);
    return true;
  }
  clear_fr_fi(f);
  raise(f, fpscr::VXCVI);
  if (f & fpscr::VE) return false;
  *out = candidate;
  return true;
}

// frsqrte classifies its result as a double; fres as the single it is.
bool ppc_frsqrte(PpcContext* ctx, double x, double* out) {
  double result;
  if (!estimate(ctx->fpscr, x, Estimate::ReciprocalSqrt, result)) return false;
  set_fprf(ctx->fpscr, fprf_of_double(result));
  *out = result;
  return true;
}

bool ppc_fres(PpcContext* ctx, double x, double* out) {
  double result;
  if (!estimate(ctx->fpscr, x, Estimate::Reciprocal, result)) return false;
  set_fprf(ctx->fpscr, fprf_of_single(round_to_single_bits(result)));
  *out = result;
  return true;
}
