// The test title through the real module and the stand-in runner: the
// routines at the hook sites run in translated code with the hooks in
// place. Settings written by the runner and the module's environment
// switches show in the title's console lines, the graphics FIFO and the logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/runner.h"
#include "hook_fixture.h"

namespace enhance_test {
namespace {

namespace fs = std::filesystem;

// The console lines of the enhancement checks ("enhance ..."), in order.
std::vector<std::string> enhancement_lines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("enhance ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

class TitleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(QV_TITLE_GAME_DIR) / "sys" / "main.dol")) GTEST_SKIP() << "no test title game tree";
  }
  ~TitleRunTest() override {
    for (const char* v : {"OSTREL_CHEAT_LOG", "OSTREL_AUDIO_TRACE"}) unset_env(v);
    std::error_code ec;
    fs::remove_all(dir(), ec);
  }
  fs::path dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fs::temp_directory_path() / (std::string("qv_title_") + info->name());
  }
  // One run from the entry point to the title's finish.
  vorrek::RunResult run(const std::string& settings) {
    vorrek::RunnerOptions options;
    options.game_dir = QV_TITLE_GAME_DIR;
    options.module_file = QV_MODULE_FILE;
    options.module_settings = settings;
    runner_ = std::make_unique<vorrek::Runner>(options);
    vorrek::RunResult r = runner_->run();
    EXPECT_EQ(r.stop.kind, vorrek::StopKind::Exited) << r.stop.message;
    return r;
  }
  std::unique_ptr<vorrek::Runner> runner_;
};

constexpr const char* kDefaults =
    "ostrel_fullscreen_half_width=320 ostrel_audio_music=100 ostrel_audio_sfx=100 ostrel_audio_voice=100 "
    "ostrel_audio_mute_pause_music=0 ostrel_fps_tagging=0 ostrel_cheat_noclip=0 ostrel_cheat_super_punch=0 "
    "ostrel_cheat_jump_percent=0 ostrel_cheat_unlock_stages=0 ostrel_cheat_collect_all=0 "
    "ostrel_audio_voice_fid[9]=0";

TEST_F(TitleRunTest, DefaultSettingsLeaveTheGamesValues) {
  const vorrek::RunResult r = run(kDefaults);
  const std::vector<std::string> lines = enhancement_lines(r.console);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "enhance cheats: stage 0001 area 0000 0000 punch 1 3fc00000 jump 40000000");
  EXPECT_EQ(lines[1], "enhance noclip: wall 3 captured 3ff");
  EXPECT_EQ(lines[2], "enhance audio: gains 3f800000 3f800000 3f800000 groups 29 6 7 music 127");
  EXPECT_EQ(lines[3], "enhance widescreen: shift -300 300 edge 100 100 float c072c00000000000 quad -320 320 projection 1");
  EXPECT_EQ(lines[8], "enhance pos: 42c80000 42c80000 42c80000");
  EXPECT_TRUE(vorrek::draw_tags(runner_->gx_fifo().writes()).empty());
}

