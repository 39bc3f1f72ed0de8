// Seeded property checks: results that must agree with host IEEE arithmetic
// or with an exact reference, over many random operands, so that a broad
// fault cannot hide between the rows of the tables.
#include <cmath>

#include "random_operands.h"
#include "runtime/fp_common.h"
#include "runtime_test_support.h"

using namespace rt;

namespace {

// FPRF field value of a host value, classified by the C library.
template <typename T>
uint32_t host_fprf(T v) {
  const bool neg = std::signbit(v);
  switch (std::fpclassify(v)) {
    case FP_NAN: return FPRF_QNAN;
    case FP_INFINITE: return neg ? FPRF_NINF : FPRF_PINF;
    case FP_ZERO: return neg ? FPRF_NZERO : FPRF_PZERO;
    case FP_SUBNORMAL: return neg ? FPRF_NDEN : FPRF_PDEN;
    default: return neg ? FPRF_NNORM : FPRF_PNORM;
  }
}

constexpr int kMaxReported = 8;

using Binary = void (*)(PpcContext*, uint8_t, uint8_t, uint8_t);

struct HostOp {
  const char* name;
  Binary dbl, sgl, paired;
  double (*host_double)(double, double);
  float (*host_single)(float, float);
};

const HostOp kOps[] = {
    {"add", ppc_fadd, ppc_fadds, ppc_ps_add, [](double x, double y) { return x + y; },
     [](float x, float y) { return x + y; }},
    {"sub", ppc_fsub, ppc_fsubs, ppc_ps_sub, [](double x, double y) { return x - y; },
     [](float x, float y) { return x - y; }},
    {"mul", ppc_fmul, ppc_fmuls, ppc_ps_mul, [](double x, double y) { return x * y; },
     [](float x, float y) { return x * y; }},
    {"div", ppc_fdiv, ppc_fdivs, nullptr, [](double x, double y) { return x / y; },
     [](float x, float y) { return x / y; }},
};

TEST(FpProperty, DoubleArithmeticIsHostArithmetic) {
  Random rng(0xD0B1E);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < kMaxReported; ++i) {
    const double a = rng.finite(), x = rng.finite();
    for (const HostOp& op : kOps) {
      const double want = op.host_double(a, x);
      if (std::isnan(want)) continue;
      Context ctx;
      ctx.ps0[2] = a;
      ctx.ps0[3] = x;
      op.dbl(&ctx, 1, 2, 3);
      if (b(ctx.ps0[1]) != b(want) || (ctx.fpscr & 0x1F000) != host_fprf(want)) {
        ++failures;
        ADD_FAILURE() << op.name << " " << hex(b(a)) << ", " << hex(b(x)) << ": want " << hex(b(want))
                      << " got " << hex(b(ctx.ps0[1])) << " fpscr " << hex32(ctx.fpscr);
      }
    }
  }
}

// Single operands: the double result rounded to single must be the host's
// single-precision result (double rounding cannot err for single operands),
// denormals and overflow included; paired slots behave alike.
TEST(FpProperty, SingleArithmeticIsHostSingleArithmetic) {
  Random rng(0x51A6);
  int failures = 0;
  for (int i = 0; i < 60000 && failures < kMaxReported; ++i) {
    const float a0 = rng.single(), x0 = rng.single(), a1 = rng.single(), x1 = rng.single();
    for (const HostOp& op : kOps) {
      const float want0 = op.host_single(a0, x0), want1 = op.host_single(a1, x1);
      if (std::isnan(want0) || std::isnan(want1)) continue;
      Context ctx;
      ctx.ps0[2] = a0, ctx.ps1[2] = a1;
      ctx.ps0[3] = x0, ctx.ps1[3] = x1;
      op.sgl(&ctx, 1, 2, 3);
      bool ok = b(ctx.ps0[1]) == b(double{want0}) && b(ctx.ps1[1]) == b(double{want0}) &&
                (ctx.fpscr & 0x1F000) == host_fprf(want0);
      if (op.paired) {
        Context ps = ctx;
        ps.fpscr = 0;
        op.paired(&ps, 1, 2, 3);
        ok = ok && b(ps.ps0[1]) == b(double{want0}) && b(ps.ps1[1]) == b(double{want1}) &&
             (ps.fpscr & 0x1F000) == host_fprf(want0);
      }
      if (!ok) {
        ++failures;
        ADD_FAILURE() << op.name << " " << a0 << ", " << x0 << " / " << a1 << ", " << x1 << ": want "
                      << want0 << ", " << want1;
      }
    }
  }
}

