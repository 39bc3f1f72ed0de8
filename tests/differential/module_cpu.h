// The translated code under test: a game module loaded by the stand-in
// runner's core, with the runner's machine (main RAM, the second window, the
// console port, the handler for handed-over instructions) and the game tree's
// main program loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/console.h"
#include "core/guest_machine.h"
#include "core/module_library.h"
#include "fuzz/cpu_state.h"

namespace differential {

class ModuleCpu {
 public:
  // Throws vorrek::ModuleError or std::runtime_error when the module or the
  // main program cannot be loaded.
  ModuleCpu(const std::filesystem::path& module_file, const std::filesystem::path& game_dir,
            uint32_t window2_size);

  vorrek::GuestMachine& machine() { return *machine_; }

  void load(const fuzz::CpuState& s);
  fuzz::CpuState save();

  // Dispatches from pc, with the budget refilled before each call, until pc
  // equals end. Returns an empty string, or why it stopped elsewhere: no
  // translated code, an exception entered, an access outside guest memory,
  // or the dispatch limit.
  std::string run(uint32_t pc, uint32_t end, int64_t budget, uint64_t max_dispatches);

  // Main-RAM stores the module journalled since the last clear.
  const std::vector<vorrek::JournalEntry>& journal() const { return machine_->journal(); }
  void clear_journal();
  const std::string& console() const { return console_->text(); }

 private:
  std::unique_ptr<vorrek::ModuleLibrary> module_;
  const ModuleDescriptor* descriptor_ = nullptr;
  std::unique_ptr<vorrek::GuestMachine> machine_;
  std::unique_ptr<vorrek::Console> console_;
};

}  // namespace differential