TEST_F(TitleRunTest, RunnerSettingsChangeWhatTheGameSees) {
  const vorrek::RunResult r =
      run(std::string(kDefaults) +
          " ostrel_cheat_noclip=1 ostrel_cheat_super_punch=1 ostrel_cheat_jump_percent=50 "
          "ostrel_cheat_unlock_stages=1 ostrel_cheat_collect_all=1 ostrel_audio_music=50 ostrel_audio_voice=25 "
          "ostrel_audio_voice_fid[9]=0x8 ostrel_fullscreen_half_width=427");
  const std::vector<std::string> lines = enhancement_lines(r.console);
  ASSERT_EQ(lines.size(), 9u);
  char jump[16];
  std::snprintf(jump, sizeof jump, "%08x",
                enhance::bits_of(static_cast<float>(double{jump_factor_for_percent(50)} * 2.0)));
  EXPECT_EQ(lines[0], std::string("enhance cheats: stage 0fff area 001f 00ff punch 3 40000000 jump ") + jump);
  EXPECT_EQ(lines[1], "enhance noclip: wall 2 captured 000");
  EXPECT_EQ(lines[2], "enhance audio: gains 3f3504f3 3f000000 3f800000 groups 29 30 7 music 90");
  EXPECT_EQ(lines[3],
            "enhance widescreen: shift -407 407 edge 207 207 float c079700000000000 quad -427 427 projection 427");
  // Guest 2D half-width 427: HUD scale 320/427 about the centre 320.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[4 + k], "enhance hud " + std::to_string(k) + ": rect 155 30 pos 43161dfa 42200000");
  EXPECT_EQ(lines[8], "enhance pos: 43161dfa 43161dfa 43161dfa");
  // The one-shot cheats report that they ran.
  EXPECT_EQ(*runner_->settings().cheat_unlock_stages, 2);
  EXPECT_EQ(*runner_->settings().cheat_collect_all, 2);
}

TEST_F(TitleRunTest, DrawTagsRepeatFromFrameToFrameAndPrecedeTheirDraws) {
  run(std::string(kDefaults) + " ostrel_fps_tagging=1");
  const std::vector<vorrek::FifoWrite>& w = runner_->gx_fifo().writes();
  const std::vector<uint64_t> tags = vorrek::draw_tags(w);
  ASSERT_EQ(tags.size(), 8u);  // four draws a frame, two frames
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(tags[i], tags[4 + i]) << i;
  // The third draw uses the matrix one level down: the first draw's.
  EXPECT_EQ(tags[2], tags[0]);
  EXPECT_EQ(std::set<uint64_t>({tags[0], tags[1], tags[3]}).size(), 3u);
  for (uint64_t t : tags) EXPECT_EQ(t & 1, 1u);
  // Each tag is followed by the draw command of the routine that sent it.
  const uint64_t draws[] = {0x80, 0x90, 0x80, 0x90};
  size_t seen = 0;
  for (size_t i = 0; i + 4 < w.size(); ++i) {
    if (w[i].size == 1 && w[i].value == 0x10 && w[i + 1].value == 0x00010FFE) {
      EXPECT_EQ(w[i + 4].value, draws[seen++ % 4]) << i;
      i += 4;
    }
  }
  EXPECT_EQ(seen, 8u);
}

TEST_F(TitleRunTest, LogsSwitchedOnByTheEnvironment) {
  fs::create_directories(dir());
  const std::string cheat_log = (dir() / "cheat.log").string(), trace = (dir() / "audio.trace").string();
  set_env("OSTREL_CHEAT_LOG", cheat_log.c_str());
  set_env("OSTREL_AUDIO_TRACE", trace.c_str());
  // Every run loads the module afresh, so its switches are read again.
  run(std::string(kDefaults) + " ostrel_cheat_noclip=1 ostrel_cheat_unlock_stages=1");
  runner_.reset();
  const std::string log = read_text(cheat_log);
  EXPECT_NE(log.find("frame 7 unlock_stages mask 0FFF\n"), std::string::npos) << log;
  EXPECT_NE(log.find("frame 7 wall pc 8012A448 n 0.900 0.100 0.000\n"), std::string::npos) << log;
  for (const layout::HookSite& h : layout::kHookSites) {
    if (h.hook != layout::Hook::NoclipCapturedWallFilter) continue;
    char line[64];
    std::snprintf(line, sizeof line, "frame 7 wall pc %08X n 0.900 0.100 0.000\n", h.pc);
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_NE(log.find("frame 7 wall pc 80126F04 n 0.900 0.100 0.000\n"), std::string::npos) << log;
  const std::string audio = read_text(trace);
  EXPECT_EQ(audio.rfind("7 959 29 ", 0), 0u) << audio;
  EXPECT_NE(audio.find("\n7 291 6 "), std::string::npos) << audio;
}

}  // namespace
}  // namespace enhance_test
