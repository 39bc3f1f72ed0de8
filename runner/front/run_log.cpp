/*
 * Writes log lines to one shared file stream or, while that is not open, to standard error. Lines
 * logged before open_run_log_from_environment() therefore go to standard error.
 */
#include "front/run_log.h"

#include <cstdio>
#include <fstream>

#include "front/environment.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vorrek {

namespace {

std::ofstream& log_file() {
  // Built on first use, so logging works even during static initialisation.
  static std::ofstream file;
  return file;
}

// Whether standard error already goes to the file at path.
bool is_standard_error(const std::filesystem::path& path) {
#if defined(_WIN32)
  BY_HANDLE_FILE_INFORMATION err_info, file_info;
  if (!GetFileInformationByHandle(GetStdHandle(STD_ERROR_HANDLE), &err_info)) return false;
  // Asks for attributes only and shares everything, so the open succeeds beside other users of the
  // file; a missing file is not created.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool read = GetFileInformationByHandle(file, &file_info) != 0;
  CloseHandle(file);
  // Volume and file index together identify a file whichever path led to it.
  return read && err_info.dwVolumeSerialNumber == file_info.dwVolumeSerialNumber &&
         err_info.nFileIndexHigh == file_info.nFileIndexHigh && err_info.nFileIndexLow == file_info.nFileIndexLow;
#else
  struct stat err_stat, file_stat;
  return fstat(2, &err_stat) == 0 && stat(path.c_str(), &file_stat) == 0 && err_stat.st_dev == file_stat.st_dev &&
         err_stat.st_ino == file_stat.st_ino;
#endif
}

}  // namespace

std::string utf8(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path utf8_path(const std::string& text) {
  // A path built from char8_t text is read as UTF-8 on every platform; a plain string would go
  // through the native code page on Windows.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void open_run_log_from_environment() {
  const std::optional<std::filesystem::path> path = env_path("VORREK_OSTREL_LOG");
  if (!path || is_standard_error(*path)) return;
  log_file().open(*path, std::ios::binary | std::ios::app);
  // The stream is not open after a failure, so this line reaches standard error.
  if (!log_file()) run_log("cannot open the log " + utf8(*path) + "; logging here");
}

void run_log(const std::string& text) {
  std::ofstream& file = log_file();
  if (file.is_open()) {
    file << "vorrek-run: " << text << '\n';
    file.flush();
    return;
  }
  std::fprintf(stderr, "vorrek-run: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace vorrek
