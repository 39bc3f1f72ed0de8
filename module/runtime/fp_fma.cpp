// The fused multiply-add family (fmadd, fmsub, fnmadd, fnmsub and their
// single forms) with one rounding of the whole product-sum, and the floating
// compares.
#include "runtime/fp_common.h"
#include "runtime/runtime.h"

using namespace fp;

bool ppc_fmadd_core(PpcContext* ctx, double a, double c, double b, bool single, bool subtract,
                    bool negate, double* out) {
  uint32_t& f = ctx->fpscr;
  const double addend = subtract ? -b : b;
  double r = single ? fused_for_single(a, round_multiplier(c), addend)
                    : fused_multiply_add(a, c, addend);

  // NaN priority and infinity tests look at the operands as given, before
  // the negation of frB and the rounding of frC.
  if (is_nan(r)) {
    const NanResult nan = nan_result(f, {a, b, c}, is_nan(a * c) ? fpscr::VXIMZ : fpscr::VXISI);
    if (nan.invalid && (f & fpscr::VE)) return false;
    r = nan.value;
  } else if (is_inf(a) || is_inf(b) || is_inf(c)) {
    clear_fr_fi(f);
  }

  if (!single) {
    if (negate && !is_nan(r)) r = -r;
    set_fprf(f, fprf_of_double(r));
    *out = r;
    return true;
  }
  uint32_t s = single_result_bits(r, f);
  if (negate) {
    s = negate_unless_nan(s);
  } else if (!subtract) {
    // fmadds reports whether the single differs from the double it came
    // from (a NaN never compares equal).
    f &= ~fpscr::FR;
    if (widen_single(s) != r) {
      f |= fpscr::FI;
    } else {
      f &= ~fpscr::FI;
    }
  }
  set_fprf(f, fprf_of_single(s));
  *out = widen_single(s);
  return true;
}

void ppc_fcmp(PpcContext* ctx, uint8_t crfD, double a, double b, bool ordered) {
  uint32_t& f = ctx->fpscr;
  uint32_t code;
  if (is_nan(a) || is_nan(b)) {
    code = 1;  // unordered
    if (is_snan(a) || is_snan(b)) {
      raise(f, fpscr::VXSNAN);
      if (ordered && !(f & fpscr::VE)) raise(f, fpscr::VXVC);
    } else if (ordered) {
      raise(f, fpscr::VXVC);
    }
  } else {
    code = a < b ? 8 : a > b ? 4 : 2;
  }
  f = (f & ~fpscr::FPCC) | code << 12;
  const unsigned shift = 28 - 4 * (crfD & 7);
  ctx->cr = (ctx->cr & ~(0xFu << shift)) | code << shift;
}
