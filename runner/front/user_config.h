// What the runner takes from the configuration files under --user-dir.
#pragma once

#include <filesystem>
#include <string>

namespace vorrek {

// Each value as the file holds it; empty when the file, section or key is
// missing.
struct UserConfig {
  std::string fullscreen;           // config.ini [Video] fullscreen ("true" opens the window over the screen)
  std::string resolution;           // config.ini [Video] resolution
  std::string backend;              // config.ini [Video] backend
  std::string cpu_thread;           // Config/Dolphin.ini [Core] CPUThread
  std::string si_device0;           // Config/Dolphin.ini [Core] SIDevice0
  std::string aspect_ratio;         // Config/GFX.ini [Settings] AspectRatio
  std::string internal_resolution;  // Config/GFX.ini [Settings] InternalResolution
  std::string vsync;                // Config/GFX.ini [Hardware] VSync
  std::string pad_device;           // Config/GCPadNew.ini [GCPad1] Device
  std::string log_verbosity;        // Config/Logger.ini [Options] Verbosity

  bool fullscreen_on() const;
};

UserConfig read_user_config(const std::filesystem::path& user_dir);

// One line naming every value, "(unset)" for the missing ones.
std::string describe(const UserConfig& config);

}  // namespace vorrek
