// Cheats: jump height, super punch, the noclip filters and the one-shot
// stage and collectible cheats.
#include <cmath>
#include <limits>

#include "hook_fixture.h"

namespace enhance_test {
namespace {

class CheatTest : public HookTest {
 protected:
  static constexpr uint32_t kPlayer = 0x80100000;
  static constexpr uint32_t kQuery = 0x80120000;
  CheatTest() {
    make_player(kPlayer);
    // The wall filters know the player's own query by this word, which must hold the player's
    // address plus 20.
    w32(kQuery + 24, kPlayer + 20);
  }
};

TEST(JumpApex, FactorOfAHundredPercentIsOneAndTheApexGrowsWithTheFactor) {
  // This test has no fixture to clear the cheat state, and jump_factor_for_percent keeps its last
  // result there.
  reset_enhancements();
  EXPECT_NEAR(jump_factor_for_percent(100), 1.0f, 1e-5f);
  EXPECT_LT(jump_apex(0.5f), jump_apex(1.0f));
  EXPECT_LT(jump_apex(1.0f), jump_apex(2.0f));
  // The percent is a share of the jump's height, not of its launch speed, so the check compares
  // apexes instead of expecting a factor of 0.5.
  const float f = jump_factor_for_percent(50);
  EXPECT_NEAR(jump_apex(f), 0.5f * jump_apex(1.0f), 0.01f);  // the flight is simulated in steps
}

// Positive percents are held to 10..1000, so 5 acts as 10 and 5000 as 1000. Zero, negative values
// and exactly 100 leave f3 as it was.
TEST_F(CheatTest, JumpPercentIsClampedAndUnchangedOutsideItsRange) {
  const struct {
    int32_t percent, acts_as;  // 0: f3 untouched
  } cases[] = {{5, 10}, {1, 10}, {11, 11}, {5000, 1000}, {1000, 1000}, {50, 50}, {-3, 0}, {0, 0}, {100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    ostrel_cheat_jump_percent = c.percent;
    ctx->gpr[30] = kPlayer + 0x160;
    ctx->ps0[3] = ctx->ps1[3] = 3.0;
    cheat_jump_hook(ctx);
    // The product is formed in double and then rounded to single precision. The comparison is
    // exact, so leaving out the cast would make it fail.
    const double want = c.acts_as ? static_cast<float>(double{jump_factor_for_percent(c.acts_as)} * 3.0) : 3.0;
    EXPECT_EQ(ctx->ps0[3], want);
    EXPECT_EQ(ctx->ps1[3], want);
  }
}

TEST_F(CheatTest, JumpNeedsThePlayersBody) {
  ostrel_cheat_jump_percent = 50;
  // The hook acts only when r30 is the player plus 0x160; four bytes further on is another body.
  ctx->gpr[30] = kPlayer + 0x164;
  ctx->ps0[3] = 3.0;
  cheat_jump_hook(ctx);
  EXPECT_EQ(ctx->ps0[3], 3.0);
}

TEST_F(CheatTest, SamePercentComputesTheBisectionOnce) {
  const float a = jump_factor_for_percent(250);
  const float b = jump_factor_for_percent(250);
  EXPECT_EQ(a, b);
  EXPECT_EQ(enhance::cheat_state.jump_bisections, 1u);
  // Only the last percent is remembered: 300 replaces 250, so asking for 250 again costs a third
  // bisection.
  jump_factor_for_percent(300);
  jump_factor_for_percent(250);
  EXPECT_EQ(enhance::cheat_state.jump_bisections, 3u);
}

// A punch counts as the player's when LR is one of the known return addresses and r3 equals the
// word at player + 0x2E4. Its power is then raised to 3 and its radius to at least 2.0. A punch
// that already has power 3 keeps its radius too, and power is compared unsigned, so 0xFFFFFFFF is
// not taken for -1.
TEST_F(CheatTest, SuperPunch) {
  const uint32_t target = 0x80110000;
  w32(kPlayer + 0x2E4, target);
  const struct {
    const char* what;
    uint32_t power, lr, r3;
    double radius;
    uint32_t want_power;
    double want_radius;
  } cases[] = {
      {"weak punch", 1, layout::kPlayerPunchReturns[0], target, 1.0, 3, 2.0},
      {"wide radius stays", 0, layout::kPlayerPunchReturns[3], target, 2.5, 3, 2.5},
      {"NaN radius stays", 2, layout::kPlayerPunchReturns[1], target, std::numeric_limits<double>::quiet_NaN(), 3,
       std::numeric_limits<double>::quiet_NaN()},
      {"strong punch", 3, layout::kPlayerPunchReturns[0], target, 1.0, 3, 1.0},
      {"power 0xFFFFFFFF", 0xFFFFFFFF, layout::kPlayerPunchReturns[0], target, 1.0, 0xFFFFFFFF, 1.0},
      {"not the player's call", 1, layout::kPlayerPunchReturns[0] + 4, target, 1.0, 1, 1.0},
      {"other owner", 1, layout::kPlayerPunchReturns[0], target + 4, 1.0, 1, 1.0},
  };
  ostrel_cheat_super_punch = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ctx->gpr[6] = c.power;
    ctx->lr = c.lr;
    ctx->gpr[3] = c.r3;
    ctx->ps0[1] = ctx->ps1[1] = c.radius;
    cheat_super_punch_hook(ctx);
    EXPECT_EQ(ctx->gpr[6], c.want_power);
    // NaN is unequal to itself, so an equality check could not confirm that it was kept.
    if (std::isnan(c.want_radius)) {
      EXPECT_TRUE(std::isnan(ctx->ps0[1]));
    } else {
      EXPECT_EQ(ctx->ps0[1], c.want_radius);
      EXPECT_EQ(ctx->ps1[1], c.want_radius);
    }
  }
}

// A hit is a wall when its normal's y lies strictly between -0.5 and 0.5. Exactly 0.5 stays, and
// so does NaN, for which both comparisons are false.
TEST_F(CheatTest, WallFilterDropsOnlyStrictWalls) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float ny;
    uint32_t want;
  } cases[] = {{0.0f, 0}, {0.4999f, 0}, {-0.4999f, 0}, {0.5f, 1}, {-0.5f, 1}, {1.0f, 1}, {nan, 1}};
  ostrel_cheat_noclip = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ny);
    // The hit flag is the low byte, but a dropped hit clears the whole register, which the extra
    // 0x100 makes visible.
    ctx->gpr[3] = 0x101;
    ctx->gpr[30] = kQuery;
    wf(ctx->gpr[1] + 0x30, c.ny);
    noclip_wall_filter(ctx);
    EXPECT_EQ(ctx->gpr[3], c.want ? 0x101u : 0u);
  }
}

