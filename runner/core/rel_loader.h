// Loads the game's relocatable modules into guest main RAM and links them
// into the guest's list of loaded modules as the guest operating system
// does: header and section table made absolute, BSS zeroed, relocations
// resolved against the main program and every module already linked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/guest_machine.h"
#include "interface/module_descriptor.h"

namespace vorrek {

// One linked module: where its file image and BSS lie in guest RAM.
struct LoadedModule {
  std::string name;  // file name
  uint32_t id = 0;
  uint32_t header = 0;  // guest address of the file image (the module header)
  uint32_t file_size = 0;
  uint32_t bss = 0;  // guest address of the BSS, 0 when it has none
  uint32_t bss_size = 0;
  std::vector<uint32_t> sections;  // run-time address per section, 0 when unused
};

class RelLinker {
 public:
  explicit RelLinker(GuestMachine& machine) : machine_(machine) {}

  // Copies a module file to `address` rounded up to the module's alignment
  // (at least 32 bytes), its BSS after it, appends it to the guest's list and
  // relocates it. Throws std::runtime_error naming the file and the fault.
  const LoadedModule& link(std::span<const uint8_t> file, uint32_t address, const std::string& name);

  const std::vector<LoadedModule>& modules() const { return modules_; }
  // First guest address after everything linked so far.
  uint32_t end() const { return end_; }

 private:
  uint32_t target_address(const LoadedModule& self, uint32_t module_id, uint32_t section, uint32_t addend,
                          bool& resolvable) const;

  GuestMachine& machine_;
  std::vector<LoadedModule> modules_;
  uint32_t end_ = 0;
};

// Links every .rel file of a folder, in file-name order, one after the other
// from `address` on. No folder: nothing is loaded.
std::vector<LoadedModule> load_rel_modules(GuestMachine& machine, const std::filesystem::path& dll_dir,
                                           uint32_t address);

// A relocatable-module window whose expected hash (from the module) differs
// from the hash of its bytes in guest RAM.
struct WindowHashMismatch {
  uint32_t module_id = 0;
  uint32_t start = 0, end = 0;  // link-time window
  uint64_t expected = 0;
  uint64_t in_ram = 0;
};

uint64_t fnv1a64(std::span<const uint8_t> bytes);

// Compares, for every window of the code sections of the loaded modules, the
// module's expected hash with the FNV-1a 64 of the window's bytes in RAM.
std::vector<WindowHashMismatch> check_rel_window_hashes(GuestMachine& machine, const ModuleDescriptor& descriptor,
                                                        ExpectedChunkHashFn expected_chunk_hash,
                                                        const std::vector<LoadedModule>& loaded);

}  // namespace vorrek
