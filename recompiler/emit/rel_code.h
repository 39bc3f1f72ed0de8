// A relocatable module's code as the translator sees it: the code section
// at its link-time address with its branches resolved for that address, and
// the instructions whose immediates the guest operating system fills in at
// load time, whose values translated code asks for at run time instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "formats/rel.h"
#include "image/guest_image.h"
#include "interface/game_layout.h"

namespace recomp {

// The immediate of one instruction, filled from a symbol: the high-adjusted
// half (ADDR16_HA) or the low half (ADDR16_LO) of a section address plus an
// addend.
struct RelSymbolUse {
  uint8_t type = 0;
  uint32_t target_module = 0;
  uint32_t target_section = 0;
  uint32_t addend = 0;
  // Known when the module is translated: the main program is not relocated
  // and a section without bytes has no address, so the value is the addend.
  bool constant = false;

  // The C++ expression of the symbol's value (u32).
  std::string value() const;
  // The C++ expression of the immediate as the instruction takes it: the
  // high-adjusted half already shifted into the upper 16 bits, or the low
  // half, sign-extended to 32 bits when `signed_low`.
  std::string immediate(bool signed_low) const;
};

struct RelCode {
  uint32_t module_id = 0;
  uint32_t link = 0;  // the code section at link time
  uint32_t size = 0;
  std::map<uint32_t, RelSymbolUse> symbols;  // by link-time instruction address

  bool contains(uint32_t address) const { return address - link < size; }
};

// Adds the module's code section to the image at its link-time address,
// every branch relocation (REL24) resolved as a load at that address would
// resolve it: against the main program to the fixed address, against the
// module's own code to the link-time address. Throws std::runtime_error for
// a branch to anything else, out of reach or misaligned, and for a 16-bit
// relocation that is not an instruction's immediate.
RelCode add_rel_code(GuestImage& image, const formats::RelModule& module, const layout::RelModule& place);

}  // namespace recomp
