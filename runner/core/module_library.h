// The game module as the runner sees it: the shared library loaded by file
// name and its function exports bound by name.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "interface/module_descriptor.h"

namespace vorrek {

// A module that cannot be loaded or lacks an export. The text names the file
// and the missing export.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ModuleExports {
  GetModuleFn get_module = nullptr;
  RelSymbolFn rel_symbol = nullptr;
  ExpectedChunkHashFn expected_chunk_hash = nullptr;
  RuntimePcModuleFn runtime_pc_module = nullptr;
  SetMemWriteJournalFn set_mem_write_journal = nullptr;
};

class ModuleLibrary {
 public:
  // Loads the library and binds every export; throws ModuleError.
  explicit ModuleLibrary(const std::filesystem::path& file);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  const ModuleExports& exports() const { return exports_; }
  // The address of a data export; throws ModuleError when it is missing.
  void* data_symbol(const char* name) const { return symbol(name); }
  const std::filesystem::path& file() const { return file_; }

 private:
  void* symbol(const char* name) const;

  std::filesystem::path file_;
  void* handle_ = nullptr;
  ModuleExports exports_;
};

}  // namespace vorrek
