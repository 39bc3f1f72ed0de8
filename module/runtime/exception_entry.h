// Entering a guest exception, and rfi: the state changes that the runtime
// routines and translated code (sc, inline rfi) share. Nothing unwinds and nothing is
// delivered here: the caller returns to the dispatcher and the runner
// services exception_pending.
#pragma once

#include <cstdint>

#include "runtime/ppc_context.h"

namespace guest_exception {

// MSR bits.
inline constexpr uint32_t MSR_LE = 0x00000001;
inline constexpr uint32_t MSR_IP = 0x00000040;
inline constexpr uint32_t MSR_FP = 0x00002000;
inline constexpr uint32_t MSR_PR = 0x00004000;
inline constexpr uint32_t MSR_ILE = 0x00010000;
// The MSR bits that SRR1 saves, and those an exception keeps in MSR.
inline constexpr uint32_t MSR_SAVED = 0x87C0FFFF;
inline constexpr uint32_t MSR_KEPT_ON_ENTRY = 0xFFFB10C8;
// The MSR bits rfi leaves alone (POW is cleared).
inline constexpr uint32_t MSR_KEPT_BY_RFI = 0x783B0000;

// Program-exception reasons, in SRR1 form.
inline constexpr uint32_t REASON_ILLEGAL = 0x80000;
inline constexpr uint32_t REASON_PRIVILEGED = 0x40000;

inline constexpr uint32_t VECTOR_PROGRAM = 0x700;
inline constexpr uint32_t VECTOR_FP_UNAVAILABLE = 0x800;
inline constexpr uint32_t VECTOR_SYSCALL = 0xC00;

// return_address goes to SRR0, reason is ORed into the saved MSR.
inline void enter(PpcContext* ctx, uint32_t vector, uint32_t return_address, uint32_t reason,
                  uint32_t pending_bit) {
  ctx->srr0 = return_address;
  ctx->srr1 = (ctx->msr & MSR_SAVED) | reason;
  ctx->exception_pending |= pending_bit;
  uint32_t msr = ctx->msr & MSR_KEPT_ON_ENTRY;
  if (msr & MSR_ILE) msr |= MSR_LE;
  ctx->msr = msr;
  ctx->pc = vector + ((msr & MSR_IP) ? 0xFFF00000u : 0u);
}

// A program exception at the faulting instruction; the reasons accumulate
// for the runner.
inline void raise_program(PpcContext* ctx, uint32_t reason, uint32_t pc) {
  ctx->program_reasons |= reason;
  enter(ctx, VECTOR_PROGRAM, pc, reason, PENDING_PROGRAM);
}

// sc at pc: returns past the instruction.
inline void enter_syscall(PpcContext* ctx, uint32_t pc) {
  enter(ctx, VECTOR_SYSCALL, pc + 4, 0, PENDING_SYSCALL);
}

// rfi at pc: privileged; otherwise the bits SRR1 saved come back, the other
// upper MSR bits stay (POW is cleared), and execution goes on at SRR0.
inline void return_from_interrupt(PpcContext* ctx, uint32_t pc) {
  if (ctx->msr & MSR_PR) {
    raise_program(ctx, REASON_PRIVILEGED, pc);
    return;
  }
  ctx->msr = (ctx->msr & MSR_KEPT_BY_RFI) | (ctx->srr1 & MSR_SAVED);
  ctx->pc = ctx->srr0 & 0xFFFFFFFC;
}

}  // namespace guest_exception
