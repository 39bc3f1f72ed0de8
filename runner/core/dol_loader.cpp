#include "core/dol_loader.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/big_endian.h"

namespace vorrek {

namespace {

constexpr size_t kHeaderSize = 0x100;
constexpr size_t kSlots = 18;  // 7 text, then 11 data
constexpr size_t kOffsets = 0x00, kAddresses = 0x48, kSizes = 0x90;
constexpr size_t kBssAddress = 0xD8, kBssSize = 0xDC, kEntry = 0xE0;

struct Section {
  uint32_t offset, address, size;
};

[[noreturn]] void fail(const char* what, uint32_t value) {
  char text[96];
  std::snprintf(text, sizeof text, "main program: %s 0x%08X", what, value);
  throw std::runtime_error(text);
}

uint8_t* ram_range(GuestMachine& machine, uint32_t address, uint32_t size, const char* what) {
  try {
    return machine.ram_at(address, size);
  } catch (const std::out_of_range&) {
    fail(what, address);
  }
}

}  // namespace

uint32_t load_dol(GuestMachine& machine, std::span<const uint8_t> file) {
  if (file.size() < kHeaderSize) throw std::runtime_error("main program: shorter than its header");
  const uint8_t* h = file.data();
  std::vector<Section> sections;
  for (size_t i = 0; i < kSlots; ++i) {
    const Section s{formats::be32(h + kOffsets + 4 * i), formats::be32(h + kAddresses + 4 * i),
                    formats::be32(h + kSizes + 4 * i)};
    if (s.size == 0) continue;
    if (s.offset > file.size() || s.size > file.size() - s.offset) {
      fail("section beyond the end of the file at offset", s.offset);
    }
    sections.push_back(s);
  }

  const uint32_t bss_size = formats::be32(h + kBssSize);
  if (bss_size != 0) {
    const uint32_t bss = formats::be32(h + kBssAddress);
    std::memset(ram_range(machine, bss, bss_size, "BSS outside main RAM at"), 0, bss_size);
  }
  for (const Section& s : sections) {
    std::memcpy(ram_range(machine, s.address, s.size, "section outside main RAM at"),
                file.data() + s.offset, s.size);
  }
  return formats::be32(h + kEntry);
}

}  // namespace vorrek