TEST(FpProperty, DoubleMultiplyAddIsOneRounding) {
  Random rng(0xF3A);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < kMaxReported; ++i) {
    const double a = rng.finite(700, 1350), c = rng.finite(700, 1350);
    const double x = rng.coin() ? -(a * c) * (1 + std::ldexp(rng.below(64), -50)) : rng.finite(650, 1400);
    const bool subtract = rng.coin(), negate = rng.coin();
    double want = fp::soft_fma(a, c, subtract ? -x : x);
    if (std::isnan(want)) continue;
    if (negate) want = -want;
    Context ctx;
    double out;
    ASSERT_TRUE(ppc_fmadd_core(&ctx, a, c, x, false, subtract, negate, &out));
    if (b(out) != b(want)) {
      ++failures;
      ADD_FAILURE() << hex(b(a)) << " * " << hex(b(c)) << (subtract ? " - " : " + ") << hex(b(x))
                    << (negate ? " negated" : "") << ": want " << hex(b(want)) << " got " << hex(b(out));
    }
  }
}

// --- single multiply-add against exact integer arithmetic --------------------

using i128 = __int128;

// |v| = mantissa * 2^exponent with the mantissa's trailing zeros removed.
struct Exact {
  bool negative;
  uint64_t mantissa;
  int exponent;
};

Exact exact(double v) {
  const uint64_t bits = b(v);
  const int e = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m = bits & 0xFFFFFFFFFFFFF;
  int exponent = -1074;
  if (e) {
    m |= 1ull << 52;
    exponent = e - 1075;
  }
  while (m && !(m & 1)) m >>= 1, ++exponent;
  return {std::signbit(v), m, exponent};
}

int width(i128 v) {
  int n = 0;
  for (unsigned __int128 u = v < 0 ? -v : v; u; u >>= 1) ++n;
  return n;
}

