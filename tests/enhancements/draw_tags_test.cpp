// Draw tags and their diagnostics: the tag stack, the four operations, the
// FIFO writes, the per-site counts and the per-frame tag check.
#include "hook_fixture.h"

namespace enhance_test {
namespace {

// Drives the tag hook with a guest matrix stack whose word at +4 points to the matrices and whose
// word at +8 is the current level. The two models differ in every word.
class DrawTagTest : public HookTest {
 protected:
  static constexpr uint32_t kStack = 0x80200000, kMatrices = 0x80201000;
  static constexpr uint32_t kModel = 0x80208000, kModel2 = 0x80208100;
  DrawTagTest() {
    ostrel_fps_tagging = 1;
    w32(kStack + 4, kMatrices);
    for (uint32_t i = 0; i < 12; ++i) {
      w32(kModel + 4 * i, 0x3F800000 + i);
      w32(kModel2 + 4 * i, 0x40000000 + i);
    }
  }
  // Makes one hook call as the guest would: r3 is the stack, r4 the matrix address or, for an
  // emit, the number of levels to go back, and LR the call site. The level is written each time
  // because the hook does not move it.
  void op(uint32_t op, uint32_t level, uint32_t r4, uint32_t lr) {
    ctx->gpr[3] = kStack;
    w32(kStack + 8, level);
    ctx->gpr[4] = r4;
    ctx->lr = lr;
    fps_tag_hook(ctx, op);
  }
  std::vector<uint64_t> tags() const { return vorrek::draw_tags(fifo.writes()); }
};

TEST_F(DrawTagTest, EmitWritesTheTagAsAnXfLoadWithTheLowBitSet) {
  // The hook clears its tags when it meets a stack other than the remembered one, so the object
  // must be set before a tag is planted by hand.
  enhance::tag_state.object = kStack;
  enhance::tag_state.tags[2] = 0x123456789ABCDEF0ull;
  op(kTagEmit, 3, 1, 0x80001000);  // level 3 - 1
  const auto& w = fifo.writes();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].size, 1u);
  EXPECT_EQ(w[0].value, 0x10u);
  // The upper half is the number of words less one, here 1 for two words, and the lower half is
  // the XF address 0x0FFE.
  EXPECT_EQ(w[1].value, 0x00010FFEu);
  EXPECT_EQ(w[2].value, 0x12345678u);
  // The 64-bit tag goes out high word first, and the low bit is set only in what is sent: ...DEF0
  // leaves as ...DEF1.
  EXPECT_EQ(w[3].value, 0x9ABCDEF1u);
  EXPECT_EQ(w[3].size, 4u);
}

TEST_F(DrawTagTest, OperationsOutOfRangeDoNothing) {
  // Level 63 is the last one that can hold a tag. A push copies to the level above, so from here
  // it has nowhere to go.
  op(kTagSet, 63, kModel, 0x80001000);
  const uint64_t top = enhance::tag_state.tags[63];
  EXPECT_NE(top, 0u);
  op(kTagPush, 63, 0, 0x80001004);  // no level 64
  EXPECT_EQ(enhance::tag_state.tags[63], top);
  // An emit reads the tag at level minus r4, and 2 - 3 would fall below the stack.
  op(kTagEmit, 2, 3, 0x80001008);   // r4 above the level
  op(kTagSet, 64, kModel, 0x8000100C);  // level beyond the stack
  op(5, 1, kModel, 0x80001010);
  EXPECT_TRUE(fifo.writes().empty());
  EXPECT_EQ(enhance::tag_state.tags[1], 0u);
}

TEST_F(DrawTagTest, TaggingOffDoesNothingAtAll) {
  ostrel_fps_tagging = 0;
  set_env("OSTREL_MTX_DEBUG", log_path("stats.txt").c_str());
  op(kTagSet, 0, kModel, 0x80001000);
  op(kTagEmit, 0, 0, 0x80001004);
  EXPECT_TRUE(fifo.writes().empty());
  EXPECT_EQ(enhance::tag_state.tags[0], 0u);
  // The hook returns before it even looks at the environment variable, so the debug state still
  // says that it was not read.
  EXPECT_EQ(enhance::diagnostics_state.mtx_debug, enhance::kNotRead);
}

