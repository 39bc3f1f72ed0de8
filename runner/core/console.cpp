/*
 * Registers one device on the machine whose write callback collects console text and handles the
 * exit status. The callback captures this, so the Console must stay at its address while the
 * machine can still call it.
 */
#include "core/console.h"

#include "core/test_devices.h"

namespace vorrek {

Console::Console(GuestMachine& machine, std::function<void(char)> echo,
                 std::function<void(uint32_t)> on_exit)
    : machine_(machine), echo_(std::move(echo)), on_exit_(std::move(on_exit)) {
  // The range runs through the last byte of the four-byte exit port.
  machine_.add_device({"console", VORREK_CONSOLE_PUTC, VORREK_CONSOLE_EXIT + 4 - VORREK_CONSOLE_PUTC,
                       [](uint32_t, uint8_t) -> uint64_t { return 0; },
                       [this](uint32_t address, uint64_t value, uint8_t size) { write(address, value, size); }});
}

// A write of another size or to another address in the range is ignored.
void Console::write(uint32_t address, uint64_t value, uint8_t size) {
  if (address == VORREK_CONSOLE_PUTC && size == 1) {
    const char c = static_cast<char>(value);
    text_ += c;
    if (echo_) echo_(c);
  } else if (address == VORREK_CONSOLE_EXIT && size == 4 && on_exit_) {
    on_exit_(static_cast<uint32_t>(value));
  } else if (address == VORREK_CONSOLE_EXIT && size == 4) {
    machine_.request_stop({StopKind::Exited, machine_.ctx()->pc, static_cast<uint32_t>(value), {}});
  }
}

}  // namespace vorrek
