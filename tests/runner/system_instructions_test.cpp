// The runner's handler for handed-over instructions: each is carried out on
// the record or the runner's registers and execution resumes after it; an
// instruction it does not know stops the machine with word and pc.
#include <gtest/gtest.h>

#include <functional>

#include "core/guest_machine.h"
#include "core/system_instructions.h"

namespace {

using vorrek::GuestMachine;

// Nothing is stored at this address: the handler gets the instruction word as an argument and uses
// the address for pc and for messages.
constexpr uint32_t kPc = 0x80004000;

// A machine is built for each table row, so its RAM is only 64 KiB. That still covers offsets
// 0x1000-0x105F, which the dcbz test fills.
vorrek::MachineConfig small() {
  vorrek::MachineConfig c;
  c.ram_size = 0x10000;
  return c;
}

// Either function may be left empty when a row needs no preparation or has no effect to check.
// Calling an empty std::function throws, so the loop tests both first.
struct Case {
  uint32_t word;
  const char* text;
  std::function<void(GuestMachine&)> before;
  std::function<void(GuestMachine&)> expect;
};

// Returns a reference, so the same helper sets a register in before and reads it in expect. The
// index is the architecture's SPR number, such as 1008 for HID0.
uint32_t& spr(GuestMachine& m, uint32_t n) { return m.system_registers().spr[n]; }
uint32_t& gpr(GuestMachine& m, int n) { return m.ctx()->gpr[n]; }

TEST(SystemInstructions, CarriedOutAndResumedAfter) {
  // The words are full encodings, in which an SPR number has its two five-bit halves swapped. In
  // 0x7D30FAA6 the fields after r9 are 16 and 31, giving 31 * 32 + 16 = 1008. The mfsrin row picks
  // its segment register by the top four bits of r8, so 0x30000000 selects sr[3]. The mfpvr row
  // needs no preparation because the machine already holds that value.
  const Case cases[] = {
      {0x7C9043A6, "mtsprg 0,r4", [](GuestMachine& m) { gpr(m, 4) = 0x1234; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 272), 0x1234u); }},
      {0x7C7042A6, "mfsprg r3,0", [](GuestMachine& m) { spr(m, 272) = 0xABCD; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 3), 0xABCDu); }},
      {0x7CB343A6, "mtsprg 3,r5", [](GuestMachine& m) { gpr(m, 5) = 7; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 275), 7u); }},
      {0x7D30FAA6, "mfspr r9,HID0", [](GuestMachine& m) { spr(m, 1008) = 0x00110C64; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 9), 0x00110C64u); }},
      {0x7D50FBA6, "mtspr HID0,r10", [](GuestMachine& m) { gpr(m, 10) = 0x8; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 1008), 0x8u); }},
      {0x7CD1FBA6, "mtspr HID1,r6", [](GuestMachine& m) { gpr(m, 6) = 0x80000000; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 1009), 0x80000000u); }},
      {0x7CF3FAA6, "mfspr r7,HID4", [](GuestMachine& m) { spr(m, 1011) = 0x83900000; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 7), 0x83900000u); }},
      {0x7CF883A6, "mtdbatu 0,r7", [](GuestMachine& m) { gpr(m, 7) = 0x800001FF; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 536), 0x800001FFu); }},
      {0x7C9983A6, "mtdbatl 0,r4", [](GuestMachine& m) { gpr(m, 4) = 2; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 537), 2u); }},
      {0x7C7083A6, "mtibatu 0,r3", [](GuestMachine& m) { gpr(m, 3) = 0x800001FF; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 528), 0x800001FFu); }},
      {0x7D1182A6, "mfibatl r8,0", [](GuestMachine& m) { spr(m, 529) = 0x12; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 8), 0x12u); }},
      {0x7C79E3A6, "mtwpar r3", [](GuestMachine& m) { gpr(m, 3) = 0x0C008000; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 921), 0x0C008000u); }},
      {0x7C7F42A6, "mfpvr r3", {},
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 3), 0x00083214u); }},
      {0x7C7BE3A6, "mtdmal r3 (no transfer)", [](GuestMachine& m) { gpr(m, 3) = 0xE0000000; },
       [](GuestMachine& m) { EXPECT_EQ(spr(m, 923), 0xE0000000u); }},
      {0x7D88EAA6, "mfummcr0 r12", [](GuestMachine& m) { spr(m, 952) = 0x55; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 12), 0x55u); }},
      // Registers the record holds are moved there.
      {0x7C6803A6, "mtlr r3", [](GuestMachine& m) { gpr(m, 3) = 0x80001000; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->lr, 0x80001000u); }},
      {0x7CB8E3A6, "mtspr HID2,r5", [](GuestMachine& m) { gpr(m, 5) = 0xA0000000; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->hid2, 0xA0000000u); }},
      {0x7CD1E3A6, "mtgqr 1,r6", [](GuestMachine& m) { gpr(m, 6) = 0x00040004; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->gqr[1], 0x00040004u); }},
      {0x7C6102A6, "mfxer r3", [](GuestMachine& m) { m.ctx()->xer = 0x20000000; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 3), 0x20000000u); }},
      {0x7C600124, "mtmsr r3", [](GuestMachine& m) { gpr(m, 3) = 0x0000B032; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->msr, 0x0000B032u); }},
      {0x7CC501A4, "mtsr 5,r6", [](GuestMachine& m) { gpr(m, 6) = 0x80000005; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->sr[5], 0x80000005u); }},
      {0x7CE04526, "mfsrin r7,r8",
       [](GuestMachine& m) { gpr(m, 8) = 0x30000000; m.ctx()->sr[3] = 0x33; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 7), 0x33u); }},
      // Time base: read from the record, written into it.
      {0x7CAC42A6, "mfspr r5,TBL", [](GuestMachine& m) { m.ctx()->tbl = 0x11; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 5), 0x11u); }},
      {0x7CED42E6, "mftbu r7", [](GuestMachine& m) { m.ctx()->tbu = 0x22; },
       [](GuestMachine& m) { EXPECT_EQ(gpr(m, 7), 0x22u); }},
      {0x7C9D43A6, "mttbu r4", [](GuestMachine& m) { gpr(m, 4) = 0x44; },
       [](GuestMachine& m) { EXPECT_EQ(m.ctx()->tbu, 0x44u); }},
      // Cache maintenance and fences have no effect on coherent memory.
      {0x7C00186C, "dcbst 0,r3", {}, {}},
      {0x7C0320AC, "dcbf r3,r4", {}, {}},
      {0x7C001BAC, "dcbi 0,r3", {}, {}},
      {0x7C001FAC, "icbi 0,r3", {}, {}},
      {0x7C0004AC, "sync", {}, {}},
      {0x4C00012C, "isync", {}, {}},
      {0x7C001A64, "tlbie r3", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh machine for each row keeps a value left by one row from satisfying the check of
    // another; several rows use r3.
    GuestMachine m(small());
    m.ctx()->pc = kPc;
    if (c.before) c.before(m);
    // A return value of 1 means the instruction was carried out and the guest can go on; 0 is the
    // answer for a stop.
    EXPECT_EQ(vorrek::carry_out_system_instruction(m.ctx(), c.word, kPc), 1);
    if (c.expect) c.expect(m);
    // The handler moves pc itself. If it did not, execution would resume at the same instruction
    // and hand it over again.
    EXPECT_EQ(m.ctx()->pc, kPc + 4);
    EXPECT_FALSE(m.stop());
  }
}

