/*
 * Stores guest memory as a list of segments, which load_dol and load_raw fill from files. Reads
 * search the list in the order of adding, so where segments overlap, the earliest one that covers
 * the read wins.
 */
#include "image/guest_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/big_endian.h"
#include "formats/dol.h"

namespace recomp {

uint8_t GuestImage::byte(uint32_t address) const {
  for (const Segment& s : segments_) {
    // The unsigned subtraction wraps to a huge offset for an address below the segment, so one
    // comparison checks both ends.
    if (address - s.address < s.bytes.size()) return s.bytes[address - s.address];
  }
  return 0;
}

uint32_t GuestImage::word(uint32_t address) const {
  for (const Segment& s : segments_) {
    const uint32_t off = address - s.address;
    if (off < s.bytes.size() && s.bytes.size() - off >= 4) return formats::be32(&s.bytes[off]);
  }
  // Reached when no single segment holds all four bytes: the word may span adjoining segments, and
  // each uncovered byte counts as 0.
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

void load_dol(GuestImage& image, const std::string& path) {
  const std::vector<uint8_t> file = read_file(path);
  formats::Result<formats::Dol> dol = formats::read_dol(file);
  if (!dol) throw std::runtime_error(path + ": " + dol.error());
  for (std::vector<formats::DolSection>* sections : {&dol->text, &dol->data}) {
    for (formats::DolSection& s : *sections) image.add(s.address, std::move(s.bytes));
  }
}

void load_raw(GuestImage& image, const std::string& path, uint32_t address) {
  image.add(address, read_file(path));
}

}  // namespace recomp
