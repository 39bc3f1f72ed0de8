// A stand-in for vorrek-run that only reports how it was started: its
// command line, working folder, the VORREK_ environment and what the control
// folder held, written as UTF-8 lines to the file FAKE_RUNNER_REPORT names.
// It prints one line on each of standard output and standard error and ends
// with the exit code FAKE_RUNNER_EXIT (decimal or 0x hex; 0 when unset).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string bytes(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                                 nullptr);
  return bytes;
}

std::wstring env(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return L"<unset>";
  return std::wstring(value, n);
}

}  // namespace

int wmain() {
  // Bytes as written, so the log shows exactly what the runner printed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::wstring report;
  report += L"command line: " + std::wstring(GetCommandLineW()) + L"\n";
  wchar_t cwd[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  report += L"working folder: " + std::wstring(cwd) + L"\n";
  for (const wchar_t* name : {L"VORREK_STATICRECOMP", L"STATICRECOMP_LOCKSTEP", L"VORREK_DUMP_TEXTURES",
                              L"VORREK_OSTREL_ASPECT", L"VORREK_OSTREL_FPS", L"VORREK_OSTREL_EXTRACT_CMD",
                              L"VORREK_OSTREL_EXTRACTED_DIR", L"VORREK_OSTREL_LOG", L"VORREK_OSTREL_CONTROL_DIR",
                              L"VORREK_OSTREL_REPORT_DIR"})
    report += std::wstring(name) + L"=" + env(name) + L"\n";
  const std::wstring control = env(L"VORREK_OSTREL_CONTROL_DIR");
  std::error_code ec;
  for (const wchar_t* sub : {L"commands", L"processed", L"failed"}) {
    for (const auto& entry : std::filesystem::directory_iterator(control + L"\\" + sub, ec))
      report += L"left in " + std::wstring(sub) + L": " + entry.path().filename().wstring() + L"\n";
  }
  if (FILE* f = _wfopen(env(L"FAKE_RUNNER_REPORT").c_str(), L"wb")) {
    const std::string bytes = utf8(report);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::fputs("fake runner stdout\n", stdout);
  std::fflush(stdout);
  std::fputs("fake runner stderr\n", stderr);
  return static_cast<int>(std::wcstoul(env(L"FAKE_RUNNER_EXIT").c_str(), nullptr, 0));
}
