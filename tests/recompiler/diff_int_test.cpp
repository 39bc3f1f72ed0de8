// Differential test of the integer and condition-register translation: the
// random programs of diff_programs.h run in an independent PowerPC emulator
// (unicorn, CPU model 750CL) and as translated code, from the same random
// registers, CR and XER; every GPR, CR and XER[SO, OV, CA] must agree.
// A failure prints the program and both register files.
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

extern "C" void diff_programs(PpcContext* ctx);

namespace {

struct State {
  uint32_t gpr[32];
  uint32_t cr;
  uint32_t xer;  // in r31 on the way out
};

State random_state(uint32_t slot) {
  ppc::Rng rng(1000 + slot);
  State s{};
  for (uint32_t& r : s.gpr) {
    // Small, boundary and arbitrary values, so carries, overflows and
    // shifts by 32 or more all happen.
    static constexpr uint32_t kEdges[] = {0, 1, 31, 32, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x8000};
    const uint32_t pick = rng.below(4);
    r = pick == 0 ? kEdges[rng.below(8)] : pick == 1 ? rng.below(64) : rng.next() ^ rng.next() << 16;
  }
  s.cr = rng.next() ^ rng.next() << 16;
  s.xer = (rng.next() & 0xE0000000u);
  s.gpr[31] = s.xer;
  return s;
}

State run_reference(const std::vector<uint32_t>& words, uint32_t slot, const State& in) {
  uc_engine* uc = nullptr;
  EXPECT_EQ(uc_open(UC_ARCH_PPC, static_cast<uc_mode>(UC_MODE_PPC32 | UC_MODE_BIG_ENDIAN), &uc), UC_ERR_OK);
  uc_ctl_set_cpu_model(uc, UC_CPU_PPC32_750CL_V2_0);
  uc_mem_map(uc, diff::kBase, 4 * words.size(), UC_PROT_ALL);
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(w >> s));
  }
  uc_mem_write(uc, diff::kBase, bytes.data(), bytes.size());
  for (int r = 0; r < 32; ++r) uc_reg_write(uc, UC_PPC_REG_0 + r, &in.gpr[r]);
  uc_reg_write(uc, UC_PPC_REG_CR, &in.cr);
  const uint32_t begin = diff::kBase + 4 * diff::kSlotWords * slot;
  const uint32_t until = begin + 4 * (diff::kSlotWords - 1);  // stop before the b out
  EXPECT_EQ(uc_emu_start(uc, begin, until, 0, 0), UC_ERR_OK);
  State out{};
  for (int r = 0; r < 32; ++r) uc_reg_read(uc, UC_PPC_REG_0 + r, &out.gpr[r]);
  uc_reg_read(uc, UC_PPC_REG_CR, &out.cr);
  out.xer = out.gpr[31];
  uc_close(uc);
  return out;
}

State run_translated(uint32_t slot, const State& in) {
  PpcContext ctx{};
  for (int r = 0; r < 32; ++r) ctx.gpr[r] = in.gpr[r];
  ctx.cr = in.cr;
  ctx.downcount = 1000;
  ctx.pc = diff::kBase + 4 * diff::kSlotWords * slot;
  diff_programs(&ctx);
  EXPECT_EQ(ctx.pc, diff::kOut);
  State out{};
  for (int r = 0; r < 32; ++r) out.gpr[r] = ctx.gpr[r];
  out.cr = ctx.cr;
  out.xer = ctx.gpr[31];
  return out;
}

std::string describe(const std::vector<uint32_t>& words, uint32_t slot, const State& in, const State& ref,
                     const State& ours) {
  std::string s = "program:\n";
  const uint32_t first = slot * diff::kSlotWords;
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
  for (int r = 0; r < 31; ++r) row(("r" + std::to_string(r)).c_str(), in.gpr[r], ref.gpr[r], ours.gpr[r]);
  row("cr", in.cr, ref.cr, ours.cr);
  row("xer", in.xer, ref.xer & 0xE0000000u, ours.xer & 0xE0000000u);
  return s;
}

TEST(DifferentialInteger, RandomProgramsAgreeWithTheReferenceEmulator) {
  const std::vector<uint32_t> words = diff::program_words();
  for (uint32_t slot = 0; slot < diff::kSlots; ++slot) {
    const State in = random_state(slot);
    const State ref = run_reference(words, slot, in);
    const State ours = run_translated(slot, in);
    bool same = ref.cr == ours.cr && (ref.xer & 0xE0000000u) == (ours.xer & 0xE0000000u);
    for (int r = 0; r < 31; ++r) same = same && ref.gpr[r] == ours.gpr[r];
    EXPECT_TRUE(same) << "slot " << slot << "\n" << describe(words, slot, in, ref, ours);
  }
}

}  // namespace
