// Audio: the settings' gains written into the game's mixer once per mixer
// update, voice clips told apart by sound id, the optional trace of sound
// starts with a short guest call stack, and the music start volume.
#include <cmath>

#include "enhancements/exports.h"
#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"

namespace enhance {

constinit AudioState audio_state;

namespace {

using namespace layout::guest_data;

constexpr uint32_t kSpecialSound = 0x3BF, kSpecialGroup = 29, kVoiceGroup = 30;
constexpr uint32_t kVoiceIds = 0x400;  // the voice set covers ids below this
constexpr int kTraceFrames = 6;

bool is_voice(uint32_t id) {
  return id < kVoiceIds && (ostrel_audio_voice_fid[id >> 5] >> (id & 31) & 1);
}

// Both words of one mixer group; a word already holding the value is left alone.
void write_gain(PpcContext* ctx, uint32_t address, float gain) {
  const uint32_t bits = bits_of(gain);
  for (uint32_t a : {address, address + 4}) {
    if (load32(ctx, a) != bits) guest_store(ctx, a, 4, bits);
  }
}

void trace_sound_start(PpcContext* ctx, uint32_t id) {
  AudioState& s = audio_state;
  if (s.trace_switch == kNotRead) {
    s.trace = open_log_from_env("OSTREL_AUDIO_TRACE", "a");
    s.trace_switch = s.trace ? 1 : 0;
  }
  if (!s.trace) return;
  const uint32_t sp = ctx->gpr[1];
  std::fprintf(s.trace, "%u %u %u %08X", frame_counter(ctx), id, ctx->gpr[28], load32(ctx, sp + 0x64));
  uint32_t p = load32(ctx, sp);
  for (int n = 0; n < kTraceFrames && guest_pointer(p); ++n) {
    const uint32_t next = load32(ctx, p);
    if (!guest_pointer(next)) break;
    std::fprintf(s.trace, " %08X/%X", load32(ctx, next + 4), load32(ctx, p + 0x18));
    p = next;
  }
  std::fputc('\n', s.trace);
  std::fflush(s.trace);
}

}  // namespace

}  // namespace enhance

using namespace enhance;

float audio_gain(int32_t percent) {
  const int32_t p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  return std::sqrt(static_cast<float>(p) / 100.0f);
}

void audio_volume_tick(PpcContext* ctx) {
  AudioState& s = audio_state;
  arm_delayed_settings(s.test, "OSTREL_AUDIO_TEST", 4);
  static int32_t* const kAudioExports[] = {&ostrel_audio_music, &ostrel_audio_sfx, &ostrel_audio_voice,
                                           &ostrel_audio_mute_pause_music};
  apply_delayed_settings(s.test, kAudioExports, 4);
  write_gain(ctx, kMusicGain, ostrel_audio_mute_pause_music ? 0.0f : audio_gain(ostrel_audio_music));
  write_gain(ctx, kVoiceGain, audio_gain(ostrel_audio_voice));
  write_gain(ctx, kSfxGain, audio_gain(ostrel_audio_sfx));
}

void audio_sound_start(PpcContext* ctx) {
  const uint32_t id = ctx->gpr[27] & 0xFFFF;
  if (id == kSpecialSound) {
    ctx->gpr[28] = kSpecialGroup;
  } else if (is_voice(id)) {
    ctx->gpr[28] = kVoiceGroup;
  }
  trace_sound_start(ctx, id);
}

void audio_music_start(PpcContext* ctx) {
  if (ostrel_audio_music >= 100) return;
  const float volume = audio_gain(ostrel_audio_music) * static_cast<float>(ctx->gpr[4] & 0xFF) + 0.5f;
  ctx->gpr[4] = static_cast<uint32_t>(volume);
}
