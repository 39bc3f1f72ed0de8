// The runner's front end: command files and their folder, screenshot paths,
// the settings it reads, and the screen as a PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/test_devices.h"
#include "front/control_folder.h"
#include "front/png.h"
#include "front/user_config.h"
#include "front/video.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;
using namespace vorrek;

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vorrek-front-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const fs::path& relative, const std::string& text) const {
    fs::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative, std::ios::binary) << text;
  }
  std::string get(const fs::path& relative) const {
    std::ifstream in(dir / relative, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }
  fs::path dir;
};

TEST(CommandFile, KeyValueLines) {
  const struct {
    const char* text;
    const char* command;
    const char* path;
    const char* error;
  } cases[] = {
      {"command=screenshot\npath=launcher-00.png\n", "screenshot", "launcher-00.png", ""},
      {"command=stop\n", "stop", "", ""},
      {"command = stop \r\n\r\n", "stop", "", ""},                    // blanks and CRLF
      {"path=a.png\ncommand=screenshot", "screenshot", "a.png", ""},   // any order, no final LF
      {"command=stop\ncommand=restart\n", "restart", "", ""},         // a later key wins
      {"path=a=b.png\ncommand=screenshot\n", "screenshot", "a=b.png", ""},
      {"command=stop\nstop\n", "stop", "", "a line without \"=\": stop"},
      {"path=a.png\n", "", "a.png", "no command= line"},
      {"", "", "", "no command= line"},
  };
  for (const auto& c : cases) {
    const ControlCommand command = parse_command("x.txt", c.text);
    EXPECT_EQ(command.error, c.error) << c.text;
    if (command.error.empty()) {
      EXPECT_EQ(command.field("command"), c.command) << c.text;
      EXPECT_EQ(command.field("path"), c.path) << c.text;
    }
  }
}

TEST(ScreenshotPath, StaysInsideItsFolder) {
  const fs::path base = "reports";
  const struct {
    const char* relative;
    bool inside;
  } cases[] = {
      {"launcher-00.png", true}, {"sub/shot.png", true}, {"./shot.png", true},
      {"", false},               {"../shot.png", false}, {"sub/../../shot.png", false},
      {"/tmp/shot.png", false},  {"sub/", false},        {"..", false},
  };
  for (const auto& c : cases) {
    const std::optional<fs::path> path = path_inside(base, c.relative);
    EXPECT_EQ(path.has_value(), c.inside) << c.relative;
    if (path) {
      EXPECT_EQ(*path, base / c.relative);
    }
  }
}

TEST_F(TempDir, ControlFolderServesTextFilesInNameOrderAndMovesThemOn) {
  ControlFolder folder(dir / "control");
  for (const char* sub : {"commands", "processed", "failed"}) EXPECT_TRUE(fs::is_directory(dir / "control" / sub));
  put("control/commands/999-stop.txt", "command=stop\n");
  put("control/commands/100-screenshot-00.txt", "command=screenshot\npath=a.png\n");
  put("control/commands/100-screenshot-00.tmp", "command=stop\n");  // not handed over yet
  put("control/commands/folder.txt/inner.txt", "command=stop\n");
  put("control/processed/999-stop.txt", "from before\n");

  const std::vector<ControlCommand> waiting = folder.waiting();
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].file_name, "100-screenshot-00.txt");
  EXPECT_EQ(waiting[1].file_name, "999-stop.txt");

  folder.finish(waiting[0], false);
  folder.finish(waiting[1], true);
  EXPECT_EQ(get("control/failed/100-screenshot-00.txt"), "command=screenshot\npath=a.png\n");
  EXPECT_EQ(get("control/processed/999-stop.txt"), "command=stop\n");  // replaced
  EXPECT_TRUE(folder.waiting().empty());
}

