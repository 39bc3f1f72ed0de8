// A guest machine with a small main RAM for calling the enhancement hooks
// directly, with every export, switch and piece of state back at its start
// value and the environment variables of the enhancements unset.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/gx_fifo.h"
#include "core/guest_machine.h"
#include "enhancements/exports.h"
#include "enhancements/guest_values.h"
#include "enhancements/hooks.h"
#include "enhancements/state.h"
#include "interface/write_journal.h"

namespace enhance_test {

namespace gd = layout::guest_data;

inline void set_env(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}
inline void unset_env(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// A log's text with its line ends as "\n": the module writes its logs in
// text mode, which ends lines with CRLF on Windows.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
#if defined(_WIN32)
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
#endif
  return text;
}

inline void reset_enhancements() {
  for (std::FILE* f : {enhance::cheat_state.log, enhance::audio_state.trace}) {
    if (f) std::fclose(f);
  }
  enhance::cheat_state = {};
  enhance::audio_state = {};
  enhance::widescreen_state = {};
  enhance::tag_state = {};
  enhance::diagnostics_state = {};
  ostrel_fullscreen_half_width = 320;
  ostrel_audio_music = ostrel_audio_sfx = ostrel_audio_voice = 100;
  ostrel_audio_mute_pause_music = 0;
  for (uint32_t& w : ostrel_audio_voice_fid) w = 0;
  ostrel_fps_tagging = 0;
  ostrel_cheat_noclip = ostrel_cheat_super_punch = ostrel_cheat_jump_percent = 0;
  ostrel_cheat_unlock_stages = ostrel_cheat_collect_all = 0;
  for (const char* v : {"OSTREL_CHEAT_TEST", "OSTREL_CHEAT_LOG", "OSTREL_CHEAT_LOG_POS", "OSTREL_AUDIO_TEST",
                        "OSTREL_AUDIO_TRACE", "OSTREL_MTX_DEBUG"}) {
    unset_env(v);
  }
}

class HookTest : public ::testing::Test {
 protected:
  static vorrek::MachineConfig config() {
    vorrek::MachineConfig c;
    c.ram_size = 0x400000;  // reaches the game data the hooks read
    return c;
  }
  HookTest() : m(config()), fifo(m), ctx(m.ctx()) {
    reset_enhancements();
    ctx->gpr[1] = 0x80300000;
  }
  ~HookTest() override {
    m.stop_journal(&ppc_set_mem_write_journal);
    reset_enhancements();
    std::error_code ec;
    std::filesystem::remove_all(dir(), ec);
  }

  uint32_t r32(uint32_t a) { return m.read32(a); }
  void w32(uint32_t a, uint32_t v) { m.write32(a, v); }
  uint16_t r16(uint32_t a) { return static_cast<uint16_t>(guest_load(ctx, a, 2)); }
  void w16(uint32_t a, uint16_t v) { guest_store(ctx, a, 2, v); }
  void wf(uint32_t a, float f) { w32(a, enhance::bits_of(f)); }
  float rf(uint32_t a) { return enhance::f32_of(r32(a)); }
  void journal() { m.record_journal(&ppc_set_mem_write_journal); }

  // A player object at `player` that the guest's player pointer names.
  void make_player(uint32_t player = 0x80100000) {
    w32(gd::kPlayerPointer, player);
  }

  // A per-test folder for log files.
  std::filesystem::path dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / (std::string("qv_enh_") + info->test_suite_name() + "_" + info->name());
  }
  std::string log_path(const char* name) {
    std::filesystem::create_directories(dir());
    return (dir() / name).string();
  }

  vorrek::GuestMachine m;
  vorrek::GxFifo fifo;
  PpcContext* ctx;
};

}  // namespace enhance_test
