/*
 * Turns a texture block from the game folder into the icon file, and later puts that icon on the
 * runner's window. Writing tries the candidate locations in turn until a block's digest matches
 * the pinned one, then renders it and replaces the file. The window part polls the top-level
 * windows for one owned by the runner's process. The two parts share only the icon path, so either
 * works without the other having run.
 */
#include "game_icon.h"

#include <array>
#include <chrono>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "icon_image.h"
#include "setup/sha256.h"
#include "setup/image_file.h"

namespace {

struct TextureCandidate {
  const wchar_t* relative_path;
  uint64_t offset;
};

// Two resource files carry the coin texture; either serves.
constexpr std::array<TextureCandidate, 2> kCoinTextures{{
    {L"files\\rsc\\ATT.RSC", 0x1148A0},
    {L"files\\rsc\\AOP.RSC", 0x19E660},
}};

constexpr int kLauncherIcon = 101;
constexpr auto kWindowSearchLimit = std::chrono::seconds(60);
constexpr DWORD kWindowPollMs = 250;

bool read_candidate(const std::wstring& path, uint64_t offset, uint8_t* block) {
  FileHandle file = open_for_sequential_read(path);
  return file && read_exact_at(file.get(), offset, block, kCmprBlockBytes);
}

// Icons given to another process's window must outlive this thread: the
// window keeps using the handles, so they are deliberately never destroyed.
void set_window_icons(HWND window, const std::wstring& icon_file) {
  const PathKind kind = path_status(icon_file).kind;
  // An unreadable status counts as no file and selects the launcher's built-in icon.
  const bool from_file = kind == PathKind::file || kind == PathKind::directory;
  const struct {
    WPARAM which;
    int metric;
  } kinds[] = {{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}};
  for (const auto& kind : kinds) {
    const int edge = GetSystemMetrics(kind.metric);
    HANDLE icon =
        from_file ? LoadImageW(nullptr, icon_file.c_str(), IMAGE_ICON, edge, edge, LR_LOADFROMFILE)
                  : LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kLauncherIcon),
                               IMAGE_ICON, edge, edge, 0);
    // A failed load sends nothing, so the window keeps the icon it had for that kind.
    if (icon) SendMessageW(window, WM_SETICON, kind.which, reinterpret_cast<LPARAM>(icon));
  }
}

}  // namespace

void write_game_icon(const PinnedDigests& pinned) {
  const LauncherPaths& paths = launcher_paths();
  for (const TextureCandidate& candidate : kCoinTextures) {
    uint8_t block[kCmprBlockBytes];
    // The order matters: block is uninitialised until a full read succeeds, and || skips the
    // digest after a failed one.
    if (!read_candidate(paths.game_dir + L"\\" + candidate.relative_path, candidate.offset,
                        block) ||
        sha256_bytes(block, sizeof block) != pinned.coin_texture) {
      continue;
    }
    if (write_file_atomic(paths.icon_file, render_icon_images(block))) {
      log_line("game icon written: " + to_utf8(paths.icon_file));
    } else {
      log_line("could not write the game icon");
    }
    // Ends the search even when the write failed: another match would be the same bytes and render
    // the same icon.
    return;
  }
  log_line("coin texture not found; the game window keeps the launcher's icon");
}

BOOL CALLBACK find_runner_window(HWND window, LPARAM search_arg) {
  auto& search = *reinterpret_cast<RunnerWindowSearch*>(search_arg);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t class_name[64];
  // The process id alone is not enough, as one process can own several top-level windows.
  if (owner == search.pid && GetClassNameW(window, class_name, 64) > 0 &&
      std::wstring_view(class_name) == L"DolphinNoGUI") {
    search.found = window;
    // FALSE stops the enumeration, so the first match is the one kept.
    return FALSE;
  }
  return TRUE;
}

void set_runner_window_icon(DWORD pid) {
  const auto start = std::chrono::steady_clock::now();
  // Held so the wait below ends as soon as the runner does: a runner that
  // exits without a window must not keep the launcher waiting for a minute.
  WinHandle process(OpenProcess(SYNCHRONIZE, /*inherit=*/FALSE, pid));
  RunnerWindowSearch search{pid, nullptr};
  for (;;) {
    if (std::chrono::steady_clock::now() - start >= kWindowSearchLimit) return;
    EnumWindows(find_runner_window, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    // Without a handle the runner's exit goes unseen, and only the time limit ends a fruitless
    // search. With one, the wait doubles as the poll interval.
    if (!process) {
      Sleep(kWindowPollMs);
    } else if (WaitForSingleObject(process.get(), kWindowPollMs) == WAIT_OBJECT_0) {
      return;
    }
  }
  set_window_icons(search.found, launcher_paths().icon_file);
}
