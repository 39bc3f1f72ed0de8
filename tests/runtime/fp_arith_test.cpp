// Scalar add, subtract, multiply, divide and round to single: results and
// FPSCR status for tables of operand bit patterns.
#include "runtime_test_support.h"

using namespace rt;

namespace {

using Binary = void (*)(PpcContext*, uint8_t, uint8_t, uint8_t);

// One row loads a and b as raw bit patterns, so NaN payloads and the sign of zero reach the
// routine intact. fpscr_out is compared as the whole register, so a row must list the bits that
// should survive from fpscr_in as well as the new ones.
struct BinaryCase {
  const char* what;
  Binary routine;
  // For a row whose write is suppressed the flag makes no difference, because the result is then
  // kSentinel and both slots keep it.
  bool single;  // single results go to both slots, doubles leave ps1 alone
  uint64_t a, b;
  uint32_t fpscr_in;
  uint64_t result;  // kSentinel: the target is left unchanged
  uint32_t fpscr_out;
};

// 1 + 2^-24 + 2^-30 and neighbours, for rounding direction.
constexpr uint64_t ONE_P30 = 0x3FF0000004000000;        // 1 + 2^-30
// 2^-23 is one unit in the last place of a single at 1, so this and 1 are adjacent singles.
constexpr uint64_t ONE_P23 = 0x3FF0000020000000;        // 1 + 2^-23
constexpr uint64_t ONE_P22 = 0x3FF0000040000000;        // 1 + 2^-22
// Half a unit at 25 significant bits, so the frC rounding carries it up to 1 + 2^-24. Multiplied
// by ONE_P23 that gives 1 + 2^-23 + 2^-24 + 2^-47, just past a single tie, and the result is
// ONE_P22. With frC unrounded the product stays below the tie and would give ONE_P23.
constexpr uint64_t ONE_P25 = 0x3FF0000008000000;        // 1 + 2^-25
constexpr uint64_t QNAN_A = 0x7FFC000000000000;         // quiet, payload bit 50
// The only payload bit lies in the part that the frC rounding drops, which leaves the pattern of
// infinity.
constexpr uint64_t SNAN_B = 0x7FF0000000000001;         // signalling, low payload
constexpr uint64_t SNAN_NEG = 0xFFF4000000000000;       // signalling, payload bit 50
// The product 2^-133 lies below the smallest normal single, 2^-126, but above the smallest
// denormal, 2^-149, so it is exact as a denormal and becomes zero only under NI.
constexpr uint64_t P2_70 = 0x3B90000000000000, P2_63 = 0x3C00000000000000;  // 2^-70, 2^-63

// The status columns differ by family. Add, subtract and divide rows with finite operands keep the
// incoming FR and FI, while multiply rows clear them, as do infinite operands of an add and
// invalid operations. With VE or ZE set the target stays unchanged and no FPRF is expected, but
// the exception bits still rise. No row expects OX, UX or XX to be raised, even where the result
// overflows or is rounded. FX marks a bit going from clear to set: the row that enters with VXSNAN
// already set gains VX but no FX.
const BinaryCase kCases[] = {
    // add / subtract
    {"fadds inf + -inf", ppc_fadds, true, PINF_D, NINF_D, 0, DNAN, VXISI | VX | FX | FPRF_QNAN},
    {"fadds inf + -inf under VE", ppc_fadds, true, PINF_D, NINF_D, VE | FR | FI, kSentinel,
     VE | VXISI | VX | FX | FEX},
    {"fadds qNaN + sNaN returns frA", ppc_fadds, true, QNAN_A, SNAN_B, 0, QNAN_A, VXSNAN | VX | FX | FPRF_QNAN},
    {"fadds sNaN + 1 returns it quieted", ppc_fadds, true, SNAN_NEG, ONE, FR | FI, 0xFFFC000000000000,
     VXSNAN | VX | FX | FPRF_QNAN},
    {"fadds 1 + qNaN", ppc_fadds, true, ONE, 0xFFF8000000000000, 0, 0xFFF8000000000000, FPRF_QNAN},
    {"fadds sNaN + sNaN raises once", ppc_fadds, true, SNAN_B, SNAN_NEG, VXSNAN, 0x7FF8000000000000,
     VXSNAN | VX | FPRF_QNAN},
    {"fadds rounds, FR and FI kept", ppc_fadds, true, ONE, 0x3E10000000000000, FR | FI, ONE, FR | FI | FPRF_PNORM},
    {"fadds infinite operand clears FR FI", ppc_fadds, true, PINF_D, ONE, FR | FI, PINF_D, FPRF_PINF},
    {"fadds overflow to infinity, no OX", ppc_fadds, true, 0x47E8000000000000, 0x47E8000000000000, 0,
     PINF_D, FPRF_PINF},
    {"fadds 1 + 2", ppc_fadds, true, ONE, TWO, 0, 0x4008000000000000, FPRF_PNORM},
    {"fadd 1 + 2 keeps ps1", ppc_fadd, false, ONE, TWO, 0, 0x4008000000000000, FPRF_PNORM},
    {"fadd keeps double precision", ppc_fadd, false, ONE, 0x3E10000000000000, 0, 0x3FF0000000400000, FPRF_PNORM},
    {"fadd inf + -inf", ppc_fadd, false, NINF_D, PINF_D, 0, DNAN, VXISI | VX | FX | FPRF_QNAN},
    {"fsubs 1 - 1 is +0", ppc_fsubs, true, ONE, ONE, 0, PZERO_D, FPRF_PZERO},
    {"fsubs -0 - +0 is -0", ppc_fsubs, true, NZERO_D, PZERO_D, 0, NZERO_D, FPRF_NZERO},
    {"fsubs inf - inf", ppc_fsubs, true, PINF_D, PINF_D, 0, DNAN, VXISI | VX | FX | FPRF_QNAN},
    {"fsub 3 - 1", ppc_fsub, false, 0x4008000000000000, ONE, FI, TWO, FI | FPRF_PNORM},
    {"fsub double denormal result", ppc_fsub, false, 0x0010000000000001, 0x0010000000000000, 0,
     0x0000000000000001, FPRF_PDEN},
    // multiply: frC rounded to 25 bits by the single form only
    {"fmuls rounds frC 1+2^-25 to 1+2^-24", ppc_fmuls, true, ONE_P23, ONE_P25, 0, ONE_P22, FPRF_PNORM},
    {"fmul uses frC as it is", ppc_fmul, false, ONE_P23, ONE_P25, 0, 0x3FF0000028000010, FPRF_PNORM},
    {"fmuls clears FR FI on a completed write", ppc_fmuls, true, TWO, ONE, FR | FI | XX, TWO, XX | FPRF_PNORM},
    {"fmul clears FR FI", ppc_fmul, false, TWO, TWO, FR | FI, 0x4010000000000000, FPRF_PNORM},
    {"fmuls inf * 0", ppc_fmuls, true, PINF_D, PZERO_D, FR | FI, DNAN, VXIMZ | VX | FX | FPRF_QNAN},
    {"fmul 0 * -inf under VE", ppc_fmul, false, PZERO_D, NINF_D, VE, kSentinel, VE | VXIMZ | VX | FX | FEX},
    {"fmuls 1 * sNaN returns frC quieted", ppc_fmuls, true, ONE, 0x7FF4000000000000, 0, QNAN_A,
     VXSNAN | VX | FX | FPRF_QNAN},
    {"fmuls qNaN * sNaN returns frA", ppc_fmuls, true, 0xFFF8000000000000, 0x7FF4000000000000, 0,
     0xFFF8000000000000, VXSNAN | VX | FX | FPRF_QNAN},
    // The signalling test sees frC after its rounding, which can carry a
    // low-payload NaN into an infinity.
    {"fmuls frC sNaN rounded to infinity", ppc_fmuls, true, ONE, SNAN_B, 0, PINF_D, FPRF_PINF},
    {"fmul frC sNaN as it is", ppc_fmul, false, ONE, SNAN_B, 0, 0x7FF8000000000001, VXSNAN | VX | FX | FPRF_QNAN},
    {"fmuls single denormal product", ppc_fmuls, true, P2_70, P2_63, 0, 0x37A0000000000000, FPRF_PDEN},
    {"fmuls tiny product flushed under NI", ppc_fmuls, true, P2_70, P2_63, NI, PZERO_D, NI | FPRF_PZERO},
    {"fmuls negative tiny product flushed under NI", ppc_fmuls, true, P2_70 | 1ull << 63, P2_63, NI,
     NZERO_D, NI | FPRF_NZERO},
    {"fmuls overflow", ppc_fmuls, true, 0x47E0000000000000, 0x4010000000000000, 0, PINF_D, FPRF_PINF},
    // A denormal frC keeps 25 bits below its own leading bit: 2^30 + 2^5 units
    // round to 2^30 + 2^6, and 2^24 + 1 units (no bit to round at) stay.
    {"fmuls denormal frC rounded below its leading bit", ppc_fmuls, true, 0x7E70000020000000,
     0x0000000040000020, 0, 0x3D30000040000000, FPRF_PNORM},
    {"fmuls short denormal frC left alone", ppc_fmuls, true, 0x7E70000020000000, 0x0000000001000001, 0,
     0x3CD0000040000000, FPRF_PNORM},
    // divide
    {"fdivs 1 / -0", ppc_fdivs, true, ONE, NZERO_D, 0, NINF_D, ZX | FX | FPRF_NINF},
    {"fdivs 1 / -0 under ZE", ppc_fdivs, true, ONE, NZERO_D, ZE, kSentinel, ZE | ZX | FX | FEX},
    {"fdivs 0 / 0", ppc_fdivs, true, PZERO_D, NZERO_D, FR | FI, DNAN, VXZDZ | VX | FX | FPRF_QNAN},
    {"fdivs inf / inf", ppc_fdivs, true, PINF_D, NINF_D, 0, DNAN, VXIDI | VX | FX | FPRF_QNAN},
    {"fdiv inf / inf under VE", ppc_fdiv, false, PINF_D, PINF_D, VE, kSentinel, VE | VXIDI | VX | FX | FEX},
    {"fdiv 1 / 3 keeps FR FI", ppc_fdiv, false, ONE, 0x4008000000000000, FR | FI, 0x3FD5555555555555,
     FR | FI | FPRF_PNORM},
    {"fdivs 1 / 3", ppc_fdivs, true, ONE, 0x4008000000000000, 0, 0x3FD5555560000000, FPRF_PNORM},
    {"fdiv inf / 0 counts as a zero divide", ppc_fdiv, false, PINF_D, PZERO_D, 0, PINF_D, ZX | FX | FPRF_PINF},
    {"fdiv overflowing quotient is no zero divide", ppc_fdiv, false, 0x7FE0000000000000, 0x3FD0000000000000,
     FR, PINF_D, FR | FPRF_PINF},
    {"fdiv sNaN / 0", ppc_fdiv, false, PZERO_D, SNAN_B, 0, 0x7FF8000000000001, VXSNAN | VX | FX | FPRF_QNAN},
};

// Every row uses the same registers, target 1 and sources 2 and 3. For the multiply rows register
// 3 is frC, so column b holds the second factor. The checks do not stop the loop, so one run
// reports every failing row by its label.
TEST(ScalarArithmetic, ResultsAndStatus) {
  for (const BinaryCase& c : kCases) {
    Context ctx;
    // Both target slots start with the sentinel, so a write that should have been suppressed, or a
    // double form that touches ps1, shows up as a changed pattern.
    ctx.ps0[1] = ctx.ps1[1] = d(kSentinel);
    ctx.ps0[2] = d(c.a);
    ctx.ps0[3] = d(c.b);
    // A finite value that fits no row's expected result, so a scalar routine that read the second
    // slot of a source would fail instead of passing by luck.
    ctx.ps1[2] = ctx.ps1[3] = d(0x4000DEAD00000000);  // never an operand
    ctx.fpscr = c.fpscr_in;
    c.routine(&ctx, 1, 2, 3);
    // Bit patterns are compared, not doubles: as doubles -0 would equal +0, and a NaN would not
    // even equal itself.
    EXPECT_EQ(hex(b(ctx.ps0[1])), hex(c.result)) << c.what;
    const uint64_t slot1 = c.single ? c.result : kSentinel;
    EXPECT_EQ(hex(b(ctx.ps1[1])), hex(slot1)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

// Register 4 is target and both sources, so the routine has to finish reading its operands before
// it stores. 1.5 * 1.5 = 2.25 is exact in single and differs from the operand, which keeps
// rounding out of the check and makes a missing write visible.
TEST(ScalarArithmetic, TargetMayBeAnOperand) {
  Context ctx;
  ctx.ps0[4] = 1.5;
  ppc_fmuls(&ctx, 4, 4, 4);
  EXPECT_EQ(ctx.ps0[4], 2.25);
  EXPECT_EQ(ctx.ps1[4], 2.25);
}

// The conventions of BinaryCase hold here too: kSentinel means the target is not written, and
// fpscr_out is the whole register. There is no form flag, because the result is expected in both
// slots.
struct RoundCase {
  const char* what;
  uint64_t x;
  uint32_t fpscr_in;
  uint64_t result;
  uint32_t fpscr_out;
};

TEST(RoundToSingle, ResultsAndStatus) {
  // Unlike the arithmetic rows, these expect XX, FX and FI on an inexact result, and FR when the
  // magnitude grew, whatever the sign. 1 + 2^-24 lies half-way between 1 and 1 + 2^-23 and goes to
  // the even neighbour 1; 1 + 3*2^-24 goes up to 1 + 2^-22. 2^-150 is half the smallest denormal
  // and ties to zero. A flush under NI counts as inexact even for 2^-130, which a denormal single
  // could hold. XE sets FEX but does not stop the write, whereas VE does. Cutting the low 29 bits
  // off a quiet NaN raises nothing.
  const RoundCase cases[] = {
      {"exact clears FR FI, keeps XX", 0x3FF8000000000000, XX | FR | FI, 0x3FF8000000000000, XX | FPRF_PNORM},
      {"rounds down", ONE_P30, 0, ONE, XX | FX | FI | FPRF_PNORM},
      {"rounds up: FR", 0x3FF0000014000000, 0, ONE_P23, XX | FX | FI | FR | FPRF_PNORM},
      {"negative rounds up in magnitude", 0xBFF0000014000000, 0, ONE_P23 | 1ull << 63,
       XX | FX | FI | FR | FPRF_NNORM},
      {"tie to even, down", 0x3FF0000010000000, 0, ONE, XX | FX | FI | FPRF_PNORM},
      {"tie to even, up", 0x3FF0000030000000, 0, ONE_P22, XX | FX | FI | FR | FPRF_PNORM},
      {"inexact with XE: written, FEX", ONE_P30, XE, ONE, XE | XX | FX | FEX | FI | FPRF_PNORM},
      {"overflow to infinity", 0x7E37E43C8800759C, 0, PINF_D, XX | FX | FI | FR | FPRF_PINF},
      {"single denormal", 0x3800000000000000, 0, 0x3800000000000000, FPRF_PDEN},
      {"below the single range rounds to zero", 0x3690000000000000, 0, PZERO_D, XX | FX | FI | FPRF_PZERO},
      {"flush under NI", 0x37D0000000000000, NI, PZERO_D, NI | XX | FX | FI | FPRF_PZERO},
      {"negative flush under NI", 0xB7D0000000000000, NI, NZERO_D, NI | XX | FX | FI | FPRF_NZERO},
      {"infinity is exact", NINF_D, FR | FI, NINF_D, FPRF_NINF},
      {"sNaN quieted", 0x7FF4000000000000, FR | FI, 0x7FFC000000000000, VXSNAN | VX | FX | FPRF_QNAN},
      {"sNaN under VE: unchanged", 0x7FF4000000000000, VE | FR | FI, kSentinel, VE | VXSNAN | VX | FX | FEX},
      {"qNaN keeps sign and top fraction bits", 0xFFF8000FFFFFFFFF, FR, 0xFFF8000FE0000000, FPRF_QNAN},
  };
  for (const RoundCase& c : cases) {
    Context ctx;
    // Needed for the row with a signalling NaN under VE, where both slots must come through
    // unchanged.
    ctx.ps0[1] = ctx.ps1[1] = d(kSentinel);
    ctx.ps0[2] = d(c.x);
    ctx.fpscr = c.fpscr_in;
    ppc_frsp(&ctx, 1, 2);
    EXPECT_EQ(hex(b(ctx.ps0[1])), hex(c.result)) << c.what;
    EXPECT_EQ(hex(b(ctx.ps1[1])), hex(c.result)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

}  // namespace
