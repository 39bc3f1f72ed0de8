#include "image/guest_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/big_endian.h"

namespace recomp {

uint8_t GuestImage::byte(uint32_t address) const {
  for (const Segment& s : segments_) {
    if (address - s.address < s.bytes.size()) return s.bytes[address - s.address];
  }
  return 0;
}

uint32_t GuestImage::word(uint32_t address) const {
  for (const Segment& s : segments_) {
    const uint32_t off = address - s.address;
    if (off < s.bytes.size() && s.bytes.size() - off >= 4) return formats::be32(&s.bytes[off]);
  }
  return uint32_t{byte(address)} << 24 | uint32_t{byte(address + 1)} << 16 |
         uint32_t{byte(address + 2)} << 8 | byte(address + 3);
}

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// DOL header: 18 section file offsets (7 text, 11 data), then 18 load
// addresses, then 18 sizes, all big-endian; 0x100 bytes in all.
void load_dol(GuestImage& image, const std::string& path) {
  const std::vector<uint8_t> file = read_file(path);
  if (file.size() < 0x100) throw std::runtime_error(path + ": shorter than a DOL header");
  for (int i = 0; i < 18; ++i) {
    const uint32_t offset = formats::be32(&file[4 * i]);
    const uint32_t address = formats::be32(&file[0x48 + 4 * i]);
    const uint32_t size = formats::be32(&file[0x90 + 4 * i]);
    if (size == 0) continue;
    if (offset > file.size() || file.size() - offset < size) {
      throw std::runtime_error(path + ": section " + std::to_string(i) + " lies outside the file");
    }
    image.add(address, {file.begin() + offset, file.begin() + offset + size});
  }
}

void load_raw(GuestImage& image, const std::string& path, uint32_t address) {
  image.add(address, read_file(path));
}

}  // namespace recomp
