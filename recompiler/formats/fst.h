// The disc's file system table: 12-byte entries (entry 0 the root folder)
// followed by a table of zero-terminated names in the disc's encoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/result.h"

namespace formats {

inline constexpr uint32_t kFstEntrySize = 12;
// Longer than any name a file system can hold (255 characters of two bytes).
inline constexpr uint32_t kFstMaxNameSize = 510;

struct FstEntry {
  bool folder = false;       // flags byte: 0 file, any other value folder
  uint8_t flags = 0;
  uint32_t name_offset = 0;  // into the name table
  uint32_t offset = 0;       // file: data offset in the image; folder: parent index as stored
  uint32_t size = 0;         // file: bytes; folder: index of the first entry after its subtree
  std::string name;          // raw bytes up to the zero byte or the table's end; empty for the root
  uint32_t parent = 0;       // index of the folder the entry lies in, from the table's nesting
};

// Decodes and checks a table the way the launcher's extraction walks it:
// at least one entry, the root's flags exactly 1, its entry count non-zero
// and within the table, every later name offset inside the name table, and
// every folder's next index in (its index, count]. A name longer than
// kFstMaxNameSize is refused too: entries may share name strings, and
// shared long names would otherwise multiply the decoded size.
Result<std::vector<FstEntry>> read_fst(std::span<const uint8_t> table);

// The names from the root down to `index`, joined by `separator`.
std::string fst_path(const std::vector<FstEntry>& entries, uint32_t index, char separator = '/');

}  // namespace formats
