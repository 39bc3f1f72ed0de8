// Paired-single arithmetic: both slots computed by one per-slot procedure,
// results rounded to single and written to both slots of frD. No enable bit
// suppresses the write, and FPRF describes slot 0.
#include "runtime/fp_common.h"
#include "runtime/runtime.h"

using namespace fp;

namespace {

enum class PsOp { Add, Sub, Mul, Div, Madd, Msub };

// A slot's double result r becomes its single: a NaN result is replaced by
// the operands' NaN (or the default NaN and `cause`), an infinite operand
// clears FR and FI, and the single is r rounded under the NI flush.
uint32_t finish_slot(uint32_t& f, double r, std::initializer_list<double> operands, uint32_t cause) {
  if (is_nan(r)) {
    r = nan_result(f, operands, cause).value;
  } else {
    for (double x : operands) {
      if (is_inf(x)) {
        clear_fr_fi(f);
        break;
      }
    }
  }
  return single_result_bits(r, f);
}

// One slot: the product takes frC rounded to 25 bits; a propagated NaN is
// that rounded C for the multiplies and C as read for the multiply-adds. A
// quotient by zero raises ZX, which no enable bit turns into a skipped write.
template <PsOp op>
uint32_t slot(uint32_t& f, double a, double b, double c) {
  switch (op) {
    case PsOp::Add: return finish_slot(f, a + b, {a, b}, fpscr::VXISI);
    case PsOp::Sub: return finish_slot(f, a - b, {a, b}, fpscr::VXISI);
    case PsOp::Mul: {
      const double cr = round_multiplier(c);
      return finish_slot(f, a * cr, {a, cr}, fpscr::VXIMZ);
    }
    case PsOp::Div: {
      const double r = a / b;
      if (is_inf(r) && is_zero(b)) raise(f, fpscr::ZX);
      return finish_slot(f, r, {a, b}, is_zero(b) ? fpscr::VXZDZ : fpscr::VXIDI);
    }
    case PsOp::Madd:
    case PsOp::Msub: {
      const double r = fused_for_single(a, round_multiplier(c), op == PsOp::Msub ? -b : b);
      const uint32_t cause = is_nan(r) && is_nan(a * c) ? fpscr::VXIMZ : fpscr::VXISI;
      return finish_slot(f, r, {a, b, c}, cause);
    }
  }
  return 0;
}

void write_pair(PpcContext* ctx, uint8_t frD, uint32_t s0, uint32_t s1) {
  ctx->ps0[frD] = widen_single(s0);
  ctx->ps1[frD] = widen_single(s1);
  set_fprf(ctx->fpscr, fprf_of_single(s0));
}

// Slot 0 then slot 1, then the write of both.
template <PsOp op>
void paired(PpcContext* ctx, uint8_t frD, double a0, double b0, double c0, double a1,
            double b1, double c1, bool negate = false) {
  uint32_t s0 = slot<op>(ctx->fpscr, a0, b0, c0);
  uint32_t s1 = slot<op>(ctx->fpscr, a1, b1, c1);
  if (negate) {
    s0 = negate_unless_nan(s0);
    s1 = negate_unless_nan(s1);
  }
  write_pair(ctx, frD, s0, s1);
}

}  // namespace

void ppc_ps_add(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) {
  paired<PsOp::Add>(ctx, frD, ctx->ps0[frA], ctx->ps0[frB], 0, ctx->ps1[frA], ctx->ps1[frB], 0);
}

void ppc_ps_sub(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) {
  paired<PsOp::Sub>(ctx, frD, ctx->ps0[frA], ctx->ps0[frB], 0, ctx->ps1[frA], ctx->ps1[frB], 0);
}

void ppc_ps_mul(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC) {
  paired<PsOp::Mul>(ctx, frD, ctx->ps0[frA], 0, ctx->ps0[frC], ctx->ps1[frA], 0, ctx->ps1[frC]);
}

void ppc_ps_muls0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC) {
  paired<PsOp::Mul>(ctx, frD, ctx->ps0[frA], 0, ctx->ps0[frC], ctx->ps1[frA], 0, ctx->ps0[frC]);
}

void ppc_ps_madd_core(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB,
                      bool subtract, bool negate) {
  const double a0 = ctx->ps0[frA], b0 = ctx->ps0[frB], c0 = ctx->ps0[frC];
  const double a1 = ctx->ps1[frA], b1 = ctx->ps1[frB], c1 = ctx->ps1[frC];
  if (subtract) {
    paired<PsOp::Msub>(ctx, frD, a0, b0, c0, a1, b1, c1, negate);
  } else {
    paired<PsOp::Madd>(ctx, frD, a0, b0, c0, a1, b1, c1, negate);
  }
}

void ppc_ps_madds0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB) {
  paired<PsOp::Madd>(ctx, frD, ctx->ps0[frA], ctx->ps0[frB], ctx->ps0[frC], ctx->ps1[frA],
         ctx->ps1[frB], ctx->ps0[frC]);
}

void ppc_ps_madds1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB) {
  paired<PsOp::Madd>(ctx, frD, ctx->ps0[frA], ctx->ps0[frB], ctx->ps1[frC], ctx->ps1[frA],
         ctx->ps1[frB], ctx->ps1[frC]);
}

// Slot 0 is A0 + B1; slot 1 is C1 rounded to single and raises nothing.
void ppc_ps_sum0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB) {
  const uint32_t s0 = slot<PsOp::Add>(ctx->fpscr, ctx->ps0[frA], ctx->ps1[frB], 0);
  const uint32_t s1 = single_result_bits(ctx->ps1[frC], ctx->fpscr);
  write_pair(ctx, frD, s0, s1);
}

void ppc_ps_muls1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC) {
  paired<PsOp::Mul>(ctx, frD, ctx->ps0[frA], 0, ctx->ps1[frC], ctx->ps1[frA], 0, ctx->ps1[frC]);
}

// Slot 0 is C0 rounded to single and raises nothing; slot 1 is A0 + B1.
void ppc_ps_sum1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB) {
  const uint32_t s0 = single_result_bits(ctx->ps0[frC], ctx->fpscr);
  const uint32_t s1 = slot<PsOp::Add>(ctx->fpscr, ctx->ps0[frA], ctx->ps1[frB], 0);
  write_pair(ctx, frD, s0, s1);
}

void ppc_ps_div(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) {
  paired<PsOp::Div>(ctx, frD, ctx->ps0[frA], ctx->ps0[frB], 0, ctx->ps1[frA], ctx->ps1[frB], 0);
}

namespace {

// The scalar estimate of each slot, rounded to the single the slot holds;
// its status is raised per slot and never suppresses the write.
void paired_estimate(PpcContext* ctx, uint8_t frD, uint8_t frB, Estimate kind) {
  double r0, r1;
  estimate(ctx->fpscr, ctx->ps0[frB], kind, r0);
  estimate(ctx->fpscr, ctx->ps1[frB], kind, r1);
  write_pair(ctx, frD, single_result_bits(r0, ctx->fpscr), single_result_bits(r1, ctx->fpscr));
}

}  // namespace

void ppc_ps_res(PpcContext* ctx, uint8_t frD, uint8_t frB) { paired_estimate(ctx, frD, frB, Estimate::Reciprocal); }
void ppc_ps_rsqrte(PpcContext* ctx, uint8_t frD, uint8_t frB) {
  paired_estimate(ctx, frD, frB, Estimate::ReciprocalSqrt);
}
