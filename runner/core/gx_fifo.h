// The graphics FIFO write port of the stand-in runner: it keeps every
// write in order (draw commands and the module's draw tags).
#pragma once

#include <cstdint>
#include <vector>

#include "core/guest_machine.h"

namespace vorrek {

struct FifoWrite {
  uint64_t value;
  uint8_t size;
};

class GxFifo {
 public:
  explicit GxFifo(GuestMachine& machine);
  const std::vector<FifoWrite>& writes() const { return writes_; }

 private:
  std::vector<FifoWrite> writes_;
};

// The 64-bit draw tags in a FIFO stream: each load of XF registers
// 0x0FFE-0x0FFF (command byte 0x10, then 0x00010FFE and two words).
std::vector<uint64_t> draw_tags(const std::vector<FifoWrite>& writes);

}  // namespace vorrek
