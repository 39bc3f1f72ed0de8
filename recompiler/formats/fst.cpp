/*
 * Decodes the flat entry table in a single pass and rebuilds paths from the result. Nesting is
 * stored only as the index at which each folder ends, so the reader keeps a stack of open folders
 * and records the innermost one as each entry's parent. Path building then follows those parents
 * up to the root.
 */
#include "formats/fst.h"

#include <algorithm>

#include "formats/big_endian.h"

namespace formats {

Result<std::vector<FstEntry>> read_fst(std::span<const uint8_t> table) {
  if (table.size() < kFstEntrySize) return fail("file table shorter than one entry");
  if (table[0] != 1) return fail("file table root is not a folder with flags 1");
  // The root's size field doubles as the number of entries, itself included.
  const uint32_t count = be32(&table[8]);
  if (count == 0) return fail("file table holds no entries");
  // Must precede the subspan and the allocation below, which both rely on the count fitting the
  // table.
  if (table.size() / kFstEntrySize < count) return fail("file table entry count reaches past the table");
  const std::span<const uint8_t> names = table.subspan(uint64_t{count} * kFstEntrySize);

  std::vector<FstEntry> entries(count);
  struct Open {
    uint32_t end, index;
  };
  // Innermost folder last. With 5 entries and a folder at 1 ending at 3, entry 2 gets parent 1;
  // entry 3 closes that folder and gets parent 0.
  std::vector<Open> folders = {{count, 0}};
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &table[uint64_t{i} * kFstEntrySize];
    FstEntry& entry = entries[i];
    entry.flags = e[0];
    entry.folder = e[0] != 0;
    entry.name_offset = be32(e) & 0xFFFFFF;
    entry.offset = be32(e + 4);
    entry.size = be32(e + 8);
    if (i == 0) continue;
    if (entry.name_offset >= names.size()) {
      return fail("entry " + std::to_string(i) + " has its name outside the name table");
    }
    const auto name = names.begin() + entry.name_offset;
    // Searches one byte beyond the longest allowed name, so an overlong one comes out as 511 bytes
    // and is refused without scanning further.
    const auto limit = name + std::min<size_t>(names.end() - name, kFstMaxNameSize + 1);
    entry.name.assign(name, std::find(name, limit, uint8_t{0}));
    if (entry.name.size() > kFstMaxNameSize) return fail("entry " + std::to_string(i) + " has a name over 510 bytes");

    while (!folders.empty() && folders.back().end <= i) folders.pop_back();
    if (folders.empty()) return fail("entry " + std::to_string(i) + " lies in no folder");
    entry.parent = folders.back().index;
    if (entry.folder) {
      if (entry.size <= i || entry.size > count) {
        return fail("folder " + std::to_string(i) + " ends at entry " + std::to_string(entry.size) +
                    ", outside (" + std::to_string(i) + ", " + std::to_string(count) + "]");
      }
      folders.push_back({entry.size, i});
    }
  }
  return entries;
}

std::string fst_path(const std::vector<FstEntry>& entries, uint32_t index, char separator) {
  std::vector<uint32_t> chain;
  // Ends because read_fst gives each later entry a parent with a smaller index. Index 0 or one
  // past the table yields an empty path.
  for (uint32_t i = index; i != 0 && i < entries.size(); i = entries[i].parent) chain.push_back(i);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += separator;
    path += entries[*it].name;
  }
  return path;
}

}  // namespace formats
