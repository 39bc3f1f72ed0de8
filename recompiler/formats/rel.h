// The console's relocatable module format: a header, a table of sections, an
// import table naming one relocation stream per module the code refers to,
// and the streams themselves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/result.h"

namespace formats {

// Relocation types the game's modules use, and the stream's commands.
namespace rel_type {
inline constexpr uint8_t kAddr32 = 1;
inline constexpr uint8_t kAddr16Lo = 4;
inline constexpr uint8_t kAddr16Ha = 6;
inline constexpr uint8_t kRel24 = 10;
inline constexpr uint8_t kNop = 201;      // only advances the cursor
inline constexpr uint8_t kSection = 202;  // cursor to the start of a section
inline constexpr uint8_t kEnd = 203;      // ends a stream
}  // namespace rel_type

inline constexpr uint32_t kRelHeaderSizeV1 = 0x40;
inline constexpr uint32_t kRelHeaderSizeV2 = 0x48;
inline constexpr uint32_t kRelHeaderSizeV3 = 0x4C;

// Bytes a relocation of this type patches: 2 for the 16-bit forms, else 4.
constexpr uint32_t relocation_width(uint8_t type) { return type >= 3 && type <= 6 ? 2 : 4; }

// One section: bytes stored in the file, a BSS section (a size, no bytes) or
// neither (unused).
struct RelSection {
  std::vector<uint8_t> bytes;
  uint32_t bss_size = 0;
  bool executable = false;
  // Writer only: alignment of the section's file offset, and so of its
  // address once loaded at an aligned base. Not recorded in the file.
  uint32_t align = 4;

  uint32_t size() const { return bss_size != 0 ? bss_size : static_cast<uint32_t>(bytes.size()); }
  bool operator==(const RelSection& o) const {
    return bytes == o.bytes && bss_size == o.bss_size && executable == o.executable;
  }
};

struct Relocation {
  uint32_t section = 0;        // section being patched
  uint32_t offset = 0;         // of the patched bytes in that section
  uint8_t type = 0;
  uint32_t target_module = 0;  // 0: the main program, addend is an address
  uint32_t target_section = 0;
  uint32_t addend = 0;

  bool operator==(const Relocation&) const = default;
};

// What a module consists of, independent of where the file puts it.
struct RelModule {
  uint32_t id = 0;
  uint32_t name_offset = 0;
  uint32_t name_size = 0;
  uint32_t align = 8;      // alignment of the load address (version 2 and up)
  uint32_t bss_align = 8;  // alignment of the BSS (version 2 and up)
  uint8_t prolog_section = 0;
  uint8_t epilog_section = 0;
  uint8_t unresolved_section = 0;
  uint32_t prolog = 0;
  uint32_t epilog = 0;
  uint32_t unresolved = 0;
  std::vector<RelSection> sections;
  std::vector<Relocation> relocations;

  bool operator==(const RelModule&) const = default;
};

// Every header field as stored.
struct RelHeader {
  uint32_t id = 0, next = 0, prev = 0;
  uint32_t section_count = 0, section_table_offset = 0;
  uint32_t name_offset = 0, name_size = 0;
  uint32_t version = 0;
  uint32_t bss_size = 0;
  uint32_t relocation_offset = 0, import_offset = 0, import_size = 0;
  uint8_t prolog_section = 0, epilog_section = 0, unresolved_section = 0, bss_section = 0;
  uint32_t prolog = 0, epilog = 0, unresolved = 0;
  uint32_t align = 0, bss_align = 0;  // version 2 and up
  uint32_t fixed_size = 0;            // version 3
};

// A section table entry as stored (offset without the executable bit).
struct RelSectionEntry {
  uint32_t offset = 0;
  uint32_t size = 0;
  bool executable = false;
};

struct RelImport {
  uint32_t module_id = 0;
  uint32_t offset = 0;  // file offset of that module's relocation stream
};

struct RelFile {
  RelHeader header;
  std::vector<RelSectionEntry> section_table;
  std::vector<RelImport> imports;
  RelModule module;  // relocations in stream order, imports in table order
};

// Parses a module of header version 1 to 3. Every table and stream must lie
// inside the file, each stream must end with its end command, and every
// relocation must patch bytes inside a section that is stored in the file.
Result<RelFile> read_rel(std::span<const uint8_t> file);

// Writes a version 2 module: header, section table at 0x48, the stored
// sections in index order (each at its alignment; a section without bytes
// gets offset 0, its executable bit kept), the import table and one
// relocation stream per target module. Imports are in ascending module id;
// each stream holds its relocations by patched section and offset, with a
// section command per section and nop commands over gaps above 0xFFFF.
// When file_size is non-zero the file is padded with zeros to exactly that
// size, and it is an error if the content does not fit.
Result<std::vector<uint8_t>> write_rel(const RelModule& module, uint32_t file_size = 0);

}  // namespace formats
