// Loads the game's main program (a DOL file) into guest main RAM.
#pragma once

#include <cstdint>
#include <span>

#include "core/guest_machine.h"

namespace vorrek {

// Clears the program's BSS, then copies every section to its load address
// (sections that lie inside the BSS range overwrite the cleared bytes).
// Returns the program's entry point. Throws std::runtime_error naming what
// is wrong: a malformed file or a section outside main RAM.
uint32_t load_dol(GuestMachine& machine, std::span<const uint8_t> file);

}  // namespace vorrek
