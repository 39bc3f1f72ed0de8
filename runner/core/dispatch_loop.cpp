/*
 * Drives translated code in bounded slices. Each dispatch gets a full budget, its spent cycles
 * move the time base, and pending exceptions are then logged and cleared. Every way out of the
 * loop goes through the machine's stop request, which is tested only between dispatches.
 */
#include "core/dispatch_loop.h"

#include <cstdio>

namespace vorrek {

namespace {

std::string at_pc(const char* what, uint32_t pc) {
  char text[96];
  std::snprintf(text, sizeof text, "%s at pc 0x%08X", what, pc);
  return text;
}

// Exception vector code spans less than 0x100 bytes from its entry.
constexpr uint32_t kVectorSpan = 0x100;

void service_exceptions(GuestMachine& machine, ExceptionLog& log) {
  PpcContext* ctx = machine.ctx();
  const uint32_t pending = ctx->exception_pending;
  if (pending & PENDING_PROGRAM) ++log.program;
  if (pending & PENDING_SYSCALL) ++log.system_call;
  if (pending & PENDING_FP_UNAVAILABLE) ++log.fp_unavailable;
  log.program_reasons |= ctx->program_reasons;
  log.last_srr0 = ctx->srr0;
  // Cleared so the next dispatch does not count the same exceptions again.
  ctx->exception_pending = 0;
  ctx->program_reasons = 0;
  // Raised by the very vector it enters: the guest can never leave it.
  if (ctx->srr0 - ctx->pc < kVectorSpan) {
    // The unsigned difference covers both bounds: with pc 0x700, an srr0 of 0x750 gives 0x50 and
    // stops, while an srr0 below pc wraps to a huge value and does not.
    machine.request_stop({StopKind::ExceptionInVector, ctx->pc, 0,
                          at_pc("exception raised inside its own vector", ctx->srr0)});
  }
}

}  // namespace

int64_t dispatch_once(GuestMachine& machine, DispatchFn dispatch, ExceptionLog& exceptions) {
  PpcContext* ctx = machine.ctx();
  const int64_t budget = machine.config().budget;
  ctx->downcount = budget;
  const int ran = dispatch(ctx);
  // A slice may overrun: a budget of 20000 ending at downcount -30 counts as 20030 cycles.
  const int64_t spent = budget - ctx->downcount;
  machine.advance_time(spent);
  if (ran == 0) {
    machine.request_stop({StopKind::NoTranslatedCode, ctx->pc, 0,
                          at_pc("no translated code (the stand-in runner has no interpreter)", ctx->pc)});
    return spent;
  }
  if (ctx->exception_pending != 0) service_exceptions(machine, exceptions);
  return spent;
}

LoopResult run_dispatch_loop(GuestMachine& machine, DispatchFn dispatch, uint64_t max_dispatches) {
  LoopResult result;
  while (!machine.stop()) {
    if (max_dispatches != 0 && result.dispatches == max_dispatches) {
      const uint32_t pc = machine.ctx()->pc;
      machine.request_stop({StopKind::StepLimit, pc, 0, at_pc("dispatch limit reached", pc)});
      break;
    }
    dispatch_once(machine, dispatch, result.exceptions);
    ++result.dispatches;
  }
  // The loop ends only once a stop is set, so the dereference is valid, even with zero dispatches
  // on a machine already stopped.
  result.stop = *machine.stop();
  return result;
}

}  // namespace vorrek
