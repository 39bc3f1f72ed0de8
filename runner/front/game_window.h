// The runner's top-level window on Windows: class "DolphinNoGUI" (by which
// the launcher finds it), titled as the command line asks, showing the
// screen. It logs every icon it is given.
#pragma once

#if defined(_WIN32)

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "front/video.h"

namespace vorrek {

class GameWindow {
 public:
  // Throws std::runtime_error when the window cannot be created.
  GameWindow(const std::string& title_utf8, bool fullscreen);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles the messages waiting; false once the player has closed it.
  bool pump();
  // Repaints when the picture changed.
  void show(const Picture& picture);

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(HWND window);

  HWND window_ = nullptr;
  bool closed_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bgrx_;  // the picture as the screen takes it
};

// "32x32, pixels fnv1a 0123abcd" for an icon whose bits this process can
// read, else its handle and why not.
std::string describe_icon(HICON icon);

}  // namespace vorrek

#endif
