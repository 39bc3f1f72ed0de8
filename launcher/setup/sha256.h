// SHA-256 through the system's cryptography API (CNG), as 64 lowercase hex
// characters.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <string>

#include "setup_progress.h"

// The algorithm provider and hash object of one digest; both released on
// destruction, hash first.
class Sha256Hasher {
 public:
  Sha256Hasher();  // opens SHA256 and creates the hash; ok() tells whether both worked
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  bool ok() const { return hash_ != nullptr; }
  bool add(const void* data, uint32_t length);
  // The finished digest as hex; empty when the hash could not be finished.
  std::string finish_hex();

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

std::string finish_sha256_hex(Sha256Hasher& hasher);

// Hashes a large file in 8 MiB blocks, adding each block to
// progress.bytes_done. Empty when the file cannot be opened or read; throws
// Cancelled when progress.cancel_requested is set before a block.
std::string sha256_file_streamed(const std::wstring& path, SetupProgress& progress);

// Hashes a small file read whole; empty when it cannot be read.
std::string sha256_file(const std::wstring& path);

std::string sha256_bytes(const void* data, size_t length);
