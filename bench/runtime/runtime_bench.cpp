// Nanoseconds per call of the hottest runtime routines, on operands that
// take their common paths (normal values, LSQE set, main RAM), and of the two
// fused multiply-add implementations. Prints one table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/fp_common.h"
#include "runtime/runtime.h"

namespace {

constexpr int kCalls = 1000000;
constexpr int kRuns = 7;

// The best of several runs: the machine may be busy with other work.
template <typename Body>
double ns_per_call(Body body) {
  // These 100000 calls run before any clock is read, so one-time costs stay out of the result.
  body(kCalls / 10);  // warm up, and pick the fused implementation
  // Larger than any real timing, so the first run always replaces it.
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    body(kCalls);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    // Each run's total is divided by its million calls before comparing, so the smallest average
    // is kept, not the fastest single call.
    best = std::min(best, took.count() / kCalls);
  }
  return best;
}

// Loops whose result lands in a local store it here at the end. A volatile write can't be dropped,
// so the value has to be computed.
volatile double sink;

// What a call costs at the least: an out-of-line add of two register slots.
__attribute__((noinline)) void plain_add(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB) {
  ctx->ps0[frD] = ctx->ps0[frA] + ctx->ps0[frB];
}

}  // namespace

int main() {
  // Static storage lets the lambdas below use ctx without capturing it.
  static PpcContext ctx{};
  // The load and store rows mask their offset with 0xFFF8, so eight bytes at the highest offset
  // end exactly at 0x10000, the size of this buffer.
  std::vector<uint8_t> ram(0x10000);
  ctx.ram_base = ram.data();
  ctx.ram_size = static_cast<uint32_t>(ram.size());
  ctx.hid2 = 0x80000000;
  // The load fields sit in the high half and the store fields in the low half. gqr[0] stays zero,
  // which selects plain floats for the rows that pass 0.
  ctx.gqr[1] = 7 << 16 | 7 | 4 << 24 | 4 << 8;  // s16 with scale 4 both ways
  for (int r = 0; r < 32; ++r) {
    ctx.ps0[r] = 1.0 + r / 7.0;
    ctx.ps1[r] = 2.0 - r / 9.0;
  }
  for (size_t i = 0; i < ram.size(); i += 4) {
    const uint32_t one = 0x3F800000 + static_cast<uint32_t>(i);
    std::memcpy(&ram[i], &one, 4);
  }

  // The timings run while this array is initialised, in the order listed. Rows with a destination
  // write registers 1 to 8 and read from 9 upwards, so one call's result is not the next one's
  // operand.
  struct Row {
    const char* name;
    double ns;
  } rows[] = {
      {"(plain add call)", ns_per_call([](int n) { for (int i = 0; i < n; ++i) plain_add(&ctx, 1 + (i & 7), 9, 10); })},
      {"fadds", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_fadds(&ctx, 1 + (i & 7), 9, 10); })},
      {"fmuls", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_fmuls(&ctx, 1 + (i & 7), 9, 10); })},
      {"fdiv", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_fdiv(&ctx, 1 + (i & 7), 9, 10); })},
      {"frsp", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_frsp(&ctx, 1 + (i & 7), 9 + (i & 3)); })},
      {"fmadd (double)", ns_per_call([](int n) {
         double out;
         for (int i = 0; i < n; ++i) ppc_fmadd_core(&ctx, ctx.ps0[9], ctx.ps0[10 + (i & 3)], 0.5, false, false, false, &out);
         sink = out;
       })},
      {"fmadds", ns_per_call([](int n) {
         double out;
         // Differs from the row above only in the first flag, here true.
         for (int i = 0; i < n; ++i) ppc_fmadd_core(&ctx, ctx.ps0[9], ctx.ps0[10 + (i & 3)], 0.5, true, false, false, &out);
         sink = out;
       })},
      {"ps_madd", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_ps_madd_core(&ctx, 1 + (i & 7), 9, 10, 11, false, false); })},
      {"ps_mul", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_ps_mul(&ctx, 1 + (i & 7), 9, 10); })},
      {"fctiw", ns_per_call([](int n) {
         uint64_t out = 0;
         // Registers 9 to 16 hold about 2.29 to 3.29, so the inputs run from about 2286 to 3286
         // and fit a 32-bit integer.
         for (int i = 0; i < n; ++i) ppc_fctiw(&ctx, ctx.ps0[9 + (i & 7)] * 1000.0, false, &out);
         sink = static_cast<double>(out & 0xFFFF);
       })},
      {"psq_l float", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_psq_l(&ctx, 1 + (i & 7), 0x80000000 + (i & 0xFFF8), false, 0, 0); })},
      {"psq_l s16", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_psq_l(&ctx, 1 + (i & 7), 0x80000000 + (i & 0xFFF8), false, 1, 0); })},
      {"psq_st float", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_psq_st(&ctx, 9 + (i & 7), 0x80000000 + (i & 0xFFF8), false, 0, 0); })},
      {"psq_st s16", ns_per_call([](int n) { for (int i = 0; i < n; ++i) ppc_psq_st(&ctx, 9 + (i & 7), 0x80000000 + (i & 0xFFF8), false, 1, 0); })},
      {"fma: selected", ns_per_call([](int n) {
         double acc = 0;
         // Summing makes every result count towards the value stored in sink. The addition is part
         // of the measured time.
         for (int i = 0; i < n; ++i) acc += fp::fused_multiply_add(ctx.ps0[i & 31], ctx.ps1[i & 31], 0.25);
         sink = acc;
       })},
      {"fma: integer", ns_per_call([](int n) {
         double acc = 0;
         // Uses the same operands and loop as the row above, so the two figures can be compared
         // directly.
         for (int i = 0; i < n; ++i) acc += fp::soft_fma(ctx.ps0[i & 31], ctx.ps1[i & 31], 0.25);
         sink = acc;
       })},
  };
  std::printf("%-16s %10s\n", "routine", "ns/call");
  for (const Row& r : rows) std::printf("%-16s %10.2f\n", r.name, r.ns);
  return 0;
}
