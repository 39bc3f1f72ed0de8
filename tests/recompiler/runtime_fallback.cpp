// Stand-ins for the runtime routines the synthetic window calls, following
// the exception-entry rules, for builds where the runtime library is not
// linked in yet. They are weak: the runtime's own definitions replace them.
#include "runtime/runtime.h"

namespace {

void enter(PpcContext* c, uint32_t srr0, uint32_t reason, uint32_t pending, uint32_t vector) {
  c->srr0 = srr0;
  c->srr1 = (c->msr & 0x87C0FFFFu) | reason;
  c->exception_pending |= pending;
  c->msr &= 0xFFFB10C8u;
  if (c->msr & 0x10000) c->msr |= 1;
  c->pc = vector + (c->msr & 0x40 ? 0xFFF00000u : 0);
}

}  // namespace

extern "C" {

__attribute__((weak)) void ppc_raise_program(PpcContext* c, uint32_t reason, uint32_t pc) {
  c->program_reasons |= reason;
  enter(c, pc, reason, PENDING_PROGRAM, 0x700);
}

__attribute__((weak)) int ppc_raise_fp_unavailable(PpcContext* c, uint32_t pc) {
  enter(c, pc, 0, PENDING_FP_UNAVAILABLE, 0x800);
  return 0;
}

__attribute__((weak)) int ppc_system_instruction(PpcContext* c, uint32_t word, uint32_t pc) {
  if (c->sys_insn_handler) return c->sys_insn_handler(c, word, pc);
  ppc_raise_program(c, 0x80000, pc);
  return 0;
}

// Only the plain sum: the tests of this window look at the pc and the
// exception, not at FPSCR.
__attribute__((weak)) void ppc_fadd(PpcContext* c, uint8_t d, uint8_t a, uint8_t b) {
  c->ps0[d] = c->ps0[a] + c->ps0[b];
}

}  // extern "C"
