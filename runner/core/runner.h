// One run of a game tree through the module: load and check the module, set
// up the guest machine as the console's boot leaves it, load the main
// program and run the dispatch loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/dispatch_loop.h"
#include "core/guest_machine.h"
#include "core/gx_fifo.h"
#include "core/module_library.h"
#include "core/module_settings.h"
#include "core/rel_loader.h"

namespace vorrek {

// The run could not be set up: module, descriptor or game files unusable.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunnerOptions {
  std::filesystem::path game_dir;     // holds sys/main.dol (and sys/boot.bin)
  std::filesystem::path module_file;
  // A raw image of physical memory from address 0 whose exception vectors
  // (0x100 on) are installed before the start; empty when the title
  // installs its own.
  std::filesystem::path vector_image;
  int64_t budget = 20000;
  uint64_t max_dispatches = 0;  // 0: no bound
  // Written into the module's data exports before the start (module_settings.h).
  std::string module_settings;
  std::function<void(char)> console_echo;
  // Warnings that do not stop the run (a relocatable-module window whose
  // bytes in RAM differ from what the module expects); stderr when unset.
  std::function<void(const std::string&)> warn;
  // When set, the title's exit status goes here and the machine keeps
  // running (a game never ends by itself); otherwise it ends the run.
  std::function<void(uint32_t status)> on_title_exit;
};

struct RunResult {
  Stop stop;
  std::string console;
  uint64_t dispatches = 0;
  ExceptionLog exceptions;
};

// Machine state at the main program's entry: translation and floating point
// on, recoverable interrupt, and a stack just below the top of main RAM.
inline constexpr uint32_t kEntryMsr = 0x00002032;  // FP | IR | DR | RI
inline constexpr uint32_t kStackBelowTop = 0x10;

class Runner {
 public:
  // Everything up to the first dispatch; throws SetupError or ModuleError.
  explicit Runner(const RunnerOptions& options);

  RunResult run();
  // Dispatches until the guest has spent at least `cycles` or the machine
  // stopped; false once it has stopped (machine().stop() says why).
  bool run_cycles(int64_t cycles);
  const ExceptionLog& exceptions() const { return exceptions_; }

  const ModuleDescriptor& descriptor() const { return *descriptor_; }
  ModuleLibrary& module() { return *module_; }
  GuestMachine& machine() { return *machine_; }
  const ModuleSettings& settings() const { return settings_; }
  const GxFifo& gx_fifo() const { return *fifo_; }
  // The relocatable modules as linked before the start, and the windows of
  // their code whose bytes differ from what the module expects.
  const std::vector<LoadedModule>& rel_modules() const { return rel_modules_; }
  const std::vector<WindowHashMismatch>& rel_hash_mismatches() const { return rel_hash_mismatches_; }

 private:
  void boot_low_memory(const std::vector<uint8_t>& boot_bin);
  void link_rel_modules(uint32_t address);

  RunnerOptions options_;
  std::unique_ptr<ModuleLibrary> module_;
  const ModuleDescriptor* descriptor_ = nullptr;
  std::unique_ptr<GuestMachine> machine_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<GxFifo> fifo_;
  ModuleSettings settings_;
  std::vector<LoadedModule> rel_modules_;
  std::vector<WindowHashMismatch> rel_hash_mismatches_;
  ExceptionLog exceptions_;
};

}  // namespace vorrek
