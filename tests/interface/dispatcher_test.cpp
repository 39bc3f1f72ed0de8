// The guest-PC dispatcher and the vector entries against recording fakes of
// the generated code: which translated function runs for which pc, what the
// code hook is offered, and the system-call window carried out inline.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fake_generated.h"
#include "interface/dispatcher.h"

namespace {

// None leaves the hook pointer null, while False installs a hook that declines. TrueForAlias
// accepts only a pc with the top bit set, so it declines a physical pc and takes its cached alias.
enum class Hook { None, False, True, TrueForAlias };

// Code hook and system-instruction handler, recording what they are given.
struct Recorder {
  Hook hook = Hook::None;
  // Each pc offered, in order, including those the hook declined.
  std::vector<uint32_t> hooked;
  struct HandOver {
    uint32_t word, pc;
    bool operator==(const HandOver&) const = default;
  };
  std::vector<HandOver> handed;
};
// The hook and the handler are plain function pointers without a user argument, so they reach the
// current test's recorder through this global. It is valid only between SetUp and TearDown.
Recorder* recorder = nullptr;

bool code_hook(PpcContext*, uint32_t pc) {
  recorder->hooked.push_back(pc);
  return recorder->hook == Hook::True || (recorder->hook == Hook::TrueForAlias && (pc & 0x80000000));
}

// Carries the instruction out as a runner would: resumes after it.
int sys_insn_handler(PpcContext* ctx, uint32_t word, uint32_t pc) {
  recorder->handed.push_back({word, pc});
  // Moving the pc on lets a test tell from the final pc that the handler ran.
  ctx->pc = pc + 4;
  return 0;
}

// Large enough for the vector windows, which end at 0x1798, but not for the real-mode routine at
// 0x1A146C. The alias cases depend on that difference.
constexpr uint32_t kRamSize = 0x4000;

using T = Translated;
using Calls = std::vector<TranslatedCall>;
using Pcs = std::vector<uint32_t>;

// One dispatch: the inputs pc, hook and ram_size, and the expected result, translated calls,
// offered pcs and final pc.
struct Case {
  const char* what;
  uint32_t pc;
  Hook hook;
  int result;
  Calls calls;
  Pcs hooked;
  uint32_t pc_after;
  // Changes only the size the dispatcher is told, not the buffer behind ram_base.
  uint32_t ram_size = kRamSize;
};

class Dispatch : public ::testing::Test {
 protected:
  // Tests also call this by hand to start afresh between the cases of a loop. It clears the call
  // list too, which is shared by the whole program and would otherwise carry calls over.
  void SetUp() override {
    rec = Recorder{};
    recorder = &rec;
    translated_calls().clear();
    std::memset(&ctx, 0, sizeof ctx);
    ctx.ram_base = ram.get();
    ctx.ram_size = kRamSize;
    // A known start value from which the expected cycle charges are subtracted.
    ctx.downcount = 1000;
  }
  void TearDown() override { recorder = nullptr; }

  void use_hook(Hook h) {
    rec.hook = h;
    ctx.code_hook = h == Hook::None ? nullptr : &code_hook;
  }
  int dispatch_at(uint32_t pc) {
    ctx.pc = pc;
    return dispatch_guest_pc(&ctx);
  }
  // The order matters: SetUp wipes the context and the recorder, so the RAM size and the hook have
  // to be set after it.
  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    SetUp();
    ctx.ram_size = c.ram_size;
    use_hook(c.hook);
    EXPECT_EQ(dispatch_at(c.pc), c.result);
    EXPECT_EQ(translated_calls(), c.calls);
    EXPECT_EQ(rec.hooked, c.hooked);
    EXPECT_EQ(ctx.pc, c.pc_after);
  }

  // make_unique zero-fills the array, so guest RAM reads as zeros.
  std::unique_ptr<uint8_t[]> ram = std::make_unique<uint8_t[]>(kRamSize);
  PpcContext ctx{};
  Recorder rec;
};

