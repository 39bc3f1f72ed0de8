// A fresh, empty release folder under %TEMP% for one test, made the
// launcher's base folder; removed again afterwards.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"

// Creates a folder of its own and points the launcher's shared paths and quiet mode at it, so the
// core functions a test calls work inside it. Those settings are global, so a second object alive
// at the same time would take them over from the first. Tests fill the folder with put() and
// compare results with get() and exists().
class ReleaseFolder {
 public:
  ReleaseFolder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id keeps test programs running side by side apart, the counter the tests within
    // one process.
    static int counter = 0;
    dir_ = std::wstring(temp) + L"qv-launcher-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
    // Process ids are reused, so an aborted earlier run may have left a folder of this name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    init_launcher_paths_for(dir_);
    set_quiet_mode(true);
  }
  ~ReleaseFolder() {
    // The error_code form does not throw for a file still in use, as a destructor must not; the
    // folder then stays behind.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A copy would delete the same folder a second time.
  ReleaseFolder(const ReleaseFolder&) = delete;
  ReleaseFolder& operator=(const ReleaseFolder&) = delete;

  const std::wstring& dir() const { return dir_; }
  std::wstring path(const std::wstring& relative) const { return dir_ + L"\\" + relative; }

  // Writes a file (creating its folders); the bytes as given.
  void put(const std::wstring& relative, const std::string& bytes) const {
    std::filesystem::path p(path(relative));
    std::filesystem::create_directories(p.parent_path());
    FILE* f = _wfopen(p.c_str(), L"wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::string get(const std::wstring& relative) const {
    // The placeholder lets a comparison fail with a readable text when the file is absent.
    return read_whole_file(path(relative)).value_or("<missing>");
  }
  bool exists(const std::wstring& relative) const {
    return std::filesystem::exists(std::filesystem::path(path(relative)));
  }

 private:
  std::wstring dir_;
};
