// The runner's dispatch loop driven by scripted dispatchers that act as the
// module would: spend budget, move the pc, enter exceptions, write the
// console port, or find nothing at the pc.
#include <gtest/gtest.h>

#include <vector>

#include "core/console.h"
#include "core/dispatch_loop.h"
#include "core/test_devices.h"

namespace {

using vorrek::GuestMachine;
using vorrek::StopKind;

struct Script {
  std::vector<int64_t> budget_at_entry;
  std::vector<uint32_t> pending_at_entry;
  int calls = 0;
};
Script* script = nullptr;

void store(PpcContext* ctx, uint32_t address, uint64_t value, uint8_t size) {
  ctx->slow_write(ctx, address, value, size);
}

class DispatchLoop : public ::testing::Test {
 protected:
  static vorrek::MachineConfig config() {
    vorrek::MachineConfig c;
    c.ram_size = 0x10000;
    c.budget = 1000;
    return c;
  }
  void SetUp() override { script = &s; }
  void TearDown() override { script = nullptr; }

  Script s;
  GuestMachine m{config()};
};

// Spends 300 cycles per call at the next instruction; finds nothing at the fourth.
int spending(PpcContext* ctx) {
  script->budget_at_entry.push_back(ctx->downcount);
  if (++script->calls == 4) return 0;
  ctx->downcount -= 300;
  ctx->pc += 4;
  return 1;
}

TEST_F(DispatchLoop, RefillsTheBudgetAndStopsWhereNothingIsTranslated) {
  m.ctx()->pc = 0x80004000;
  const vorrek::LoopResult r = vorrek::run_dispatch_loop(m, &spending);
  EXPECT_EQ(s.budget_at_entry, (std::vector<int64_t>{1000, 1000, 1000, 1000}));
  EXPECT_EQ(r.dispatches, 4u);
  EXPECT_EQ(r.stop.kind, StopKind::NoTranslatedCode);
  EXPECT_EQ(r.stop.pc, 0x8000400Cu);
  EXPECT_NE(r.stop.message.find("at pc 0x8000400C"), std::string::npos) << r.stop.message;
  EXPECT_EQ(m.time_base(), 3 * 300 / vorrek::kCyclesPerTimeBaseTick);
}

// A program exception (entered by the module), a system call, then the title
// prints "ok" and finishes with status 3.
int raising(PpcContext* ctx) {
  script->pending_at_entry.push_back(ctx->exception_pending | ctx->program_reasons);
  switch (script->calls++) {
    case 0:
      ctx->srr0 = 0x80004000;
      ctx->program_reasons |= 0x80000;
      ctx->exception_pending |= PENDING_PROGRAM;
      ctx->pc = 0x700;
      break;
    case 1:
      ctx->srr0 = 0x801B1BBC;
      ctx->exception_pending |= PENDING_SYSCALL;
      ctx->pc = 0xC00;
      break;
    default:
      store(ctx, VORREK_CONSOLE_PUTC, 'o', 1);
      store(ctx, VORREK_CONSOLE_PUTC, 'k', 1);
      store(ctx, VORREK_CONSOLE_EXIT, 3, 4);
      store(ctx, VORREK_CONSOLE_EXIT, 0, 4);  // the first status holds
      break;
  }
  return 1;
}

TEST_F(DispatchLoop, ServicesExceptionsAndStopsAtTheExitPort) {
  std::string echoed;
  vorrek::Console console(m, [&](char c) { echoed += c; });
  const vorrek::LoopResult r = vorrek::run_dispatch_loop(m, &raising);
  EXPECT_EQ(s.pending_at_entry, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(r.exceptions.program, 1u);
  EXPECT_EQ(r.exceptions.system_call, 1u);
  EXPECT_EQ(r.exceptions.fp_unavailable, 0u);
  EXPECT_EQ(r.exceptions.program_reasons, 0x80000u);
  EXPECT_EQ(r.exceptions.last_srr0, 0x801B1BBCu);
  EXPECT_EQ(r.stop.kind, StopKind::Exited);
  EXPECT_EQ(r.stop.status, 3u);
  EXPECT_EQ(r.dispatches, 3u);
  EXPECT_EQ(console.text(), "ok");
  EXPECT_EQ(echoed, "ok");
}

// The 0x700 vector code itself raises a program exception.
int faulting_vector(PpcContext* ctx) {
  ++script->calls;
  ctx->srr0 = ctx->pc;
  ctx->exception_pending |= PENDING_PROGRAM;
  ctx->pc = 0x700;
  return 1;
}

TEST_F(DispatchLoop, ExceptionRaisedInsideItsOwnVectorStops) {
  m.ctx()->pc = 0x80005304;
  const vorrek::LoopResult r = vorrek::run_dispatch_loop(m, &faulting_vector);
  EXPECT_EQ(s.calls, 2);  // from the entry point, then from 0x700
  EXPECT_EQ(r.stop.kind, StopKind::ExceptionInVector);
  EXPECT_EQ(r.stop.pc, 0x700u);
  EXPECT_NE(r.stop.message.find("0x00000700"), std::string::npos) << r.stop.message;
}

int forever(PpcContext*) { return 1; }

TEST_F(DispatchLoop, StopsAtTheDispatchLimit) {
  const vorrek::LoopResult r = vorrek::run_dispatch_loop(m, &forever, 50);
  EXPECT_EQ(r.dispatches, 50u);
  EXPECT_EQ(r.stop.kind, StopKind::StepLimit);
}

}  // namespace
