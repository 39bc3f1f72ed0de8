// Move-only owners of Win32 handles and COM pointers, released on every path.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

// A kernel handle (file, process, thread); null and the invalid-handle value
// own nothing, since the system returns one or the other on failure.
class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE h) : h_(h) {}
  KernelHandle(KernelHandle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  KernelHandle& operator=(KernelHandle&& other) noexcept {
    if (this != &other) {
      close();
      h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  ~KernelHandle() { close(); }

  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void close() {
    if (valid()) CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// The guard of an open file.
using FileHandle = KernelHandle;

// A COM interface pointer.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&&) = delete;
  ComPtr(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  // For the out parameter of a creating call; the pointer must be empty.
  T** put() { return &p_; }

 private:
  T* p_ = nullptr;
};

// Opens an existing file for reading with the sequential-scan hint, sharing
// read access with others.
FileHandle open_for_sequential_read(const std::wstring& path);

// Reads exactly `length` bytes at `offset`; false on a failed or short read.
bool read_exact_at(HANDLE file, uint64_t offset, void* buffer, uint32_t length);

// Reads up to `length` bytes at the current position; false on failure.
bool read_some(HANDLE file, void* buffer, uint32_t length, uint32_t& got);

// Writes all `length` bytes; false on a failed or short write.
bool write_exact(HANDLE file, const void* buffer, uint32_t length);
