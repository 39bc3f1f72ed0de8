// One rounding of a * b + c: the integer implementation against the C
// library (where it is correct), the processor's instruction against the
// integer implementation, and the special operands.
#include <cmath>

#include "random_operands.h"
#include "runtime/fp_common.h"
#include "runtime_test_support.h"

using namespace rt;

namespace {

// Operand mixes that reach every path: wide exponents, products near the
// addend (cancellation), denormal results and overflow.
double pick_addend(Random& rng, double a, double x) {
  switch (rng.below(5)) {
    case 0: return -(a * x);                                    // cancellation
    case 1: return -(a * x) * (1 + std::ldexp(rng.below(256), -45));
    case 2: return rng.finite(0, 40);                           // denormal range
    case 3: return rng.finite(900, 1150);
    default: return rng.finite();
  }
}

uint64_t fma_bits(double (*fn)(double, double, double), double a, double x, double c) {
  const double r = fn(a, x, c);
  return fp::is_nan(r) ? fp::DEFAULT_NAN : b(r);  // the two implementations may pick different NaNs
}

void check_against(double (*reference)(double, double, double), double (*tested)(double, double, double),
                   uint64_t seed, int count) {
  Random rng(seed);
  int failures = 0;
  for (int i = 0; i < count && failures < 10; ++i) {
    const bool tiny = rng.below(4) == 0;
    const double a = tiny ? rng.finite(0, 600) : rng.finite(700, 1350);
    const double x = tiny ? rng.finite(400, 1100) : rng.finite(700, 1350);
    const double c = pick_addend(rng, a, x);
    const uint64_t want = fma_bits(reference, a, x, c), got = fma_bits(tested, a, x, c);
    if (want != got) {
      ++failures;
      ADD_FAILURE() << "fma(" << hex(b(a)) << ", " << hex(b(x)) << ", " << hex(b(c)) << "): want "
                    << hex(want) << " got " << hex(got);
    }
  }
}

#if !defined(_WIN32)
double library_fma(double a, double x, double c) { return std::fma(a, x, c); }

// The Windows C runtime's fma is not correctly rounded; glibc's is.
TEST(FusedMultiplyAdd, IntegerImplementationMatchesTheCLibrary) {
  check_against(library_fma, fp::soft_fma, 0x5EED0001, 200000);
}
#endif

TEST(FusedMultiplyAdd, SelectedImplementationMatchesTheIntegerOne) {
  check_against(fp::soft_fma, fp::fused_multiply_add, 0x5EED0002, 100000);
}

TEST(FusedMultiplyAdd, SpecialOperands) {
  const uint64_t max = 0x7FEFFFFFFFFFFFFF, min_den = 1, neg = 0x8000000000000000;
  struct Case {
    uint64_t a, x, c, want;
  } cases[] = {
      {PZERO_D, ONE, NZERO_D, PZERO_D},          // +0 + -0
      {NZERO_D, ONE, NZERO_D, NZERO_D},          // -0 + -0
      {ONE, ONE, ONE | neg, PZERO_D},            // exact cancellation
      {min_den, min_den | neg, PZERO_D, NZERO_D},  // product underflows, keeps its sign
      {min_den, min_den, NZERO_D, PZERO_D},
      {min_den, 0x3FE0000000000000, PZERO_D, PZERO_D},  // half the smallest denormal: tie to even
      {min_den, 0x3FE8000000000000, PZERO_D, min_den},  // three quarters rounds up
      {max, TWO, PZERO_D, PINF_D},                // overflow
      {max, TWO, max | neg, max},                 // the product's double would overflow; the sum does not
      {max, max, NINF_D, NINF_D},                 // finite product plus infinity
      {PINF_D, ONE, ONE, PINF_D},
      {PINF_D, PZERO_D, ONE, DNAN},               // inf * 0
      {PINF_D, ONE, NINF_D, DNAN},
      {DNAN, ONE, ONE, DNAN},
      {ONE, ONE, DNAN, DNAN},
      {0x0010000000000000, 0x3FEFFFFFFFFFFFFF, PZERO_D, 0x0010000000000000},  // tie between the largest denormal and the smallest normal
  };
  for (const Case& k : cases) {
    EXPECT_EQ(hex(fma_bits(fp::soft_fma, d(k.a), d(k.x), d(k.c))), hex(k.want))
        << hex(k.a) << " " << hex(k.x) << " " << hex(k.c);
    EXPECT_EQ(hex(fma_bits(fp::fused_multiply_add, d(k.a), d(k.x), d(k.c))), hex(k.want))
        << hex(k.a) << " " << hex(k.x) << " " << hex(k.c);
  }
}

}  // namespace
