// The graphics backend repair and every runner configuration file after a
// run.
#include <gtest/gtest.h>

#include "config/game_settings.h"
#include "config/runner_config.h"
#include "release_folder.h"

namespace {

// The setting is lower case while the runner's name for the backend is capitalised. A valid choice
// returns that name and writes nothing, so no settings file appears.
TEST(GraphicsBackend, ValidChoicesLeaveTheFileAlone) {
  ReleaseFolder folder;
  GameSettings vulkan{{"backend", "vulkan"}}, opengl{{"backend", "opengl"}};
  EXPECT_EQ(resolve_graphics_backend(vulkan), L"Vulkan");
  EXPECT_EQ(resolve_graphics_backend(opengl), L"OpenGL");
  EXPECT_FALSE(folder.exists(L"user\\Config\\Quorvale.ini"));
}

TEST(GraphicsBackend, AnInvalidChoiceIsRepairedByAppending) {
  ReleaseFolder folder;
  // "Vulkan" with a capital is not the accepted "vulkan", so it counts as invalid.
  folder.put(L"user\\Config\\Quorvale.ini", "fullscreen=1\r\nbackend = Vulkan\r\n\r\n");
  GameSettings settings = read_game_settings();
  EXPECT_EQ(resolve_graphics_backend(settings), L"OpenGL");
  // The settings in memory are repaired along with the file, so later steps see the same backend.
  EXPECT_EQ(settings["backend"], "opengl");
  // The old lines stay, including the invalid one. Only the line breaks at the very end are
  // replaced by a single line feed before the new line.
  EXPECT_EQ(folder.get(L"user\\Config\\Quorvale.ini"),
            "fullscreen=1\r\nbackend = Vulkan\nbackend=opengl\n");
  // Appending is enough because the later of two lines with the same key wins when the file is
  // read.
  EXPECT_EQ(read_game_settings()["backend"], "opengl");
}

TEST(GraphicsBackend, AMissingFileIsCreatedWithItsHeader) {
  ReleaseFolder folder;
  GameSettings settings = read_game_settings();
  EXPECT_TRUE(settings.empty());
  // A missing backend is handled like an invalid one and becomes OpenGL.
  EXPECT_EQ(resolve_graphics_backend(settings), L"OpenGL");
  EXPECT_EQ(folder.get(L"user\\Config\\Quorvale.ini"),
            "# Quorvale in-game menu settings (Back / Tab in game)\nbackend=opengl\n");
}

TEST(ControllerProfile, IsTheResourceWithLineFeedsOnly) {
  const std::string profile = default_controller_profile();
  // ASSERT stops here on a wrong size, as the checks below would only add noise.
  ASSERT_EQ(profile.size(), 4207u);
  EXPECT_EQ(profile.find('\r'), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests that the profile begins with
  // the text.
  EXPECT_EQ(profile.rfind("[GCPad1]\nDevice = DInput/0/Keyboard Mouse\n", 0), 0u);
  // Each text has a line feed at both ends, so it has to match a whole line and not a part of one.
  for (const char* line : {
           "\nMain Stick/Calibration = 100.0 100.0 100.0 100.0 100.0 100.0 100.0 100.0\n",
           "\nButtons/A = `XInput/0/Gamepad:Button A` | `XInput/1/Gamepad:Button A` | "
           "`XInput/2/Gamepad:Button A` | `XInput/3/Gamepad:Button A` | "
           "`DInput/0/Keyboard Mouse:X`\n",
           "\nTriggers/R = ((`XInput/0/Gamepad:Trigger R` | `XInput/1/Gamepad:Trigger R` | "
           "`XInput/2/Gamepad:Trigger R` | `XInput/3/Gamepad:Trigger R`) > 0.9) | "
           "`DInput/0/Keyboard Mouse:W`\n",
           "\nMain Stick/Left = `XInput/0/Gamepad:Left X-` | `XInput/1/Gamepad:Left X-` | "
           "`XInput/2/Gamepad:Left X-` | `XInput/3/Gamepad:Left X-` | "
           "`DInput/0/Keyboard Mouse:LEFT`\n",
       })
    EXPECT_NE(profile.find(line), std::string::npos) << line;
}

// What write_runner_config produces from empty settings: fullscreen off and OpenGL as the backend.
const char kConfigIniAfterFirstRun[] =
    "[Video]\r\nfullscreen = false\r\nshow_fps_in_title = true\r\nresolution = auto\r\n"
    "backend = OpenGL\r\n\r\n[Input]\r\n\r\n[Netplay]\r\nnickname = Player\r\n"
    "address = 127.0.0.1\r\nport = 2626\r\nbuffer = auto\r\n";
const char kGfxIni[] =
    "[Settings]\r\nAspectRatio = 2\r\nInternalResolution = 1\r\nwideScreenHack = False\r\n"
    "Crop = False\r\nDumpTextures = False\r\nDumpMipTextures = False\r\n\r\n"
    "[Hardware]\r\nVSync = False\r\n";
// Also used by the failed-write test, to show that this file is still written after GFX.ini could
// not be.
const char kLoggerIni[] =
    "[Logs]\r\nFileMon = False\r\n\r\n[Options]\r\nWriteToFile = False\r\nVerbosity = 3\r\n";

// All files are written with CRLF except the controller profile, which keeps the line feeds of
// default_controller_profile().
TEST(RunnerConfig, EveryFileOverAnEmptyUserFolder) {
  ReleaseFolder folder;
  ASSERT_TRUE(write_runner_config({}));
  EXPECT_EQ(folder.get(L"user\\Config\\GCPadNew.ini"), default_controller_profile());
  EXPECT_EQ(folder.get(L"user\\Config\\Dolphin.ini"),
            "[Core]\r\nSIDevice0 = 6\r\nCPUThread = False\r\n");
  EXPECT_EQ(folder.get(L"user\\config.ini"), kConfigIniAfterFirstRun);
  EXPECT_EQ(folder.get(L"user\\Config\\GFX.ini"), kGfxIni);
  EXPECT_EQ(folder.get(L"user\\Config\\Logger.ini"), kLoggerIni);
  EXPECT_TRUE(folder.exists(L"user\\Logs"));
  EXPECT_TRUE(folder.exists(L"user\\Load\\Textures\\GQZE7K"));
  // Files go through a .tmp neighbour first, so a leftover would mean that a write was not
  // completed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path(L"user")))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(RunnerConfig, PreExistingFilesKeepTheirOtherLines) {
  ReleaseFolder folder;
  folder.put(L"user\\Config\\GCPadNew.ini", "[GCPad1]\nDevice = mine\n");
  // Because a controller profile exists, SIDevice0 keeps the user's 0. The lower-case cputhread
  // counts as CPUThread, so no second line for it is added.
  folder.put(L"user\\Config\\Dolphin.ini", "[General]\nISOPath0 = x\n[Core]\nSIDevice0 = 0\ncputhread = True\n");
  folder.put(L"user\\config.ini", "[Video]\nfullscreen = false\nbackend = Vulkan\n# mine\n");
  folder.put(L"user\\Config\\GFX.ini", "[Settings]\nAspectRatio = 0\nMSAA = 4\n");
  ASSERT_TRUE(write_runner_config({{"fullscreen", "1"}, {"performance", "1"}}));

  EXPECT_EQ(folder.get(L"user\\Config\\GCPadNew.ini"), "[GCPad1]\nDevice = mine\n");
  EXPECT_EQ(folder.get(L"user\\Config\\Dolphin.ini"),
            "[General]\r\nISOPath0 = x\r\n[Core]\r\nSIDevice0 = 0\r\ncputhread = True\r\n");
  // fullscreen follows the setting and backend goes from Vulkan to OpenGL, since the settings name
  // none. The missing resolution goes to the end of the section, and the Input and Netplay
  // sections of a first run are not added to an existing file.
  EXPECT_EQ(folder.get(L"user\\config.ini"),
            "[Video]\r\nfullscreen = true\r\nbackend = OpenGL\r\n# mine\r\nresolution = auto\r\n");
  // AspectRatio is forced from 0 to 2, the unknown MSAA line stays, missing keys follow at the end
  // of their section, and the missing section is added after a blank line.
  EXPECT_EQ(folder.get(L"user\\Config\\GFX.ini"),
            "[Settings]\r\nAspectRatio = 2\r\nMSAA = 4\r\nInternalResolution = 1\r\n"
            "wideScreenHack = False\r\nCrop = False\r\nDumpTextures = False\r\n"
            "DumpMipTextures = False\r\n\r\n[Hardware]\r\nVSync = False\r\n");
}

TEST(RunnerConfig, OnlyTheValueOneSwitchesOn) {
  ReleaseFolder folder;
  // Neither "true" nor "yes" switches anything on: both options compare with "1".
  ASSERT_TRUE(write_runner_config({{"fullscreen", "true"}, {"performance", "yes"}}));
  EXPECT_NE(folder.get(L"user\\config.ini").find("fullscreen = false\r\n"), std::string::npos);
  EXPECT_NE(folder.get(L"user\\Config\\Dolphin.ini").find("CPUThread = False\r\n"),
            std::string::npos);
}

TEST(RunnerConfig, ADeletedProfileComesBackWithItsPortSetting) {
  ReleaseFolder folder;
  ASSERT_TRUE(write_runner_config({}));
  // Plays a user who changed the port while the profile exists: the next write has to leave the 0
  // alone.
  folder.put(L"user\\Config\\Dolphin.ini", "[Core]\r\nSIDevice0 = 0\r\nCPUThread = False\r\n");
  ASSERT_TRUE(write_runner_config({}));
  EXPECT_EQ(folder.get(L"user\\Config\\Dolphin.ini"),
            "[Core]\r\nSIDevice0 = 0\r\nCPUThread = False\r\n");

  // The missing profile is what brings the port back to 6: the profile and the port setting are
  // restored together.
  std::filesystem::remove(folder.path(L"user\\Config\\GCPadNew.ini"));
  ASSERT_TRUE(write_runner_config({}));
  EXPECT_EQ(folder.get(L"user\\Config\\GCPadNew.ini"), default_controller_profile());
  EXPECT_EQ(folder.get(L"user\\Config\\Dolphin.ini"),
            "[Core]\r\nSIDevice0 = 6\r\nCPUThread = False\r\n");
}

TEST(RunnerConfig, AFailedWriteIsReportedAfterTheOtherSteps) {
  ReleaseFolder folder;
  // A folder with the temporary file's name keeps that file from being created, so just the write
  // of GFX.ini fails.
  std::filesystem::create_directories(folder.path(L"user\\Config\\GFX.ini.tmp"));
  EXPECT_FALSE(write_runner_config({}));
  EXPECT_FALSE(folder.exists(L"user\\Config\\GFX.ini"));
  // Logger.ini and the texture folder come out as usual, so one failure does not stop the later
  // steps but is still returned as false.
  EXPECT_EQ(folder.get(L"user\\Config\\Logger.ini"), kLoggerIni);
  EXPECT_TRUE(folder.exists(L"user\\Load\\Textures\\GQZE7K"));
}

TEST(RunnerConfig, AnUnwritableUserFolderFails) {
  ReleaseFolder folder;
  folder.put(L"user", "not a folder");
  EXPECT_FALSE(write_runner_config({}));
  // The file in the way is left as it was, neither replaced nor deleted.
  EXPECT_EQ(folder.get(L"user"), "not a folder");
}

}  // namespace
