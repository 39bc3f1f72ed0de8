// The game's relocatable modules as the module knows them, and the routines
// that connect their link-time addresses (where the code was translated)
// with the run-time addresses the guest operating system loaded them at.
//
// Every routine reads the guest's own list of loaded modules in main RAM,
// checks each word it uses and returns 0 on any failed check; nothing here
// writes guest memory.
#pragma once

#include <cstdint>

#include "runtime/ppc_context.h"

// One relocation of a module's code section, as stored in its file.
struct RelReloc {
  uint32_t offset;          // of the patched bytes in the section
  uint32_t type;            // 1 ADDR32, 4 ADDR16_LO, 6 ADDR16_HA, 10 REL24
  uint32_t target_module;   // 0: the main program (the addend is an address)
  uint32_t target_section;
  uint32_t addend;
};

// One section of a module. Only the code section holds bytes (unrelocated,
// big-endian) and relocations; the others record their size alone.
struct RelSectionImage {
  uint32_t link_address;  // code section only
  uint32_t size;
  uint32_t executable;
  uint32_t reserved;
  const uint8_t* bytes;
  const RelReloc* relocs;
  uint32_t reloc_count;
  uint32_t reserved2;
};

// One module; its first words repeat the descriptor's RelModuleInfo.
struct RelModuleImage {
  uint32_t id;
  uint32_t format_version;
  uint32_t section_count;
  uint32_t section_table_offset;
  uint32_t recorded_size;
  uint32_t reserved;
  const RelSectionImage* sections;  // section_count records
};

inline constexpr uint32_t kRelModuleCount = 8;

// Relocation types the records hold.
inline constexpr uint32_t kRelAddr32 = 1;
inline constexpr uint32_t kRelAddr16Lo = 4;
inline constexpr uint32_t kRelAddr16Ha = 6;
inline constexpr uint32_t kRelRel24 = 10;

extern "C" {

// --- Generated from the game tree's module files (rel_images.cpp) -----------
// The records in the order of ids 6, 5, 7, 1, 2, 3, 4, 8, and id 1-8 mapped
// to its record (index id - 1).
extern const RelModuleImage rel_module_images[kRelModuleCount];
extern const RelModuleImage* const rel_module_by_id[kRelModuleCount];

// --- rel_modules.cpp ----------------------------------------------------------
// The record of module id 1-8, or null.
const RelModuleImage* rel_module_record(uint32_t module_id);

// Guest address of the first header with the record's id in the guest's
// module list whose section count, version and section table match the
// record; 0 when there is none.
uint32_t rel_find_module(PpcContext* ctx, const RelModuleImage* record);

// Run-time base of section n of the module whose header is at h (0: not
// found), when it is placed in RAM as recorded; else 0.
uint32_t rel_section_base(PpcContext* ctx, const RelModuleImage* record, uint32_t h, uint32_t n);

// Run-time address a inside a code section of module m (section end
// excluded) to its link-time address; 0 when a lies in none.
uint32_t rel_to_link_address(PpcContext* ctx, uint32_t m, uint32_t a);

// Link-time address a inside a code section of module m (section end
// included) to its run-time address; 0 when the module is not loaded as
// recorded.
uint32_t rel_to_runtime_address(PpcContext* ctx, uint32_t m, uint32_t a);

}  // extern "C"