TEST_F(CheatTest, WallFilterLeavesOtherHits) {
  // The normal is a clear wall in each case, so the hit can survive only through the condition the
  // case names.
  wf(ctx->gpr[1] + 0x30, 0.0f);
  const struct {
    const char* what;
    int32_t noclip;
    uint32_t r3, query;
  } cases[] = {{"noclip off", 0, 1, kQuery}, {"no hit in the low byte", 1, 0x100, kQuery},
               {"query for another body", 1, 1, kQuery + 0x40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel_cheat_noclip = c.noclip;
    ctx->gpr[3] = c.r3;
    ctx->gpr[30] = c.query;
    noclip_wall_filter(ctx);
    EXPECT_EQ(ctx->gpr[3], c.r3);
  }
}

// Here the normal's address (r6) and the query (r29) are saved by noclip_capture, and the later
// filter works from that pair. The filter clears the pair on every path, so an old capture cannot
// decide a later hit.
TEST_F(CheatTest, CapturedFilterConsumesTheCapturePair) {
  const uint32_t normal = 0x80130000;
  wf(normal + 4, 0.1f);
  ostrel_cheat_noclip = 1;
  ctx->gpr[6] = normal;
  ctx->gpr[29] = kQuery;
  noclip_capture(ctx);
  ctx->gpr[3] = 1;
  noclip_captured_wall_filter(ctx);
  EXPECT_EQ(ctx->gpr[3], 0u);
  // Consumed: the next filter without a capture keeps its hit.
  ctx->gpr[3] = 1;
  noclip_captured_wall_filter(ctx);
  EXPECT_EQ(ctx->gpr[3], 1u);
  // Captured while noclip was off: nothing to filter even once it is on.
  ostrel_cheat_noclip = 0;
  // r3 still holds the hit from the step before, so it need not be set again.
  noclip_capture(ctx);
  ostrel_cheat_noclip = 1;
  noclip_captured_wall_filter(ctx);
  EXPECT_EQ(ctx->gpr[3], 1u);
  // A collider of another body keeps the hit, and the pair is still consumed.
  ctx->gpr[29] = kQuery + 0x40;
  noclip_capture(ctx);
  noclip_captured_wall_filter(ctx);
  EXPECT_EQ(ctx->gpr[3], 1u);
  EXPECT_EQ(enhance::cheat_state.capture_normal, 0u);
}

// These switches are one-shot: 1 asks for the action, and the tick that runs it stores 2, so the
// next tick does not repeat it. Other values are neither acted on nor changed.
TEST_F(CheatTest, UnlockAndCollectRunOnlyAtOne) {
  for (int32_t v : {0, 2, 3, -1}) {
    ostrel_cheat_unlock_stages = v;
    ostrel_cheat_collect_all = v;
    cheat_player_tick(ctx);
    EXPECT_EQ(r16(gd::kStageFlags), 0);
    EXPECT_EQ(r16(gd::kAreaRecords), 0);
    EXPECT_EQ(ostrel_cheat_unlock_stages, v);
  }
  ostrel_cheat_unlock_stages = 1;
  cheat_player_tick(ctx);
  EXPECT_EQ(r16(gd::kStageFlags), 0x0FFF);
  EXPECT_EQ(ostrel_cheat_unlock_stages, 2);
}

// There are four area records, 48 bytes apart, with ten masks each. Those at 0x00 and 0x10 have
// five bits (0x1F), the others eight (0xFF).
TEST_F(CheatTest, CollectAllSetsTheStageBitsEvenWhenTheAreasAreFull) {
  const uint32_t offsets[] = {0x00, 0x02, 0x04, 0x06, 0x08, 0x10, 0x12, 0x14, 0x16, 0x18};
  for (uint32_t a = 0; a < 4; ++a) {
    for (uint32_t o : offsets) w16(gd::kAreaRecords + 48 * a + o, o == 0 || o == 0x10 ? 0x1F : 0xFF);
  }
  w16(gd::kAreaRecords + 0x0A, 0x1234);  // not an area mask: untouched
  journal();
  ostrel_cheat_collect_all = 1;
  cheat_player_tick(ctx);
  // 0x0924 is bits 2, 5, 8 and 11, one in each group of three. They are set even though no area
  // mask had anything left to gain.
  EXPECT_EQ(r16(gd::kStageFlags), 0x0924);
  ASSERT_EQ(m.journal().size(), 1u);  // only the stage word changed
  EXPECT_EQ(m.journal()[0].ram_offset, gd::kStageFlags - 0x80000000u);
  EXPECT_EQ(r16(gd::kAreaRecords + 0x0A), 0x1234);
  EXPECT_EQ(ostrel_cheat_collect_all, 2);

  // From empty areas every mask is set.
  reset_enhancements();
  for (uint32_t a = 0; a < 4; ++a) {
    for (uint32_t o : offsets) w16(gd::kAreaRecords + 48 * a + o, 0);
  }
  ostrel_cheat_collect_all = 1;
  cheat_player_tick(ctx);
  // The last area is checked because a loop that stopped early would leave it empty.
  EXPECT_EQ(r16(gd::kAreaRecords + 48 * 3 + 0x10), 0x1F);
  EXPECT_EQ(r16(gd::kAreaRecords + 48 * 3 + 0x18), 0xFF);
}

}  // namespace
}  // namespace enhance_test
