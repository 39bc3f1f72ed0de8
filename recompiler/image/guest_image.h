// The guest code the generator translates, as 32-bit words by guest address:
// the main program's sections (from main.dol) and the exception vectors'
// physical memory (from the vector image, a raw copy of physical memory from
// address 0). Addresses nothing covers read as 0, an illegal instruction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recomp {

struct Segment {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

class GuestImage {
 public:
  void add(uint32_t address, std::vector<uint8_t> bytes) { segments_.push_back({address, std::move(bytes)}); }
  // The big-endian word at address (0 where no segment covers all 4 bytes).
  uint32_t word(uint32_t address) const;
  uint8_t byte(uint32_t address) const;

 private:
  std::vector<Segment> segments_;
};

// Reads the text and data sections of a DOL file; throws std::runtime_error
// with the reason when the file is missing or malformed.
void load_dol(GuestImage& image, const std::string& path);
// Reads a raw image placed at guest address `address`.
void load_raw(GuestImage& image, const std::string& path, uint32_t address);

}  // namespace recomp
