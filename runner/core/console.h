// The console port of the stand-in runner: the guest writes text one byte at
// a time and ends the run by writing its status.
#pragma once

#include <functional>
#include <string>

#include "core/guest_machine.h"

namespace vorrek {

class Console {
 public:
  // Serves the port addresses of test_devices.h on the machine. echo, when
  // set, also receives each character as it is written. on_exit, when set,
  // receives the title's exit status and the machine runs on (the title
  // parks in its idle loop); otherwise the status stops the machine.
  Console(GuestMachine& machine, std::function<void(char)> echo = {},
          std::function<void(uint32_t)> on_exit = {});

  const std::string& text() const { return text_; }

 private:
  void write(uint32_t address, uint64_t value, uint8_t size);

  GuestMachine& machine_;
  std::function<void(char)> echo_;
  std::function<void(uint32_t)> on_exit_;
  std::string text_;
};

}  // namespace vorrek
