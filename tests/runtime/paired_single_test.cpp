// Paired-single arithmetic: both slots, the per-slot status and the write
// that no enable bit suppresses.
#include "runtime_test_support.h"

using namespace rt;

namespace {

// Registers: frD 1, frA 2, frB 3, frC 4.
using Call = void (*)(PpcContext*);

// Raw double bits of one paired register, slot0 for ps0 and slot1 for ps1. Bits instead of doubles
// let a row pin NaN payloads and the sign of a zero.
struct Pair {
  uint64_t slot0, slot1;
};

// One row of the table: a, b and c go into registers 2, 3 and 4, and an operand written as {} is
// +0 in both slots. The FPSCR is compared whole, so fpscr_out must repeat the input bits expected
// to survive, such as VE or NI.
struct PsCase {
  const char* what;
  Call call;
  Pair a, b, c;
  uint32_t fpscr_in;
  Pair result;
  uint32_t fpscr_out;
};

// These wrappers give routines with different operand lists one signature, so that the table can
// hold them as function pointers. Multiplications take register 4 (frC) where additions take
// register 3 (frB).
void add(PpcContext* x) { ppc_ps_add(x, 1, 2, 3); }
void sub(PpcContext* x) { ppc_ps_sub(x, 1, 2, 3); }
void mul(PpcContext* x) { ppc_ps_mul(x, 1, 2, 4); }
void muls0(PpcContext* x) { ppc_ps_muls0(x, 1, 2, 4); }
// The multiplier (4) comes before the addend (3). The first flag subtracts frB, the second negates
// the result: nmsub of 2, 3 and 1 gives -(2 * 3 - 1) = -5.
void madd(PpcContext* x) { ppc_ps_madd_core(x, 1, 2, 4, 3, false, false); }
void msub(PpcContext* x) { ppc_ps_madd_core(x, 1, 2, 4, 3, true, false); }
void nmadd(PpcContext* x) { ppc_ps_madd_core(x, 1, 2, 4, 3, false, true); }
void nmsub(PpcContext* x) { ppc_ps_madd_core(x, 1, 2, 4, 3, true, true); }
void madds0(PpcContext* x) { ppc_ps_madds0(x, 1, 2, 4, 3); }
void madds1(PpcContext* x) { ppc_ps_madds1(x, 1, 2, 4, 3); }
void sum0(PpcContext* x) { ppc_ps_sum0(x, 1, 2, 4, 3); }
void muls1(PpcContext* x) { ppc_ps_muls1(x, 1, 2, 4); }
void sum1(PpcContext* x) { ppc_ps_sum1(x, 1, 2, 4, 3); }
void div(PpcContext* x) { ppc_ps_div(x, 1, 2, 3); }
void res(PpcContext* x) { ppc_ps_res(x, 1, 3); }
void rsqrte(PpcContext* x) { ppc_ps_rsqrte(x, 1, 3); }

// The sign bit, ORed into a positive pattern to negate it: ONE | NEG is -1.
constexpr uint64_t NEG = 0x8000000000000000;
constexpr uint64_t THREE = 0x4008000000000000, FOUR = 0x4010000000000000, FIVE = 0x4014000000000000,
                   SEVEN = 0x401C000000000000, TEN = 0x4024000000000000, HUNDRED = 0x4059000000000000;
// 1 + 2^-24, 1 + 3 * 2^-24, 1 + 2^-23 and 1 + 2^-22. The last two are the singles that follow 1;
// the first two lie exactly halfway between neighbouring singles, where ties to even would pick 1
// and 1 + 2^-22.
constexpr uint64_t ONE_P24 = 0x3FF0000010000000, ONE_3P24 = 0x3FF0000030000000,
                   ONE_P23 = 0x3FF0000020000000, ONE_P22 = 0x3FF0000040000000;
// 2^-80 and 2^-30. Added to 1, the first is lost even in a double; the second fits a double but is
// under half a single step, so it shows whether the result was rounded to single.
constexpr uint64_t P2_80 = 0x3AF0000000000000, P2_30 = 0x3E10000000000000;
// A signalling NaN whose multiplier rounding carries into the single payload.
constexpr uint64_t SNAN_CARRY = 0x7FF400001FFFFFFF;

// FPRF follows slot 0, while exception bits gather from both slots. In the tie row the double sum
// of 1 + 2^-24 and 2^-80 is 1 + 2^-24, which would round to 1; the exact sum is just above the
// tie, so 1 + 2^-23 is due. In the muls0 row C0 is 1 + 0.375 * 2^-23 and is first rounded up to 1
// + 2^-24; the product with 1 + 2^-23 then passes a tie and gives 1 + 2^-22, where an unrounded C0
// would give 1 + 2^-23.
const PsCase kCases[] = {
    {"add: inf - inf in slot 0 only", add, {PINF_D, ONE}, {NINF_D, TWO}, {}, FR | FI, {DNAN, THREE},
     VXISI | VX | FX | FPRF_QNAN},
    {"add under VE still writes", add, {PINF_D, ONE}, {NINF_D, TWO}, {}, VE, {DNAN, THREE},
     VE | VXISI | VX | FX | FEX | FPRF_QNAN},
    {"add: signalling NaNs in both slots", add, {0x7FF4000000000000, ONE}, {ONE, 0xFFF4000000000000}, {}, 0,
     {0x7FFC000000000000, 0xFFFC000000000000}, VXSNAN | VX | FX | FPRF_QNAN},
    {"add never sets FI", add, {ONE, ONE}, {P2_30, PZERO_D}, {}, 0, {ONE, ONE}, FPRF_PNORM},
    {"sub rounds each slot, keeps FR FI", sub, {ONE, ONE}, {P2_30, ONE | NEG}, {}, FR | FI, {ONE, TWO},
     FR | FI | FPRF_PNORM},
    {"mul: inf * 0 in slot 1 only, FPRF from slot 0", mul, {ONE, PZERO_D}, {}, {TWO, PINF_D}, 0,
     {TWO, DNAN}, VXIMZ | VX | FX | FPRF_PNORM},
    {"mul: tiny product flushed under NI", mul, {0x39B0000000000000, ONE}, {}, {0x3D70000000000000, ONE}, NI,
     {PZERO_D, ONE}, NI | FPRF_PZERO},
    {"mul: tiny product as a single denormal", mul, {0x39B0000000000000, ONE}, {}, {0x3D70000000000000, ONE},
     0, {0x3730000000000000, ONE}, FPRF_PDEN},
    {"mul propagates frC as rounded", mul, {ONE, ONE}, {}, {SNAN_CARRY, ONE}, 0, {0x7FFC000020000000, ONE},
     VXSNAN | VX | FX | FPRF_QNAN},
    {"muls0: C0 rounded once, used by both slots", muls0, {ONE_P23, TWO}, {}, {0x3FF000000C000000, THREE},
     0, {ONE_P22, TWO}, FPRF_PNORM},
    {"madd", madd, {ONE, TWO}, {THREE, FOUR}, {TWO, THREE}, 0, {FIVE, TEN}, FPRF_PNORM},
    {"madd propagates frC as read", madd, {ONE, ONE}, {PZERO_D, PZERO_D}, {SNAN_CARRY, ONE}, 0,
     {0x7FFC000000000000, ONE}, VXSNAN | VX | FX | FPRF_QNAN},
    {"madd: VXIMZ in slot 0, VXISI in slot 1", madd, {PINF_D, ONE}, {ONE, NINF_D}, {PZERO_D, PINF_D}, 0,
     {DNAN, DNAN}, VXIMZ | VXISI | VX | FX | FPRF_QNAN},
    {"madd corrects a double landing on a single tie", madd, {ONE_P24, ONE_3P24}, {P2_80, P2_80 | NEG},
     {ONE, ONE}, 0, {ONE_P23, ONE_P23}, FPRF_PNORM},
    {"msub propagates frB with its own sign", msub, {ONE, ONE}, {0xFFF8000000000000, ONE}, {ONE, ONE}, 0,
     {0xFFF8000000000000, PZERO_D}, FPRF_QNAN},
    {"nmadd keeps a NaN's sign, flips a zero's", nmadd, {DNAN, ONE}, {ONE, ONE | NEG}, {ONE, ONE}, 0,
     {DNAN, NZERO_D}, FPRF_QNAN},
    {"nmsub", nmsub, {TWO, ONE}, {ONE, FOUR}, {THREE, ONE}, 0, {0xC014000000000000, THREE}, FPRF_NNORM},
    {"madds0: C0 for both slots", madds0, {ONE, TWO}, {ONE, ONE}, {THREE, HUNDRED}, 0, {FOUR, SEVEN}, FPRF_PNORM},
    {"madds1: C1 for both slots", madds1, {ONE, TWO}, {ONE, ONE}, {HUNDRED, THREE}, 0, {FOUR, SEVEN}, FPRF_PNORM},
    {"sum0: slot 1 is C1 even when slot 0 is invalid", sum0, {PINF_D, FIVE}, {SEVEN, NINF_D},
     {HUNDRED, 0x3FF8000000000000}, 0, {DNAN, 0x3FF8000000000000}, VXISI | VX | FX | FPRF_QNAN},
    {"sum0: A0 + B1, C1 flushed under NI", sum0, {ONE, PZERO_D}, {PZERO_D, TWO}, {PZERO_D, 0x37D0000000000000},
     NI, {THREE, PZERO_D}, NI | FPRF_PNORM},
    {"sum0: C1 rounded to single", sum0, {ONE, PZERO_D}, {PZERO_D, ONE}, {PZERO_D, 0x3FF0000014000000}, 0,
     {TWO, ONE_P23}, FPRF_PNORM},
    {"muls1: C1 rounded once, used by both slots", muls1, {ONE_P23, TWO}, {}, {THREE, 0x3FF000000C000000},
     0, {ONE_P22, TWO}, FPRF_PNORM},
    {"sum1: slot 0 is C0 rounded, slot 1 is A0 + B1", sum1, {ONE, FIVE}, {SEVEN, TWO},
     {0x3FF0000014000000, HUNDRED}, 0, {ONE_P23, THREE}, FPRF_PNORM},
    {"sum1: an invalid slot 1 leaves FPRF to slot 0", sum1, {PINF_D, FIVE}, {SEVEN, NINF_D}, {HUNDRED, ONE}, 0,
     {HUNDRED, DNAN}, VXISI | VX | FX | FPRF_PNORM},
    {"div: by zero and zero by zero, written even under ZE", div, {ONE, PZERO_D}, {PZERO_D, PZERO_D}, {}, ZE,
     {PINF_D, DNAN}, ZE | ZX | VXZDZ | VX | FX | FEX | FPRF_PINF},
    {"div: inf / inf, and a quotient rounded to single", div, {PINF_D, ONE}, {NINF_D, THREE}, {}, 0,
     {DNAN, 0x3FD5555560000000}, VXIDI | VX | FX | FPRF_QNAN},
    {"res: the table estimate of each slot", res, {}, {ONE, ONE | NEG}, {}, 0,
     {0x3FEFFF0000000000, 0xBFEFFF0000000000}, FPRF_PNORM},
    {"res: zero gives infinity, written under ZE", res, {}, {PZERO_D, THREE}, {}, ZE,
     {PINF_D, 0x3FD5550000000000}, ZE | ZX | FX | FEX | FPRF_PINF},
    {"rsqrte: estimates rounded to the single each slot holds", rsqrte, {}, {ONE, 0x4001002000000000}, {}, 0,
     {0x3FEFFE8000000000, 0x3FE5F2CC40000000}, FPRF_PNORM},
    {"rsqrte: negative operand is invalid, written under VE", rsqrte, {}, {ONE | NEG, FOUR}, {}, VE,
     {DNAN, 0x3FDFFE8000000000}, VE | VXSQRT | VX | FX | FEX | FPRF_QNAN},
};

// A new zeroed context for each row keeps sticky FPSCR bits and old results from reaching the next
// one.
TEST(PairedSingle, BothSlotsAndStatus) {
  for (const PsCase& c : kCases) {
    Context ctx;
    // The target starts with a value that no row expects, so a suppressed write fails the
    // comparison. The rows with VE or ZE set depend on this.
    ctx.ps0[1] = ctx.ps1[1] = d(kSentinel);
    ctx.ps0[2] = d(c.a.slot0), ctx.ps1[2] = d(c.a.slot1);
    ctx.ps0[3] = d(c.b.slot0), ctx.ps1[3] = d(c.b.slot1);
    ctx.ps0[4] = d(c.c.slot0), ctx.ps1[4] = d(c.c.slot1);
    ctx.fpscr = c.fpscr_in;
    c.call(&ctx);
    // Compared as hex text because == on doubles would reject equal NaNs and accept -0 for +0.
    EXPECT_EQ(hex(b(ctx.ps0[1])), hex(c.result.slot0)) << c.what;
    EXPECT_EQ(hex(b(ctx.ps1[1])), hex(c.result.slot1)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.fpscr_out)) << c.what;
  }
}

