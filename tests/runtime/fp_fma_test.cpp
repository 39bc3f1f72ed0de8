// The fused multiply-add family and the floating compares.
#include "runtime_test_support.h"

using namespace rt;

namespace {

// The flags select the form: subtract gives a * c - b, and negate flips the sign of the finished
// result unless it is a NaN. With both set, 1 * 1 - 3 = -2 is written as +2.
struct FmaCase {
  const char* what;
  bool single, subtract, negate;
  // The order is factor, factor, addend, the same as in the call to ppc_fmadd_core, so b comes
  // last.
  uint64_t a, c, b;
  uint32_t fpscr_in;
  // False when an enabled invalid operation suppresses the write. The result column of such a row
  // is only a filler 0 and is not compared.
  bool written;
  uint64_t result;
  uint32_t fpscr_out;
};

// Far below 2^-52, the spacing of doubles just above 1, so adding it to a value near 1 is lost in
// a double result. It serves to move the exact value off a tie without moving the double.
constexpr uint64_t P2_80 = 0x3AF0000000000000;           // 2^-80
// Half-way between 1 and 1 + 2^-23. The tie alone goes to the even 1, but with 2^-80 added the
// exact value is past it and must give 1 + 2^-23. Rounding to double first and then to single
// would lose the 2^-80 and return 1.
constexpr uint64_t ONE_P24 = 0x3FF0000010000000;         // 1 + 2^-24: a single tie
// The mirror case, half-way between 1 + 2^-23 and 1 + 2^-22. The tie alone goes up to the even 1 +
// 2^-22; with 2^-80 taken away the result must stay at 1 + 2^-23.
constexpr uint64_t ONE_3P24 = 0x3FF0000030000000;        // 1 + 3*2^-24: a single tie
constexpr uint64_t ONE_P23 = 0x3FF0000020000000, ONE_P22 = 0x3FF0000040000000;
constexpr uint64_t ONE_P25 = 0x3FF0000008000000;
// The sign bit alone, combined by OR with a positive constant to get its negative.
constexpr uint64_t NEG = 0x8000000000000000;
constexpr uint64_t HALF = 0x3FE0000000000000, THREE = 0x4008000000000000;

// Only the single form with neither subtract nor negate derives FI from rounding and clears FR;
// with finite operands the other forms leave both bits as they came. XX is not expected anywhere,
// even on rounded results. In the row for one rounding, (1 + 2^-27) * (1 - 2^-27) - 1 is exactly
// -2^-54; a product rounded separately would become 1 and the sum 0. A NaN result keeps the sign
// of its operand in the subtracting and negating forms, and frA is chosen before frB, and frB
// before frC.
const FmaCase kCases[] = {
    // plain results; FR and FI by form
    {"fmadd 1*2+3", false, false, false, ONE, TWO, THREE, FR | FI, true, 0x4014000000000000, FR | FI | FPRF_PNORM},
    {"fnmadd giving +2 writes -2", false, false, true, ONE, ONE, ONE, 0, true, 0xC000000000000000, FPRF_NNORM},
    {"fmsub 1*1-0.5", false, true, false, ONE, ONE, HALF, 0, true, HALF, FPRF_PNORM},
    {"fnmsub 1*1-3 writes +2", false, true, true, ONE, ONE, THREE, 0, true, TWO, FPRF_PNORM},
    {"fnmadd zero result flips its sign", false, false, true, ONE, ONE, ONE | NEG, 0, true, NZERO_D, FPRF_NZERO},
    {"fmadd exact cancellation is +0", false, false, false, ONE | NEG, ONE, ONE, 0, true, PZERO_D, FPRF_PZERO},
    {"fmadd one rounding of the product-sum", false, false, false, 0x3FF0000002000000, 0x3FEFFFFFFC000000,
     ONE | NEG, 0, true, 0xBC90000000000000, FPRF_NNORM},
    {"fmadds clears FR, sets FI when rounded", true, false, false, ONE, ONE, 0x3E10000000000000, FR, true,
     ONE, FI | FPRF_PNORM},
    {"fmadds exact clears FI", true, false, false, ONE, TWO, THREE, FR | FI, true, 0x4014000000000000, FPRF_PNORM},
    {"fmsubs leaves FR FI", true, true, false, ONE, ONE, HALF, FR | FI, true, HALF, FR | FI | FPRF_PNORM},
    {"fnmadds leaves FR FI", true, false, true, ONE, ONE, 0x3E10000000000000, FR, true, ONE | NEG,
     FR | FPRF_NNORM},
    {"fmadds rounds frC to 25 bits", true, false, false, ONE_P23, ONE_P25, PZERO_D, 0, true, ONE_P22,
     FI | FPRF_PNORM},
    {"fmadd uses frC as it is", false, false, false, ONE_P23, ONE_P25, PZERO_D, 0, true, 0x3FF0000028000010,
     FPRF_PNORM},
    // double rounding: the double lands on a single tie, the exact value does not
    {"fmadds just beyond a tie rounds away", true, false, false, ONE_P24, ONE, P2_80, 0, true, ONE_P23,
     FI | FPRF_PNORM},
    {"fmadds just beyond a negative tie", true, false, false, ONE_P24 | NEG, ONE, P2_80 | NEG, 0, true,
     ONE_P23 | NEG, FI | FPRF_NNORM},
    {"fmadds just short of a tie rounds toward zero", true, false, false, ONE_3P24, ONE, P2_80 | NEG, 0,
     true, ONE_P23, FI | FPRF_PNORM},
    {"fmsubs just short of a tie", true, true, false, ONE_3P24, ONE, P2_80, 0, true, ONE_P23, FPRF_PNORM},
    {"fmadds exact tie to even", true, false, false, ONE_3P24, ONE, PZERO_D, 0, true, ONE_P22, FI | FPRF_PNORM},
    {"fmadds tiny result flushed under NI", true, false, false, 0x3B90000000000000, 0x3C00000000000000,
     PZERO_D, NI, true, PZERO_D, NI | FI | FPRF_PZERO},
    {"fmadds tiny result as a single denormal", true, false, false, 0x3B90000000000000, 0x3C00000000000000,
     PZERO_D, 0, true, 0x37A0000000000000, FPRF_PDEN},
    // NaNs and infinities
    {"fmsub with qNaN frB returns frB with its sign", false, true, false, ONE, ONE, 0xFFF8000000000001, 0,
     true, 0xFFF8000000000001, FPRF_QNAN},
    {"fmsubs with qNaN frB", true, true, false, ONE, ONE, 0x7FF8000020000000, 0, true, 0x7FF8000020000000,
     FPRF_QNAN},
    {"fnmadds NaN keeps its sign", true, false, true, 0x7FF8000000000000, ONE, ONE, 0, true,
     0x7FF8000000000000, FPRF_QNAN},
    {"fnmadd NaN keeps its sign", false, false, true, ONE, 0xFFF8000000000123, ONE, 0, true,
     0xFFF8000000000123, FPRF_QNAN},
    {"fmadds NaN result sets FI", true, false, false, 0x7FF8000000000000, ONE, ONE, FR, true,
     0x7FF8000000000000, FI | FPRF_QNAN},
    {"priority frA before frB before frC", false, false, false, 0x7FF8000000000AAA, 0x7FF8000000000CCC,
     0x7FF8000000000BBB, 0, true, 0x7FF8000000000AAA, FPRF_QNAN},
    {"priority frB before frC", false, false, false, ONE, 0x7FF8000000000CCC, 0x7FF4000000000BBB, 0, true,
     0x7FFC000000000BBB, VXSNAN | VX | FX | FPRF_QNAN},
    {"sNaN frC quieted, raised once", false, false, false, 0x7FF4000000000000, 0x7FF0000000000001, ONE, 0,
     true, 0x7FFC000000000000, VXSNAN | VX | FX | FPRF_QNAN},
    {"fmadds sNaN frC rounded to infinity", true, false, false, ONE, 0x7FF0000000000001, ONE, 0, true, PINF_D,
     FPRF_PINF},
    {"inf * 0 + 1 raises VXIMZ", false, false, false, PINF_D, PZERO_D, ONE, FR | FI, true, DNAN,
     VXIMZ | VX | FX | FPRF_QNAN},
    {"inf * 0 + 1 under VE", false, false, false, PINF_D, PZERO_D, ONE, VE, false, 0,
     VE | VXIMZ | VX | FX | FEX},
    {"1 * inf + -inf raises VXISI", false, false, false, ONE, PINF_D, NINF_D, 0, true, DNAN,
     VXISI | VX | FX | FPRF_QNAN},
    {"fmsubs 1 * inf - inf raises VXISI", true, true, false, ONE, PINF_D, PINF_D, FR | FI, true, DNAN,
     VXISI | VX | FX | FPRF_QNAN},
    {"1 * inf - inf under VE", false, true, false, ONE, PINF_D, PINF_D, VE, false, 0,
     VE | VXISI | VX | FX | FEX},
    {"infinite operand clears FR FI", false, false, false, ONE, ONE, NINF_D, FR | FI, true, NINF_D, FPRF_NINF},
    {"fmadds overflow to infinity", true, false, false, 0x47E0000000000000, TWO, PZERO_D, 0, true, PINF_D,
     FI | FPRF_PINF},
};

TEST(FusedMultiplyAdd, ResultsAndStatus) {
  for (const FmaCase& c : kCases) {
    Context ctx;
    ctx.fpscr = c.fpscr_in;
    // A suppressed operation must leave the caller's variable alone, so it starts with the
    // sentinel and is checked against it when written is false.
    double out = d(kSentinel);
    // The core is called directly with values, without going through the register file; its return
    // value tells the caller whether there is a result to store.
    const bool written = ppc_fmadd_core(&ctx, d(c.a), d(c.c), d(c.b), c.single, c.subtract, c.negate, &out);
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(hex(b(out)), hex(c.written ? c.result : kSentinel)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

// fpscr_out leaves out the comparison code, which the test merges in from the code column, so a
// row lists only the exception, enable and other bits that should remain.
struct CompareCase {
  const char* what;
  bool ordered;
  uint64_t a, b;
  uint32_t fpscr_in, fpscr_out;
  uint32_t code;  // LT 8, GT 4, EQ 2, UN 1
};

TEST(FloatingCompare, FpccCrFieldAndStatus) {
  const uint64_t qnan = 0x7FF8000000000000, snan = 0x7FF0000000000001;
  // A quiet NaN raises VXVC in the ordered compare only. A signalling NaN raises VXSNAN in both,
  // and the ordered compare adds VXVC unless VE is set. VE does not suppress the outcome: the
  // unordered code 1 is still expected in both registers. The last row enters with all four code
  // bits set, to show that they are replaced and not merged, while the bit above them stays.
  const CompareCase cases[] = {
      {"less", false, ONE, TWO, 0, 0, 8},
      {"greater", true, THREE, TWO, 0, 0, 4},
      {"-0 equals +0", false, NZERO_D, PZERO_D, 0, 0, 2},
      {"-inf less than the lowest double", true, NINF_D, 0xFFEFFFFFFFFFFFFF, 0, 0, 8},
      {"fcmpu quiet NaN raises nothing", false, qnan, ONE, 0, 0, 1},
      {"fcmpo quiet NaN raises VXVC", true, ONE, qnan, 0, VXVC | VX | FX, 1},
      {"fcmpo quiet NaN under VE", true, qnan, qnan, VE, VE | VXVC | VX | FX | FEX, 1},
      {"fcmpu sNaN raises VXSNAN", false, ONE, snan, 0, VXSNAN | VX | FX, 1},
      {"fcmpo sNaN raises VXSNAN and VXVC", true, snan, ONE, 0, VXSNAN | VXVC | VX | FX, 1},
      {"fcmpo sNaN under VE raises VXSNAN only", true, snan, qnan, VE, VE | VXSNAN | VX | FX | FEX, 1},
      {"C bit and other bits kept", false, ONE, ONE, 0x10000 | FR | XX | 0xF000, 0x10000 | FR | XX, 2},
  };
  for (const CompareCase& c : cases) {
    for (uint8_t crf = 0; crf < 8; ++crf) {
      Context ctx;
      ctx.fpscr = c.fpscr_in;
      // Every field starts as A or 5, neither of which is a valid outcome code, so a field that
      // was not written, or a neighbour that was, shows up.
      ctx.cr = 0xA5A5A5A5;
      ppc_fcmp(&ctx, crf, d(c.a), d(c.b), c.ordered);
      EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out | c.code << 12)) << c.what;
      // Field 0 is the most significant nibble: crf 0 gives shift 28 and crf 7 gives shift 0.
      const unsigned shift = 28 - 4 * crf;
      // Only the selected field may change. For crf 0 and code 8 the expected value is 0x85A5A5A5.
      EXPECT_EQ(hex32(ctx.cr), hex32((0xA5A5A5A5 & ~(0xFu << shift)) | c.code << shift))
          << c.what << " crf " << int(crf);
    }
  }
}

}  // namespace