// The decrementer drops by one for each time base tick, so 1000 less 120 ticks reads back as 880.
TEST(SystemInstructions, DecrementerCountsDownWithTheTimeBase) {
  GuestMachine m(small());
  m.ctx()->gpr[5] = 1000;
  vorrek::carry_out_system_instruction(m.ctx(), 0x7CB603A6, kPc);  // mtdec r5
  // advance_time counts CPU cycles, hence the factor. The time base of a new machine starts at
  // zero, so it then reads exactly 120.
  m.advance_time(120 * vorrek::kCyclesPerTimeBaseTick);
  vorrek::carry_out_system_instruction(m.ctx(), 0x7CD602A6, kPc);  // mfdec r6
  EXPECT_EQ(m.ctx()->gpr[6], 880u);
  EXPECT_EQ(m.time_base(), 120u);
}

TEST(SystemInstructions, DcbzClearsOneBlockAndAMatchingReservation) {
  GuestMachine m(small());
  // Three 32-byte blocks are filled with ones so that the words on both sides of the cleared block
  // can show an overrun.
  for (uint32_t a = 0x80001000; a < 0x80001060; a += 4) m.write32(a, 0xFFFFFFFF);
  PpcContext* ctx = m.ctx();
  ctx->gpr[3] = 0xC0001000;  // uncached mirror
  // The address is r3 + r4 = 0xC000103F, which dcbz rounds down to 0xC0001020. The checks read the
  // same memory through its cached address, 0x80001020.
  ctx->gpr[4] = 0x3F;        // block 0x1020-0x103F
  // The reservation is held under the cached address while dcbz goes through the uncached one, so
  // the two match only if they are compared as the same physical block.
  ctx->reservation_addr = 0x80001030;
  ctx->reservation_valid = 1;
  EXPECT_EQ(vorrek::carry_out_system_instruction(ctx, 0x7C0327EC, kPc), 1);  // dcbz r3,r4
  EXPECT_EQ(m.read32(0x8000101C), 0xFFFFFFFFu);
  for (uint32_t a = 0x80001020; a < 0x80001040; a += 4) EXPECT_EQ(m.read32(a), 0u) << std::hex << a;
  EXPECT_EQ(m.read32(0x80001040), 0xFFFFFFFFu);
  // A reservation that survived would let a later stwcx. succeed although the block had changed.
  EXPECT_EQ(ctx->reservation_valid, 0);
  EXPECT_EQ(ctx->pc, kPc + 4);
}

