/*
 * Parses the DOL, then writes it into guest RAM through ram_range, which turns a range failure
 * into a message naming the address. RAM is written as the load proceeds, so a failure partway
 * leaves the earlier writes in place.
 */
#include "core/dol_loader.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "formats/dol.h"

namespace vorrek {

namespace {

uint8_t* ram_range(GuestMachine& machine, uint32_t address, size_t size, const char* what) {
  try {
    return machine.ram_at(address, static_cast<uint32_t>(size));
  } catch (const std::out_of_range&) {
    char text[96];
    std::snprintf(text, sizeof text, "main program: %s at 0x%08X", what, address);
    throw std::runtime_error(text);
  }
}

}  // namespace

uint32_t load_dol(GuestMachine& machine, std::span<const uint8_t> file) {
  const formats::Result<formats::Dol> dol = formats::read_dol(file);
  if (!dol) throw std::runtime_error("main program: " + dol.error());
  if (dol->bss_size != 0) {
    std::memset(ram_range(machine, dol->bss_address, dol->bss_size, "BSS outside main RAM"), 0,
                dol->bss_size);
  }
  // Text sections go first, so a data section overlapping one would win.
  for (const auto* sections : {&dol->text, &dol->data}) {
    for (const formats::DolSection& s : *sections) {
      std::memcpy(ram_range(machine, s.address, s.bytes.size(), "section outside main RAM"),
                  s.bytes.data(), s.bytes.size());
    }
  }
  return dol->entry;
}

}  // namespace vorrek