TEST_F(TempDir, SettingsAsTheLauncherWritesThem) {
  put("config.ini",
      "[Video]\r\nfullscreen = true\r\nshow_fps_in_title = true\r\nresolution = auto\r\nbackend = OpenGL\r\n");
  put("Config/Dolphin.ini", "[General]\nCPUThread = True\n[core]\n; CPUThread = True\nSIDevice0 = 6\ncputhread = False\n");
  put("Config/GFX.ini", "[Settings]\nAspectRatio = 2\nInternalResolution = 1\n[Hardware]\nVSync = False\n");
  // GCPadNew.ini and Logger.ini are missing.

  const UserConfig config = read_user_config(dir);
  EXPECT_TRUE(config.fullscreen_on());
  EXPECT_EQ(config.resolution, "auto");
  EXPECT_EQ(config.backend, "OpenGL");
  // Section and key match ignoring case; comments and other sections do not count.
  EXPECT_EQ(config.cpu_thread, "False");
  EXPECT_EQ(config.si_device0, "6");
  EXPECT_EQ(config.aspect_ratio, "2");
  EXPECT_EQ(config.vsync, "False");
  EXPECT_EQ(config.pad_device, "");
  EXPECT_EQ(describe(config),
            "fullscreen true, resolution auto, backend OpenGL, CPUThread False, SIDevice0 6, AspectRatio 2, "
            "InternalResolution 1, VSync False, pad (unset), log verbosity (unset)");

  for (const char* value : {"false", "1", "", "yes"}) {
    put("config.ini", std::string("[Video]\nfullscreen = ") + value + "\n");
    EXPECT_FALSE(read_user_config(dir).fullscreen_on()) << value;
  }
}

// The screen through the video port, as the guest's stores reach it.
class Screen : public TempDir {
 protected:
  void store_word(uint32_t address, uint32_t value) { machine.ctx()->slow_write(machine.ctx(), address, value, 4); }

  GuestMachine machine;
  VideoOutput video{machine};
  static constexpr uint32_t kPicture = 0x81700000;
  static constexpr int kPixels = VORREK_VIDEO_WIDTH * VORREK_VIDEO_HEIGHT;
};

TEST_F(Screen, ShowsThePictureTheGuestPointsAt) {
  // Pixel n: red n & 0xFF, green (n >> 8) & 0xFF, blue 0x5A; the low byte
  // is not shown.
  for (uint32_t n = 0; n < kPixels; ++n)
    machine.write32(kPicture + 4 * n, (n & 0xFF) << 24 | (n >> 8 & 0xFF) << 16 | 0x5A77);
  const Picture black = video.picture();
  EXPECT_EQ(black.width, VORREK_VIDEO_WIDTH);
  EXPECT_EQ(black.height, VORREK_VIDEO_HEIGHT);
  EXPECT_EQ(black.rgb, std::vector<uint8_t>(3 * kPixels, 0));

  store_word(VORREK_VIDEO_PICTURE, kPicture);
  const Picture shown = video.picture();
  for (int n : {0, 1, 255, 256, kPixels - 1}) {
    EXPECT_EQ(shown.rgb[3 * n], n & 0xFF) << n;
    EXPECT_EQ(shown.rgb[3 * n + 1], n >> 8 & 0xFF) << n;
    EXPECT_EQ(shown.rgb[3 * n + 2], 0x5A) << n;
  }

  // A picture that would run past the end of RAM shows nothing.
  store_word(VORREK_VIDEO_PICTURE, 0x81800000 - 4 * kPixels + 4);
  EXPECT_EQ(video.picture().rgb, black.rgb);
}

TEST_F(Screen, PngHoldsExactlyTheScreen) {
  for (uint32_t n = 0; n < kPixels; ++n) machine.write32(kPicture + 4 * n, n * 0x9E3779B1u);
  store_word(VORREK_VIDEO_PICTURE, kPicture);
  const Picture picture = video.picture();

  const fs::path file = dir / "reports" / "sub" / "shot.png";
  ASSERT_TRUE(write_png(file, picture));
  EXPECT_FALSE(fs::exists(dir / "reports" / "sub" / "shot.png.tmp"));
  const std::string bytes = get("reports/sub/shot.png");
  int w = 0, h = 0, channels = 0;
  uint8_t* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &w, &h, &channels, 3);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, VORREK_VIDEO_WIDTH);
  EXPECT_EQ(h, VORREK_VIDEO_HEIGHT);
  EXPECT_TRUE(std::equal(picture.rgb.begin(), picture.rgb.end(), decoded));
  stbi_image_free(decoded);

  // A folder where the file should go: the write fails and says so.
  fs::create_directories(dir / "taken.png");
  EXPECT_FALSE(write_png(dir / "taken.png", picture));
}

}  // namespace
