// FPSCR bookkeeping shared by every floating-point routine and by the inline
// floating-point code of translated functions.
#include "runtime/fp_common.h"
#include "runtime/runtime.h"

uint32_t ppc_fpscr_set_exception(PpcContext* ctx, uint32_t bits) {
  ctx->fpscr = fp::fpscr_raise(ctx->fpscr, bits);
  return ctx->fpscr;
}

// Also the runner's entry after it writes FPSCR itself, and translated code's
// after mtfsf: FX is left as it is.
uint32_t ppc_update_fpscr_summary(PpcContext* ctx) {
  ctx->fpscr = fp::fpscr_summarise(ctx->fpscr);
  return ctx->fpscr;
}