TEST_F(Dispatch, PcToTranslatedFunction) {
  // Result 1 means that the pc was handled, by translated code or by the hook. A main slot is the
  // distance from 0x8002FC00 divided by 0x4000: 0x801B3DDC is 0x1841DC away, which gives 97. The
  // rows with result 0 set a willing hook and expect no offer, so they prove that it is not asked
  // for these pcs.
  const Case cases[] = {
      {"entry point", 0x80005304, Hook::False, 1, {{T::Init, 0, 0x80005304}}, {0x80005304}, 0x80005304},
      {"start-up first", 0x80003100, Hook::None, 1, {{T::Init, 0, 0x80003100}}, {}, 0x80003100},
      {"start-up last", 0x8000561C, Hook::False, 1, {{T::Init, 0, 0x8000561C}}, {0x8000561C}, 0x8000561C},
      {"start-up misaligned: no hook", 0x80003102, Hook::True, 0, {}, {}, 0x80003102},
      {"after start-up", 0x80005620, Hook::True, 0, {}, {}, 0x80005620},
      {"main slot 0", 0x8002FC00, Hook::False, 1, {{T::Main, 0, 0x8002FC00}}, {0x8002FC00}, 0x8002FC00},
      {"main slot 0 end", 0x80033BFC, Hook::None, 1, {{T::Main, 0, 0x80033BFC}}, {}, 0x80033BFC},
      {"main slot 1", 0x80033C00, Hook::None, 1, {{T::Main, 1, 0x80033C00}}, {}, 0x80033C00},
      {"main slot 97", 0x801B3DDC, Hook::False, 1, {{T::Main, 97, 0x801B3DDC}}, {0x801B3DDC}, 0x801B3DDC},
      {"after main text", 0x801B3DE0, Hook::True, 0, {}, {}, 0x801B3DE0},
      {"main misaligned", 0x8002FC02, Hook::True, 0, {}, {}, 0x8002FC02},
      {"hook takes a main pc", 0x80100000, Hook::True, 1, {}, {0x80100000}, 0x80100000},
      {"hook takes the entry point", 0x80005304, Hook::True, 1, {}, {0x80005304}, 0x80005304},
      {"vector 0x100", 0x100, Hook::False, 1, {{T::Vector, 0x100, 0x100}}, {0x100}, 0x100},
      {"vector 0x100 last", 0x194, Hook::None, 1, {{T::Vector, 0x100, 0x194}}, {}, 0x194},
      {"after vector 0x100", 0x198, Hook::True, 0, {}, {}, 0x198},
      {"vector 0x500", 0x500, Hook::False, 1, {{T::Vector, 0x500, 0x500}}, {0x500}, 0x500},
      {"vector 0x900 last", 0x994, Hook::None, 1, {{T::Vector, 0x900, 0x994}}, {}, 0x994},
      {"vector 0x1700", 0x1700, Hook::None, 1, {{T::Vector, 0x1700, 0x1700}}, {}, 0x1700},
      {"hook takes vector 0x800", 0x800, Hook::True, 1, {}, {0x800}, 0x800},
      {"hook takes vector 0x300", 0x300, Hook::True, 1, {}, {0x300}, 0x300},
      {"real mode first", 0x1A146C, Hook::False, 1, {{T::RealMode, 0, 0x1A146C}}, {0x1A146C}, 0x1A146C},
      {"real mode rfi", 0x1A14E8, Hook::None, 1, {{T::RealMode, 0, 0x1A14E8}}, {}, 0x1A14E8},
      {"after real mode", 0x1A14EC, Hook::True, 0, {}, {}, 0x1A14EC},
      {"between vectors", 0xA00, Hook::True, 0, {}, {}, 0xA00},
      {"nothing translated", 0x80400000, Hook::True, 0, {}, {}, 0x80400000},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Dispatch, MisalignedPhysicalPcBecomesItsCachedAlias) {
  // The hook is offered the pc first and, if it declines, the pc with 0x80000000 added: 0x102,
  // then 0x80000102. The alias stays in ctx.pc even with result 0. A pc at or past ram_size gets
  // no alias, as the last row shows with the same pc as the row before it.
  const Case cases[] = {
      {"vector entry", 0x102, Hook::False, 0, {}, {0x102, 0x80000102}, 0x80000102},
      {"vector entry, no hook", 0x102, Hook::None, 0, {}, {}, 0x80000102},
      {"vector entry, hook takes the alias", 0x102, Hook::TrueForAlias, 1, {}, {0x102, 0x80000102},
       0x80000102},
      {"vector entry, hook takes the pc", 0x702, Hook::True, 1, {}, {0x702}, 0x702},
      {"vector 0x500", 0x503, Hook::False, 0, {}, {0x503, 0x80000503}, 0x80000503},
      {"vector 0x800, hook takes the alias", 0x801, Hook::TrueForAlias, 1, {}, {0x801, 0x80000801},
       0x80000801},
      {"system call", 0xC02, Hook::False, 0, {}, {0xC02, 0x80000C02}, 0x80000C02},
      {"real mode", 0x1A146E, Hook::False, 0, {}, {0x1A146E, 0x801A146E}, 0x801A146E, 0x200000},
      {"beyond RAM", 0x1A146E, Hook::False, 0, {}, {0x1A146E}, 0x1A146E},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Dispatch, EveryVectorWindowRunsItsOwnCode) {
  // 0xC00 is absent because its window is carried out inline and calls no translated function.
  const uint32_t with_stub[] = {0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700,
                                0x800, 0x900, 0xD00, 0xF00, 0x1300, 0x1400, 0x1700};
  for (uint32_t v : with_stub) {
    SCOPED_TRACE(v);
    SetUp();
    // Enters in the middle of the window, so the recorded pc must be the one dispatched and not
    // the window's start.
    EXPECT_EQ(dispatch_at(v + 0x10), 1);
    EXPECT_EQ(translated_calls(), (Calls{{T::Vector, v, v + 0x10}}));
  }
}

TEST_F(Dispatch, VectorEntries) {
  struct Entry {
    int (*fn)(PpcContext*, uint32_t);
    uint32_t vector;
  };
  // Unlike dispatch_guest_pc, these functions take the pc as an argument. Vectors 0x500, 0x800,
  // 0x900 and 0xC00 have no row here.
  const Entry entries[] = {{vector_entry_0100, 0x100},  {vector_entry_0200, 0x200},
                           {vector_entry_0300, 0x300},  {vector_entry_0400, 0x400},
                           {vector_entry_0600, 0x600},  {vector_entry_0700, 0x700},
                           {vector_entry_0d00, 0xD00},  {vector_entry_0f00, 0xF00},
                           {vector_entry_1300, 0x1300}, {vector_entry_1400, 0x1400},
                           {vector_entry_1700, 0x1700}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.vector);
    SetUp();
    use_hook(Hook::False);
    // 0x94 is the last instruction of a window 0x98 bytes long.
    EXPECT_EQ(e.fn(&ctx, e.vector + 0x94), 1);
    EXPECT_EQ(translated_calls(), (Calls{{T::Vector, e.vector, e.vector + 0x94}}));
    EXPECT_EQ(rec.hooked, (Pcs{e.vector + 0x94}));
  }

  // Outside its window (aligned or not) an entry runs nothing: the alias rule.
  SetUp();
  use_hook(Hook::False);
  // 0x798 is aligned but is the first address past the 0x700 window.
  EXPECT_EQ(vector_entry_0700(&ctx, 0x798), 0);
  EXPECT_TRUE(translated_calls().empty());
  EXPECT_EQ(rec.hooked, (Pcs{0x798, 0x80000798}));
  EXPECT_EQ(ctx.pc, 0x80000798u);

  // The pc is stored before the hook is asked, even when it takes it.
  SetUp();
  use_hook(Hook::True);
  // Cleared so that the 0xD04 found afterwards can only come from the entry.
  ctx.pc = 0;
  EXPECT_EQ(vector_entry_0d00(&ctx, 0xD04), 1);
  EXPECT_EQ(ctx.pc, 0xD04u);
  EXPECT_TRUE(translated_calls().empty());

  // A pc that already is its own alias is not offered a second time.
  SetUp();
  use_hook(Hook::False);
  // With this size 0x80000100 counts as inside RAM, so the size check cannot be what prevents the
  // second offer.
  ctx.ram_size = 0xFFFFFFFF;
  EXPECT_EQ(vector_entry_0100(&ctx, 0x80000100), 0);
  EXPECT_EQ(rec.hooked, (Pcs{0x80000100}));
  EXPECT_EQ(ctx.pc, 0x80000100u);
}

TEST_F(Dispatch, RelocatableModulesNeedTheModuleListInRam) {
  // An address inside the first module's code range, eight bytes after its start.
  const uint32_t pc = 0x80500100;
  use_hook(Hook::True);
  ctx.ram_base = nullptr;
  EXPECT_EQ(dispatch_at(pc), 0);
  ctx.ram_base = ram.get();
  ctx.ram_size = 0x30CB;
  EXPECT_EQ(dispatch_at(pc), 0);
  ctx.ram_size = 0x30CC;
  // The result stays 0 at the larger size as well, because the zero-filled RAM lists no module.
  EXPECT_EQ(dispatch_at(pc), 0);
  // The hook would have accepted, so an empty list shows that it is not asked while no module is
  // found.
  EXPECT_TRUE(rec.hooked.empty());
  EXPECT_TRUE(translated_calls().empty());
}

// --- The system-call window ---------------------------------------------------

constexpr uint32_t kMfsprR9Hid0 = 0x7D30FAA6;
// Differs from the r9 form below only in the register field, which starts at bit 21: 10 against 9
// is a difference of 0x00200000.
constexpr uint32_t kMtsprHid0R10 = 0x7D50FBA6;
constexpr uint32_t kMtsprHid0R9 = 0x7D30FBA6;

struct SyscallCase {
  uint32_t pc;
  // Cycles expected to be taken off downcount before the instruction is handed over.
  int64_t charge;
  std::vector<Recorder::HandOver> handed;
  uint32_t pc_after;  // the handler resumes after a handed-over instruction
};

TEST_F(Dispatch, SystemCallWindowByPc) {
  // From the starting pc the window runs on to the next instruction that needs the handler, then
  // stops. Starting at 0xC0C charges 4, while 0xC10 and 0xC14 reach the same handover at 0xC14
  // without a charge. The offered pc is the starting one, but the handler gets the address of the
  // instruction itself.
  const SyscallCase cases[] = {
      {0xC00, 0, {{kMfsprR9Hid0, 0xC00}}, 0xC04},
      {0xC04, 1, {{kMtsprHid0R10, 0xC08}}, 0xC0C},
      {0xC08, 0, {{kMtsprHid0R10, 0xC08}}, 0xC0C},
      {0xC0C, 4, {{kMtsprHid0R9, 0xC14}}, 0xC18},
      {0xC10, 0, {{kMtsprHid0R9, 0xC14}}, 0xC18},
      {0xC14, 0, {{kMtsprHid0R9, 0xC14}}, 0xC18},
  };
  for (const SyscallCase& c : cases) {
    SCOPED_TRACE(c.pc);
    SetUp();
    use_hook(Hook::False);
    ctx.sys_insn_handler = &sys_insn_handler;
    ctx.gpr[9] = 0x00110C64;
    ctx.gpr[10] = 0xDEAD;
    EXPECT_EQ(dispatch_at(c.pc), 1);
    EXPECT_EQ(rec.hooked, (Pcs{c.pc}));
    EXPECT_EQ(rec.handed, c.handed);
    EXPECT_EQ(ctx.downcount, 1000 - c.charge);
    EXPECT_EQ(ctx.pc, c.pc_after);
    // Only a start at 0xC04 executes the instruction that computes r10 from r9, turning 0x00110C64
    // into 0x00110C6C. A start at 0xC08 is past it and leaves r10 alone.
    EXPECT_EQ(ctx.gpr[10], c.pc == 0xC04 ? 0x00110C6Cu : 0xDEADu);
    EXPECT_EQ(ctx.exception_pending, 0u);
    EXPECT_TRUE(translated_calls().empty());
  }
}

TEST_F(Dispatch, SystemCallWindowWithoutHandlerRaisesAProgramException) {
  // SRR1 receives this value combined with the reason bit: 0x00002032 with 0x00080000 gives
  // 0x00082032.
  ctx.msr = 0x00002032;
  // SetUp left sys_insn_handler null. The result is still 1, since raising the exception counts as
  // handling the pc.
  EXPECT_EQ(dispatch_at(0xC00), 1);
  EXPECT_EQ(ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(ctx.program_reasons, 0x80000u);
  EXPECT_EQ(ctx.srr0, 0xC00u);
  EXPECT_EQ(ctx.srr1, 0x00082032u);
  EXPECT_EQ(ctx.pc, 0x700u);

  SetUp();
  EXPECT_EQ(dispatch_at(0xC14), 1);
  EXPECT_EQ(ctx.program_reasons, 0x80000u);
  EXPECT_EQ(ctx.srr0, 0xC14u);
}

TEST_F(Dispatch, SystemCallWindowReturnsWithRfi) {
  ctx.msr = 0x18040000;
  // The low two bits are set on purpose: rfi drops them, so execution resumes at 0x801B1BBC.
  ctx.srr0 = 0x801B1BBE;
  ctx.srr1 = 0x8000B032;
  EXPECT_EQ(dispatch_at(0xC18), 1);
  EXPECT_EQ(ctx.downcount, 1000 - 2);
  EXPECT_EQ(ctx.pc, 0x801B1BBCu);
  // The bits 0x18000000 survive from the old MSR because rfi does not restore them from SRR1,
  // while 0x00040000 is cleared.
  EXPECT_EQ(ctx.msr, 0x9800B032u);  // saved bits from SRR1, POW cleared
  EXPECT_EQ(ctx.exception_pending, 0u);

  // In problem state rfi is privileged.
  SetUp();
  // Bit 0x4000 of the MSR selects problem state.
  ctx.msr = 0x0000C032;
  ctx.srr0 = 0x801B1BBC;
  EXPECT_EQ(dispatch_at(0xC18), 1);
  // The two cycles are charged even though the instruction ends in an exception.
  EXPECT_EQ(ctx.downcount, 1000 - 2);
  EXPECT_EQ(ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(ctx.program_reasons, 0x40000u);
  // SRR0 now holds the address of the rfi itself; the return address set above is overwritten.
  EXPECT_EQ(ctx.srr0, 0xC18u);
  EXPECT_EQ(ctx.srr1, 0x0004C032u);
  EXPECT_EQ(ctx.msr, 0u);
  EXPECT_EQ(ctx.pc, 0x700u);
}

TEST_F(Dispatch, HookTakesTheSystemCallWindow) {
  use_hook(Hook::True);
  ctx.sys_insn_handler = &sys_insn_handler;
  // A start at 0xC04 would charge a cycle and call the handler, so the unchanged downcount and
  // empty list show that the hook is asked before any of the window runs.
  EXPECT_EQ(dispatch_at(0xC04), 1);
  EXPECT_TRUE(rec.handed.empty());
  EXPECT_EQ(ctx.downcount, 1000);
  EXPECT_EQ(ctx.pc, 0xC04u);
}

}  // namespace