TEST_F(DrawTagTest, SamePathAndMatrixGiveTheSameTagInTwoFrames) {
  for (int frame = 0; frame < 2; ++frame) {
    // The frame counter changes between the two passes, so equal tags show that it plays no part
    // in them.
    w32(gd::kFrameCounter, 10 + frame);
    op(kTagSet, 0, kModel, 0x80047100);
    op(kTagPush, 0, 0, 0x80047104);
    op(kTagCombine, 1, kModel2, 0x80047108);
    // With r4 = 0 this sends the combined tag of level 1, and the next emit goes one level back to
    // the tag set at level 0. That makes two tags a frame, with t[0] and t[2] from the same place.
    op(kTagEmit, 1, 0, 0x8004710C);
    op(kTagEmit, 1, 1, 0x80047110);
  }
  const std::vector<uint64_t> t = tags();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0], t[2]);
  EXPECT_EQ(t[1], t[3]);
  EXPECT_NE(t[0], t[1]);
  // Another call path names another object.
  op(kTagSet, 0, kModel, 0x80047200);
  op(kTagEmit, 0, 0, 0x80047204);
  // t[1] is the level 0 tag set with the same matrix from 0x80047100, so only the call site
  // differs.
  EXPECT_NE(tags().back(), t[1]);
}

TEST_F(DrawTagTest, ANewMatrixStackClearsTheTagsFirst) {
  op(kTagSet, 0, kModel, 0x80001000);
  op(kTagPush, 0, 0, 0x80001004);
  ASSERT_NE(enhance::tag_state.tags[1], 0u);
  const uint32_t other = 0x80202000;
  w32(other + 8, 1);
  ctx->gpr[3] = other;
  ctx->gpr[4] = 0;
  fps_tag_hook(ctx, kTagEmit);  // sent after the reset: tag 0 | 1
  for (uint64_t t : enhance::tag_state.tags) EXPECT_EQ(t, 0u);
  // The push had copied the LR of the set at level 0 up to level 1, so this is 0x80001000 and not
  // the push's own 0x80001004.
  EXPECT_EQ(enhance::tag_state.lr[1], 0x80001000u);  // LR values stay
  EXPECT_EQ(tags().back(), 1u);
}

// A matrix on the guest's stack has no lasting address, so its hash is built from r14 to r31
// instead. An address a little below r1 counts as on the stack too.
TEST_F(DrawTagTest, StackMatricesAreNamedByTheCallersRegisters) {
  ctx->lr = 0x80001000;
  const uint32_t sp = ctx->gpr[1];
  for (uint32_t i = 14; i < 32; ++i) ctx->gpr[i] = 0x80100000 + i;
  const uint64_t a = fps_tag_hash(ctx, sp + 0x20), b = fps_tag_hash(ctx, sp - 0x40);
  EXPECT_EQ(a, b);  // wherever the stack matrix lies
  EXPECT_NE(fps_tag_hash(ctx, kModel), fps_tag_hash(ctx, kModel2));
  ctx->gpr[20] = 0x80100999;
  EXPECT_NE(fps_tag_hash(ctx, sp + 0x20), a);
  // Registers pointing into the stack and big non-pointers are left out.
  const uint64_t c = fps_tag_hash(ctx, sp);
  ctx->gpr[21] = sp + 0x10;
  ctx->gpr[22] = 0x00123456;
  EXPECT_NE(fps_tag_hash(ctx, sp), c);  // r21, r22 were taken before
  // Both registers are already left out at this point, so moving them to other values of the same
  // kind must not change the hash.
  ctx->gpr[21] = sp + 0x20;
  ctx->gpr[22] = 0x00654321;
  const uint64_t d = fps_tag_hash(ctx, sp);
  ctx->gpr[21] = sp + 0x40;
  ctx->gpr[22] = 0x00999999;
  EXPECT_EQ(fps_tag_hash(ctx, sp), d);
}

TEST_F(DrawTagTest, TheSaltedCombineMixesTwoGuestWords) {
  auto combined = [&](uint32_t lr) {
    // Combine builds on the tag already at the level, so each run starts from an empty state to
    // make the results comparable.
    enhance::tag_state = {};
    op(kTagCombine, 0, kModel, lr);
    return enhance::tag_state.tags[0];
  };
  const uint64_t plain = combined(layout::kSaltedCombineReturn);
  w32(gd::kTagSalt1, 5);
  EXPECT_NE(combined(layout::kSaltedCombineReturn), plain);
  EXPECT_EQ(combined(layout::kSaltedCombineReturn + 4), combined(layout::kSaltedCombineReturn + 4));
  // The first salt goes back to 0 so that the second is the only difference from the plain tag.
  w32(gd::kTagSalt1, 0);
  w32(gd::kTagSalt2, 5);
  EXPECT_NE(combined(layout::kSaltedCombineReturn), plain);
}

