/*
 * Hashes files and memory blocks into hex text, with one CNG hash object per digest. A hasher is
 * created, fed through add and finished once; a failure at any of these steps comes out as an
 * empty string, which means no digest. The streamed form also counts its bytes and can leave by a
 * Cancelled exception.
 */
#include "sha256.h"

#include <limits>
#include <vector>

#include "core/files.h"
#include "image_file.h"

namespace {

constexpr uint32_t kHashBlockBytes = 0x800000;

bool nt_success(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha256Hasher::Sha256Hasher() {
  if (!nt_success(BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM,
                                              /*implementation=*/nullptr, /*flags=*/0))) {
    // Null marks what was not created: ok() looks at the hash alone, and the destructor skips null
    // handles.
    algorithm_ = nullptr;
    return;
  }
  if (!nt_success(BCryptCreateHash(algorithm_, &hash_, /*object=*/nullptr, 0,
                                   /*secret=*/nullptr, 0, /*flags=*/0))) {
    hash_ = nullptr;
  }
}

Sha256Hasher::~Sha256Hasher() {
  if (hash_) BCryptDestroyHash(hash_);
  if (algorithm_) BCryptCloseAlgorithmProvider(algorithm_, 0);
}

bool Sha256Hasher::add(const void* data, uint32_t length) {
  // CNG takes a non-const pointer but does not write through it.
  return ok() && nt_success(BCryptHashData(hash_, static_cast<PUCHAR>(const_cast<void*>(data)),
                                           length, 0));
}

std::string Sha256Hasher::finish_hex() {
  unsigned char digest[32];
  // Finishing uses the hash up: it was created without the reusable flag, so it takes no more
  // data.
  if (!ok() || !nt_success(BCryptFinishHash(hash_, digest, sizeof digest, 0))) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0xF]);
  }
  return hex;
}

std::string finish_sha256_hex(Sha256Hasher& hasher) { return hasher.finish_hex(); }

std::string sha256_file_streamed(const std::wstring& path, SetupProgress& progress) {
  FileHandle file = open_for_sequential_read(path);
  if (!file) return {};
  Sha256Hasher hasher;
  if (!hasher.ok()) return {};
  std::vector<uint8_t> buffer(kHashBlockBytes);
  if (progress.cancelling()) throw Cancelled();
  for (;;) {
    uint32_t got = 0;
    if (!read_some(file.get(), buffer.data(), kHashBlockBytes, got)) return {};
    // A read of zero bytes is the end of the file, so an empty file still gets a digest.
    if (got == 0) return finish_sha256_hex(hasher);
    if (!hasher.add(buffer.data(), got)) return {};
    progress.bytes_done.fetch_add(got);
    // Checked after the last block too, so a late cancel throws instead of returning a digest.
    if (progress.cancelling()) throw Cancelled();
  }
}

std::string sha256_bytes(const void* data, size_t length) {
  Sha256Hasher hasher;
  // A single hash-data call takes at most 4 GiB; callers hash small files.
  if (length > std::numeric_limits<uint32_t>::max()) return {};
  // The check above keeps the cast exact; 0x100000001 bytes would otherwise be hashed as one byte.
  if (!hasher.add(data, static_cast<uint32_t>(length))) return {};
  return finish_sha256_hex(hasher);
}

std::string sha256_file(const std::wstring& path) {
  const std::optional<std::string> content = read_whole_file(path);
  if (!content) return {};
  return sha256_bytes(content->data(), content->size());
}
