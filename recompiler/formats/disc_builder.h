// Lays out a plain disc image in memory: system area, apploader, the DOL
// 32-byte aligned after it, the file system table 32-byte aligned after the
// DOL and each file's data 32 KiB aligned after that. The image is described
// as the ranges that hold bytes; everything else is zero, so a writer can
// leave it as a hole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/disc.h"
#include "formats/result.h"

namespace formats {

inline constexpr uint32_t kDiscFileAlignment = 0x8000;

// A file or folder of the disc's file system. Names are raw bytes in the
// disc's encoding; they may hold any byte but zero.
struct DiscNode {
  std::string name;
  bool folder = false;
  std::vector<uint8_t> data;
  std::vector<DiscNode> children;

  static DiscNode file(std::string name, std::vector<uint8_t> data) { return {std::move(name), false, std::move(data), {}}; }
  static DiscNode dir(std::string name, std::vector<DiscNode> children) {
    return {std::move(name), true, {}, std::move(children)};
  }
};

struct DiscPlan {
  DiscHeader header;  // the DOL and file table fields are set by the builder
  Bi2 bi2;
  ApploaderHeader apploader;  // sizes are set by the builder
  std::vector<uint8_t> apploader_code;
  std::vector<uint8_t> apploader_trailer;
  std::vector<uint8_t> dol;
  DiscNode root = DiscNode::dir("", {});
  uint64_t image_size = kDiscImageSize;
};

struct DiscExtent {
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
};

struct BuiltDisc {
  uint64_t size = 0;
  std::vector<DiscExtent> extents;  // ascending, not overlapping
};

// Folder children are sorted case-insensitively (ASCII letters), ties by
// their bytes. Names must be non-empty, free of zero bytes and distinct
// within a folder even ignoring case.
Result<BuiltDisc> build_disc(const DiscPlan& plan);

// Reads a built image as if it had been written out.
class BuiltDiscSource final : public ByteSource {
 public:
  explicit BuiltDiscSource(const BuiltDisc& disc) : disc_(disc) {}
  uint64_t size() const override { return disc_.size; }
  bool read(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  const BuiltDisc& disc_;
};

}  // namespace formats
