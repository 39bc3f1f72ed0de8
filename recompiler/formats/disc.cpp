/*
 * Translates the fixed blocks at the start of a disc image between bytes and structs, and reads a
 * whole image's layout from them. The parsers and encoders use the same offsets, and bytes outside
 * the named fields are dropped when parsing and written as zero. read_disc goes from the system
 * area to the main program and then the file table, since the disc header holds the offsets of
 * both, and stops at the first range that leaves the image.
 */
#include "formats/disc.h"

#include <algorithm>
#include <cstring>

#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/dol.h"

namespace formats {
namespace {

constexpr uint32_t kIdSize = 6;
constexpr uint32_t kDateSize = 0x10;
constexpr uint32_t kGameNameOffset = 0x20;

// A zero-padded text field: the bytes up to the first zero.
std::string text_field(std::span<const uint8_t> field) {
  return {field.begin(), std::find(field.begin(), field.end(), uint8_t{0})};
}

// Writes just the text's own bytes, so the field must already be zeroed to end up padded. A text
// that fills the field exactly is accepted without a terminator; one with a zero inside is refused
// because text_field would cut it there.
bool put_text_field(std::span<uint8_t> field, const std::string& text) {
  if (text.size() > field.size() || text.find('\0') != std::string::npos) return false;
  std::memcpy(field.data(), text.data(), text.size());
  return true;
}

}  // namespace

Result<DiscHeader> parse_disc_header(std::span<const uint8_t> b) {
  if (b.size() < kDiscHeaderSize) return fail("disc header shorter than 0x440 bytes");
  DiscHeader h;
  // The ID is copied at its full six bytes, zeros included, unlike the padded name, so that
  // encode_disc_header accepts its length again.
  h.id.assign(b.begin(), b.begin() + kIdSize);
  h.disc_number = b[0x06];
  h.revision = b[0x07];
  h.audio_streaming = b[0x08];
  h.stream_buffer_size = b[0x09];
  h.magic = be32(&b[0x1C]);
  h.game_name = text_field(b.subspan(kGameNameOffset, kGameNameSize));
  h.debug_monitor_offset = be32(&b[0x400]);
  h.debug_monitor_address = be32(&b[0x404]);
  h.dol_offset = be32(&b[0x420]);
  h.fst_offset = be32(&b[0x424]);
  h.fst_size = be32(&b[0x428]);
  h.fst_max_size = be32(&b[0x42C]);
  h.fst_address = be32(&b[0x430]);
  h.user_offset = be32(&b[0x434]);
  h.user_size = be32(&b[0x438]);
  return h;
}

Result<std::vector<uint8_t>> encode_disc_header(const DiscHeader& h) {
  if (h.id.size() != kIdSize) return fail("disc ID must be six bytes");
  std::vector<uint8_t> b(kDiscHeaderSize, 0);
  std::memcpy(b.data(), h.id.data(), kIdSize);
  b[0x06] = h.disc_number;
  b[0x07] = h.revision;
  b[0x08] = h.audio_streaming;
  b[0x09] = h.stream_buffer_size;
  put_be32(&b[0x1C], h.magic);
  if (!put_text_field(std::span(b).subspan(kGameNameOffset, kGameNameSize), h.game_name)) {
    return fail("game name longer than 0x3E0 bytes or holding a zero byte");
  }
  put_be32(&b[0x400], h.debug_monitor_offset);
  put_be32(&b[0x404], h.debug_monitor_address);
  put_be32(&b[0x420], h.dol_offset);
  put_be32(&b[0x424], h.fst_offset);
  put_be32(&b[0x428], h.fst_size);
  put_be32(&b[0x42C], h.fst_max_size);
  put_be32(&b[0x430], h.fst_address);
  put_be32(&b[0x434], h.user_offset);
  put_be32(&b[0x438], h.user_size);
  return b;
}

Result<Bi2> parse_bi2(std::span<const uint8_t> b) {
  if (b.size() < kBi2Size) return fail("bi2 shorter than 0x2000 bytes");
  // The words fill Bi2 in declaration order, so reordering its members would silently change their
  // meaning. The list in encode_bi2 must keep the same order.
  return Bi2{be32(&b[0x00]), be32(&b[0x04]), be32(&b[0x08]), be32(&b[0x0C]),
             be32(&b[0x10]), be32(&b[0x14]), be32(&b[0x18])};
}

std::vector<uint8_t> encode_bi2(const Bi2& bi2) {
  std::vector<uint8_t> b(kBi2Size, 0);
  const uint32_t words[] = {bi2.debug_monitor_size, bi2.simulated_memory_size, bi2.argument_offset,
                            bi2.debug_flag,         bi2.track_location,        bi2.track_size,
                            bi2.country_code};
  for (size_t i = 0; i < std::size(words); ++i) put_be32(&b[4 * i], words[i]);
  return b;
}

Result<ApploaderHeader> parse_apploader_header(std::span<const uint8_t> b) {
  if (b.size() < kApploaderHeaderSize) return fail("apploader header shorter than 0x20 bytes");
  return ApploaderHeader{text_field(b.first(kDateSize)), be32(&b[0x10]), be32(&b[0x14]), be32(&b[0x18])};
}

Result<std::vector<uint8_t>> encode_apploader_header(const ApploaderHeader& h) {
  std::vector<uint8_t> b(kApploaderHeaderSize, 0);
  if (!put_text_field(std::span(b).first(kDateSize), h.date)) return fail("apploader date longer than 16 bytes");
  put_be32(&b[0x10], h.entry);
  put_be32(&b[0x14], h.code_size);
  put_be32(&b[0x18], h.trailer_size);
  return b;
}

Result<DiscInfo> read_disc(const ByteSource& image) {
  DiscInfo info;
  // One read covers 0 to 0x2460: the disc header ends at 0x440 where bi2 begins, and bi2 ends at
  // 0x2440 where the apploader header begins.
  Result<std::vector<uint8_t>> system = image.read_range(0, kApploaderOffset + kApploaderHeaderSize);
  if (!system) return fail("disc image too short for its system area");
  // The results are dereferenced untested because these parsers fail only on short input, and the
  // successful read above supplies enough bytes for all three.
  info.header = *parse_disc_header(*system);
  info.bi2 = *parse_bi2(std::span(*system).subspan(kBi2Offset, kBi2Size));
  info.apploader = *parse_apploader_header(std::span(*system).subspan(kApploaderOffset));
  const DiscHeader& h = info.header;
  // image_size adds in 64 bits, so two large 32-bit sizes cannot wrap to a small sum and pass.
  if (!fits(image.size(), kApploaderOffset, info.apploader.image_size())) {
    return fail("apploader reaches past the end of the image");
  }

  // The disc header gives the program's offset but no size, so the size is worked out from the
  // program's own header, which must be inside the image first.
  Result<std::vector<uint8_t>> dol_header = image.read_range(h.dol_offset, kDolHeaderSize);
  if (!dol_header) return fail("DOL header lies outside the image");
  Result<uint32_t> dol_size = dol_extent(*dol_header);
  if (!dol_size) return Error{dol_size.error()};
  if (!fits(image.size(), h.dol_offset, *dol_size)) return fail("DOL reaches past the end of the image");
  info.dol_size = *dol_size;

  Result<std::vector<uint8_t>> table = image.read_range(h.fst_offset, h.fst_size);
  if (!table) return fail("file table lies outside the image");
  Result<std::vector<FstEntry>> fst = read_fst(*table);
  if (!fst) return Error{fst.error()};
  for (uint32_t i = 0; i < fst->size(); ++i) {
    const FstEntry& e = (*fst)[i];
    // Folders have no data of their own to check. An empty file still needs an offset no greater
    // than the image size, since fits tests the offset even for length 0.
    if (!e.folder && !fits(image.size(), e.offset, e.size)) {
      return fail("file " + fst_path(*fst, i) + " lies outside the image");
    }
  }
  info.fst = std::move(*fst);
  return info;
}

}  // namespace formats
