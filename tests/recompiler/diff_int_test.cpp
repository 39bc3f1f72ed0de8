// Differential test of the integer, condition-register and load/store
// translation: the random programs of diff_programs.h run in an independent
// PowerPC emulator (unicorn, CPU model 750CL) and as translated code, from
// the same random registers, CR, XER and data; every GPR, CR, XER[SO, OV,
// CA] and data byte must agree. A failure prints the program and both
// register files.
//
// Left out of the comparison: divw and divwu (see diff_programs.h).
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diff_programs.h"
#include "ppc/disasm.h"
#include "runtime/ppc_context.h"

// Translated code of the two program windows. Each function starts at the instruction ctx->pc
// names, so one function serves all 64 slots of its window.
extern "C" void diff_programs(PpcContext* ctx);
extern "C" void diff_memory_programs(PpcContext* ctx);

namespace {

struct State {
  uint32_t gpr[32];
  uint32_t cr;
  // On the way in it is also copied to gpr[31].
  uint32_t xer;  // in r31 on the way out
  std::vector<uint8_t> data = std::vector<uint8_t>(diff::kDataSize);
};

struct Program {
  uint32_t base;  // window
  uint32_t slot;
  bool memory;
  // A slot is 64 words or 256 bytes, so slot 2 of the window at 0x80100000 begins at 0x80100200.
  uint32_t begin() const { return base + 4 * diff::kSlotWords * slot; }
};

// The seed depends only on slot and window (1000-1063 for integer, 1100-1163 for load/store), so a
// failing program meets the same input on the next run.
State random_state(const Program& p) {
  ppc::Rng rng(1000 + p.slot + (p.memory ? 100 : 0));
  State s{};
  for (uint32_t& r : s.gpr) {
    // Small, boundary and arbitrary values, so carries, overflows and
    // shifts by 32 or more all happen.
    static constexpr uint32_t kEdges[] = {0, 1, 31, 32, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x8000};
    // A quarter of the registers get an edge value, a quarter a number below 64 and half an
    // arbitrary word. The shift binds tighter than the xor, so the second draw fills the upper
    // half.
    const uint32_t pick = rng.below(4);
    r = pick == 0 ? kEdges[rng.below(8)] : pick == 1 ? rng.below(64) : rng.next() ^ rng.next() << 16;
  }
  s.cr = rng.next() ^ rng.next() << 16;
  // SO, OV and CA are random. The count of 0-15 bytes keeps lswx and stswx within four registers.
  s.xer = (rng.next() & 0xE0000000u) | (p.memory ? rng.below(16) : 0);  // string byte count
  // The program's opening mtxer r31 loads XER from here; neither runner sets XER itself.
  s.gpr[31] = s.xer;
  if (p.memory) {
    // r1 starts 32 KiB from either end of the data area. Update forms move it by at most 256 bytes
    // each, so 61 of them drift 15616 bytes at most and stay inside.
    s.gpr[1] = diff::kDataBase;
    for (int r = 2; r <= 4; ++r) s.gpr[r] = rng.below(256);
    for (uint8_t& b : s.data) b = static_cast<uint8_t>(rng.next());
  }
  return s;
}

State run_reference(const std::vector<uint32_t>& words, const Program& p, const State& in) {
  uc_engine* uc = nullptr;
  EXPECT_EQ(uc_open(UC_ARCH_PPC, static_cast<uc_mode>(UC_MODE_PPC32 | UC_MODE_BIG_ENDIAN), &uc), UC_ERR_OK);
  // Chosen before any memory or register access, because Unicorn fixes the model when it
  // initialises the engine.
  uc_ctl_set_cpu_model(uc, UC_CPU_PPC32_750CL_V2_0);
  // The image holds both windows, 0x8000 bytes in all, which meets Unicorn's demand for whole 4
  // KiB pages.
  uc_mem_map(uc, diff::kBase, 4 * words.size(), UC_PROT_ALL);
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(w >> s));
  }
  uc_mem_write(uc, diff::kBase, bytes.data(), bytes.size());
  uc_mem_map(uc, diff::kDataStart, diff::kDataSize, UC_PROT_ALL);
  uc_mem_write(uc, diff::kDataStart, in.data.data(), in.data.size());
  for (int r = 0; r < 32; ++r) uc_reg_write(uc, UC_PPC_REG_0 + r, &in.gpr[r]);
  uc_reg_write(uc, UC_PPC_REG_CR, &in.cr);
  // The branch target is not mapped here, so emulation must end before the branch, yet after mfxer
  // has put XER in r31.
  const uint32_t until = p.begin() + 4 * (diff::kSlotWords - 1);  // stop before the b out
  EXPECT_EQ(uc_emu_start(uc, p.begin(), until, 0, 0), UC_ERR_OK);
  State out{};
  uc_mem_read(uc, diff::kDataStart, out.data.data(), out.data.size());
  for (int r = 0; r < 32; ++r) uc_reg_read(uc, UC_PPC_REG_0 + r, &out.gpr[r]);
  uc_reg_read(uc, UC_PPC_REG_CR, &out.cr);
  out.xer = out.gpr[31];
  uc_close(uc);
  return out;
}

