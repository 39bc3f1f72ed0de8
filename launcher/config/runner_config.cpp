/*
 * Brings the runner's configuration files in line with the player's settings before a start. Files
 * the runner or player may own are created only when absent, then selected keys are set on every
 * call. Each step adds its result to one flag, so the caller learns of a failure without the
 * remaining steps being skipped.
 */
#include "config/runner_config.h"

#include <windows.h>

#include "core/files.h"
#include "core/paths.h"
#include "ini/ini_document.h"

const char kDefaultRunnerIni[] =
    "[Video]\r\n"
    "fullscreen = false\r\n"
    "show_fps_in_title = true\r\n"
    "\r\n"
    "[Input]\r\n"
    "\r\n"
    "[Netplay]\r\n"
    "nickname = Player\r\n"
    "address = 127.0.0.1\r\n"
    "port = 2626\r\n"
    "buffer = auto\r\n";

namespace {

// Only the exact value "1" turns a setting on; a missing key counts as off.
bool setting_on(const GameSettings& settings, const char* key) {
  const auto it = settings.find(key);
  return it != settings.end() && it->second == "1";
}

// Writes the bytes only when nothing is at the path yet. A path whose status
// cannot be read counts as a failure and is left alone.
bool write_if_missing(const std::wstring& path, const std::string& bytes, bool* created) {
  *created = false;
  const PathStatus status = path_status(path);
  if (status.kind == PathKind::unknown) return false;
  // Success without creating anything: the existing file is kept, and created stays false so the
  // caller can tell the two cases apart.
  if (status.kind != PathKind::missing) return true;
  *created = write_file_atomic(path, bytes);
  return *created;
}

}  // namespace

std::string default_controller_profile() {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(201), MAKEINTRESOURCEW(10) /*RT_RCDATA*/);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(self, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  // The resource memory belongs to the loaded module and needs no freeing. The explicit size
  // matters because resource data has no terminating zero.
  return std::string(static_cast<const char*>(data), SizeofResource(self, found));
}

bool write_runner_config(const GameSettings& settings) {
  const std::wstring& user = launcher_paths().user_dir;
  const std::wstring config = user + L"\\Config";
  const std::wstring dolphin_ini = config + L"\\Dolphin.ini";
  // The &= operator does not short-circuit, so the call on its right runs even when ok is already
  // false.
  bool ok = true;
  bool created = false;

  create_directories(config);

  ok &= write_if_missing(config + L"\\GCPadNew.ini", default_controller_profile(), &created);
  // A fresh profile needs the first port switched to a standard controller.
  if (created) ok &= apply_ini_edits(dolphin_ini, {{"Core", "SIDevice0", "6"}});

  const std::wstring runner_ini = user + L"\\config.ini";
  ok &= write_if_missing(runner_ini, kDefaultRunnerIni, &created);
  // Must follow the creation above, so that a new file starts from the default text. These keys
  // are set even in an existing file; only fullscreen depends on the player's settings.
  ok &= apply_ini_edits(runner_ini,
                        {{"Video", "resolution", "auto"},
                         {"Video", "backend", "OpenGL"},
                         {"Video", "fullscreen", setting_on(settings, "fullscreen") ? "true" : "false"}});

  ok &= apply_ini_edits(config + L"\\GFX.ini", {{"Settings", "AspectRatio", "2"},
                                                {"Settings", "InternalResolution", "1"},
                                                {"Settings", "wideScreenHack", "False"},
                                                {"Settings", "Crop", "False"},
                                                {"Settings", "DumpTextures", "False"},
                                                {"Settings", "DumpMipTextures", "False"},
                                                {"Hardware", "VSync", "False"}});

  // With "performance=1" this sets CPUThread to True; any other value, or none, sets False.
  ok &= apply_ini_edits(dolphin_ini, {{"Core", "CPUThread",
                                       setting_on(settings, "performance") ? "True" : "False"}});

  ok &= apply_ini_edits(config + L"\\Logger.ini", {{"Logs", "FileMon", "False"},
                                                   {"Options", "WriteToFile", "False"},
                                                   {"Options", "Verbosity", "3"}});

  // Folder creation reports nothing, so a failure here does not change the result.
  create_directories(user + L"\\Logs");
  create_directories(user + L"\\Load\\Textures\\GQZE7K");
  return ok;
}
