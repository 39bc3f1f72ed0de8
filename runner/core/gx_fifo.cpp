/*
 * Registers a guest device whose write callback appends each value and its size to writes_, and
 * scans such a list afterwards for draw tags.
 */
#include "core/gx_fifo.h"

#include "core/test_devices.h"

namespace vorrek {

namespace {
constexpr uint32_t kFifoPortSize = 0x20;
constexpr uint8_t kLoadXf = 0x10;
constexpr uint32_t kTagRegisters = 0x00010FFE;
}  // namespace

GxFifo::GxFifo(GuestMachine& machine) {
  machine.add_device({"gx fifo", VORREK_GX_FIFO, kFifoPortSize, nullptr,
                      [this](uint32_t, uint64_t value, uint8_t size) { writes_.push_back({value, size}); }});
}

std::vector<uint64_t> draw_tags(const std::vector<FifoWrite>& w) {
  std::vector<uint64_t> tags;
  for (size_t i = 0; i + 3 < w.size(); ++i) {
    if (w[i].size == 1 && w[i].value == kLoadXf && w[i + 1].size == 4 && w[i + 1].value == kTagRegisters &&
        w[i + 2].size == 4 && w[i + 3].size == 4) {
      tags.push_back(w[i + 2].value << 32 | w[i + 3].value);
      // The loop adds one more, so the words of a matched tag are never read as a command.
      i += 3;
    }
  }
  return tags;
}

}  // namespace vorrek
