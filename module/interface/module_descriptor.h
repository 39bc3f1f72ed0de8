// The module descriptor and the module's function exports: everything the
// runner binds by name and reads to run the translated game.
//
// The records are a binary interface with the runner: little-endian, 8-byte
// pointers, laid out exactly as below, held in read-only static storage of
// the module and never changed while it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/export.h"
#include "runtime/ppc_context.h"

// A guest address range: start inclusive, end exclusive.
struct GuestRange {
  uint32_t start;
  uint32_t end;
};

// The translated code section of one relocatable module, at the guest
// address it was translated for (its link-time address).
struct RelCodeSection {
  uint32_t module_id;
  uint32_t section_index;
  uint32_t link_address;
  uint32_t size;
};

// What the module knows of one of the game's relocatable modules.
struct RelModuleInfo {
  uint32_t id;                    // 1 to 8, as in the guest module header
  uint32_t format_version;        // header version the module expects
  uint32_t section_count;
  uint32_t section_table_offset;  // from the module header
  uint32_t recorded_size;
  uint32_t reserved;
  const RelCodeSection* code_sections;
  uint64_t code_section_count;
};

using DispatchFn = int (*)(PpcContext* ctx);
using FpscrSummaryFn = uint32_t (*)(PpcContext* ctx);

struct ModuleDescriptor {
  uint32_t version_word_1;
  uint32_t version_word_2;
  uint32_t context_size;  // bytes of PpcContext the runner allocates
  char disc_id[8];        // six characters, zero padded
  uint32_t entry_point;   // guest entry point of the main program
  DispatchFn dispatch;
  FpscrSummaryFn fpscr_summary;
  const GuestRange* code_ranges;
  uint64_t code_range_count;
  const GuestRange* marked_ranges;
  uint64_t marked_range_count;
  const GuestRange* chunk_ranges;
  uint64_t chunk_range_count;
  const uint64_t* chunk_hashes;  // chunk_range_count entries
  const RelModuleInfo* rel_modules;
  uint64_t rel_module_count;
};

static_assert(sizeof(GuestRange) == 8);
static_assert(sizeof(RelCodeSection) == 16);
static_assert(sizeof(RelModuleInfo) == 40);
static_assert(offsetof(RelModuleInfo, code_sections) == 0x18);
static_assert(offsetof(RelModuleInfo, code_section_count) == 0x20);
static_assert(sizeof(ModuleDescriptor) == 112);
static_assert(offsetof(ModuleDescriptor, context_size) == 0x08);
static_assert(offsetof(ModuleDescriptor, disc_id) == 0x0C);
static_assert(offsetof(ModuleDescriptor, entry_point) == 0x14);
static_assert(offsetof(ModuleDescriptor, dispatch) == 0x18);
static_assert(offsetof(ModuleDescriptor, fpscr_summary) == 0x20);
static_assert(offsetof(ModuleDescriptor, code_ranges) == 0x28);
static_assert(offsetof(ModuleDescriptor, code_range_count) == 0x30);
static_assert(offsetof(ModuleDescriptor, marked_ranges) == 0x38);
static_assert(offsetof(ModuleDescriptor, marked_range_count) == 0x40);
static_assert(offsetof(ModuleDescriptor, chunk_ranges) == 0x48);
static_assert(offsetof(ModuleDescriptor, chunk_range_count) == 0x50);
static_assert(offsetof(ModuleDescriptor, chunk_hashes) == 0x58);
static_assert(offsetof(ModuleDescriptor, rel_modules) == 0x60);
static_assert(offsetof(ModuleDescriptor, rel_module_count) == 0x68);

// --- The function exports, as the runner binds them ---------------------------
using GetModuleFn = const ModuleDescriptor* (*)();
using RelSymbolFn = uint32_t (*)(PpcContext* ctx, uint32_t module_id, uint32_t section_index,
                                 uint32_t addend);
using ExpectedChunkHashFn = uint64_t (*)(PpcContext* ctx, uint32_t start, uint32_t end);
using RuntimePcModuleFn = int (*)();
using SetMemWriteJournalFn = void (*)(MemWriteJournalFn fn, void* context);

// descriptor.cpp: the static descriptor, the same pointer on every call.
QV_EXPORT const ModuleDescriptor* staticrecomp_get_module();
// descriptor.cpp: 1 for this module, which keeps run-time (relocated)
// addresses of relocatable-module code in pc and accepts them at dispatch.
QV_EXPORT int ostrel_runtime_pc_module();
// rel_modules.cpp: run-time address of a section of a loaded relocatable
// module plus addend; 0 on failure.
QV_EXPORT uint32_t ostrel_rel_symbol(PpcContext* ctx, uint32_t module_id, uint32_t section_index,
                                     uint32_t addend);
// rel_chunk_hash.cpp: expected hash of a window of relocatable-module code at
// the module's current load address; 0 on failure.
QV_EXPORT uint64_t ostrel_expected_chunk_hash(PpcContext* ctx, uint32_t start, uint32_t end);
// write_journal.h: ppc_set_mem_write_journal.
