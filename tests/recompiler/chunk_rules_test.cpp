// The chunk translation scheme on the synthetic window of chunk_rules.s
// (guest 0x80100000-0x80101000), translated by the recompiler at build time
// and run against a guest state record with 2 MiB of main RAM.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/ppc_context.h"

extern "C" void chunk_rules(PpcContext* ctx);
extern "C" uint32_t loop_80100500(PpcContext* ctx);
extern "C" uint32_t loop_80100600(PpcContext* ctx);

namespace {

constexpr uint32_t kBase = 0x80100000;
constexpr uint32_t kOut = 0x80200000;  // the cases' jump out of the window
constexpr uint32_t kMsrFp = 0x2000;

struct Guest {
  PpcContext ctx{};
  std::vector<uint8_t> ram = std::vector<uint8_t>(2u << 20);

  Guest() {
    ctx.ram_base = ram.data();
    ctx.ram_size = static_cast<uint32_t>(ram.size());
    ctx.msr = kMsrFp;
    ctx.downcount = 100;
  }
  void run(uint32_t offset) {
    ctx.pc = kBase + offset;
    chunk_rules(&ctx);
  }
  void put16(uint32_t address, uint16_t v) {
    ram[address - 0x80000000] = static_cast<uint8_t>(v >> 8);
    ram[address - 0x80000000 + 1] = static_cast<uint8_t>(v);
  }
};

// 0x000: addi r3 / addi r4 / cmpwi r3,10 / blt 0x000 (block charge 4), then b out.
TEST(ChunkRules, BlockChargesAndTheBudgetAtABackwardBranch) {
  const struct {
    uint32_t entry;
    uint32_t r3;
    int64_t downcount;
    uint32_t pc_after;
    uint32_t r3_after;
    int64_t downcount_after;
  } kCases[] = {
      {0x000, 0, 100, kOut, 10, 100 - 10 * 4 - 1},
      {0x004, 9, 0, kOut, 10, -4 - 1},  // mid-block entry: its own block is not charged
      {0x000, 0, -252, kBase, 1, -256},  // -256 at the back edge: return at the target
      {0x000, 0, -251, kBase, 2, -259},  // -255 goes on for one more iteration
  };
  for (const auto& c : kCases) {
    Guest g;
    g.ctx.gpr[3] = c.r3;
    g.ctx.downcount = c.downcount;
    g.run(c.entry);
    EXPECT_EQ(g.ctx.pc, c.pc_after) << "entry " << std::hex << c.entry << " downcount " << std::dec << c.downcount;
    EXPECT_EQ(g.ctx.gpr[3], c.r3_after);
    EXPECT_EQ(g.ctx.downcount, c.downcount_after);
  }
}

// 0x100: bl 0x120 / addi r5 (return site) / b out; 0x120: addi r6 / blr.
TEST(ChunkRules, BlrContinuesOnlyAtAReturnSiteOfTheWindow) {
  {
    Guest g;
    g.run(0x100);
    EXPECT_EQ(g.ctx.pc, kOut);
    EXPECT_EQ(g.ctx.lr, kBase + 0x104);
    EXPECT_EQ(g.ctx.gpr[5], 1u);
    EXPECT_EQ(g.ctx.gpr[6], 1u);
    EXPECT_EQ(g.ctx.downcount, 100 - 1 - 2 - 2);
  }
  const struct {
    uint32_t lr;
    int64_t downcount;
    uint32_t pc_after;
    uint32_t r5_after;
  } kCases[] = {
      {0x80300001, 100, 0x80300000, 0},     // outside: pc = LR & ~3, LR kept
      {kBase + 0x108, 100, kBase + 0x108, 0},  // inside but no return site: leaves too
      {kBase + 0x104, 100, kOut, 1},         // a return site: continues inline
      {kBase + 0x104, -255, kBase + 0x104, 0},  // ... unless the budget is spent
  };
  for (const auto& c : kCases) {
    Guest g;
    g.ctx.lr = c.lr;
    g.ctx.downcount = c.downcount;
    g.run(0x120);
    EXPECT_EQ(g.ctx.pc, c.pc_after) << std::hex << c.lr;
    EXPECT_EQ(g.ctx.lr, c.lr);
    EXPECT_EQ(g.ctx.gpr[5], c.r5_after);
  }
}

TEST(ChunkRules, IdleLoopGivesUpTheBudget) {
  const struct {
    int64_t in, out;
  } kCases[] = {{100, -256}, {-255, -256}, {-1000, -1001}};
  for (const auto& c : kCases) {
    Guest g;
    g.ctx.downcount = c.in;
    g.run(0x200);
    EXPECT_EQ(g.ctx.pc, kBase + 0x200);
    EXPECT_EQ(g.ctx.downcount, c.out);
  }
}

TEST(ChunkRules, FloatingPointUnavailableStopsBeforeTheInstruction) {
  Guest g;
  g.ctx.msr = 0;
  g.ctx.ps0[1] = 5.0;
  g.ctx.ps0[2] = 1.0;
  g.ctx.ps0[3] = 2.0;
  g.run(0x300);
  EXPECT_EQ(g.ctx.exception_pending, PENDING_FP_UNAVAILABLE);
  EXPECT_EQ(g.ctx.srr0, kBase + 0x300);
  EXPECT_EQ(g.ctx.pc, 0x800u);
  EXPECT_EQ(g.ctx.ps0[1], 5.0);

  Guest on;
  on.ctx.ps0[2] = 1.0;
  on.ctx.ps0[3] = 2.0;
  on.run(0x300);
  EXPECT_EQ(on.ctx.exception_pending, 0u);
  EXPECT_EQ(on.ctx.ps0[1], 3.0);
  EXPECT_EQ(on.ctx.pc, kOut);
}

// 0x400: stmw r30,0(r1) / addi / b out: 11 + 1 + 1.
TEST(ChunkRules, StoreMultipleWeighsEleven) {
  Guest g;
  g.ctx.gpr[1] = 0x80010000;
  g.ctx.gpr[30] = 0x11223344;
  g.ctx.gpr[31] = 0x55667788;
  g.run(0x400);
  EXPECT_EQ(g.ctx.downcount, 100 - 13);
  const uint8_t expected[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(std::memcmp(&g.ram[0x10000], expected, 8), 0);
  EXPECT_EQ(g.ctx.pc, kOut);
}

// 0x500: lhz / addi / nor / add / add / bdnz (6 instructions, charge 6).
TEST(ChunkRules, LoopFunctionRunsAtLeastOneIteration) {
  const struct {
    uint32_t ctr;
    int64_t downcount;
    uint32_t returned;
    uint32_t ctr_after;
  } kCases[] = {
      {5, -1000, kBase + 0x500, 4},  // budget spent on entry: one iteration, back at the head
      {1, 100, kBase + 0x518, 0},    // CTR = 1: one iteration, then the exit
  };
  for (const auto& c : kCases) {
    Guest g;
    g.ctx.gpr[4] = 0x80020000;
    g.ctx.ctr = c.ctr;
    g.ctx.downcount = c.downcount;
    EXPECT_EQ(loop_80100500(&g.ctx), c.returned);
    EXPECT_EQ(g.ctx.pc, c.returned);
    EXPECT_EQ(g.ctx.ctr, c.ctr_after);
    EXPECT_EQ(g.ctx.downcount, c.downcount - 6);
  }
}

TEST(ChunkRules, ChunkCallsTheLoopAndContinuesAtItsExit) {
  Guest g;
  g.ctx.gpr[4] = 0x80020000;
  for (uint16_t i = 0; i < 3; ++i) g.put16(0x80020000 + 2 * i, static_cast<uint16_t>(i + 1));
  g.ctx.ctr = 3;
  g.run(0x500);
  EXPECT_EQ(g.ctx.pc, kOut);
  EXPECT_EQ(g.ctx.gpr[6], 6u);
  EXPECT_EQ(g.ctx.gpr[7], ~1u + ~2u + ~3u);
  EXPECT_EQ(g.ctx.downcount, 100 - 3 * 6 - 1);

  Guest spent;  // the loop stops at its head: the chunk returns there
  spent.ctx.ctr = 1000;
  spent.ctx.downcount = 0;
  spent.run(0x500);
  EXPECT_EQ(spent.ctx.pc, kBase + 0x500);
  EXPECT_EQ(spent.ctx.ctr, 1000u - 43);  // 43 iterations of 6 reach -258
}

// 0x600: lbzu / stbu / subic. / bne: update-form accesses are free, charge 2.
TEST(ChunkRules, ByteCopyLoopChargesTwoPerIteration) {
  Guest g;
  const uint8_t src[] = {7, 8, 9};
  std::memcpy(&g.ram[0x30000], src, 3);
  g.ctx.gpr[4] = 0x80030000 - 1;
  g.ctx.gpr[6] = 0x80040000 - 1;
  g.ctx.gpr[5] = 3;
  g.run(0x600);
  EXPECT_EQ(std::memcmp(&g.ram[0x40000], src, 3), 0);
  EXPECT_EQ(g.ctx.downcount, 100 - 3 * 2 - 1);
  EXPECT_EQ(g.ctx.gpr[5], 0u);
  EXPECT_EQ(g.ctx.cr >> 28, 0x2u);  // EQ
  EXPECT_NE(g.ctx.xer & 0x20000000, 0u);  // 1 - 1 carries
  EXPECT_EQ(g.ctx.pc, kOut);
}

TEST(ChunkRules, EntriesThatAreNoInstructionOfTheWindowChangeNothing) {
  for (uint32_t pc : {kBase + 2, kBase + 0xFFE, kBase + 0x1000, kBase - 4, 0x80000000u}) {
    Guest g;
    g.ctx.pc = pc;
    PpcContext before;
    std::memcpy(&before, &g.ctx, sizeof before);
    chunk_rules(&g.ctx);
    EXPECT_EQ(std::memcmp(&before, &g.ctx, sizeof before), 0) << std::hex << pc;
  }
}

TEST(ChunkRules, FallingThroughTheLastWordLeavesAtTheWindowEnd) {
  Guest g;
  g.run(0xFFC);
  EXPECT_EQ(g.ctx.pc, kBase + 0x1000);
  EXPECT_EQ(g.ctx.gpr[3], 1u);
  EXPECT_EQ(g.ctx.downcount, 100);  // mid-block
}

// Zero words from 0x818 up to the branch at 0xAFC: one block, one range of
// the entry switch; another run fills 0xD18-0xFF8.
TEST(ChunkRules, IllegalWordsRaiseAProgramExceptionAtTheirPc) {
  const struct {
    uint32_t entry;
    int64_t downcount_after;
  } kCases[] = {
      {0x818, 100 - (0xB00 - 0x818) / 4},  // block start: the whole block is charged
      {0xA00, 100},                         // inside the run
      {0xFF8, 100},                         // its last word
  };
  for (const auto& c : kCases) {
    Guest g;
    g.run(c.entry);
    EXPECT_EQ(g.ctx.exception_pending, PENDING_PROGRAM) << std::hex << c.entry;
    EXPECT_EQ(g.ctx.program_reasons, 0x80000u);
    EXPECT_EQ(g.ctx.srr0, kBase + c.entry);
    EXPECT_EQ(g.ctx.pc, 0x700u);
    EXPECT_EQ(g.ctx.downcount, c.downcount_after);
  }
}

TEST(ChunkRules, SystemCallEntersTheVector) {
  const struct {
    uint32_t msr, pc_after;
  } kCases[] = {{kMsrFp, 0xC00}, {kMsrFp | 0x40, 0xFFF00C00}};
  for (const auto& c : kCases) {
    Guest g;
    g.ctx.msr = c.msr;
    g.run(0x700);
    EXPECT_EQ(g.ctx.srr0, kBase + 0x704);
    EXPECT_EQ(g.ctx.srr1, c.msr);
    EXPECT_EQ(g.ctx.exception_pending, PENDING_SYSCALL);
    EXPECT_EQ(g.ctx.msr, c.msr & 0x40);
    EXPECT_EQ(g.ctx.pc, c.pc_after);
  }
}

// 0x800: mtctr r8 / bctr (charge 3); 0x810: addi r3,r3,7 / b out. No branch
// names 0x810, so bctr enters its block in the middle, as the dispatcher
// would, and charges nothing more.
TEST(ChunkRules, BctrContinuesAtAnInstructionOfTheWindowElseLeaves) {
  Guest in;
  in.ctx.gpr[8] = kBase + 0x810;
  in.run(0x800);
  EXPECT_EQ(in.ctx.gpr[3], 7u);
  EXPECT_EQ(in.ctx.pc, kOut);
  EXPECT_EQ(in.ctx.downcount, 100 - 3);

  Guest out;
  out.ctx.gpr[8] = 0x80300003;
  out.run(0x800);
  EXPECT_EQ(out.ctx.pc, 0x80300000u);
  EXPECT_EQ(out.ctx.gpr[3], 0u);
}

// 0xB00: mtsprg 0,r4 is handed to the runner as the block's last act.
int g_handled_word = 0;
uint32_t g_handled_pc = 0;
int record_handover(PpcContext* ctx, uint32_t word, uint32_t pc) {
  g_handled_word = static_cast<int>(word);
  g_handled_pc = pc;
  ctx->pc = pc + 4;  // the runner leaves pc where execution continues
  return 0;
}

TEST(ChunkRules, UnmodelledSpecialRegistersGoToTheRunner) {
  Guest with;
  with.ctx.sys_insn_handler = &record_handover;
  with.run(0xB00);
  EXPECT_EQ(g_handled_word, 0x7C9043A6);
  EXPECT_EQ(g_handled_pc, kBase + 0xB00);
  EXPECT_EQ(with.ctx.pc, kBase + 0xB04);  // as the handler left it: no exit of our own
  EXPECT_EQ(with.ctx.exception_pending, 0u);

  Guest without;
  without.run(0xB00);
  EXPECT_EQ(without.ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(without.ctx.program_reasons, 0x80000u);
  EXPECT_EQ(without.ctx.srr0, kBase + 0xB00);
}

TEST(ChunkRules, ReturnFromInterruptFollowsTheRfiRules) {
  Guest g;
  g.ctx.srr0 = 0x80003002;
  g.ctx.srr1 = 0x0000A032;
  g.ctx.msr = 0x00012000;
  g.run(0xC00);
  EXPECT_EQ(g.ctx.pc, 0x80003000u);
  EXPECT_EQ(g.ctx.msr, 0x00010000u | 0x0000A032u);

  Guest user;  // problem state: privileged
  user.ctx.msr = 0x4000 | kMsrFp;
  user.run(0xC00);
  EXPECT_EQ(user.ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(user.ctx.program_reasons, 0x40000u);
  EXPECT_EQ(user.ctx.srr0, kBase + 0xC00);
  EXPECT_EQ(user.ctx.msr & 0x4000, 0u);
}

TEST(ChunkRules, SpecialRegistersHeldInTheRecordArePlainMoves) {
  Guest g;
  g.ctx.gpr[31] = 0x0C008000;
  g.ctx.gpr[29] = 0x00040004;
  g.ctx.srr0 = 0x80001234;
  g.ctx.tbl = 77;
  g.run(0xD00);
  EXPECT_EQ(g.ctx.extra_spr, 0x0C008000u);
  EXPECT_EQ(g.ctx.gpr[30], 0x0C008000u);
  EXPECT_EQ(g.ctx.gqr[3], 0x00040004u);
  EXPECT_EQ(g.ctx.gpr[28], 0x80001234u);
  EXPECT_EQ(g.ctx.gpr[3], 77u);
  EXPECT_EQ(g.ctx.pc, kOut);
}

// The window is compiled as segments of 256 instructions (0x000-0x3FC, ...,
// 0xC00-0xFFC); control
// moves between them without leaving the chunk.
TEST(ChunkRules, TransfersBetweenSegmentsStayInTheChunk) {
  Guest back;
  back.run(0xE00);
  EXPECT_EQ(back.ctx.gpr[3], 10u);
  EXPECT_EQ(back.ctx.pc, kOut);
  EXPECT_EQ(back.ctx.downcount, 100 - 2 - 8 * 4 - 1);

  Guest call;
  call.run(0xE10);
  EXPECT_EQ(call.ctx.gpr[6], 1u);
  EXPECT_EQ(call.ctx.gpr[5], 1u);
  EXPECT_EQ(call.ctx.pc, kOut);
  EXPECT_EQ(call.ctx.downcount, 100 - 2 - 2);  // 0xE10 is mid-block: the bl is not charged
}

uint64_t bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
double from_bits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// 0xE80: lfs / fneg / fabs / fnabs / stfs / fsel / ps_merge10 / mtfsf / fmr. / psq_lu.
TEST(ChunkRules, FloatingPointMovesAndSingleTransfersAreExactBitCopies) {
  Guest g;
  g.ctx.gpr[3] = 0x80050000;
  const uint8_t one_and_a_half[] = {0x3F, 0xC0, 0x00, 0x00};
  std::memcpy(&g.ram[0x50000], one_and_a_half, 4);
  for (int f = 0; f < 32; ++f) g.ctx.ps1[f] = 99.0;
  g.ctx.ps1[7] = 7.0;
  g.ctx.ps0[8] = from_bits(0x82000008);  // low word for FPSCR: FX, XX, XE
  g.run(0xE80);

  EXPECT_EQ(g.ctx.ps0[1], 1.5);
  EXPECT_EQ(g.ctx.ps1[1], 1.5);  // a single goes to both slots
  EXPECT_EQ(g.ctx.ps0[2], -1.5);
  EXPECT_EQ(g.ctx.ps1[2], 99.0);  // the scalar moves leave slot 1 alone
  EXPECT_EQ(g.ctx.ps0[3], 1.5);
  EXPECT_EQ(g.ctx.ps0[4], -1.5);
  EXPECT_EQ(g.ram[0x50004], 0xBF);
  EXPECT_EQ(g.ram[0x50005], 0xC0);
  EXPECT_EQ(g.ctx.ps0[5], -1.5);  // fsel: frA < 0 picks frB
  EXPECT_EQ(g.ctx.ps0[6], 7.0);   // ps_merge10: slot 1 of frA ...
  EXPECT_EQ(g.ctx.ps1[6], 1.5);   // ... and slot 0 of frB
  EXPECT_EQ(g.ctx.fpscr, 0xC2000008u);  // FEX recomputed from XX and XE
  EXPECT_EQ((g.ctx.cr >> 24) & 0xF, 0xCu);  // fmr.: CR1 = FX, FEX, VX, OX
  EXPECT_EQ(bits(g.ctx.ps0[9]), bits(1.5));

  EXPECT_EQ(g.ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(g.ctx.srr0, kBase + 0xEA4);
  EXPECT_EQ(g.ctx.gpr[3], 0x80050000u);  // the update form did not complete
}

}  // namespace
