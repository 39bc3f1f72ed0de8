// Exception entry, rfi, the hand-over of instructions to the runner and the
// memory fence, in their plain form.
#include <atomic>

#include "runtime/runtime.h"

namespace {

constexpr uint32_t kSavedMsrBits = 0x87C0FFFF;
// Drops kMsrPR, so a handler can execute rfi, and keeps kMsrIP and kMsrILE for the next entry.
constexpr uint32_t kMsrKeptOnEntry = 0xFFFB10C8;
// 0x40000 is in neither this mask nor kSavedMsrBits, so rfi always clears it.
constexpr uint32_t kMsrKeptOnRfi = 0x783B0000;
constexpr uint32_t kMsrLE = 0x1, kMsrIP = 0x40, kMsrPR = 0x4000, kMsrILE = 0x10000;
constexpr uint32_t kReasonIllegal = 0x80000, kReasonPrivileged = 0x40000;

void enter_exception(PpcContext* ctx, uint32_t srr0, uint32_t reason, uint32_t pending,
                     uint32_t vector) {
  ctx->srr0 = srr0;
  // Must precede the msr update, since it saves the interrupted state. The mask leaves the reason
  // bits free: 0x80000 and 0x40000 cannot mix with saved msr bits.
  ctx->srr1 = (ctx->msr & kSavedMsrBits) | reason;
  ctx->exception_pending |= pending;
  uint32_t msr = ctx->msr & kMsrKeptOnEntry;
  if (msr & kMsrILE) msr |= kMsrLE;
  ctx->msr = msr;
  ctx->pc = vector + ((msr & kMsrIP) ? 0xFFF00000 : 0);
}

}  // namespace

extern "C" {

void ppc_raise_program(PpcContext* ctx, uint32_t reason, uint32_t pc) {
  ctx->program_reasons |= reason;
  enter_exception(ctx, pc, reason, PENDING_PROGRAM, 0x700);
}

int ppc_raise_fp_unavailable(PpcContext* ctx, uint32_t pc) {
  enter_exception(ctx, pc, 0, PENDING_FP_UNAVAILABLE, 0x800);
  return 0;
}

// In user state srr0 and srr1 are overwritten by the new exception, not consumed; pc serves only
// that case.
void ppc_rfi(PpcContext* ctx, uint32_t pc) {
  if (ctx->msr & kMsrPR) {
    ppc_raise_program(ctx, kReasonPrivileged, pc);
    return;
  }
  ctx->msr = (ctx->msr & kMsrKeptOnRfi) | (ctx->srr1 & kSavedMsrBits);
  ctx->pc = ctx->srr0 & ~3u;
}

int ppc_system_instruction(PpcContext* ctx, uint32_t insn_word, uint32_t pc) {
  // An installed handler decides everything, including the return value.
  if (ctx->sys_insn_handler) return ctx->sys_insn_handler(ctx, insn_word, pc);
  ppc_raise_program(ctx, kReasonIllegal, pc);
  return 0;
}

void ppc_sync() { std::atomic_thread_fence(std::memory_order_seq_cst); }

}  // extern "C"