// Covers words the handler has no case for, ordinary add and load instructions among them, and
// known instructions whose operands it cannot serve. All of these stop with the same kind, so only
// the message tells them apart.
TEST(SystemInstructions, UnknownInstructionStopsWithWordAndPc) {
  struct Refused {
    uint32_t word;
    const char* text;
    const char* message;
  };
  // A message is matched as a substring. The first row spells out the word and pc, and the others
  // check just the part that gives the reason.
  const Refused cases[] = {
      {0x7C74FBA6, "mtspr 1012,r3", "unknown system instruction: instruction 0x7C74FBA6 at pc 0x80004000"},
      {0x7C642A14, "add r3,r4,r5", "unknown system instruction"},
      {0x80640000, "lwz r3,0(r4)", "unknown system instruction"},
      {0x7C7BE3A6, "mtdmal r3 with the trigger bit", "locked-cache DMA is not supported"},
      {0x7C002FEC, "dcbz 0,r5 outside memory", "dcbz outside guest memory"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    GuestMachine m(small());
    m.ctx()->pc = kPc;
    // Both registers are set for every row, though few use them. Bit 0x2 in r3 is the DMA trigger,
    // absent from the value in the mtdmal row that succeeds; r5 points outside guest memory for
    // dcbz.
    m.ctx()->gpr[3] = 0xE0000002;
    m.ctx()->gpr[5] = 0xCC000000;
    EXPECT_EQ(vorrek::carry_out_system_instruction(m.ctx(), c.word, kPc), 0);
    // pc stays on the refused instruction, so the stopped machine still shows where it failed.
    EXPECT_EQ(m.ctx()->pc, kPc);
    // This has to be an ASSERT because the lines below dereference stop().
    ASSERT_TRUE(m.stop());
    EXPECT_EQ(m.stop()->kind, vorrek::StopKind::UnknownInstruction);
    EXPECT_EQ(m.stop()->pc, kPc);
    EXPECT_NE(m.stop()->message.find(c.message), std::string::npos) << m.stop()->message;
  }
}

}  // namespace
