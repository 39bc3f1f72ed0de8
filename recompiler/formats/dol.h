// The console's main executable format: a 0x100-byte header of section file
// offsets, load addresses and sizes, then the section bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/result.h"

namespace formats {

inline constexpr uint32_t kDolHeaderSize = 0x100;
inline constexpr size_t kDolTextSlots = 7;
inline constexpr size_t kDolDataSlots = 11;

struct DolSection {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;

  bool operator==(const DolSection&) const = default;
};

struct Dol {
  std::vector<DolSection> text;  // at most 7, in slot order
  std::vector<DolSection> data;  // at most 11, in slot order
  uint32_t bss_address = 0;
  uint32_t bss_size = 0;
  uint32_t entry = 0;

  bool operator==(const Dol&) const = default;
};

// Parses a DOL file. Slots of size 0 are unused and left out. A section must
// lie inside the file and must not wrap around the end of the address space.
Result<Dol> read_dol(std::span<const uint8_t> file);

// Bytes a DOL occupies according to its header alone: the furthest end of a
// section of non-zero size, and at least the header. This is how much of a
// disc image holds the program.
Result<uint32_t> dol_extent(std::span<const uint8_t> header);

// Writes the header and then each section 32-byte aligned from 0x100, in slot
// order (text first). A section of no bytes becomes an unused slot.
Result<std::vector<uint8_t>> write_dol(const Dol& dol);

}  // namespace formats
