// Exception entry and the system-level instructions translated code does not
// carry out inline.
#include <atomic>

#include "runtime/exception_entry.h"
#include "runtime/runtime.h"

using namespace guest_exception;

void ppc_raise_program(PpcContext* ctx, uint32_t reason, uint32_t pc) { raise_program(ctx, reason, pc); }

// SRR0 gets pc itself, not pc + 4 as for sc, so an rfi with SRR0 unchanged runs the same
// instruction again.
int ppc_raise_fp_unavailable(PpcContext* ctx, uint32_t pc) {
  enter(ctx, VECTOR_FP_UNAVAILABLE, pc, 0, PENDING_FP_UNAVAILABLE);
  return 0;
}

void ppc_rfi(PpcContext* ctx, uint32_t pc) { return_from_interrupt(ctx, pc); }

int ppc_system_instruction(PpcContext* ctx, uint32_t insn_word, uint32_t pc) {
  // An installed handler decides everything, its result included; the illegal-instruction
  // exception is raised only without one.
  if (ctx->sys_insn_handler) return ctx->sys_insn_handler(ctx, insn_word, pc);
  raise_program(ctx, REASON_ILLEGAL, pc);
  return 0;
}

uint32_t ppc_mfspr_timebase(PpcContext* ctx, uint32_t spr, uint32_t pc) {
  // Only the low 16 bits select the register: 0x1010C reads tbl, as 268 does.
  switch (spr & 0xFFFF) {
    case 268: return ctx->tbl;
    case 269: return ctx->tbu;
    default:
      raise_program(ctx, REASON_ILLEGAL, pc);
      return 0;
  }
}

void ppc_sync() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The set bits of to are alternatives, so 0 never traps and 0x1F always does. With a = -1 and b =
// 1, both 0x10 (signed less) and 0x01 (unsigned greater, 0xFFFFFFFF > 1) match.
bool ppc_trap_condition(uint32_t to, int32_t a, int32_t b) {
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  return ((to & 0x10) && a < b) || ((to & 0x08) && a > b) || ((to & 0x04) && a == b) ||
         ((to & 0x02) && ua < ub) || ((to & 0x01) && ua > ub);
}
