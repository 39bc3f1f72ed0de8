/*
 * Runs the guest machine in real time until it stops, a command ends the session or, on Windows,
 * the window is closed. Each pass of run() executes one frame's worth of cycles, looks into the
 * control folder when due, refreshes the window and sleeps until the next frame. handle() returns
 * an exit code to end the session or nothing to carry on, and files the command away in either
 * case.
 */
#include "front/session.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "front/png.h"
#include "front/run_log.h"
#if defined(_WIN32)
#include "front/game_window.h"
#endif

namespace vorrek {

namespace {

using Clock = std::chrono::steady_clock;

// The console's CPU clock, paced in frames of the video rate.
constexpr int64_t kCpuCyclesPerSecond = 486'000'000;
constexpr int kFramesPerSecond = 60;
// 486,000,000 / 60 is exactly 8,100,000 cycles.
constexpr int64_t kCyclesPerFrame = kCpuCyclesPerSecond / kFramesPerSecond;
// The division drops the fraction: 16,666 microseconds, so 60 frames take 999,960.
constexpr auto kFrame = std::chrono::microseconds(1'000'000 / kFramesPerSecond);
// A look into the control folder every few frames is quick enough.
constexpr int kFramesPerControlPoll = 6;
// Fallen this far behind (a slow host), pacing starts afresh instead of
// racing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

}  // namespace

std::filesystem::path restart_marker(const std::filesystem::path& user_dir) {
  return user_dir / "Config" / "Quorvale.restart";
}

void Session::title_exited(uint32_t status) {
  run_log("the title finished with status " + std::to_string(status) + "; the machine runs on in its idle loop");
}

int Session::run(Runner& runner, VideoOutput& video) {
  std::optional<ControlFolder> control;
  if (setup_.control_dir) {
    control.emplace(*setup_.control_dir);
    run_log("control folder " + utf8(control->dir()) + "; screenshots in " + utf8(setup_.report_dir));
  }
#if defined(_WIN32)
  std::unique_ptr<GameWindow> window;
  if (setup_.window) window = std::make_unique<GameWindow>(setup_.title, setup_.fullscreen);
#endif

  Clock::time_point next_frame = Clock::now();
  for (uint64_t frame = 0;; ++frame) {
    if (!runner.run_cycles(kCyclesPerFrame)) {
      // Relies on a stop reason being recorded whenever run_cycles() returns false.
      run_log("the machine stopped: " + runner.machine().stop()->message);
      return kSessionStopped;
    }
    // Frames 0, 6, 12 and so on, which is ten looks a second at full speed.
    if (control && frame % kFramesPerControlPoll == 0) {
      for (const ControlCommand& command : control->waiting()) {
        // Ending here leaves the later commands of this look in commands/.
        if (std::optional<int> code = handle(command, *control, video)) return *code;
      }
    }
#if defined(_WIN32)
    if (window) {
      if (!window->pump()) {
        run_log("the window was closed");
        return kSessionEnded;
      }
      window->show(video.picture());
    }
#endif
    // The deadline advances by a fixed step instead of being set from the current time, so
    // oversleeping does not add up.
    next_frame += kFrame;
    const Clock::time_point now = Clock::now();
    if (now - next_frame > kMaxLag) {
      next_frame = now;
    } else {
      // A deadline already past returns at once, so a lag of up to 250 ms, about 15 frames, is
      // made up by running without sleep.
      std::this_thread::sleep_until(next_frame);
    }
  }
}

std::optional<int> Session::handle(const ControlCommand& command, const ControlFolder& folder, VideoOutput& video) {
  if (!command.error.empty()) {
    reject(command, folder, command.error);
    return std::nullopt;
  }
  const std::string name = command.field("command");
  if (name == "screenshot") {
    const std::optional<std::filesystem::path> path = path_inside(setup_.report_dir, command.field("path"));
    if (!path) {
      reject(command, folder, "path= must name a file inside " + utf8(setup_.report_dir));
    } else if (!write_png(*path, video.picture())) {
      reject(command, folder, "cannot write " + utf8(*path));
    } else {
      run_log("screenshot written: " + utf8(*path));
      folder.finish(command, true);
    }
    return std::nullopt;
  }
  if (name == "stop") {
    // Filed before the session ends; otherwise the next session on this folder would find the
    // command and stop too.
    folder.finish(command, true);
    if (setup_.ignore_stop) {
      run_log(command.file_name + ": stop ignored (VORREK_TEST_IGNORE_STOP=1)");
      return std::nullopt;
    }
    run_log(command.file_name + ": stopping");
    return kSessionEnded;
  }
  if (name == "restart") {
    if (!setup_.user_dir) {
      reject(command, folder, "a restart needs --user-dir");
      return std::nullopt;
    }
    // The marker comes before finish(), so a failed write can still send the command to failed/.
    if (!write_restart_marker()) {
      reject(command, folder, "cannot write " + utf8(restart_marker(*setup_.user_dir)));
      return std::nullopt;
    }
    folder.finish(command, true);
    run_log(command.file_name + ": restart marker written, stopping");
    return kSessionEnded;
  }
  reject(command, folder, "unknown command \"" + name + "\"");
  return std::nullopt;
}

void Session::reject(const ControlCommand& command, const ControlFolder& folder, const std::string& why) {
  run_log(command.file_name + " failed: " + why);
  folder.finish(command, false);
}

bool Session::write_restart_marker() {
  // Needs user_dir to be set, which handle() checks before calling.
  const std::filesystem::path marker = restart_marker(*setup_.user_dir);
  std::error_code ec;
  // An error here is not examined, because opening the file below then fails and the result is
  // false.
  std::filesystem::create_directories(marker.parent_path(), ec);
  std::ofstream out(marker, std::ios::binary | std::ios::trunc);
  out << "restart\n";
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vorrek
