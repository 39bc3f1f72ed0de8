// Owners for Win32 handles, released on every path.
#pragma once

#include <windows.h>

#include <utility>

// A kernel handle closed by CloseHandle. Holds either a valid handle or
// nothing; both INVALID_HANDLE_VALUE and null count as nothing.
class WinHandle {
 public:
  WinHandle() = default;
  explicit WinHandle(HANDLE h) : h_(h) {}
  WinHandle(WinHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  WinHandle& operator=(WinHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  WinHandle(const WinHandle&) = delete;
  WinHandle& operator=(const WinHandle&) = delete;
  ~WinHandle() { reset(); }

  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

  // Closes the handle now; false when CloseHandle reported a failure.
  bool close() {
    bool ok = true;
    if (*this) ok = CloseHandle(h_) != 0;
    h_ = nullptr;
    return ok;
  }
  void reset(HANDLE h = nullptr) {
    close();
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};
