#include "core/log.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

#include "core/files.h"
#include "core/paths.h"
#include "core/win_handle.h"

namespace {

bool g_quiet = false;
// Constant-initialised, so it exists before any code runs and is never
// destroyed while other threads may still log.
std::mutex g_log_mutex;

}  // namespace

void set_quiet_mode(bool quiet) { g_quiet = quiet; }
bool quiet_mode() { return g_quiet; }

void log_line(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  const LauncherPaths& paths = launcher_paths();
  create_directories(paths.data_dir);

  WinHandle file(CreateFileW(paths.launcher_log.c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;

  SYSTEMTIME t;
  GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);

  // One write per line: an append of the whole line is never split by
  // another writer, even one in another process.
  std::string line = stamp + text + "\r\n";
  DWORD written = 0;
  WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void report_message(const std::wstring& text, bool is_error) {
  std::string utf8 = to_utf8(text);
  log_line(is_error ? "ERROR: " + utf8 : utf8);
  if (quiet_mode()) return;
  MessageBoxW(nullptr, text.c_str(), L"Quorvale Recomp",
              MB_OK | (is_error ? MB_ICONERROR : MB_ICONINFORMATION));
}
