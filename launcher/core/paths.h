// The release folder's paths, built once at start from the launcher's own
// folder and read by every part of the launcher.
#pragma once

#include <string>

struct LauncherPaths {
  std::wstring base_dir;      // folder of the launcher's executable
  std::wstring runner_exe;    // base_dir\runtime\vorrek-run.exe
  std::wstring module_dll;    // base_dir\module\gGQZE7K_recomp.dll
  std::wstring game_dir;      // base_dir\game\GQZE7K
  std::wstring user_dir;      // base_dir\user
  std::wstring data_dir;      // base_dir\data
  std::wstring last_run_log;  // data_dir\last-run.log
  std::wstring control_dir;   // data_dir\control
  std::wstring reports_dir;   // data_dir\reports
  std::wstring icon_file;     // base_dir\Quorvale.ico
  std::wstring setup_marker;  // base_dir\game\setup.json
  std::wstring launcher_log;  // data_dir\launcher.log
};

// The process-wide record; valid after init_launcher_paths.
const LauncherPaths& launcher_paths();

// Builds the record from the executable's own folder (or, for tests, from the
// given folder).
void init_launcher_paths();
void init_launcher_paths_for(const std::wstring& base_dir);
