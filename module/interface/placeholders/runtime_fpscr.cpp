// The FPSCR summary entry of the descriptor, without recomputation: FPSCR as
// it stands.
#include "runtime/runtime.h"

extern "C" uint32_t ppc_update_fpscr_summary(PpcContext* ctx) { return ctx->fpscr; }
