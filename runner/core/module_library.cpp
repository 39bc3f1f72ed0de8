/*
 * Loads the game module through the platform's own loader and hands out its exports. Three small
 * wrappers, with the same signatures on Windows and elsewhere, keep platform calls out of
 * ModuleLibrary itself. The constructor opens the file and binds the function exports through
 * symbol(), which data exports use later too. The pointers are good only while the object lives,
 * since its destructor unloads the library.
 */
#include "core/module_library.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vorrek {

namespace {

// u8string gives char8_t text, which does not convert to std::string, so the bytes are copied
// across.
std::string utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

#if defined(_WIN32)
void* open_library(const std::filesystem::path& file, std::string& error) {
  HMODULE h = LoadLibraryW(file.c_str());
  if (!h) error = "system error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(h);
}
void* find_symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void close_library(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* open_library(const std::filesystem::path& file, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here rather than at a later call.
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) error = dlerror();
  return h;
}
void* find_symbol(void* handle, const char* name) { return dlsym(handle, name); }
void close_library(void* handle) { dlclose(handle); }
#endif

}  // namespace

ModuleLibrary::ModuleLibrary(const std::filesystem::path& file) : file_(file) {
  std::string error;
  handle_ = open_library(file, error);
  if (!handle_) throw ModuleError("cannot load the module " + utf8(file) + ": " + error);
  try {
    exports_.get_module = reinterpret_cast<GetModuleFn>(symbol("staticrecomp_get_module"));
    exports_.rel_symbol = reinterpret_cast<RelSymbolFn>(symbol("ostrel_rel_symbol"));
    exports_.expected_chunk_hash =
        reinterpret_cast<ExpectedChunkHashFn>(symbol("ostrel_expected_chunk_hash"));
    exports_.runtime_pc_module =
        reinterpret_cast<RuntimePcModuleFn>(symbol("ostrel_runtime_pc_module"));
    exports_.set_mem_write_journal =
        reinterpret_cast<SetMemWriteJournalFn>(symbol("ppc_set_mem_write_journal"));
  } catch (...) {
    // A constructor that throws never reaches the destructor, so the handle has to be released
    // here.
    close_library(handle_);
    throw;
  }
}

ModuleLibrary::~ModuleLibrary() { close_library(handle_); }

void* ModuleLibrary::symbol(const char* name) const {
  void* p = find_symbol(handle_, name);
  if (!p) throw ModuleError("the module " + utf8(file_) + " has no export " + name);
  return p;
}

}  // namespace vorrek
