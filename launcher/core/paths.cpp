/*
 * Fills one process-wide record of paths from a base folder and hands out a const reference to it.
 * The record is replaced as a whole and without a lock, so initialisation has to finish before
 * other threads read it.
 */
#include "core/paths.h"

#include <windows.h>

namespace {

LauncherPaths g_paths;

// Adds a separator only where the folder lacks one, so `C:\` gives `C:\data` and not a doubled
// backslash.
std::wstring join(const std::wstring& dir, const wchar_t* name) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) return dir + name;
  return dir + L'\\' + name;
}

}  // namespace

const LauncherPaths& launcher_paths() { return g_paths; }

void init_launcher_paths_for(const std::wstring& base_dir) {
  LauncherPaths p;
  p.base_dir = base_dir;
  p.runner_exe = join(base_dir, L"runtime\\vorrek-run.exe");
  p.module_dll = join(base_dir, L"module\\gGQZE7K_recomp.dll");
  p.game_dir = join(base_dir, L"game\\GQZE7K");
  p.user_dir = join(base_dir, L"user");
  p.data_dir = join(base_dir, L"data");
  // This and the other paths under data_dir read p.data_dir, so it has to be set first.
  p.last_run_log = join(p.data_dir, L"last-run.log");
  p.control_dir = join(p.data_dir, L"control");
  p.reports_dir = join(p.data_dir, L"reports");
  p.icon_file = join(base_dir, L"Quorvale.ico");
  p.setup_marker = join(base_dir, L"game\\setup.json");
  p.launcher_log = join(p.data_dir, L"launcher.log");
  g_paths = std::move(p);
}

void init_launcher_paths() {
  // A name that fills the buffer was cut short; taking its folder would point
  // somewhere else entirely, so grow the buffer until the whole name fits.
  std::wstring exe(1040, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    // A truncated name returns the full buffer size, so only a smaller n is a complete name.
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  size_t cut = exe.find_last_of(L"\\/");
  init_launcher_paths_for(cut == std::wstring::npos ? std::wstring() : exe.substr(0, cut));
}
