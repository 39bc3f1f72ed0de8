// The flags every piece of guest code is compiled with must keep the host
// compiler from changing floating-point results: no contraction into fused
// multiply-adds, and no vectorised stores that lose a single rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "runtime/ppc_context.h"

namespace {

uint64_t bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// The shape of a single-precision result written to both paired-single
// slots of two registers: GCC 12's straight-line vectoriser turned this into
// two plain double stores.
__attribute__((noinline)) void store_rounded_pair(PpcContext* ctx, double x, double y) {
  ctx->ps0[1] = static_cast<double>(static_cast<float>(x));
  ctx->ps0[2] = static_cast<double>(static_cast<float>(y));
}

__attribute__((noinline)) double multiply_add(double a, double b, double c) { return a * b + c; }

TEST(StrictFp, NeighbouringSingleRoundingsSurvive) {
  PpcContext ctx{};
  volatile double x = 1.0000000001, y = 3.14159265358979;
  store_rounded_pair(&ctx, x, y);
  EXPECT_EQ(bits(ctx.ps0[1]), bits(1.0));
  EXPECT_EQ(bits(ctx.ps0[2]), bits(static_cast<double>(3.14159265358979f)));
}

TEST(StrictFp, MultiplyThenAddIsNotFused) {
  // (1 + 2^-27)^2 - (1 + 2^-26) is 2^-54 exactly; rounding the product
  // first loses it, a fused multiply-add keeps it.
  volatile double a = 1.0 + 0x1p-27, c = -(1.0 + 0x1p-26);
  EXPECT_EQ(multiply_add(a, a, c), 0.0);
}

}  // namespace