State run_translated(const Program& p, const State& in) {
  // Guest 0x80000000 is offset 0, so RAM must reach from there to the end of the data area:
  // 0x20000 bytes.
  std::vector<uint8_t> ram(diff::kDataStart - 0x80000000 + diff::kDataSize);
  std::copy(in.data.begin(), in.data.end(), ram.begin() + (diff::kDataStart - 0x80000000));
  PpcContext ctx{};
  ctx.ram_base = ram.data();
  ctx.ram_size = static_cast<uint32_t>(ram.size());
  for (int r = 0; r < 32; ++r) ctx.gpr[r] = in.gpr[r];
  ctx.cr = in.cr;
  ctx.downcount = 1000;
  ctx.pc = p.begin();
  (p.memory ? diff_memory_programs : diff_programs)(&ctx);
  // Shows that the program left by its final branch and did not stop early, for instance at an
  // exception.
  EXPECT_EQ(ctx.pc, diff::kOut);
  State out{};
  std::copy(ram.begin() + (diff::kDataStart - 0x80000000), ram.end(), out.data.begin());
  for (int r = 0; r < 32; ++r) out.gpr[r] = ctx.gpr[r];
  out.cr = ctx.cr;
  out.xer = ctx.gpr[31];
  return out;
}

std::string describe(const std::vector<uint32_t>& words, const Program& p, const State& in, const State& ref,
                     const State& ours) {
  std::string s = "program:\n";
  // Counted from kBase for both windows, as the word list is one image: load/store slot 0 starts
  // at word 4096.
  const uint32_t first = (p.begin() - diff::kBase) / 4;
  for (uint32_t i = first; i < first + diff::kSlotWords; ++i) {
    char line[96];
    const uint32_t pc = diff::kBase + 4 * i;
    std::snprintf(line, sizeof line, "  %08x  %08x  %s\n", pc, words[i], ppc::disassemble(words[i], pc).c_str());
    s += line;
  }
  s += "register     input  reference translated\n";
  auto row = [&](const char* name, uint32_t a, uint32_t b, uint32_t c) {
    char line[96];
    std::snprintf(line, sizeof line, "%-6s %10x %10x %10x%s\n", name, a, b, c, b != c ? "   <-- differs" : "");
    s += line;
  };
  // r31 is left out because it carries XER, shown below with only the compared bits.
  for (int r = 0; r < 31; ++r) row(("r" + std::to_string(r)).c_str(), in.gpr[r], ref.gpr[r], ours.gpr[r]);
  row("cr", in.cr, ref.cr, ours.cr);
  row("xer", in.xer, ref.xer & 0xE0000000u, ours.xer & 0xE0000000u);
  for (uint32_t i = 0; i < diff::kDataSize; ++i) {
    if (ref.data[i] == ours.data[i]) continue;
    char line[96];
    std::snprintf(line, sizeof line, "data at %08x: input %02x reference %02x translated %02x\n", diff::kDataStart + i,
                  in.data[i], ref.data[i], ours.data[i]);
    s += line;
  }
  return s;
}

void compare(const std::vector<uint32_t>& words, const Program& p) {
  const State in = random_state(p);
  const State ref = run_reference(words, p, in);
  const State ours = run_translated(p, in);
  bool same = ref.cr == ours.cr && (ref.xer & 0xE0000000u) == (ours.xer & 0xE0000000u) && ref.data == ours.data;
  for (int r = 0; r < 31; ++r) same = same && ref.gpr[r] == ours.gpr[r];
  EXPECT_TRUE(same) << "slot " << p.slot << "\n" << describe(words, p, in, ref, ours);
  // Two runs that store nothing would also agree, so the reference must have changed at least one
  // data byte.
  if (p.memory) {
    EXPECT_NE(ref.data, in.data) << "slot " << p.slot << " stored nothing";
  }
}

TEST(Differential, IntegerAndConditionRegisterPrograms) {
  // The generator's seed is fixed, so this call yields the same words that were written out for
  // translation.
  const std::vector<uint32_t> words = diff::program_words();
  for (uint32_t slot = 0; slot < diff::kSlots; ++slot) compare(words, {diff::kBase, slot, false});
}

TEST(Differential, LoadAndStorePrograms) {
  const std::vector<uint32_t> words = diff::program_words();
  for (uint32_t slot = 0; slot < diff::kSlots; ++slot) compare(words, {diff::kMemoryBase, slot, true});
}

}  // namespace
