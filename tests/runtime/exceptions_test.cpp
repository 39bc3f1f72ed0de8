// Exception entry, rfi, the hand-off to the runner, the time base, and the
// trap condition.
#include "runtime/exception_entry.h"
#include "runtime_test_support.h"

using namespace rt;

namespace {

struct EntryCase {
  const char* what;
  uint32_t msr_in;
  uint32_t srr0, srr1, msr, pc;
};

// SRR1 receives the MSR under the mask 0x87C0FFFF plus the reason bit: 0xFFFFFFFF becomes
// 0x87C0FFFF | 0x00080000 = 0x87C8FFFF. In the new MSR, ILE is copied into LE, so 0x00012032
// leaves 0x00010001. IP selects the vector base 0xFFF00000 over 0.
TEST(ExceptionEntry, ProgramException) {
  const EntryCase cases[] = {
      {"ILE, FP, IR, DR, RI", 0x00012032, 0x80001234, 0x00082032, 0x00010001, 0x700},
      {"IP moves the vector high", 0x00002072, 0x80001234, 0x00082072, 0x00000040, 0xFFF00700},
      {"upper saved bits, POW cleared", 0x87C4C000, 0x80001234, 0x87C8C000, 0x87C00000, 0x700},
      {"kept bits 0x10C8 and high bits", 0xFFFFFFFF, 0x80001234, 0x87C8FFFF, 0xFFFB10C9, 0xFFF00700},
  };
  for (const EntryCase& c : cases) {
    Context ctx;
    ctx.msr = c.msr_in;
    ctx.exception_pending = PENDING_SYSCALL;  // earlier bits stay
    // Reasons accumulate in the context, 0x40000 | 0x80000 = 0xC0000, while SRR1 gets just the one
    // being raised.
    ctx.program_reasons = 0x40000;
    ppc_raise_program(&ctx, 0x80000, 0x80001234);
    EXPECT_EQ(hex32(ctx.srr0), hex32(c.srr0)) << c.what;
    EXPECT_EQ(hex32(ctx.srr1), hex32(c.srr1)) << c.what;
    EXPECT_EQ(hex32(ctx.msr), hex32(c.msr)) << c.what;
    EXPECT_EQ(hex32(ctx.pc), hex32(c.pc)) << c.what;
    EXPECT_EQ(ctx.exception_pending, PENDING_SYSCALL | PENDING_PROGRAM) << c.what;
    EXPECT_EQ(hex32(ctx.program_reasons), hex32(0xC0000)) << c.what;
  }
}

// The two entries differ in SRR0. An unavailable FPU saves the address of the instruction itself,
// so that it can be repeated after the return; a system call saves the next one, 0x801B1BB8 + 4.
TEST(ExceptionEntry, FpUnavailableAndSystemCall) {
  Context ctx;
  ctx.msr = 0x00002072;
  EXPECT_EQ(ppc_raise_fp_unavailable(&ctx, 0x80005550), 0);
  EXPECT_EQ(hex32(ctx.srr0), hex32(0x80005550));
  EXPECT_EQ(hex32(ctx.srr1), hex32(0x00002072));  // no reason bits
  EXPECT_EQ(hex32(ctx.pc), hex32(0xFFF00800));
  EXPECT_EQ(ctx.exception_pending, PENDING_FP_UNAVAILABLE);
  EXPECT_EQ(ctx.program_reasons, 0u);

  Context sc;
  sc.msr = 0x0000B032;
  guest_exception::enter_syscall(&sc, 0x801B1BB8);
  EXPECT_EQ(hex32(sc.srr0), hex32(0x801B1BBC));
  EXPECT_EQ(hex32(sc.srr1), hex32(0x0000B032));
  EXPECT_EQ(hex32(sc.msr), hex32(0x00001000));  // ME stays
  EXPECT_EQ(hex32(sc.pc), hex32(0xC00));
  EXPECT_EQ(sc.exception_pending, PENDING_SYSCALL);
}

// The MSR takes the bits in 0x87C0FFFF from SRR1 and keeps its others, except that POW is cleared:
// 0x78FB0000 leaves 0x783B0000. The low two bits of SRR0 are dropped, so 0x80003002 returns to
// 0x80003000.
TEST(ReturnFromInterrupt, RestoresMsrAndPc) {
  Context ctx;
  ctx.msr = 0x78FB0000 | 0x0010;  // upper bits rfi keeps, POW, DR
  ctx.srr0 = 0x80003002;
  ctx.srr1 = 0xFFFFFFFF & ~0x4000u;
  ppc_rfi(&ctx, 0x80000100);
  EXPECT_EQ(hex32(ctx.pc), hex32(0x80003000));
  EXPECT_EQ(hex32(ctx.msr), hex32(0x783B0000 | (0x87C0FFFF & ~0x4000u)));
  EXPECT_EQ(ctx.exception_pending, 0u);
}

// The privilege check comes before any state is restored: neither SRR0 nor SRR1 is used for a
// return, and both are replaced by the program exception.
TEST(ReturnFromInterrupt, InProblemStateRaisesPrivileged) {
  Context ctx;
  ctx.msr = 0x0000C032;  // PR, EE, IR, DR, RI
  ctx.srr0 = 0x80003000;
  ctx.srr1 = 0x00002000;
  ppc_rfi(&ctx, 0x80000100);
  EXPECT_EQ(ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(hex32(ctx.program_reasons), hex32(0x40000));
  EXPECT_EQ(hex32(ctx.srr0), hex32(0x80000100));  // the earlier SRR0 is overwritten
  EXPECT_EQ(hex32(ctx.srr1), hex32(0x0004C032));
  EXPECT_EQ(ctx.msr & 0x4000, 0u);  // PR cleared by the entry
  EXPECT_EQ(hex32(ctx.pc), hex32(0x700));
}

// The handler is a plain function pointer without a user argument, so the received values go into
// static members.
struct Handler {
  static inline uint32_t word, pc;
  static int handle(PpcContext* ctx, uint32_t w, uint32_t p) {
    word = w;
    pc = p;
    ctx->pc = p + 4;
    // An arbitrary value that shows the handler's return value is passed back unchanged.
    return 42;
  }
};

TEST(SystemInstruction, HandedToTheRunnerOrIllegal) {
  Context ctx;
  ctx.sys_insn_handler = &Handler::handle;
  ctx.pc = 0x80001000;
  EXPECT_EQ(ppc_system_instruction(&ctx, 0x7C0004AC, 0x80001000), 42);
  EXPECT_EQ(hex32(Handler::word), hex32(0x7C0004AC));
  EXPECT_EQ(hex32(Handler::pc), hex32(0x80001000));
  EXPECT_EQ(hex32(ctx.pc), hex32(0x80001004));
  EXPECT_EQ(ctx.exception_pending, 0u);

  // With no handler set, the same instruction raises a program exception with the
  // illegal-instruction reason, and SRR0 points at it.
  Context none;
  none.msr = 0x2032;
  ppc_system_instruction(&none, 0x7C0004AC, 0x80001000);
  EXPECT_EQ(none.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(hex32(none.program_reasons), hex32(0x80000));
  EXPECT_EQ(hex32(none.srr0), hex32(0x80001000));
  EXPECT_EQ(hex32(none.pc), hex32(0x700));
}

// The upper half of the register number is ignored, so 0xABCD0000 | 269 still reads TBU. Another
// number returns 0 and raises a program exception, so a caller must look at exception_pending and
// not at the value.
TEST(TimeBase, OnlyTheTwoTimeBaseRegisters) {
  Context ctx;
  ctx.tbl = 0x11223344;
  ctx.tbu = 0x55667788;
  EXPECT_EQ(hex32(ppc_mfspr_timebase(&ctx, 268, 0x80002000)), hex32(0x11223344));
  EXPECT_EQ(hex32(ppc_mfspr_timebase(&ctx, 269, 0x80002000)), hex32(0x55667788));
  EXPECT_EQ(hex32(ppc_mfspr_timebase(&ctx, 0xABCD0000 | 269, 0x80002000)), hex32(0x55667788));
  EXPECT_EQ(ctx.exception_pending, 0u);
  EXPECT_EQ(ppc_mfspr_timebase(&ctx, 287, 0x80002000), 0u);
  EXPECT_EQ(ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(hex32(ctx.program_reasons), hex32(0x80000));
  EXPECT_EQ(hex32(ctx.srr0), hex32(0x80002000));
}

// Each bit of to selects one comparison, and one that holds is enough: 0x10 signed less, 0x08
// signed greater, 0x04 equal, 0x02 unsigned less, 0x01 unsigned greater. For -1 and 1 this traps
// with 0x10 and 0x01 but not with 0x08 or 0x02.
TEST(Trap, Conditions) {
  const struct {
    uint32_t to;
    int32_t a, b;
    bool trap;
  } cases[] = {
      {0x1F, 5, 5, true},   {0x1F, 1, 2, true},   {0x04, 7, 7, true},   {0x04, 7, 8, false},
      {0x02, -1, 1, false},  // unsigned: 0xFFFFFFFF > 1
      {0x10, -1, 1, true},   // signed
      {0x01, -1, 1, true},   {0x08, -1, 1, false}, {0x08, 3, -4, true},  {0x00, 1, 2, false},
      {0xE0, 1, 2, false},   // only the low five bits count
      {0x18, 3, 3, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ppc_trap_condition(c.to, c.a, c.b), c.trap) << c.to << " " << c.a << " " << c.b;
  }
}

}  // namespace
