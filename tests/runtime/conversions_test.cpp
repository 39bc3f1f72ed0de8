// Single <-> double bit conversions, FPRF of a single, fctiw and the two
// estimates.
#include "runtime_test_support.h"

using namespace rt;

namespace {

// A normal single has its exponent raised by 896, the difference of the biases 1023 and 127:
// exponent 1 in 0x00800000 becomes 0x381. A denormal is normalised first: 0x00000003 is 1.5 *
// 2^-148, giving exponent 1023 - 148 = 0x36B and a fraction of one half. Infinities and NaNs keep
// their fraction bits, moved up by 29, so no NaN is quieted.
TEST(SingleToDouble, BitRules) {
  const struct {
    uint32_t single;
    uint64_t want;
  } cases[] = {
      {0x3F800000, 0x3FF0000000000000},  // 1.0
      {0xBF800000, 0xBFF0000000000000},
      {0x00800000, 0x3810000000000000},  // smallest normal
      {0x7F7FFFFF, 0x47EFFFFFE0000000},  // largest normal
      {0x00000001, 0x36A0000000000000},  // 2^-149
      {0x00400000, 0x3800000000000000},  // 2^-127
      {0x807FFFFF, 0xB80FFFFFC0000000},  // largest negative denormal
      {0x00000003, 0x36B8000000000000},
      {0x00000000, 0x0000000000000000},
      {0x80000000, 0x8000000000000000},
      {0x7F800000, 0x7FF0000000000000},
      {0xFF800000, 0xFFF0000000000000},
      {0x7FC00000, 0x7FF8000000000000},
      {0x7F800001, 0x7FF0000020000000},  // signalling NaN stays signalling
      {0xFFBFFFFF, 0xFFF7FFFFE0000000},
  };
  for (const auto& c : cases) {
    // The bit patterns are compared, not the numbers: a NaN never equals itself, and the two zeros
    // compare equal.
    EXPECT_EQ(hex(ppc_single_to_double(c.single)), hex(c.want)) << hex32(c.single);
  }
}

// The conversion picks bits and never rounds. Outside the denormal range it keeps the sign and the
// top exponent bit, drops the next three bits and keeps the following thirty. For 2^200 the
// exponent 10011000111 becomes 11000111, which gives 0x63800000. From 2^-149 up to the smallest
// normal single the mantissa is shifted right instead: 1.5 * 2^-143 is 96 * 2^-149, so 0x60.
// Values below that range fall back to plain selection and give a meaningless but fixed result.
TEST(DoubleToSingle, BitRules) {
  const struct {
    uint64_t value;
    uint32_t want;
  } cases[] = {
      {0x3FF0000000000000, 0x3F800000},
      {0x3FF0000004000000, 0x3F800000},  // 1 + 2^-30: truncated, not rounded
      {0x3FF000001FFFFFFF, 0x3F800000},  // just below the next single: still truncated
      {0x47EFFFFFE0000000, 0x7F7FFFFF},
      {0x3800000000000000, 0x00400000},  // 2^-127: denormalised
      {0xB800000000000000, 0x80400000},
      {0x36A0000000000000, 0x00000001},  // 2^-149
      {0x36AC000000000000, 0x00000001},  // 1.75 * 2^-149 truncates
      {0x3708000000000000, 0x00000060},  // 1.5 * 2^-143
      {0x380FFFFFFFFFFFFF, 0x007FFFFF},  // just below the smallest normal
      {0x3810000000000000, 0x00800000},
      {0x3690000000000000, 0x34800000},  // below the denormal range: plain selection
      {0x4C70000000000000, 0x63800000},  // 2^200: selection of the exponent's low bits
      {0x7FF0000000000001, 0x7F800000},  // NaN with only low fraction bits
      {0x7FF4000000000000, 0x7FA00000},  // signalling NaN stays signalling
      {0x0000000000000000, 0x00000000},
      {0x8000000000000000, 0x80000000},
      {0x0000000000000001, 0x00000000},  // double denormal: selection
      {0xFFF0000000000000, 0xFF800000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex32(ppc_double_to_single(d(c.value))), hex32(c.want)) << hex(c.value);
  }
}

// The code is the five-bit class before it is moved to its place in FPSCR, mask 0x1F000. The bit
// 0x10 is added for denormals, negative zero and NaNs: a positive normal is 0x04 and a positive
// denormal 0x14. Quiet and signalling NaNs share 0x11.
TEST(FprfOfSingle, EveryClass) {
  const struct {
    uint32_t single, code;
  } cases[] = {
      {0x3F800000, 0x04}, {0xBF800000, 0x08}, {0x00000001, 0x14}, {0x807FFFFF, 0x18},
      {0x00000000, 0x02}, {0x80000000, 0x12}, {0x7F800000, 0x05}, {0xFF800000, 0x09},
      {0x7FC00000, 0x11}, {0x7F800001, 0x11}, {0xFFFFFFFF, 0x11}, {0x00800000, 0x04},
  };
  for (const auto& c : cases) EXPECT_EQ(ppc_fprf_of_single(c.single), c.code) << hex32(c.single);
}

// When written is false, an enabled exception holds the result back and result is ignored.
struct FctiwCase {
  const char* what;
  double x;
  bool toward_zero;
  uint32_t fpscr_in;  // RN in the low bits
  bool written;
  uint64_t result;
  uint32_t fpscr_out;
};

TEST(ConvertToIntegerWord, RoundingSaturationAndStatus) {
  const double snan = d(0x7FF0000000000001), qnan = d(0xFFF8000000000000);
  const double inf = d(PINF_D);
  // The range is checked after rounding. 2147483647.5 rounds to 2^31, which does not fit, so it
  // saturates with the invalid bits and without XX or FI. -2147483648.5 rounds to -2^31, which
  // fits, and is merely inexact.
  const FctiwCase cases[] = {
      {"2.5 ties to even", 2.5, false, 0, true, 0xFFF8000000000002, XX | FX | FI},
      {"3.5 ties to even, rounded up", 3.5, false, 0, true, 0xFFF8000000000004, XX | FX | FI | FR},
      {"-2.5 ties to even", -2.5, false, 0, true, 0xFFF80000FFFFFFFE, XX | FX | FI},
      {"-3.5 ties to even", -3.5, false, 0, true, 0xFFF80000FFFFFFFC, XX | FX | FI | FR},
      {"2.6 nearest", 2.6, false, 0, true, 0xFFF8000000000003, XX | FX | FI | FR},
      {"-0.4 rounds to a negative zero", -0.4, false, 0, true, 0xFFF8000100000000, XX | FX | FI},
      {"-0.0", -0.0, false, 0, true, 0xFFF8000100000000, 0},
      {"+0.4", 0.4, false, 0, true, 0xFFF8000000000000, XX | FX | FI},
      {"exact 7 clears FR FI", 7.0, false, FR | FI | XX, true, 0xFFF8000000000007, XX},
      {"2147483647.5 rounds to 2^31 and saturates", 2147483647.5, false, 0, true, 0xFFF800007FFFFFFF,
       VXCVI | VX | FX},
      {"-2^31 is in range", -2147483648.0, false, 0, true, 0xFFF8000080000000, 0},
      {"-2^31 - 0.5 rounds to -2^31", -2147483648.5, false, 0, true, 0xFFF8000080000000, XX | FX | FI},
      {"-2^31 - 1 saturates", -2147483649.0, false, FR | FI, true, 0xFFF8000080000000, VXCVI | VX | FX},
      {"+inf", inf, false, 0, true, 0xFFF800007FFFFFFF, VXCVI | VX | FX},
      {"-inf", -inf, false, 0, true, 0xFFF8000080000000, VXCVI | VX | FX},
      {"quiet NaN", qnan, false, 0, true, 0xFFF8000080000000, VXCVI | VX | FX},
      {"signalling NaN", snan, false, FR | FI, true, 0xFFF8000080000000, VXSNAN | VXCVI | VX | FX},
      {"signalling NaN under VE", snan, false, VE | FR | FI, false, 0, VE | VXSNAN | VXCVI | VX | FX | FEX},
      {"saturation under VE", 3e9, false, VE, false, 0, VE | VXCVI | VX | FX | FEX},
      {"XE never suppresses", 2.5, false, XE, true, 0xFFF8000000000002, XE | XX | FX | FEX | FI},
      {"RN 1 truncates", 1.7, false, 1, true, 0xFFF8000000000001, 1 | XX | FX | FI},
      {"RN 2 ceils", 1.2, false, 2, true, 0xFFF8000000000002, 2 | XX | FX | FI | FR},
      {"RN 2 ceils a negative", -1.7, false, 2, true, 0xFFF80000FFFFFFFF, 2 | XX | FX | FI},
      {"RN 2 ceils -0.5 to a negative zero", -0.5, false, 2, true, 0xFFF8000100000000, 2 | XX | FX | FI},
      {"RN 3 floors", -1.2, false, 3, true, 0xFFF80000FFFFFFFE, 3 | XX | FX | FI | FR},
      {"fctiwz ignores RN", 1.7, true, 2, true, 0xFFF8000000000001, 2 | XX | FX | FI},
      {"fctiwz of -1.7", -1.7, true, 0, true, 0xFFF80000FFFFFFFF, XX | FX | FI},
      {"FPRF is never touched", 1.0, false, 0x1F000, true, 0xFFF8000000000001, 0x1F000},
  };
  for (const FctiwCase& c : cases) {
    Context ctx;
    ctx.fpscr = c.fpscr_in;
    // The sentinel shows whether the output was touched; a suppressed conversion must leave it as
    // it was.
    uint64_t out = kSentinel;
    EXPECT_EQ(ppc_fctiw(&ctx, c.x, c.toward_zero, &out), c.written) << c.what;
    EXPECT_EQ(hex(out), hex(c.written ? c.result : kSentinel)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

using Estimate = bool (*)(PpcContext*, double, double*);

// Operand and result are kept as bits, so that NaN payloads and the sign of zero are compared
// exactly. The routine pointer lets both estimates share one table and one loop.
struct EstimateCase {
  const char* what;
  Estimate routine;
  uint64_t x;
  uint32_t fpscr_in;
  bool written;
  uint64_t result;
  uint32_t fpscr_out;
};

// FR and FI stay as they were when the table supplies the result, and are cleared for zero,
// infinity and NaN operands. When VE or ZE suppresses a result, FPRF is not updated either, so
// those rows expect no class bits.
TEST(Estimates, TableResultsAndStatus) {
  // Or-ing neg into ONE gives -1.0 without going through floating-point arithmetic.
  const uint64_t snan = 0x7FF0000000000001, neg = 0x8000000000000000;
  // An interpolated row starts from its table entry and subtracts a slope. For fres, 1.0 gives the
  // 23-bit fraction 0x7FF800; one step of 2^37 in the operand's fraction lowers it by 0x1F1 to
  // 0x7FF60F, which is 0x3FEFFEC1E0000000. Exponents outside the tabled range give the largest
  // single or a zero, with the operand's sign.
  const EstimateCase cases[] = {
      // reciprocal square root
      {"frsqrte 1.0", ppc_frsqrte, ONE, FR | FI, true, 0x3FEFFE8000000000, FR | FI | FPRF_PNORM},
      {"frsqrte 2.0", ppc_frsqrte, TWO, 0, true, 0x3FE69FA000000000, FPRF_PNORM},
      {"frsqrte 0.25", ppc_frsqrte, 0x3FD0000000000000, 0, true, 0x3FFFFE8000000000, FPRF_PNORM},
      {"frsqrte 1.5 (row 24)", ppc_frsqrte, 0x3FF8000000000000, 0, true, 0x3FEA204000000000, FPRF_PNORM},
      {"frsqrte interpolated", ppc_frsqrte, 0x3FF0FFE000000000, 0, true, 0x3FEF0A1E90000000, FPRF_PNORM},
      {"frsqrte smallest denormal", ppc_frsqrte, 0x0000000000000001, 0, true, 0x617FFE8000000000, FPRF_PNORM},
      {"frsqrte -1.0", ppc_frsqrte, ONE | neg, 0, true, DNAN, VXSQRT | VX | FX | FPRF_QNAN},
      {"frsqrte -1.0 under VE", ppc_frsqrte, ONE | neg, VE | FR, false, 0, VE | VXSQRT | VX | FX | FEX},
      {"frsqrte -inf", ppc_frsqrte, NINF_D, 0, true, DNAN, VXSQRT | VX | FX | FPRF_QNAN},
      {"frsqrte -0.0", ppc_frsqrte, NZERO_D, FR | FI, true, NINF_D, ZX | FX | FPRF_NINF},
      {"frsqrte +0.0 under ZE", ppc_frsqrte, PZERO_D, ZE, false, 0, ZE | ZX | FX | FEX},
      {"frsqrte +inf", ppc_frsqrte, PINF_D, FR | FI, true, PZERO_D, FPRF_PZERO},
      {"frsqrte quiet NaN", ppc_frsqrte, 0xFFF8000000000123, FI, true, 0xFFF8000000000123, FPRF_QNAN},
      {"frsqrte signalling NaN", ppc_frsqrte, snan, 0, true, 0x7FF8000000000001, VXSNAN | VX | FX | FPRF_QNAN},
      {"frsqrte signalling NaN under VE", ppc_frsqrte, snan, VE, false, 0, VE | VXSNAN | VX | FX | FEX},
      // reciprocal
      {"fres 1.0", ppc_fres, ONE, FR | FI, true, 0x3FEFFF0000000000, FR | FI | FPRF_PNORM},
      {"fres 3.0", ppc_fres, 0x4008000000000000, 0, true, 0x3FD5550000000000, FPRF_PNORM},
      {"fres -1.0", ppc_fres, ONE | neg, 0, true, 0xBFEFFF0000000000, FPRF_NNORM},
      {"fres interpolated", ppc_fres, 0x3FF0002000000000, 0, true, 0x3FEFFEC1E0000000, FPRF_PNORM},
      {"fres 1e-39: the largest single", ppc_fres, 0x37D5C72FB1552D83, 0, true, 0x47EFFFFFE0000000, FPRF_PNORM},
      {"fres of a double denormal", ppc_fres, 0x8000000000000001, 0, true, 0xC7EFFFFFE0000000, FPRF_NNORM},
      {"fres 2^-128 (lowest tabled exponent)", ppc_fres, 0x37F0000000000000, 0, true, 0x47EFFF0000000000,
       FPRF_PNORM},
      {"fres 2^125 (highest tabled exponent)", ppc_fres, 0x47C0000000000000, 0, true, 0x381FFF0000000000,
       FPRF_PNORM},
      {"fres 1e38: +0", ppc_fres, 0x47D2CED32A16A1B1, 0, true, PZERO_D, FPRF_PZERO},
      {"fres -inf", ppc_fres, NINF_D, FR | FI, true, NZERO_D, FPRF_NZERO},
      {"fres -0.0", ppc_fres, NZERO_D, 0, true, NINF_D, ZX | FX | FPRF_NINF},
      {"fres +0.0 under ZE", ppc_fres, PZERO_D, ZE | FR, false, 0, ZE | ZX | FX | FEX},
      {"fres quiet NaN", ppc_fres, 0x7FF8000000000ABC, FR, true, 0x7FF8000000000ABC, FPRF_QNAN},
      {"fres signalling NaN", ppc_fres, 0xFFF0000000000001, 0, true, 0xFFF8000000000001,
       VXSNAN | VX | FX | FPRF_QNAN},
      {"fres signalling NaN under VE", ppc_fres, snan, VE, false, 0, VE | VXSNAN | VX | FX | FEX},
  };
  for (const EstimateCase& c : cases) {
    Context ctx;
    ctx.fpscr = c.fpscr_in;
    double out = d(kSentinel);
    EXPECT_EQ(c.routine(&ctx, d(c.x), &out), c.written) << c.what;
    // Comparing through b keeps a NaN result testable, since comparing two NaN doubles would
    // always fail.
    EXPECT_EQ(hex(b(out)), hex(c.written ? c.result : kSentinel)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

// Every row of the table against its mantissa range: the estimates never
// leave their binade.
TEST(Estimates, EveryRowStaysInItsBinade) {
  for (uint64_t row = 0; row < 32; ++row) {
    // The first, a middle and the last interpolation step of the row; the last is where the
    // subtraction is largest and could fall out of the binade.
    for (uint64_t step : {0ull, 0x3FFull, 0x7FFull}) {
      Context ctx;
      double out;
      // The low four bits of the row are the top four fraction bits, and the eleven-bit step
      // follows from bit 37 up. Row 24 with step 0 is 1.5: the odd exponent supplies 16 and the
      // fraction 8.
      const uint64_t fraction = (row & 15) << 48 | step << 37;
      const uint64_t exponent = (row & 16) ? 1023 : 1024;  // odd or even
      // An ASSERT, because out has no value if the routine declines to write it.
      ASSERT_TRUE(ppc_frsqrte(&ctx, d(exponent << 52 | fraction), &out));
      // Integer division gives 1022 for both exponents, 2045 / 2 and 2044 / 2, so operands from 1
      // up to 4 give estimates from one half up to 1.
      EXPECT_EQ(b(out) >> 52, (3068 - exponent) / 2) << "row " << row;
      // The top 26 bits of the fraction. The upper bound is the result for 1.0, row 16 at step 0,
      // and the lower bound shows that the fraction never reaches zero.
      const uint64_t m = (b(out) & 0xFFFFFFFFFFFFF) >> 26;
      EXPECT_GE(m, 0x20Bu);
      EXPECT_LE(m, 0x3FFA000u);
    }
  }
  for (uint64_t row = 0; row < 32; ++row) {
    for (uint64_t step : {0ull, 0x1FFull, 0x3FFull}) {
      Context ctx;
      double out;
      // Here the row takes five fraction bits and the step ten, with the exponent fixed at that of
      // 1.0. Operands from 1 up to 2 have their reciprocals just below 1 down to one half, hence
      // exponent 1022.
      ASSERT_TRUE(ppc_fres(&ctx, d(1023ull << 52 | row << 47 | step << 37), &out));
      EXPECT_EQ(b(out) >> 52, 1022u) << "row " << row;
      // A reciprocal estimate has only the 23 fraction bits of a single. Row 0 at step 0 gives the
      // upper bound, 0x7FF800.
      const uint64_t m = (b(out) & 0xFFFFFFFFFFFFF) >> 29;
      EXPECT_GE(m, 0x83u);
      EXPECT_LE(m, 0x7FF800u);
      EXPECT_EQ(b(out) & 0x1FFFFFFF, 0u);  // exactly a single
    }
  }
}

}  // namespace
