// Special registers the guest state record does not hold: the runner keeps
// them (SPRGs, HID0/1/4, the BATs, DEC, WPAR, performance monitors, ...).
#pragma once

#include <array>
#include <cstdint>

namespace vorrek {

struct SystemRegisters {
  std::array<uint32_t, 1024> spr{};  // by SPR number
  // The decrementer counts down with the time base from the value last
  // written, at the time base value of that write.
  uint32_t dec_written = 0;
  uint64_t dec_written_at = 0;
};

}  // namespace vorrek
