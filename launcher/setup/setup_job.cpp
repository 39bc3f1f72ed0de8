/*
 * Installs the game from a disc image. run_setup makes the quick checks on the calling thread,
 * then starts setup_worker and waits for it, showing the dialog unless quiet mode is on. The
 * worker hashes the image, extracts and verifies into a staging folder, swaps that in for the old
 * game folder and only then writes the marker. Failures travel as message strings, empty for
 * success; a cancel is thrown and becomes such a string in the worker.
 */
#include "setup_job.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "disc_check.h"
#include "disc_extract.h"
#include "icon/game_icon.h"
#include "sha256.h"

namespace {

// 400 MiB (419,430,400 bytes), which leaves room beyond the 300,000,000 bytes of the copy
// estimate.
constexpr uint64_t kFreeSpaceNeeded = 0x19000000;
constexpr uint64_t kCopyEstimateBytes = 300000000;

using Clock = std::chrono::steady_clock;

std::string seconds_since(Clock::time_point start) {
  char text[64];
  std::snprintf(text, sizeof text, "%f",
                std::chrono::duration<double>(Clock::now() - start).count());
  return text;
}

// Errors are dropped here. A game folder that could not be removed shows up in build_game_folder,
// where the move fails because the target still exists.
void remove_tree(const std::wstring& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// Hash, compare, extract, verify, replace: the steps that can fail.
std::wstring build_game_folder(const std::wstring& image_path, const std::wstring& staging,
                               SetupProgress& progress, const PinnedDigests& pinned,
                               Clock::time_point start, std::string& digest) {
  const LauncherPaths& paths = launcher_paths();
  digest = sha256_file_streamed(image_path, progress);
  log_line("disc sha256 " + digest + " (" + seconds_since(start) + " s)");
  // Empty means the hash failed; the comparison below would blame the dump instead.
  if (digest.empty()) return L"Could not read the disc image.";
  if (digest != pinned.disc_image) {
    return L"This is GQZE7K revision 0, but the file differs from a clean dump (trimmed, "
           L"modified, compressed or damaged). Please make a fresh 1:1 dump of your disc.";
  }
  if (std::wstring e = extract_disc(image_path, staging, progress, progress.bytes_done.load());
      !e.empty()) {
    return e;
  }
  // Checked while still in staging, so a mismatch leaves the installed game and its marker
  // untouched.
  if (std::wstring e = verify_pinned_files(staging, pinned); !e.empty()) {
    return L"The extracted game files are not as expected: " + e;
  }
  progress.stage.exchange(2);
  // From here the old game is going away: its marker goes first, so a replace
  // that fails half-way leaves a folder that asks for setup again instead of
  // one that looks complete.
  DeleteFileW(paths.setup_marker.c_str());
  remove_tree(paths.game_dir);
  if (!MoveFileExW(staging.c_str(), paths.game_dir.c_str(), /*flags=*/0)) {
    return L"Could not move the game files into place:\n" + system_error_text(GetLastError());
  }
  return {};
}

}  // namespace

std::string setup_marker_text(const std::string& image_sha256) {
  return "{\n  \"disc_id\": \"GQZE7K\",\n  \"revision\": 0,\n  \"iso_sha256\": \"" + image_sha256 +
         "\",\n  \"launcher\": \"1.0\"\n}\n";
}

void setup_worker(std::wstring image_path, SetupProgress& progress, const PinnedDigests& pinned) {
  const auto start = Clock::now();
  const LauncherPaths& paths = launcher_paths();
  const std::wstring staging = paths.game_dir + L".partial";
  remove_tree(staging);

  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(image_path, ec);
  // Only scales the bar. A 1,000,000,000-byte image gives 1,300,000,000; when the size cannot be
  // read, the -1 wraps round to 299,999,999.
  progress.bytes_total.exchange((ec ? static_cast<uint64_t>(-1) : size) + kCopyEstimateBytes);
  progress.stage.exchange(0);

  std::wstring error;
  // An exception leaving a thread's function would end the process, so failures become text here.
  try {
    std::string digest;
    error = build_game_folder(image_path, staging, progress, pinned, start, digest);
    if (error.empty()) {
      write_game_icon(pinned);
      if (!write_file_atomic(paths.setup_marker, setup_marker_text(digest))) {
        error = L"Could not write " + paths.setup_marker;
      }
    }
  } catch (const Cancelled&) {
    error = L"cancelled";
  } catch (const std::exception& e) {
    error = to_wide(e.what(), CP_ACP);
  }
  if (!error.empty()) remove_tree(staging);
  log_line("setup " + (error.empty() ? std::string("finished") : "failed: " + to_utf8(error)) +
           " in " + seconds_since(start) + " s");
  // The plain string is written before the finished flag and read after the join, so it needs no
  // lock.
  progress.error = error;
  progress.finished.exchange(1);
}

std::wstring run_setup(const std::wstring& iso_path) {
  log_line("setting up from " + to_utf8(iso_path));
  if (std::wstring e = check_disc_image(iso_path); !e.empty()) return e;

  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExW(launcher_paths().base_dir.c_str(), &available, nullptr, nullptr) &&
      available.QuadPart < kFreeSpaceNeeded) {
    return L"There is not enough free space here. The game files need about 300 MB.";
  }

  SetupProgress progress;
  // The thread holds a reference to this frame's progress, so the join has to come before the
  // return.
  std::thread worker(setup_worker, iso_path, std::ref(progress), std::cref(pinned_digests()));
  if (!quiet_mode()) show_setup_progress(progress);
  worker.join();
  return progress.error;
}
