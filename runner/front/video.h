// The screen of the stand-in runner: the guest points the video port at a
// picture in main RAM, and whoever looks (a screenshot, the window) reads it
// from there.
#pragma once

#include <cstdint>
#include <vector>

#include "core/guest_machine.h"

namespace vorrek {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, three bytes per pixel
};

class VideoOutput {
 public:
  // Serves the video port of test_devices.h on the machine.
  explicit VideoOutput(GuestMachine& machine);

  // What the screen shows now: black until the guest shows a picture, and
  // black when the picture it names does not lie in guest memory.
  Picture picture();
  uint32_t picture_address() const { return address_; }

 private:
  GuestMachine& machine_;
  uint32_t address_ = 0;
};

}  // namespace vorrek
