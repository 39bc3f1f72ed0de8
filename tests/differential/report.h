// What a comparison of the two machines found, and the report printed when
// they disagree: the program with its disassembly, the first difference, both
// register files side by side with the differences marked, and the bytes of
// guest memory that differ.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/cpu_state.h"
#include "fuzz/fuzz_title.h"

namespace differential {

// A 32-bit value as the reports print it: 0x and eight hex digits.
std::string hex32(uint32_t v);

struct RegisterDifference {
  std::string name;  // r5, f3, cr, xer, ..., sprg3
  uint64_t emulator;
  uint64_t module;
};

// Registers that differ, in the order GPRs, FPRs, CR, XER, LR, CTR, FPSCR,
// SRR0, SRR1, SPRG0-3;
// XER and FPSCR under the compared masks, FPRs only where bit n of
// compared_fprs is set.
std::vector<RegisterDifference> register_differences(const fuzz::CpuState& emulator, const fuzz::CpuState& module,
                                                     uint32_t compared_fprs = 0xFFFFFFFF);

struct ByteRun {
  uint32_t address;  // guest address of the first differing byte
  std::vector<uint8_t> emulator;
  std::vector<uint8_t> module;
};

// Runs of differing bytes of two copies of guest memory starting at guest
// address base, each run at most 16 bytes.
std::vector<ByteRun> byte_differences(const uint8_t* emulator, const uint8_t* module, uint32_t size, uint32_t base);

struct Mismatch {
  std::string what;              // "fuzz program 17", "kernel run_integer_kernels"
  uint32_t start = 0, end = 0;
  int64_t budget = 0;
  std::vector<fuzz::CodeRange> code;
  std::string emulator_stop;     // why a machine stopped before the end, if it did
  std::string module_stop;
  fuzz::CpuState start_state, emulator_state, module_state;
  uint32_t compared_fprs = 0xFFFFFFFF;
  std::vector<ByteRun> memory;
  std::string emulator_console, module_console;
};

// The printed report; read_word gives the code bytes for the disassembly.
std::string format_mismatch(const Mismatch& m, const std::function<uint32_t(uint32_t)>& read_word);

}  // namespace differential
