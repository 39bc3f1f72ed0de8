// What the hooks share: the exports' start values and layout, the delayed
// tests armed from the environment, the player pointer, the guarded
// halfword OR and the cheat log's lines.
#include "hook_fixture.h"

namespace enhance_test {
namespace {

TEST(Exports, StartValuesAndTheCheatWordsInExportOrder) {
  reset_enhancements();
  EXPECT_EQ(ostrel_fullscreen_half_width, 320);
  EXPECT_EQ(ostrel_audio_music, 100);
  EXPECT_EQ(ostrel_audio_voice, 100);
  EXPECT_EQ(ostrel_audio_sfx, 100);
  // Addresses are compared as integers because subtracting pointers to separate variables is
  // undefined in C++.
  const auto at = [](const int32_t* p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t noclip = at(&ostrel_cheat_noclip);
  EXPECT_EQ(at(&ostrel_cheat_super_punch) - noclip, 4u);
  EXPECT_EQ(at(&ostrel_cheat_jump_percent) - noclip, 8u);
  EXPECT_EQ(at(&ostrel_cheat_unlock_stages) - noclip, 12u);
  EXPECT_EQ(at(&ostrel_cheat_collect_all) - noclip, 16u);
}

using SettingsTest = HookTest;

// One value for a test variable, and whether its settings are in force after a single hook call.
struct DelayedCase {
  const char* value;
  bool applies;
};

// The fields are noclip, super punch, jump percent, unlock stages and collect all, then an
// optional delay. Settings are applied before the cheats run in the same call, which is why the
// two one-shot switches already read 2 and not 1.
TEST_F(SettingsTest, CheatTestArmsWithFiveFieldsAndAppliesAtTheSameCallWithoutDelay) {
  const DelayedCase cases[] = {
      {"1,1,50,1,1", true},         // no delay: at once, and the one-shot cheats run too
      {"1,1,50,1,1,0", true},
      {"1,1,50,1", false},          // four fields never arm
      {"1,1,50,1,1,600000", false}, // armed, delay not passed
      {"", false},
  };
  for (const DelayedCase& c : cases) {
    SCOPED_TRACE(c.value);
    // The state remembers that the variable was read, so without this reset only the first case
    // would be looked at.
    reset_enhancements();
    set_env("OSTREL_CHEAT_TEST", c.value);
    cheat_player_tick(ctx);
    EXPECT_EQ(ostrel_cheat_noclip, c.applies ? 1 : 0);
    EXPECT_EQ(ostrel_cheat_super_punch, c.applies ? 1 : 0);
    EXPECT_EQ(ostrel_cheat_jump_percent, c.applies ? 50 : 0);
    EXPECT_EQ(ostrel_cheat_unlock_stages, c.applies ? 2 : 0);
    EXPECT_EQ(ostrel_cheat_collect_all, c.applies ? 2 : 0);
    // Read once: a later change of the variable does nothing.
    ostrel_cheat_noclip = 7;
    set_env("OSTREL_CHEAT_TEST", "0,0,0,0,0");
    cheat_player_tick(ctx);
    EXPECT_EQ(ostrel_cheat_noclip, 7);
  }
}

// The order is music, effects, voice and the pause mute, then an optional delay. With only three
// fields nothing is taken over and the volumes stay at 100.
TEST_F(SettingsTest, AudioTestNeedsFourFields) {
  const DelayedCase cases[] = {{"50,40,30,1", true}, {"50,40,30,1,0", true}, {"50,40,30", false}};
  for (const DelayedCase& c : cases) {
    SCOPED_TRACE(c.value);
    reset_enhancements();
    set_env("OSTREL_AUDIO_TEST", c.value);
    audio_volume_tick(ctx);
    EXPECT_EQ(ostrel_audio_music, c.applies ? 50 : 100);
    EXPECT_EQ(ostrel_audio_sfx, c.applies ? 40 : 100);
    EXPECT_EQ(ostrel_audio_voice, c.applies ? 30 : 100);
    EXPECT_EQ(ostrel_audio_mute_pause_music, c.applies ? 1 : 0);
  }
}

// The accepted range ends below 0x81800000, 24 MB above 0x80000000. That limit is fixed and does
// not follow the machine's RAM size: this one has only 4 MB, yet 0x817FFFFC passes. The same
// memory seen through 0xC0000000 is refused.
TEST_F(SettingsTest, PlayerPointerMustLieInMainMemory) {
  const struct {
    uint32_t word, player;
  } cases[] = {{0x80100000, 0x80100000}, {0x817FFFFC, 0x817FFFFC}, {0x81800000, 0}, {0x7FFFFFFF, 0},
               {0, 0}, {0xFFFFFFFF, 0}, {0xC0100000, 0}};
  for (const auto& c : cases) {
    w32(gd::kPlayerPointer, c.word);
    EXPECT_EQ(guest_player_ptr(ctx), c.player) << std::hex << c.word;
  }
}

// With neither RAM nor a read function the pointer cannot be loaded, and the answer must be 0
// rather than a crash.
TEST_F(SettingsTest, PlayerPointerWithoutMemoryOrSlowReadIsNone) {
  ctx->ram_base = nullptr;
  ctx->slow_read = nullptr;
  EXPECT_EQ(guest_player_ptr(ctx), 0u);
}

TEST_F(SettingsTest, GuardedOrWritesOnlyWhenABitChanges) {
  const uint32_t a = 0x80200000;
  w16(a, 0x00F0);
  journal();
  // 0x0030 is already contained in 0x00F0, so no store may reach the journal.
  guest_or16(ctx, a, 0x0030);  // all set already
  EXPECT_TRUE(m.journal().empty());
  EXPECT_EQ(r16(a), 0x00F0);
  ctx->reservation_valid = 1;
  // The reservation is eight bytes away but in the same 32-byte block, so the store must still
  // drop it.
  ctx->reservation_addr = a + 8;
  guest_or16(ctx, a, 0x0101);
  ASSERT_EQ(m.journal().size(), 1u);
  EXPECT_EQ(m.journal()[0].ram_offset, a - 0x80000000u);
  EXPECT_EQ(m.journal()[0].size, 2u);
  EXPECT_EQ(r16(a), 0x01F1);
  EXPECT_EQ(ctx->reservation_valid, 0);
}

// Runs each cheat once with the log on. The lines appear in the order of the calls, all with frame
// 42.
TEST_F(SettingsTest, CheatLogLines) {
  const std::string log = log_path("cheat.log");
  set_env("OSTREL_CHEAT_LOG", log.c_str());
  set_env("OSTREL_CHEAT_LOG_POS", "1");
  w32(gd::kFrameCounter, 42);
  const uint32_t player = 0x80100000;
  make_player(player);
  // The position is three floats from +0x14, and the velocity three from +0x204.
  wf(player + 0x14, 1.5f);
  wf(player + 0x18, -2.0f);
  wf(player + 0x1C, 0.25f);
  wf(player + 0x204, 0.125f);
  wf(player + 0x208, 3.0f);
  wf(player + 0x20C, -0.5f);
  ctx->gpr[3] = player;
  ostrel_cheat_unlock_stages = 1;
  // Both one-shot cheats run in the same tick, unlock first. Its 0x0FFF already contains the
  // collect bits 0x0924, so the second logged mask is 0FFF as well.
  ostrel_cheat_collect_all = 1;
  cheat_player_tick(ctx);

  w32(player + 0x2E4, 0x80110000);
  ostrel_cheat_super_punch = 1;
  ctx->gpr[3] = 0x80110000;
  ctx->gpr[6] = 2;
  // The log shows the radius as it came in, 1.250, while the power is shown before and after.
  ctx->ps0[1] = 1.25;
  ctx->lr = layout::kPlayerPunchReturns[2];
  cheat_super_punch_hook(ctx);

  ostrel_cheat_jump_percent = 200;
  ctx->gpr[30] = player + 0x160;
  ctx->ps0[3] = 2.0;
  cheat_jump_hook(ctx);

  ostrel_cheat_noclip = 1;
  ctx->pc = 0x8012A448;
  ctx->gpr[3] = 1;
  ctx->gpr[30] = 0x80120000;
  w32(0x80120000 + 24, player + 20);
  // The logged normal is read from r1 + 0x2C, 0x30 and 0x34. Its y of 0.25 is below 0.5, so the
  // hit counts as a wall and is logged.
  wf(ctx->gpr[1] + 0x2C, 0.75f);
  wf(ctx->gpr[1] + 0x30, 0.25f);
  wf(ctx->gpr[1] + 0x34, -1.0f);
  noclip_wall_filter(ctx);

  // The factor comes from a bisection, so the expected line is built from the same function
  // instead of fixed digits.
  char jump[96];
  std::snprintf(jump, sizeof jump, "frame 42 jump 200%% factor %.4f launch %.4f\n", jump_factor_for_percent(200),
                static_cast<float>(jump_factor_for_percent(200) * 2.0));
  EXPECT_EQ(read_text(log),
            "frame 42 pos 1.5000 -2.0000 0.2500 vel 0.1250 3.0000 -0.5000\n"
            "frame 42 unlock_stages mask 0FFF\n"
            "frame 42 collect_all mask 0FFF\n"
            "frame 42 punch lr 8011CFE0 power 2 -> 3 radius 1.250\n" +
                std::string(jump) + "frame 42 wall pc 8012A448 n 0.750 0.250 -1.000\n");
}

// Without OSTREL_CHEAT_LOG_POS a tick writes no position line, even though the log itself is on.
TEST_F(SettingsTest, PositionLogNeedsItsSwitch) {
  const std::string log = log_path("cheat.log");
  set_env("OSTREL_CHEAT_LOG", log.c_str());
  ctx->gpr[3] = 0x80100000;
  cheat_player_tick(ctx);
  cheat_player_tick(ctx);
  EXPECT_EQ(read_text(log), "");
}

TEST_F(SettingsTest, UnopenableLogIsSkipped) {
  // Opening a file does not create its folders, so this path cannot be opened.
  set_env("OSTREL_CHEAT_LOG", (dir() / "missing" / "folder" / "cheat.log").string().c_str());
  ostrel_cheat_unlock_stages = 1;
  cheat_player_tick(ctx);
  EXPECT_EQ(enhance::cheat_state.log, nullptr);
  // The cheat still ran to its end: a missing log costs only the log lines.
  EXPECT_EQ(ostrel_cheat_unlock_stages, 2);
}

}  // namespace
}  // namespace enhance_test