// Both slots are computed from the operands as they were: writing slot 0
// first must not feed the target back into slot 1.
TEST(PairedSingle, TargetMayBeAnOperand) {
  // The registers not set here stay zero, and so does the FPSCR, so no exception is enabled.
  Context ctx;
  ctx.ps0[2] = 1, ctx.ps1[2] = 2;  // A
  ctx.ps0[3] = 1, ctx.ps1[3] = 1;  // B
  ctx.ps0[4] = 3, ctx.ps1[4] = 0;  // C, also the target
  // Slot 0 is 1 * 3 + 1 = 4 and slot 1 is 2 * 3 + 1 = 7. If slot 1 read C0 after the write to slot
  // 0, it would give 2 * 4 + 1 = 9.
  ppc_ps_madds0(&ctx, 4, 2, 4, 3);
  EXPECT_EQ(ctx.ps0[4], 4.0);
  EXPECT_EQ(ctx.ps1[4], 7.0);

  ctx.ps0[5] = 1, ctx.ps1[5] = 2;
  // One register serves as target and as all three operands: 1 + 2 = 3 for slot 0, while slot 1
  // must still hold the old 2.
  ppc_ps_sum0(&ctx, 5, 5, 5, 5);  // slot 0 = A0 + B1, slot 1 = C1
  EXPECT_EQ(ctx.ps0[5], 3.0);
  EXPECT_EQ(ctx.ps1[5], 2.0);
}

}  // namespace
