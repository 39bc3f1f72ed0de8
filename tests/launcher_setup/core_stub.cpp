// Stand-in for the launcher core until it lands: just enough of paths, log
// and file helpers for the setup tests.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"

namespace {
// launcher_paths() hands out a reference to this one object, so a reference kept by a caller shows
// the new paths after init_launcher_paths_for().
LauncherPaths g_paths;
bool g_quiet = false;
// Keeps lines logged by several threads from mixing; the paths and the quiet flag are not covered
// by it.
std::mutex g_log_mutex;
}  // namespace

const LauncherPaths& launcher_paths() { return g_paths; }
// Does nothing, so the paths stay empty until a test calls init_launcher_paths_for().
void init_launcher_paths() {}
// Has to run before the first log_line(), which takes its folder and file from here. The base
// comes without a backslash at its end, since each path adds its own.
void init_launcher_paths_for(const std::wstring& base) {
  g_paths.base_dir = base;
  g_paths.runner_exe = base + L"\\runtime\\vorrek-run.exe";
  g_paths.module_dll = base + L"\\module\\gGQZE7K_recomp.dll";
  g_paths.game_dir = base + L"\\game\\GQZE7K";
  g_paths.user_dir = base + L"\\user";
  g_paths.data_dir = base + L"\\data";
  g_paths.last_run_log = g_paths.data_dir + L"\\last-run.log";
  g_paths.control_dir = g_paths.data_dir + L"\\control";
  g_paths.reports_dir = g_paths.data_dir + L"\\reports";
  g_paths.icon_file = base + L"\\Quorvale.ico";
  g_paths.setup_marker = base + L"\\game\\setup.json";
  g_paths.launcher_log = g_paths.data_dir + L"\\launcher.log";
}
void set_quiet_mode(bool quiet) { g_quiet = quiet; }
bool quiet_mode() { return g_quiet; }
// The file is opened and closed again for each line, so a test can read the line as soon as the
// call returns. Binary mode keeps the CRLF as written.
void log_line(const std::string& text) {
  std::lock_guard lock(g_log_mutex);
  std::error_code ec;
  std::filesystem::create_directories(g_paths.data_dir, ec);
  std::ofstream(std::filesystem::path(g_paths.launcher_log), std::ios::binary | std::ios::app) << "0000 " << text << "\r\n";
}
void report_message(const std::wstring& text, bool is_error) {
  log_line((is_error ? "ERROR: " : "") + to_utf8(text));
}
// An empty file gives an empty string; nullopt is kept for a file that cannot be opened.
std::optional<std::string> read_whole_file(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
bool write_file_atomic(const std::wstring& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written next to the target, so the move stays on one volume and readers see either the old
  // file or the new one. The inner block closes the stream before the move, which would fail on a
  // file still open.
  const std::wstring tmp = path + L".tmp";
  {
    std::ofstream out(std::filesystem::path(tmp), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << bytes;
    if (!out) return false;
  }
  return MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
std::string to_utf8(const std::wstring& text) {
  // The conversion reports an error for a length of 0, so empty text is answered first. Below, the
  // first call measures and the second converts; with the length given, no terminating NUL is
  // added.
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), out.data(), n, nullptr, nullptr);
  return out;
}
// The code page is the caller's choice: the extraction tests pass 932 for Shift-JIS names.
std::wstring to_wide(const std::string& bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), (int)bytes.size(), out.data(), n);
  return out;
}
