// Scalar add, subtract, multiply and divide in single and double precision,
// and round to single. Results are computed in host double precision with
// round-to-nearest; the FPSCR status follows the guest CPU. None of these
// enters a guest exception: an enabled invalid operation or zero divide only
// leaves the target and FPRF as they were.
#include "runtime/fp_common.h"
#include "runtime/runtime.h"

using namespace fp;

namespace {

enum class Op { Add, Sub, Mul, Div };

template <Op op>
double compute(double a, double b) {
  switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
  }
  return 0;
}

// The cause of a NaN the operation made itself from non-NaN operands.
template <Op op>
uint32_t generated_nan_cause(double b) {
  switch (op) {
    case Op::Mul: return fpscr::VXIMZ;  // infinity times zero
    case Op::Div: return is_zero(b) ? fpscr::VXZDZ : fpscr::VXIDI;
    default: return fpscr::VXISI;       // infinities of opposite sign added
  }
}

// Writes a completed result: a single goes to both slots (under the NI
// flush), a double to ps0 only; FPRF describes what was stored.
void write_result(PpcContext* ctx, uint8_t frD, double r, bool single) {
  if (single) {
    const uint32_t s = single_result_bits(r, ctx->fpscr);
    ctx->ps0[frD] = ctx->ps1[frD] = widen_single(s);
    set_fprf(ctx->fpscr, fprf_of_single(s));
  } else {
    ctx->ps0[frD] = r;
    set_fprf(ctx->fpscr, fprf_of_double(r));
  }
}

// b is frB, or frC for the multiplies. One instance per routine, so each
// carries only its own operation's steps.
template <Op op, bool single>
void arithmetic(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) {
  uint32_t& f = ctx->fpscr;
  const double a = ctx->ps0[frA];
  double b = ctx->ps0[frB];
  if constexpr (op == Op::Mul && single) b = round_multiplier(b);

  double r = compute<op>(a, b);
  if (op == Op::Div && is_inf(r) && is_zero(b)) {
    raise(f, fpscr::ZX);
    if (f & fpscr::ZE) return;
  }
  if (is_nan(r)) {
    const NanResult nan = nan_result(f, {a, b}, generated_nan_cause<op>(b));
    if (nan.invalid && (f & fpscr::VE)) return;
    r = nan.value;
  } else if ((op == Op::Add || op == Op::Sub) && (is_inf(a) || is_inf(b))) {
    clear_fr_fi(f);
  }
  write_result(ctx, frD, r, single);
  if (op == Op::Mul) clear_fr_fi(f);
}

}  // namespace

void ppc_fadds(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Add, true>(ctx, frD, frA, frB); }
void ppc_fsubs(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Sub, true>(ctx, frD, frA, frB); }
void ppc_fmuls(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC) { arithmetic<Op::Mul, true>(ctx, frD, frA, frC); }
void ppc_fdivs(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Div, true>(ctx, frD, frA, frB); }
void ppc_fadd(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Add, false>(ctx, frD, frA, frB); }
void ppc_fsub(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Sub, false>(ctx, frD, frA, frB); }
void ppc_fmul(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC) { arithmetic<Op::Mul, false>(ctx, frD, frA, frC); }
void ppc_fdiv(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) { arithmetic<Op::Div, false>(ctx, frD, frA, frB); }

void ppc_frsp(PpcContext* ctx, uint8_t frD, uint8_t frB) {
  uint32_t& f = ctx->fpscr;
  const double x = ctx->ps0[frB];
  const uint32_t s = single_result_bits(x, f);
  const double y = widen_single(s);

  if (is_nan(x)) {
    if (is_snan(x)) {
      raise(f, fpscr::VXSNAN);
      if (f & fpscr::VE) {
        clear_fr_fi(f);
        return;
      }
    }
    clear_fr_fi(f);
  } else {
    clear_fr_fi(f);
    if (y != x) {
      raise(f, fpscr::XX);
      f |= fpscr::FI;
    }
    if (magnitude(bits_of(y)) > magnitude(bits_of(x))) f |= fpscr::FR;
  }
  ctx->ps0[frD] = ctx->ps1[frD] = y;
  set_fprf(f, fprf_of_single(s));
}
