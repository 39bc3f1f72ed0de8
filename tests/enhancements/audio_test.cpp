// Audio: gains, the mixer tick, voice classification, the trace and the
// music start volume.
#include "hook_fixture.h"

namespace enhance_test {
namespace {

using AudioTest = HookTest;

// The gain is sqrt(percent / 100) with the percent held to 0..100 first: 64 gives sqrt(0.64) =
// 0.8, while -5 and 150 end at 0 and 1.
TEST(AudioGain, IsTheSquareRootOfTheClampedPercent) {
  const struct {
    int32_t percent;
    float gain;
  } cases[] = {{-5, 0.0f}, {0, 0.0f}, {25, 0.5f}, {64, 0.8f}, {100, 1.0f}, {150, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(audio_gain(c.percent), c.gain) << c.percent;
}

// Each sound group has two gain words, four bytes apart. A voice percent of 25 becomes 0.5, and
// the effects keep their default of 100, which is 1.0.
TEST_F(AudioTest, MuteZeroesOnlyTheMusicAndAnUnchangedTickStoresNothing) {
  ostrel_audio_mute_pause_music = 1;
  ostrel_audio_voice = 25;
  audio_volume_tick(ctx);
  EXPECT_EQ(rf(gd::kMusicGain), 0.0f);
  EXPECT_EQ(rf(gd::kMusicGain + 4), 0.0f);
  EXPECT_EQ(rf(gd::kVoiceGain), 0.5f);
  EXPECT_EQ(rf(gd::kVoiceGain + 4), 0.5f);
  EXPECT_EQ(rf(gd::kSfxGain), 1.0f);
  EXPECT_EQ(rf(gd::kSfxGain + 4), 1.0f);
  // Recording starts after the first tick, so the journal holds only what later ticks store.
  journal();
  audio_volume_tick(ctx);
  EXPECT_TRUE(m.journal().empty());
  // One word changed behind the mixer's back: only it is rewritten.
  w32(gd::kSfxGain + 4, 0);
  audio_volume_tick(ctx);
  ASSERT_EQ(m.journal().size(), 1u);
  EXPECT_EQ(m.journal()[0].ram_offset, gd::kSfxGain + 4 - 0x80000000u);
  EXPECT_EQ(m.journal()[0].size, 4u);
}

// Only the low 16 bits of r27 are the sound id, so 0x10005 counts as 5. Id 0x3BF goes to group 29
// whatever its bit says, ids up to 0x3FF go to 30 when their bit is set, and others keep the group
// in r28.
TEST_F(AudioTest, VoiceClassification) {
  for (uint32_t& w : ostrel_audio_voice_fid) w = 0xFFFFFFFF;
  const struct {
    uint32_t r27, group;
  } cases[] = {{0x3BF, 29}, {0x0001, 30}, {0x3FF, 30}, {0x400, 7}, {0xFFFF, 7}, {0x10005, 30}};
  for (const auto& c : cases) {
    ctx->gpr[27] = c.r27;
    ctx->gpr[28] = 7;
    audio_sound_start(ctx);
    EXPECT_EQ(ctx->gpr[28], c.group) << std::hex << c.r27;
  }
  for (uint32_t& w : ostrel_audio_voice_fid) w = 0;
  // The set has one bit per id, 32 to a word: 0x123 is word 9, bit 3. Its neighbour 0x122 shares
  // the word and must not match.
  ostrel_audio_voice_fid[0x123 >> 5] = 1u << (0x123 & 31);
  for (const auto& [id, group] : {std::pair{0x123u, 30u}, {0x122u, 7u}, {0x3BFu, 29u}}) {
    ctx->gpr[27] = id;
    ctx->gpr[28] = 7;
    audio_sound_start(ctx);
    EXPECT_EQ(ctx->gpr[28], group) << std::hex << id;
  }
}

// A line holds the frame, the id, the group after classification and the word at r1 + 0x64. Then
// each step along the chain adds the saved LR at +4 of the next frame and the word at +0x18 of the
// current one, so 80010004 from f2 is paired with AB from f1.
TEST_F(AudioTest, TraceLineWalksTheBackChain) {
  const std::string trace = log_path("audio.trace");
  set_env("OSTREL_AUDIO_TRACE", trace.c_str());
  w32(gd::kFrameCounter, 9);
  const uint32_t sp = 0x80300000, f1 = 0x80300100, f2 = 0x80300200, f3 = 0x80300300;
  ctx->gpr[1] = sp;
  w32(sp, f1);
  w32(sp + 0x64, 0x80057010);
  w32(f1, f2);
  w32(f1 + 0x18, 0xAB);
  w32(f2 + 4, 0x80010004);
  w32(f2, f3);
  w32(f2 + 0x18, 0xCD);
  w32(f3 + 4, 0x80020008);
  w32(f3, 0x00001000);  // the chain ends: no further frame
  ctx->gpr[27] = 0x3BF;
  ctx->gpr[28] = 4;
  audio_sound_start(ctx);
  ctx->gpr[27] = 5;
  ctx->gpr[28] = 4;
  ctx->gpr[1] = 0x80300400;  // a frame whose back chain is no pointer
  w32(0x80300400, 0x7FFFFFF0);
  audio_sound_start(ctx);
  EXPECT_EQ(read_text(trace), "9 959 29 80057010 80010004/AB 80020008/CD\n9 5 4 00000000\n");
}

TEST_F(AudioTest, TraceStopsAfterSixFrames) {
  const std::string trace = log_path("audio.trace");
  set_env("OSTREL_AUDIO_TRACE", trace.c_str());
  // A back chain that loops on itself.
  const uint32_t sp = 0x80300000, frame = 0x80300100;
  ctx->gpr[1] = sp;
  w32(sp, frame);
  w32(frame, frame);
  w32(frame + 4, 0x80001111);
  ctx->gpr[27] = 1;
  audio_sound_start(ctx);
  std::string want = "0 1 0 00000000";
  for (int i = 0; i < 6; ++i) want += " 80001111/0";
  EXPECT_EQ(read_text(trace), want + "\n");
}

TEST_F(AudioTest, MusicStartVolume) {
  const struct {
    int32_t music;
    uint32_t r4, want;
  } cases[] = {{50, 127, 90}, {50, 0x1207F, 90}, {99, 100, 99}, {0, 127, 0}, {-4, 127, 0}, {100, 0x1207F, 0x1207F},
               {150, 127, 127}};
  for (const auto& c : cases) {
    ostrel_audio_music = c.music;
    ostrel_audio_mute_pause_music = 1;  // not applied at the start
    ctx->gpr[4] = c.r4;
    audio_music_start(ctx);
    EXPECT_EQ(ctx->gpr[4], c.want) << c.music << " " << c.r4;
  }
}

}  // namespace
}  // namespace enhance_test
