// Raising FPSCR exception bits and recomputing the summaries.
#include "runtime_test_support.h"

using namespace rt;

namespace {

// The summaries must come from the whole register, not just from the bits passed in: raising ZX
// while XX and XE are already set gives FEX, although ZX itself is not enabled.
TEST(Fpscr, SetExceptionRaisesFxOnlyForNewBitsAndRecomputesSummaries) {
  struct Case {
    const char* what;
    uint32_t before, bits, after;
  } cases[] = {
      {"new bit sets FX", 0, XX, XX | FX},
      {"bit already set leaves FX clear", XX, XX, XX},
      {"bit already set keeps FX set", XX | FX, XX, XX | FX},
      {"enabled inexact sets FEX", XE, XX, XE | XX | FX | FEX},
      {"other enabled bit already set", XX | XE, ZX, XX | XE | ZX | FX | FEX},
      {"an invalid cause sets VX", 0, VXSOFT, VXSOFT | VX | FX},
      {"enabled invalid sets FEX", VE, VXSNAN, VE | VXSNAN | VX | FX | FEX},
      {"disabled invalid leaves FEX clear", ZE, VXIMZ, ZE | VXIMZ | VX | FX},
      {"stale summaries are recomputed", FEX, OX, OX | FX},
      {"no bits: only the summaries", VX | FEX, 0, 0},
  };
  for (const Case& c : cases) {
    Context ctx;
    ctx.fpscr = c.before;
    // The routine both returns the new value and stores it in the context, so the two are checked
    // separately.
    EXPECT_EQ(hex32(ppc_fpscr_set_exception(&ctx, c.bits)), hex32(c.after)) << c.what;
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.after)) << c.what;
  }
}

// Recomputing alone never raises FX: VXCVI with VE gains VX and FEX but no FX, unlike a bit raised
// through ppc_fpscr_set_exception. An FX that is already set stays.
TEST(Fpscr, UpdateSummaryLeavesFxAndRecomputesVxAndFex) {
  struct Case {
    uint32_t before, after;
  } cases[] = {
      {VX | FEX, 0},                             // no cause left after mtfsf
      {VXCVI | VE, VXCVI | VE | VX | FEX},       // cause written directly
      {FX | UX | 0x20, FX | UX | 0x20 | FEX},    // UX with UE
      {FX | OX | 0x40 | 0x3, FX | OX | 0x40 | 0x3 | FEX},
      {ZX | XX, ZX | XX},                        // nothing enabled
  };
  for (const auto& c : cases) {
    Context ctx;
    ctx.fpscr = c.before;
    EXPECT_EQ(hex32(ppc_update_fpscr_summary(&ctx)), hex32(c.after));
    EXPECT_EQ(hex32(ctx.fpscr), hex32(c.after));
  }
}

}  // namespace
