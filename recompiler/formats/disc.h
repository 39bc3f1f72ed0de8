// The plain disc image: the disc header (boot.bin), the second header block
// (bi2.bin), the apploader, the main program and the file system table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/fst.h"
#include "formats/result.h"

namespace formats {

inline constexpr uint64_t kDiscImageSize = 0x57058000;
inline constexpr uint32_t kDiscMagic = 0xC2339F3D;
inline constexpr uint32_t kDiscHeaderSize = 0x440;
inline constexpr uint32_t kBi2Offset = 0x440;
inline constexpr uint32_t kBi2Size = 0x2000;
inline constexpr uint32_t kApploaderOffset = 0x2440;
inline constexpr uint32_t kApploaderHeaderSize = 0x20;
inline constexpr uint32_t kGameNameSize = 0x3E0;

struct DiscHeader {
  std::string id;  // six bytes: system code, game code, region letter, maker code
  uint8_t disc_number = 0;
  uint8_t revision = 0;
  uint8_t audio_streaming = 0;
  uint8_t stream_buffer_size = 0;
  uint32_t magic = kDiscMagic;
  std::string game_name;  // up to 0x3E0 bytes, zero padded on the disc
  uint32_t debug_monitor_offset = 0;
  uint32_t debug_monitor_address = 0;
  uint32_t dol_offset = 0;
  uint32_t fst_offset = 0;
  uint32_t fst_size = 0;
  uint32_t fst_max_size = 0;
  uint32_t fst_address = 0;
  uint32_t user_offset = 0;
  uint32_t user_size = 0;

  bool operator==(const DiscHeader&) const = default;
};

// The words of bi2.bin that have a meaning; the rest of the block is zero.
struct Bi2 {
  uint32_t debug_monitor_size = 0;
  uint32_t simulated_memory_size = 0;
  uint32_t argument_offset = 0;
  uint32_t debug_flag = 0;
  uint32_t track_location = 0;
  uint32_t track_size = 0;
  uint32_t country_code = 0;  // +0x18

  bool operator==(const Bi2&) const = default;
};

struct ApploaderHeader {
  std::string date;  // "YYYY/MM/DD", zero padded to 0x10 bytes
  uint32_t entry = 0;
  uint32_t code_size = 0;
  uint32_t trailer_size = 0;

  bool operator==(const ApploaderHeader&) const = default;
  // Bytes of apploader.img: the header, the code and the trailer.
  uint64_t image_size() const { return uint64_t{kApploaderHeaderSize} + code_size + trailer_size; }
};

Result<DiscHeader> parse_disc_header(std::span<const uint8_t> boot);
Result<Bi2> parse_bi2(std::span<const uint8_t> bi2);
Result<ApploaderHeader> parse_apploader_header(std::span<const uint8_t> header);

Result<std::vector<uint8_t>> encode_disc_header(const DiscHeader& header);  // 0x440 bytes
std::vector<uint8_t> encode_bi2(const Bi2& bi2);                             // 0x2000 bytes
Result<std::vector<uint8_t>> encode_apploader_header(const ApploaderHeader& header);  // 0x20 bytes

// What a disc image holds, with every range checked to lie inside it. The
// magic and the ID are reported, not judged: callers decide what they accept.
struct DiscInfo {
  DiscHeader header;
  Bi2 bi2;
  ApploaderHeader apploader;
  uint32_t dol_size = 0;  // from the DOL header (see dol_extent)
  std::vector<FstEntry> fst;
};

Result<DiscInfo> read_disc(const ByteSource& image);

}  // namespace formats
