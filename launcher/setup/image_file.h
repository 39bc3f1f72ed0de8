// Reading and writing the disc image and the files made from it: exact
// positioned reads, whole writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/win_handle.h"

// The guard of an open file: closed on every path.
using FileHandle = WinHandle;

// Opens an existing file for reading with the sequential-scan hint, sharing
// read access with others.
FileHandle open_for_sequential_read(const std::wstring& path);

// Reads exactly `length` bytes at `offset`; false on a failed or short read.
bool read_exact_at(HANDLE file, uint64_t offset, void* buffer, uint32_t length);

// Reads up to `length` bytes at the current position; false on failure.
bool read_some(HANDLE file, void* buffer, uint32_t length, uint32_t& got);

// The big-endian word at p (disc data is big-endian).
inline uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Writes all `length` bytes; false on a failed or short write.
bool write_exact(HANDLE file, const void* buffer, uint32_t length);