class DiagnosticsTest : public DrawTagTest {};

// A row is keyed by operation, LR and whether the matrix lay on the stack, followed by its count
// and r29 to r31. The file is written only on each 100000th operation, so 99999 calls leave none.
TEST_F(DiagnosticsTest, StatisticsAreWrittenEveryHundredThousandOperations) {
  const std::string stats = log_path("stats.txt");
  set_env("OSTREL_MTX_DEBUG", stats.c_str());
  ctx->gpr[29] = 0x29;
  ctx->gpr[30] = 0x30;
  ctx->gpr[31] = 0x31;
  for (int i = 0; i < 99999; ++i) op(kTagSet, 0, kModel, 0x80047100);
  EXPECT_FALSE(std::filesystem::exists(stats));
  op(kTagSet, 0, ctx->gpr[1] + 8, 0x80047100);  // the 100000th, from the stack
  EXPECT_EQ(read_text(stats), "2 80047100 0 99999 00000029 00000030 00000031\n"
                              "2 80047100 1 1 00000029 00000030 00000031\n");
  // Removing the file shows that the next write waits for another full 100000. The counts are not
  // reset by a write, so the old row is still there with 99999.
  std::filesystem::remove(stats);
  ctx->gpr[29] = 0;
  for (int i = 0; i < 99999; ++i) op(kTagPush, 0, 0, 0x80047200);
  EXPECT_FALSE(std::filesystem::exists(stats));
  op(kTagPush, 0, 0, 0x80047200);
  const std::string text = read_text(stats);
  EXPECT_NE(text.find("2 80047100 0 99999 "), std::string::npos);
  EXPECT_NE(text.find("1 80047200 0 100000 00000000 00000030 00000031\n"), std::string::npos);
}

TEST_F(DiagnosticsTest, EmptyPathTurnsBothOff) {
  set_env("OSTREL_MTX_DEBUG", "");
  op(kTagSet, 0, kModel, 0x80047100);
  op(kTagEmit, 0, 0, 0x80047104);
  // Here 0 means read and switched off, as opposed to kNotRead.
  EXPECT_EQ(enhance::diagnostics_state.mtx_debug, 0);
  EXPECT_FALSE(enhance::diagnostics_state.matrix_debug);
  EXPECT_EQ(enhance::diagnostics_state.events, 0u);
  for (const auto& r : enhance::diagnostics_state.sites) EXPECT_EQ(r.count, 0u);
  for (uint64_t k : enhance::diagnostics_state.keys) EXPECT_EQ(k, 0u);
}

TEST_F(DiagnosticsTest, SameTagWithOtherMatrixContentsCountsACollision) {
  set_env("OSTREL_MTX_DEBUG", log_path("stats.txt").c_str());
  w32(gd::kFrameCounter, 3);
  op(kTagSet, 0, kModel, 0x80047100);
  op(kTagEmit, 0, 0, 0x80047104);
  op(kTagEmit, 0, 0, 0x80047104);  // same matrix: nothing
  auto collisions = [] {
    uint32_t n = 0;
    for (const auto& r : enhance::diagnostics_state.sites) {
      // Collisions are kept as rows with operation 9 under the LR that set the tag, not the LR of
      // the emit that noticed the change.
      if (r.op == 9 && r.lr == 0x80047100) n += r.count;
    }
    return n;
  };
  EXPECT_EQ(collisions(), 0u);
  w32(kMatrices, 0x12345678);  // the tagged matrix changed within the frame
  op(kTagEmit, 0, 0, 0x80047104);
  EXPECT_EQ(collisions(), 1u);
  // The first contents seen for a tag in a frame stay the reference. The changed matrix therefore
  // counts again, although it equals the one just sent.
  op(kTagEmit, 0, 0, 0x80047104);
  EXPECT_EQ(collisions(), 2u);
  const uint32_t events = enhance::diagnostics_state.events;
  w32(gd::kFrameCounter, 4);  // a new frame starts a new table
  op(kTagEmit, 0, 0, 0x80047104);
  EXPECT_EQ(collisions(), 2u);
  // The one new event is the emit itself.
  EXPECT_EQ(enhance::diagnostics_state.events, events + 1);  // collisions are no events
}

}  // namespace
}  // namespace enhance_test
