/*
 * Exercises the file table reader on tables assembled by hand from rows, so that invalid
 * combinations can be written as easily as valid ones. The valid cases cover folder nesting,
 * parents, paths and the limits on names. The rejection test changes one word of a known tree or
 * cuts it short.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/big_endian.h"
#include "formats/fst.h"
#include "mutation.h"

namespace formats {
namespace {

// A table built entry by entry: {flags, name, word 1, word 2}.
struct Row {
  uint8_t flags;
  std::string name;
  // For a file these are the data offset and size. For a folder they are the parent index and the
  // index just past its subtree; in the root, b is the entry count.
  uint32_t a, b;
};

std::vector<uint8_t> table(const std::vector<Row>& rows) {
  std::vector<uint8_t> t(rows.size() * kFstEntrySize);
  std::string names;
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t* e = &t[i * kFstEntrySize];
    // The flags share this word as its top byte, so the name offset must be written first and the
    // flags after it. The root's name is not stored, hence its offset of 0.
    put_be32(e, i == 0 ? 0 : static_cast<uint32_t>(names.size()));
    e[0] = rows[i].flags;
    put_be32(e + 4, rows[i].a);
    put_be32(e + 8, rows[i].b);
    if (i > 0) names += rows[i].name + '\0';
  }
  t.insert(t.end(), names.begin(), names.end());
  return t;
}

// root, dir/ {x, sub/ {}}, tail
const std::vector<Row> kTree = {
    {1, "", 0, 6}, {1, "dir", 0, 5}, {0, "x", 0x8000, 3}, {1, "sub", 1, 5}, {0, "", 0, 0}, {0, "tail", 0x10000, 0},
};

std::vector<Row> tree_with_names() {
  std::vector<Row> rows = kTree;
  // The second byte, 0x5C, is also a backslash, so the reader must not take it for a path
  // separator.
  rows[4] = {0, "in\x83\x5Csub", 0x9000, 0};  // a Shift-JIS name, kept byte for byte
  rows[3].b = 5;
  return rows;
}

TEST(Fst, DecodesEntriesParentsAndPaths) {
  const std::vector<Row> rows = tree_with_names();
  Result<std::vector<FstEntry>> fst = read_fst(table(rows));
  ASSERT_TRUE(fst) << fst.error();
  ASSERT_EQ(fst->size(), 6u);
  const std::vector<FstEntry>& e = *fst;
  EXPECT_TRUE(e[1].folder);
  EXPECT_FALSE(e[2].folder);
  EXPECT_EQ(e[2].offset, 0x8000u);
  EXPECT_EQ(e[2].size, 3u);
  EXPECT_EQ(e[4].name, "in\x83\x5Csub");
  // Entry 3 is a folder ending at index 5, so entry 4 belongs to it. The outer folder ends at 5
  // too, which puts entry 5 back under the root.
  EXPECT_EQ(e[4].parent, 3u);
  EXPECT_EQ(e[5].parent, 0u) << "after dir's subtree ends";
  EXPECT_EQ(fst_path(e, 4), "dir/sub/in\x83\x5Csub");
  EXPECT_EQ(fst_path(e, 5, '\\'), "tail");
}

TEST(Fst, NameRunningToTheEndOfTheTableIsTakenUpToTheEnd) {
  std::vector<uint8_t> t = table({{1, "", 0, 2}, {0, "abc", 0, 0}});
  t.pop_back();  // drop the final zero
  Result<std::vector<FstEntry>> fst = read_fst(t);
  ASSERT_TRUE(fst) << fst.error();
  EXPECT_EQ((*fst)[1].name, "abc");
}

TEST(Fst, NamesUpTo510Bytes) {
  // 510 is the longest name accepted; one byte more makes the whole table invalid.
  EXPECT_TRUE(read_fst(table({{1, "", 0, 2}, {0, std::string(510, 'n'), 0, 0}})));
  EXPECT_FALSE(read_fst(table({{1, "", 0, 2}, {0, std::string(511, 'n'), 0, 0}})));
}

TEST(Fst, AnyNonZeroFlagsAfterTheRootIsAFolder) {
  // With flags 7, the last word is read as a folder end and not as a file size, which is why "f"
  // gets entry 1 as its parent. The root is stricter and must have flags 1.
  Result<std::vector<FstEntry>> fst = read_fst(table({{1, "", 0, 3}, {7, "d", 0, 3}, {0, "f", 0, 0}}));
  ASSERT_TRUE(fst) << fst.error();
  EXPECT_TRUE((*fst)[1].folder);
  EXPECT_EQ((*fst)[2].parent, 1u);
}

TEST(Fst, RejectsInvalidTables) {
  const std::vector<uint8_t> good = table(kTree);
  // The names take 4 + 2 + 4 + 1 + 5 = 16 bytes, terminators included, so 16 is the first offset
  // outside and 15 the last one inside.
  const uint32_t names_size = static_cast<uint32_t>(good.size() - kTree.size() * kFstEntrySize);
  // The table is 72 + 16 = 88 bytes, so the entry count case asks for 88 / 12 + 1 = 8 entries, or
  // 96 bytes. Folder ends are the third word of an entry, at index * 12 + 8.
  const Mutation cases[] = {
      {"shorter than one entry", 0, 0, 11},
      {"root flags 2", 0, 0x02000000},
      {"root flags 0", 0, 0},
      {"entry count 0", 8, 0},
      {"entry count beyond the table", 8, static_cast<uint32_t>(good.size() / 12 + 1)},
      {"name offset at the name table's end", 5 * 12, names_size},
      {"folder ending at itself", 12 + 8, 1},
      {"folder ending before itself", 3 * 12 + 8, 2},
      {"folder ending beyond the count", 12 + 8, 7},
  };
  for (const Mutation& m : cases) EXPECT_FALSE(read_fst(mutated(good, m))) << m.what;
  std::vector<uint8_t> last_name = good;
  put_be32(&last_name[5 * 12], (names_size - 1));  // the last byte (a zero): an empty name, still inside
  EXPECT_TRUE(read_fst(last_name));
}

}  // namespace
}  // namespace formats