// a * c + b rounded once to single, nearest even. The operands are chosen so
// that every term fits in 125 bits at a common scale and the result is a
// normal single; the function fails the test otherwise.
float exact_single_fma(double a, double c, double x) {
  const Exact ea = exact(a), ec = exact(c), ex = exact(x);
  const i128 product = static_cast<i128>(ea.mantissa) * ec.mantissa * (ea.negative != ec.negative ? -1 : 1);
  const int product_exponent = ea.exponent + ec.exponent;
  const i128 addend = static_cast<i128>(ex.mantissa) * (ex.negative ? -1 : 1);
  const int scale = std::min(product_exponent, ex.mantissa ? ex.exponent : product_exponent);
  EXPECT_LE(width(product) + product_exponent - scale, 125);
  EXPECT_LE(width(addend) + ex.exponent - scale, 125);
  const i128 sum = (product << (product_exponent - scale)) + (addend << (ex.exponent - scale));
  if (sum == 0) return 0.0f;
  const bool negative = sum < 0;
  unsigned __int128 mag = negative ? -sum : sum;
  const int drop = width(sum) - 24;
  int exponent = scale;
  if (drop > 0) {
    const unsigned __int128 rest = mag & ((static_cast<unsigned __int128>(1) << drop) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
    mag >>= drop;
    exponent += drop;
    if (rest > half || (rest == half && (mag & 1))) ++mag;
  }
  const double value = std::ldexp(static_cast<double>(static_cast<uint64_t>(mag)), exponent);
  EXPECT_TRUE(std::fabs(value) >= 0x1p-126 && std::fabs(value) < 0x1p127) << value;
  return static_cast<float>(negative ? -value : value);
}

// Operands whose double result often lands exactly half-way between two
// singles while the exact value lies a little to one side, and operands of
// arbitrary precision in a range the reference can hold.
void fused_single_operands(Random& rng, double& a, double& c, double& x) {
  auto mantissa24 = [&] { return std::ldexp(static_cast<double>((1u << 23) | rng.below(1u << 23)), -23); };
  if (rng.coin()) {
    a = std::ldexp(mantissa24(), static_cast<int>(rng.below(5)) - 2) * (rng.coin() ? -1 : 1);
    c = std::ldexp(mantissa24(), static_cast<int>(rng.below(5)) - 2);
    const double p = a * c;  // exact: 48 bits
    const double tie = fp::from_bits((b(p) & ~0x1FFFFFFFull) | 0x10000000);
    const int e = std::ilogb(tie);
    const double nudge = rng.below(3) == 0 ? 0 : std::ldexp(1.0 + rng.below(16), e - 54 - static_cast<int>(rng.below(10)));
    x = (tie - p) + (rng.coin() ? nudge : -nudge);
  } else {
    a = rng.finite(1015, 1031);
    c = fp::from_bits(b(rng.finite(1015, 1031)) & ~0xFFFFFFFull);  // 25 bits: the multiplier rounding keeps it
    x = rng.finite(983, 1039);
  }
}

TEST(FpProperty, SingleMultiplyAddIsOneRoundingOfTheExactValue) {
  Random rng(0x7135);
  int failures = 0;
  for (int i = 0; i < 60000 && failures < kMaxReported; ++i) {
    double a, c, x;
    fused_single_operands(rng, a, c, x);
    const bool subtract = rng.coin(), negate = rng.coin();
    float want = exact_single_fma(a, c, subtract ? -x : x);
    if (negate) want = -want;

    Context ctx;
    double out;
    ASSERT_TRUE(ppc_fmadd_core(&ctx, a, c, x, true, subtract, negate, &out));
    ctx.ps0[2] = a, ctx.ps0[4] = c, ctx.ps0[3] = x;
    ctx.ps1[2] = ctx.ps1[3] = ctx.ps1[4] = 1.0;
    ppc_ps_madd_core(&ctx, 1, 2, 4, 3, subtract, negate);
    if (b(out) != b(double{want}) || b(ctx.ps0[1]) != b(double{want})) {
      ++failures;
      ADD_FAILURE() << hex(b(a)) << " * " << hex(b(c)) << (subtract ? " - " : " + ") << hex(b(x))
                    << (negate ? " negated" : "") << ": want " << hex(b(double{want})) << " got "
                    << hex(b(out)) << " / paired " << hex(b(ctx.ps0[1]));
    }
  }
}

// --- conversions --------------------------------------------------------------

TEST(FpProperty, SingleLoadIsTheHostWideningAndStoreInvertsIt) {
  Random rng(0xC0417);
  for (int i = 0; i < 200000; ++i) {
    uint32_t w = static_cast<uint32_t>(rng.next());
    if (i % 4 == 0) w &= 0x807FFFFF;  // many denormals
    const uint64_t wide = ppc_single_to_double(w);
    ASSERT_EQ(ppc_double_to_single(d(wide)), w) << hex32(w);
    const float f = std::bit_cast<float>(w);
    if (!std::isnan(f)) {
      ASSERT_EQ(hex(wide), hex(b(double{f}))) << hex32(w);
    }
  }
}

// Nearest-even fctiw built from floor and fmod against the C library's
// rounding in the default mode.
TEST(FpProperty, ConvertToIntegerRoundsToNearestEven) {
  Random rng(0xF171);
  for (int i = 0; i < 100000; ++i) {
    double x = std::ldexp(static_cast<double>(rng.next() >> 11), -static_cast<int>(rng.below(53)) - 22);
    if (rng.coin()) x = std::floor(x) + 0.5;  // ties
    if (rng.coin()) x = -x;
    Context ctx;
    uint64_t out;
    ASSERT_TRUE(ppc_fctiw(&ctx, x, false, &out));
    const double want = std::nearbyint(x);
    ASSERT_EQ(static_cast<int32_t>(out), static_cast<int32_t>(want)) << x;
    ASSERT_EQ((ctx.fpscr & FI) != 0, want != x) << x;
  }
}

}  // namespace
