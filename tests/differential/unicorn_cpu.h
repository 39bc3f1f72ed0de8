// The independent second opinion: libunicorn's PowerPC 750CL, with guest
// main RAM, the second memory window (each with its uncached mirror) and the
// stand-in runner's console port mapped as the console has them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/cpu_state.h"

struct uc_struct;

namespace differential {

// A store the emulator carried out (address as the guest computed it).
struct Store {
  uint32_t address;
  uint32_t size;
};

class UnicornCpu {
 public:
  // The emulator works on these host buffers directly; both must outlive it.
  UnicornCpu(std::span<uint8_t> ram, std::span<uint8_t> window2);
  ~UnicornCpu();
  UnicornCpu(const UnicornCpu&) = delete;
  UnicornCpu& operator=(const UnicornCpu&) = delete;

  // Floating point is enabled and FPSCR set from the state.
  void load(const fuzz::CpuState& s);
  // Leaves r3-r9 changed in the emulator.
  fuzz::CpuState save();

  // Runs from pc until pc equals end. Returns an empty string, or why the
  // emulator stopped elsewhere (exception, unmapped access, instruction limit).
  std::string run(uint32_t pc, uint32_t end, uint64_t max_instructions);

  const std::vector<Store>& stores() const { return stores_; }
  void clear_stores() { stores_.clear(); }
  const std::string& console() const { return console_; }

 private:
  static void on_interrupt(uc_struct* uc, uint32_t number, void* self);
  static void on_store(uc_struct* uc, int type, uint64_t address, int size, int64_t value, void* self);
  static void on_console(uc_struct* uc, uint64_t offset, unsigned size, uint64_t value, void* self);
  static uint64_t on_console_read(uc_struct* uc, uint64_t offset, unsigned size, void* self);
  void check(int err, const char* what) const;
  void write_gpr(int n, uint32_t v);
  void write_fpr(int n, uint64_t v);

  uc_struct* uc_ = nullptr;
  std::vector<uint8_t> stub_ = std::vector<uint8_t>(0x1000);
  std::vector<Store> stores_;
  std::string console_;
  int interrupt_ = -1;
  uint32_t interrupt_pc_ = 0;
};

}  // namespace differential
