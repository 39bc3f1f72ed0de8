// The byte ranges of the guest state record that belong to the runner keep
// whatever it put there, whichever runtime routines run.
#include <cstring>
#include <vector>

#include "runtime_test_support.h"

using namespace rt;

namespace {

// Joins the ranges in a fixed order into one copy, so two snapshots can be compared byte by byte.
// A range missing from this list would not be checked.
std::vector<uint8_t> runner_bytes(const PpcContext& ctx) {
  std::vector<uint8_t> out;
  // Taken by reference so that sizeof gives the size of the whole range.
  auto add = [&](const auto& range) {
    const auto* p = reinterpret_cast<const uint8_t*>(&range);
    out.insert(out.end(), p, p + sizeof range);
  };
  add(ctx.runner_2a4), add(ctx.runner_2b4), add(ctx.runner_328), add(ctx.runner_345), add(ctx.runner_d58);
  add(ctx.runner_d78), add(ctx.runner_d8c), add(ctx.runner_da0), add(ctx.runner_db4);
  return out;
}

TEST(RunnerRanges, NoRoutineTouchesThem) {
  Context ctx;
  std::vector<uint8_t> ram(0x100);
  ctx.ram_base = ram.data();
  ctx.ram_size = static_cast<uint32_t>(ram.size());
  auto fill = [](auto& range, uint8_t v) { std::memset(&range, v, sizeof range); };
  // A different byte for each range shows a copy from one to another as well as a clear.
  fill(ctx.runner_2a4, 0xA1), fill(ctx.runner_2b4, 0xA2), fill(ctx.runner_328, 0xA3);
  fill(ctx.runner_345, 0xA4), fill(ctx.runner_d58, 0xA5), fill(ctx.runner_d78, 0xA6);
  fill(ctx.runner_d8c, 0xA7), fill(ctx.runner_da0, 0xA8), fill(ctx.runner_db4, 0xA9);
  const std::vector<uint8_t> before = runner_bytes(ctx);

  // Values from -7.5 to 23.5 give operands of both signs and no zero.
  for (int r = 0; r < 32; ++r) ctx.ps0[r] = ctx.ps1[r] = r - 7.5;
  ctx.ps0[3] = d(PINF_D);
  ctx.fpscr = 0xFFFFFFF8;  // every enable and status bit but RN and NI
  for (uint8_t reg = 0; reg < 32; ++reg) {
    // The offsets wrap at 32: for target 31 the operands are registers 0, 2 and 4.
    const uint8_t a = (reg + 1) & 31, b = (reg + 3) & 31, c = (reg + 5) & 31;
    ppc_fadds(&ctx, reg, a, b), ppc_fsubs(&ctx, reg, a, b), ppc_fmuls(&ctx, reg, a, c);
    ppc_fdivs(&ctx, reg, a, b), ppc_fadd(&ctx, reg, a, b), ppc_fsub(&ctx, reg, a, b);
    ppc_fmul(&ctx, reg, a, c), ppc_fdiv(&ctx, reg, a, b), ppc_frsp(&ctx, reg, b);
    double out;
    uint64_t word;
    // The bits of reg also serve as flags, so the loop runs through their combinations.
    ppc_fmadd_core(&ctx, ctx.ps0[a], ctx.ps0[c], ctx.ps0[b], reg & 1, reg & 2, reg & 4, &out);
    ppc_fcmp(&ctx, reg & 7, ctx.ps0[a], ctx.ps0[b], reg & 1);
    ppc_fctiw(&ctx, ctx.ps0[b], reg & 1, &word), ppc_frsqrte(&ctx, ctx.ps0[b], &out);
    ppc_fres(&ctx, ctx.ps0[b], &out);
    ppc_ps_add(&ctx, reg, a, b), ppc_ps_sub(&ctx, reg, a, b), ppc_ps_mul(&ctx, reg, a, c);
    ppc_ps_muls0(&ctx, reg, a, c), ppc_ps_madd_core(&ctx, reg, a, c, b, reg & 1, reg & 2);
    ppc_ps_madds0(&ctx, reg, a, c, b), ppc_ps_madds1(&ctx, reg, a, c, b), ppc_ps_sum0(&ctx, reg, a, c, b);
    // Alternates between the program exception and the real load and store paths.
    ctx.hid2 = (reg & 1) ? 0x80000000 : 0;
    // Puts the same type and scale in both halves: for 3 the value is 0x03150315, type 5 with
    // scale 3. Reserved types occur too.
    ctx.gqr[reg & 7] = 0x01070107u * (reg & 7);
    // The highest address used is 0x8000007C plus at most 8 bytes, still within the 0x100 bytes of
    // ram.
    ppc_psq_l(&ctx, reg, 0x80000000 + 4 * reg, reg & 2, reg & 7, 0x80001000);
    ppc_psq_st(&ctx, reg, 0x80000000 + 4 * reg, reg & 2, reg & 7, 0x80001000);
    ppc_rfi(&ctx, 0x80001000), ppc_raise_fp_unavailable(&ctx, 0x80001000);
    ppc_system_instruction(&ctx, 0x7C0004AC, 0x80001000), ppc_mfspr_timebase(&ctx, 287, 0x80001000);
  }
  EXPECT_EQ(runner_bytes(ctx), before);
}

}  // namespace
