// Widescreen: edge shifts, HUD scaling about the screen centre, the quad
// corners and the sticky projection.
#include "hook_fixture.h"

namespace enhance_test {
namespace {

// Shared guest state for these tests: a 640-wide screen puts the centre at 320, and a 2D
// half-width of 640 gives a HUD scale of 320 / 640 = 0.5. Tests that need another scale overwrite
// kHalfWidth2D themselves.
class WidescreenTest : public HookTest {
 protected:
  WidescreenTest() {
    wf(gd::kScreenWidth, 640.0f);  // centre 320
    wf(gd::kHalfWidth2D, 640.0f);  // scale 0.5
  }
};

TEST_F(WidescreenTest, EdgeHooksMoveOutwardUnlessNarrowOrKept) {
  // An edge moves by the setting minus 320, in the direction of its sign: 427 - 320 = 107 takes
  // -300 to -407 and 300 to 407, while 0 has no side and stays put. At 300 the difference is -20,
  // so both edges come inward. Flag 0x8 suppresses the shift; the three bits below it do not.
  const struct {
    int32_t hw;
    uint32_t flags;
    int32_t left, right, zero, offset;
  } cases[] = {{427, 0, -407, 407, 0, 107}, {427, 0x8, -300, 300, 0, 0}, {427, 0x7, -407, 407, 0, 107},
               {320, 0, -300, 300, 0, 0}, {300, 0, -280, 280, 0, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hw);
    ostrel_fullscreen_half_width = c.hw;
    w32(gd::kDisplayFlags, c.flags);
    EXPECT_EQ(widescreen_shift_x(ctx, -300), c.left);
    EXPECT_EQ(widescreen_shift_x(ctx, 300), c.right);
    EXPECT_EQ(widescreen_shift_x(ctx, 0), c.zero);
    EXPECT_EQ(widescreen_edge_offset(ctx), c.offset);
    EXPECT_EQ(widescreen_shift_x_float(ctx, -300.0), static_cast<double>(c.left));
    EXPECT_EQ(widescreen_shift_x_float(ctx, 300.0), static_cast<double>(c.right));
    EXPECT_EQ(widescreen_shift_x_float(ctx, 0.0), 0.0);
  }
}

TEST_F(WidescreenTest, HudScaleNeedsAPositiveGuestHalfWidth) {
  ostrel_fullscreen_half_width = 427;
  // Zero and negative half-widths fall back to a scale of 1, and at that scale the rectangle
  // registers must come back untouched.
  const struct {
    float half_width;
    double scale;
  } cases[] = {{640.0f, 0.5}, {320.0f, 1.0}, {0.0f, 1.0}, {-10.0f, 1.0}};
  for (const auto& c : cases) {
    wf(gd::kHalfWidth2D, c.half_width);
    EXPECT_EQ(widescreen_hud_scale(ctx), c.scale) << c.half_width;
    ctx->gpr[3] = 10;
    ctx->gpr[5] = 20;
    widescreen_scale_rect(ctx);
    if (c.scale == 1.0) {
      EXPECT_EQ(ctx->gpr[3], 10u);
      EXPECT_EQ(ctx->gpr[5], 20u);
    }
  }
  // The guest value of 640 would give 0.5, so a result of 1 shows that the setting of 320 switches
  // scaling off.
  ostrel_fullscreen_half_width = 320;
  wf(gd::kHalfWidth2D, 640.0f);
  EXPECT_EQ(widescreen_hud_scale(ctx), 1.0);
}

TEST_F(WidescreenTest, RectanglesShrinkAboutTheCentre) {
  ostrel_fullscreen_half_width = 427;
  // Both edges are scaled and rounded, and the width is their difference. For x 301 and width 41
  // the left edge lands on 310.5 and rounds to 311, the right edge 342 lands on 331, and the width
  // is 20.
  const struct {
    int32_t x, w, want_x, want_w;
  } cases[] = {
      {300, 40, 310, 20},   // centred: keeps its centre
      {0, 100, 160, 50},
      {-20, 10, 150, 5},
      {301, 41, 311, 20},   // rounding at both edges
  };
  for (const auto& c : cases) {
    ctx->gpr[3] = static_cast<uint32_t>(c.x);
    ctx->gpr[5] = static_cast<uint32_t>(c.w);
    widescreen_scale_rect(ctx);
    EXPECT_EQ(static_cast<int32_t>(ctx->gpr[3]), c.want_x) << c.x;
    EXPECT_EQ(static_cast<int32_t>(ctx->gpr[5]), c.want_w) << c.x;
  }
}

TEST_F(WidescreenTest, HugeScaledRectanglesSaturate) {
  ostrel_fullscreen_half_width = 427;
  wf(gd::kHalfWidth2D, 1.0f);  // scale 320
  // Both edges exceed the int32 range after scaling and clamp to the same limit, which leaves a
  // width of 0.
  ctx->gpr[3] = 0x7FFFFFF0;
  ctx->gpr[5] = 0x20;
  widescreen_scale_rect(ctx);
  EXPECT_EQ(ctx->gpr[3], 0x7FFFFFFFu);
  EXPECT_EQ(ctx->gpr[5], 0u);
  ctx->gpr[3] = 0x80000010;
  ctx->gpr[5] = 0x10;
  widescreen_scale_rect(ctx);
  EXPECT_EQ(ctx->gpr[3], 0x80000000u);
}

TEST_F(WidescreenTest, FloatPositionsMoveTheirCentreAndKeepTheirWidth) {
  ostrel_fullscreen_half_width = 427;
  ctx->ps0[1] = 100.0;
  ctx->ps1[1] = 7.0;
  ctx->ps0[3] = 40.0;
  widescreen_scale_pos(ctx);
  EXPECT_EQ(ctx->ps0[1], 200.0);  // centre 120 -> 220
  EXPECT_EQ(ctx->ps1[1], 7.0);
  EXPECT_EQ(ctx->ps0[3], 40.0);
  ctx->ps0[1] = 0.1;
  widescreen_scale_pos(ctx);
  // The result is rounded to a single, so the expected value needs the same cast.
  EXPECT_EQ(ctx->ps0[1], static_cast<double>(static_cast<float>((0.1 + 20.0 - 320.0) * 0.5 + 320.0 - 20.0)));
}

TEST_F(WidescreenTest, QuadCornersAndTheStickyProjection) {
  EXPECT_EQ(widescreen_quad_corner(-320), -320);
  EXPECT_EQ(widescreen_quad_corner(320), 320);
  // The order matters: 1 is expected while nothing has been widened yet, and the later 640 is the
  // guest half-width.
  ctx->gpr[4] = 9;
  widescreen_projection(ctx);
  EXPECT_EQ(ctx->gpr[4], 1u);
  ostrel_fullscreen_half_width = 427;
  EXPECT_EQ(widescreen_quad_corner(-320), -427);
  EXPECT_EQ(widescreen_quad_corner(320), 427);
  widescreen_projection(ctx);
  EXPECT_EQ(ctx->gpr[4], 640u);
  ostrel_fullscreen_half_width = 320;  // once widened, the projection stays derived
  widescreen_projection(ctx);
  EXPECT_EQ(ctx->gpr[4], 640u);
  wf(gd::kHalfWidth2D, 0.0f);
  widescreen_projection(ctx);
  EXPECT_EQ(ctx->gpr[4], 1u);
}

}  // namespace
}  // namespace enhance_test
