/*
 * Serves byte ranges from memory or an open file under one rule: a range not wholly inside the
 * data is refused before anything is copied or sought. read_range allocates the buffer and fills
 * it through the virtual read.
 */
#include "formats/byte_source.h"

#include <cstring>
#include <string>

#include "formats/bounds.h"

namespace formats {
namespace {

bool seek(std::FILE* f, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

Result<std::vector<uint8_t>> ByteSource::read_range(uint64_t offset, uint64_t length) const {
  // Tested before the allocation, so a huge length from a damaged header gives an error instead of
  // an attempt to reserve that much memory.
  if (!fits(size(), offset, length)) {
    return fail("range of " + std::to_string(length) + " bytes at " + std::to_string(offset) + " lies outside the data");
  }
  std::vector<uint8_t> out(length);
  if (!read(offset, out)) return fail("could not read " + std::to_string(length) + " bytes at " + std::to_string(offset));
  return out;
}

bool MemorySource::read(uint64_t offset, std::span<uint8_t> out) const {
  if (!fits(bytes_.size(), offset, out.size())) return false;
  // An empty span may hold a null pointer, which memcpy must not receive even for zero bytes.
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

Result<FileSource> FileSource::open(const std::filesystem::path& path) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read the size of " + path.string() + ": " + ec.message());
#ifdef _WIN32
  std::FILE* f = _wfopen(path.c_str(), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  if (f == nullptr) return fail("cannot open " + path.string());
  return FileSource(f, size);
}

// The source moved from is left with a null file, so its destructor does not close the handle a
// second time.
FileSource::FileSource(FileSource&& other) noexcept : file_(other.file_), size_(other.size_) { other.file_ = nullptr; }

FileSource::~FileSource() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FileSource::read(uint64_t offset, std::span<uint8_t> out) const {
  if (!fits(size_, offset, out.size())) return false;
  if (out.empty()) return true;
  return seek(file_, offset) && std::fread(out.data(), 1, out.size(), file_) == out.size();
}

}  // namespace formats
