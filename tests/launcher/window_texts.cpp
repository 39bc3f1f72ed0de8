// Test tool: waits for a visible top-level window with the given title and
// prints the texts of the window and of every control in it, one per line,
// in UTF-8. Exit code 0 when the window was found, 1 when it did not appear.
// Usage: window_texts <title> <timeout in ms>
#include <windows.h>

#include <string>

namespace {

void print_utf8(const std::wstring& text) {
  std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  bytes.back() = '\n';  // the terminating NUL becomes the line end
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

// WM_GETTEXT works across processes for the standard controls; the timeout
// keeps a window whose thread does not answer from stalling the search.
std::wstring text_of(HWND window) {
  wchar_t buffer[4096];
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &n))
    return {};
  return std::wstring(buffer, n);
}

BOOL CALLBACK print_child(HWND child, LPARAM) {
  std::wstring text = text_of(child);
  if (!text.empty()) print_utf8(text);
  return TRUE;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK match_top_level(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  wchar_t title[256];
  const int n = GetWindowTextW(window, title, 256);  // sends nothing to other processes
  if (IsWindowVisible(window) && std::wstring(title, n) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  Search search{argv[1]};
  const ULONGLONG deadline = GetTickCount64() + _wtoi(argv[2]);
  while (!search.found && GetTickCount64() < deadline) {
    EnumWindows(match_top_level, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  if (!search.found) return 1;
  Sleep(300);  // let the dialog finish laying out its controls
  print_utf8(text_of(search.found));
  EnumChildWindows(search.found, print_child, 0);
  return 0;
}
