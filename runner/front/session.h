// A run that lives as a game does: the machine keeps running after the title
// parks in its idle loop, paced to the console's speed, while the control
// folder is served and the window (on Windows) shows the screen. It ends on
// "command=stop" or "command=restart", when the player closes the window,
// or when the machine stops on an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/runner.h"
#include "front/control_folder.h"
#include "front/video.h"

namespace vorrek {

struct SessionSetup {
  std::optional<std::filesystem::path> control_dir;
  std::filesystem::path report_dir;  // screenshot paths are relative to it
  std::optional<std::filesystem::path> user_dir;
  bool window = false;
  std::string title;
  bool fullscreen = false;
  bool ignore_stop = false;  // test switch: "command=stop" is acknowledged but not obeyed
};

// Exit codes of a session.
inline constexpr int kSessionEnded = 0;    // stop, restart or window closed
inline constexpr int kSessionStopped = 4;  // the machine stopped on an error

class Session {
 public:
  explicit Session(SessionSetup setup) : setup_(std::move(setup)) {}

  // For RunnerOptions::on_title_exit.
  void title_exited(uint32_t status);

  int run(Runner& runner, VideoOutput& video);

 private:
  // An exit code when the command ends the session.
  std::optional<int> handle(const ControlCommand& command, const ControlFolder& folder, VideoOutput& video);
  void reject(const ControlCommand& command, const ControlFolder& folder, const std::string& why);
  bool write_restart_marker();

  SessionSetup setup_;
};

// Where the launcher wants to be asked for a new start.
std::filesystem::path restart_marker(const std::filesystem::path& user_dir);

}  // namespace vorrek
