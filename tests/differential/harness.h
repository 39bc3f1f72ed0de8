// One guest image in two machines: the emulator and the module under test
// start from the same memory and registers, run the same code to its end
// marker, and must end with the same registers and the same guest memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_layout.h"
#include "fuzz/fuzz_title.h"
#include "module_cpu.h"
#include "report.h"
#include "unicorn_cpu.h"

namespace differential {

struct RunSpec {
  std::string what;        // names the run in a report
  uint32_t start = 0;
  uint32_t end = 0;        // done when pc reaches it
  int64_t budget = 20000;  // per dispatch, on the module side
  std::vector<fuzz::CodeRange> code;  // disassembled in a report
  fuzz::CpuState state;
  // Main RAM compared besides every byte either machine stored to: by
  // default the fuzz title's scratch area; whole RAM for the kernels.
  std::vector<fuzz::CodeRange> ram = {{fuzz::kRamScratch, fuzz::kRamScratchEnd}};
  uint32_t compared_fprs = 0xFFFFFFFF;  // bit n: fn is compared
};

class Harness {
 public:
  // Loads the game tree's main program into both machines; the second
  // window starts with the same seeded bytes in both.
  Harness(const std::filesystem::path& module_file, const std::filesystem::path& game_dir, uint64_t seed = 1);

  // Runs program in both and compares; returns the mismatch, if any. Memory
  // either machine changed is restored afterwards, so runs are independent.
  std::optional<Mismatch> run(const RunSpec& program);

  std::string report(const Mismatch& m) const;
  // What the module printed on the console during the last run.
  const std::string& last_console() const { return last_console_; }
  uint32_t read_word(uint32_t address) const;
  uint64_t runs() const { return runs_; }

 private:
  void restore(const std::vector<fuzz::CodeRange>& ram);
  std::vector<fuzz::CodeRange> stored_ram() const;

  ModuleCpu module_;
  std::vector<uint8_t> pristine_ram_;
  std::vector<uint8_t> pristine_window2_;
  std::vector<uint8_t> emulator_ram_;
  std::vector<uint8_t> emulator_window2_;
  UnicornCpu emulator_;
  uint64_t runs_ = 0;
  std::string last_console_;
};

// Limits that turn a run that does not end into a reported mismatch.
inline constexpr uint64_t kMaxInstructions = 2'000'000;
inline constexpr uint64_t kMaxDispatches = 2'000'000;

}  // namespace differential
