/*
 * Converts between the bytes of a DOL and its sections, and works out a DOL's length from its
 * header. The header is treated as parallel arrays of big-endian words indexed by one slot number,
 * text slots first and data slots after them. Reading drops empty slots and so packs the remaining
 * sections together: what is read from slot 3 may be written back to slot 0. Section contents,
 * addresses, BSS and entry point survive that round trip, file offsets need not.
 */
#include "formats/dol.h"

#include <algorithm>
#include <string>

#include "formats/big_endian.h"
#include "formats/bounds.h"

namespace formats {
namespace {

constexpr size_t kSlots = kDolTextSlots + kDolDataSlots;
constexpr uint32_t kOffsets = 0x00;
// The 18 slots take 4 bytes each, 0x48 in total, so each array starts where the previous one ends
// and the last ends at 0xD8.
constexpr uint32_t kAddresses = 0x48;
constexpr uint32_t kSizes = 0x90;
constexpr uint32_t kBssAddress = 0xD8;
constexpr uint32_t kBssSize = 0xDC;
constexpr uint32_t kEntry = 0xE0;
constexpr uint32_t kSectionAlignment = 32;

struct Slot {
  uint32_t offset, address, size;
};

// The caller must have checked that the header is complete. Slot 7, the first data slot, reads its
// words at 0x1C, 0x64 and 0xAC.
Slot slot(std::span<const uint8_t> header, size_t i) {
  return {be32(&header[kOffsets + 4 * i]), be32(&header[kAddresses + 4 * i]),
          be32(&header[kSizes + 4 * i])};
}

std::string slot_name(size_t i) {
  return i < kDolTextSlots ? "text " + std::to_string(i)
                           : "data " + std::to_string(i - kDolTextSlots);
}

}  // namespace

Result<uint32_t> dol_extent(std::span<const uint8_t> header) {
  if (header.size() < kDolHeaderSize) return fail("DOL header shorter than 0x100 bytes");
  uint64_t extent = kDolHeaderSize;
  for (size_t i = 0; i < kSlots; ++i) {
    Slot s = slot(header, i);
    // An unused slot may hold a stale offset, so it must not count. The sum is 64-bit so that it
    // cannot wrap before the limit check below.
    if (s.size != 0) extent = std::max<uint64_t>(extent, uint64_t{s.offset} + s.size);
  }
  if (extent > UINT32_MAX) return fail("DOL sections reach past 4 GiB");
  return static_cast<uint32_t>(extent);
}

Result<Dol> read_dol(std::span<const uint8_t> file) {
  if (file.size() < kDolHeaderSize) return fail("DOL file shorter than its 0x100-byte header");
  Dol dol;
  for (size_t i = 0; i < kSlots; ++i) {
    Slot s = slot(file, i);
    if (s.size == 0) continue;
    if (!fits(file.size(), s.offset, s.size)) {
      return fail("DOL " + slot_name(i) + " lies outside the file");
    }
    // Ending exactly at 4 GiB is allowed: address 0xFFFFFFE0 with size 0x20 passes, size 0x21 does
    // not.
    if (uint64_t{s.address} + s.size > uint64_t{1} << 32) {
      return fail("DOL " + slot_name(i) + " wraps around the address space");
    }
    DolSection section{s.address, {file.begin() + s.offset, file.begin() + s.offset + s.size}};
    (i < kDolTextSlots ? dol.text : dol.data).push_back(std::move(section));
  }
  dol.bss_address = be32(&file[kBssAddress]);
  dol.bss_size = be32(&file[kBssSize]);
  dol.entry = be32(&file[kEntry]);
  return dol;
}

Result<std::vector<uint8_t>> write_dol(const Dol& dol) {
  if (dol.text.size() > kDolTextSlots) return fail("a DOL holds at most 7 text sections");
  if (dol.data.size() > kDolDataSlots) return fail("a DOL holds at most 11 data sections");
  std::vector<uint8_t> out(kDolHeaderSize, 0);
  auto place = [&](const DolSection& section, size_t i) -> bool {
    // The slot keeps its zero words and later sections keep their own slot numbers.
    if (section.bytes.empty()) return true;
    uint64_t offset = align_up(out.size(), kSectionAlignment);
    if (offset + section.bytes.size() > UINT32_MAX ||
        uint64_t{section.address} + section.bytes.size() > uint64_t{1} << 32) {
      return false;
    }
    // Fills the gap up to the aligned offset with zeros. After a section ending at 0x105 the next
    // begins at 0x120; the last one gets no padding.
    out.resize(offset, 0);
    out.insert(out.end(), section.bytes.begin(), section.bytes.end());
    put_be32(&out[kOffsets + 4 * i], static_cast<uint32_t>(offset));
    put_be32(&out[kAddresses + 4 * i], section.address);
    put_be32(&out[kSizes + 4 * i], static_cast<uint32_t>(section.bytes.size()));
    return true;
  };
  for (size_t i = 0; i < dol.text.size(); ++i) {
    if (!place(dol.text[i], i)) return fail("DOL " + slot_name(i) + " is too large");
  }
  for (size_t i = 0; i < dol.data.size(); ++i) {
    if (!place(dol.data[i], kDolTextSlots + i)) {
      return fail("DOL " + slot_name(kDolTextSlots + i) + " is too large");
    }
  }
  put_be32(&out[kBssAddress], dol.bss_address);
  put_be32(&out[kBssSize], dol.bss_size);
  put_be32(&out[kEntry], dol.entry);
  return out;
}

}  // namespace formats
