/*
 * Thin wrappers over the Win32 file calls that turn partial transfers into a plain success or
 * failure.
 */
#include "image_file.h"

FileHandle open_for_sequential_read(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, /*security=*/nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                /*template=*/nullptr));
}

// Reaching the end of the file counts as success with got set to 0, so callers must test both.
bool read_some(HANDLE file, void* buffer, uint32_t length, uint32_t& got) {
  DWORD n = 0;
  const bool ok = ReadFile(file, buffer, length, &n, /*overlapped=*/nullptr) != 0;
  got = n;
  return ok;
}

bool read_exact_at(HANDLE file, uint64_t offset, void* buffer, uint32_t length) {
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file, pos, nullptr, FILE_BEGIN)) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  while (length > 0) {
    uint32_t got = 0;
    // Zero bytes means the file ended early; without this test the loop would never finish.
    if (!read_some(file, out, length, got) || got == 0) return false;
    out += got;
    length -= got;
  }
  return true;
}

// A single call is enough here: a shorter count is treated as failure, not continued.
bool write_exact(HANDLE file, const void* buffer, uint32_t length) {
  DWORD written = 0;
  return WriteFile(file, buffer, length, &written, /*overlapped=*/nullptr) && written == length;
}
