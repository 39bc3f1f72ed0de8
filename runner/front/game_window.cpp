/*
 * Shows the guest's screen in a Win32 window. show() converts a picture to 32-bit pixels and marks
 * the window for repainting; the drawing follows when pump() dispatches the paint message to
 * window_proc(), which calls paint(). window_proc() finds the object through a pointer kept in the
 * window's user data, and a close request just sets the flag that pump() reports. Windows queues a
 * window's messages to the thread that created it, so pump() must run on that thread.
 */
#include "front/game_window.h"

#include <cstdio>
#include <stdexcept>

#include "core/test_devices.h"
#include "front/run_log.h"

namespace vorrek {

namespace {

constexpr wchar_t kWindowClass[] = L"DolphinNoGUI";
constexpr int kScale = 2;  // window pixels per screen pixel

std::wstring wide(const std::string& utf8_text) {
  // The first call measures and the second converts. With an explicit length no terminator is
  // counted, and empty text gives 0 and so an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, 0);
  std::wstring text(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), text.data(), n);
  return text;
}

std::string hex(uint64_t value, int digits) {
  char text[24];
  // digits is a minimum width padded with zeros: 0x1a with 8 gives "0000001a", with 0 just "1a".
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

void register_class(WNDPROC window_proc) {
  // The initialiser runs once per process, because registering the same class name again would
  // fail. A failure is remembered too, so later windows also throw.
  static const bool registered = [window_proc] {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) throw std::runtime_error("cannot register the window class");
}

}  // namespace

std::string describe_icon(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) {
    return "handle 0x" + hex(reinterpret_cast<uintptr_t>(icon), 0) + ", bits not readable here (error " +
           std::to_string(GetLastError()) + ")";
  }
  std::string text;
  BITMAP bitmap = {};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bitmap.bmWidth;
    bi.bmiHeader.biHeight = -bitmap.bmHeight;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // Pixels of 32 bits need no row padding, so a 32x32 icon takes exactly 4096 bytes.
    std::vector<uint8_t> pixels(4 * size_t(bitmap.bmWidth) * size_t(bitmap.bmHeight));
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    text = std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight);
    // The hash is given only for a complete copy; otherwise the text holds just the size.
    if (rows == bitmap.bmHeight) {
      // FNV-1a over the B, G, R, A bytes, rows top to bottom.
      uint32_t hash = 0x811C9DC5u;
      for (uint8_t b : pixels) hash = (hash ^ b) * 0x01000193u;
      text += ", pixels fnv1a " + hex(hash, 8);
    }
  } else {
    text = "monochrome";
  }
  // GetIconInfo hands out copies of both bitmaps, which the caller must delete or each logged icon
  // leaks them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return text;
}

GameWindow::GameWindow(const std::string& title_utf8, bool fullscreen) {
  register_class(&GameWindow::window_proc);
  DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame = {0, 0, kScale * VORREK_VIDEO_WIDTH, kScale * VORREK_VIDEO_HEIGHT};
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (fullscreen) {
    style = WS_POPUP;
    x = y = 0;
    frame = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  } else {
    // Grows the 640x480 client area by borders and caption. Left and top turn negative, so the
    // size has to be taken as a difference.
    AdjustWindowRect(&frame, style, /*bMenu=*/FALSE);
  }
  // Messages already arrive during this call, while window_ is still null, so window_proc() and
  // paint() work with the handle they are passed.
  window_ = CreateWindowExW(0, kWindowClass, wide(title_utf8).c_str(), style, x, y, frame.right - frame.left,
                            frame.bottom - frame.top, /*hWndParent=*/nullptr, /*hMenu=*/nullptr,
                            GetModuleHandleW(nullptr), /*lpParam=*/this);
  if (window_ == nullptr)
    throw std::runtime_error("cannot create the window (error " + std::to_string(GetLastError()) + ")");
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  run_log("window 0x" + hex(reinterpret_cast<uintptr_t>(window_), 0) + " of class DolphinNoGUI: " + title_utf8 +
          (fullscreen ? " (fullscreen)" : ""));
}

GameWindow::~GameWindow() {
  if (window_ != nullptr) {
    // Cleared first so that messages sent during destruction go to the default handler and not
    // into an object that is going away.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool GameWindow::pump() {
  MSG msg;
  // Takes what is queued and returns without waiting, so the caller's frame loop is not held up.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return !closed_;
}

void GameWindow::show(const Picture& picture) {
  std::vector<uint8_t> bgrx(4 * size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < bgrx.size() / 4; ++i) {
    // Red and blue change places for the Windows pixel order, and the fourth byte stays 0: RGB 10,
    // 20, 30 becomes 30, 20, 10, 0.
    bgrx[4 * i] = picture.rgb[3 * i + 2];
    bgrx[4 * i + 1] = picture.rgb[3 * i + 1];
    bgrx[4 * i + 2] = picture.rgb[3 * i];
  }
  // Equal bytes are not enough: an all-black 2x6 picture and a 3x4 one have the same data but need
  // different drawing.
  if (bgrx == bgrx_ && width_ == picture.width) return;
  bgrx_ = std::move(bgrx);
  width_ = picture.width;
  height_ = picture.height;
  // The background is not erased, which avoids flicker; paint() covers the whole client area
  // anyway.
  InvalidateRect(window_, nullptr, FALSE);
}

void GameWindow::paint(HWND window) {
  PAINTSTRUCT ps;
  // BeginPaint also marks the area as drawn; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  if (!bgrx_.empty()) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = -height_;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width_, height_, bgrx_.data(), &bi,
                  DIB_RGB_COLORS, SRCCOPY);
  } else {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window, &ps);
}

LRESULT CALLBACK GameWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Stores the pointer given to CreateWindowExW. Messages that come earlier find null and take the
  // default path.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_SETICON:
        run_log(std::string("window icon ") + (wparam == ICON_BIG ? "big" : "small") + ": " +
                describe_icon(reinterpret_cast<HICON>(lparam)));
        // Goes on to the default handler, which actually sets the icon.
        break;
      case WM_PAINT:
        self->paint(window);
        return 0;
      case WM_CLOSE:
        // Returning 0 keeps the default handler from destroying the window, which is left to the
        // destructor.
        self->closed_ = true;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace vorrek
