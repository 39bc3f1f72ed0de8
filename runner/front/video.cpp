/*
 * The guest writes a picture's address to a port and the handler stores it; picture() copies the
 * pixels out of guest memory on demand, so changed pixels show without another port write.
 */
#include "front/video.h"

#include "core/test_devices.h"

namespace vorrek {

VideoOutput::VideoOutput(GuestMachine& machine) : machine_(machine) {
  // The write handler captures this, so the object must stay alive and in place while the guest
  // can reach the port.
  machine_.add_device({"video", VORREK_VIDEO_PICTURE, 4, [](uint32_t, uint8_t) -> uint64_t { return 0; },
                       [this](uint32_t address, uint64_t value, uint8_t size) {
                         if (address == VORREK_VIDEO_PICTURE && size == 4) address_ = static_cast<uint32_t>(value);
                       }});
}

Picture VideoOutput::picture() {
  Picture p{VORREK_VIDEO_WIDTH, VORREK_VIDEO_HEIGHT, {}};
  const uint32_t pixels = static_cast<uint32_t>(p.width * p.height);
  // Filling with zeros first makes the early return below a full-size black picture.
  p.rgb.assign(3 * size_t{pixels}, 0);
  const uint8_t* words = address_ != 0 ? machine_.host_bytes(address_, 4 * pixels) : nullptr;
  if (words == nullptr) return p;
  for (uint32_t i = 0; i < pixels; ++i) {
    // Guest words are big-endian: red is the first byte.
    p.rgb[3 * i] = words[4 * i];
    p.rgb[3 * i + 1] = words[4 * i + 1];
    p.rgb[3 * i + 2] = words[4 * i + 2];
  }
  return p;
}

}  // namespace vorrek
