/*
 * Checks the DOL writer and reader against each other, and then against literal header offsets so
 * that an error shared by both would show. The extent tests work on a bare header, without section
 * bytes. The rejection tests change one thing at a time in a valid file or model.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "formats/big_endian.h"
#include "formats/dol.h"
#include "mutation.h"

namespace formats {
namespace {

// Values count up from the seed and wrap after 255. Different seeds let a comparison notice
// sections that were swapped.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), seed);
  return v;
}

// The lengths 0x1001 and 0x33 are not multiples of 32, so the writer has to pad between sections.
Dol sample_dol() {
  Dol dol;
  dol.text = {{0x80003100, pattern(0x2520, 1)}, {0x8002FC00, pattern(0x1001, 7)}};
  dol.data = {{0x801C0000, pattern(0x33, 9)}, {0x801D0000, pattern(0x40, 3)}};
  dol.bss_address = 0x801E0000;
  dol.bss_size = 0x1234;
  dol.entry = 0x80005304;
  return dol;
}

TEST(Dol, WrittenAndReadBackEqual) {
  const Dol dol = sample_dol();
  Result<std::vector<uint8_t>> file = write_dol(dol);
  ASSERT_TRUE(file) << file.error();
  Result<Dol> back = read_dol(*file);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, dol);
}

TEST(Dol, SectionsAre32ByteAlignedAfterTheHeaderInSlotOrder) {
  Result<std::vector<uint8_t>> file = write_dol(sample_dol());
  ASSERT_TRUE(file);
  const uint8_t* h = file->data();
  // text 0, text 1 (0x1001 bytes, so data 0 is pushed to the next 32 bytes), data 0, data 1
  EXPECT_EQ(be32(h + 0x00), 0x100u);
  // The offsets work out as 0x2620, then 0x3640 after 0x1001 is rounded up to 0x1020, then 0x3680
  // after 0x33 is rounded up to 0x40.
  EXPECT_EQ(be32(h + 0x04), 0x100u + 0x2520);
  EXPECT_EQ(be32(h + 0x1C), 0x100u + 0x2520 + 0x1020);
  EXPECT_EQ(be32(h + 0x20), 0x100u + 0x2520 + 0x1020 + 0x40);
  EXPECT_EQ(be32(h + 0x08), 0u) << "unused text slot is all zero";
  EXPECT_EQ(be32(h + 0x48), 0x80003100u);
  EXPECT_EQ(be32(h + 0x90), 0x2520u);
  EXPECT_EQ(be32(h + 0xE0), 0x80005304u);
  Result<uint32_t> extent = dol_extent(*file);
  ASSERT_TRUE(extent);
  EXPECT_EQ(*extent, file->size());
}

TEST(Dol, ExtentIgnoresEmptySlotsAndIsAtLeastTheHeader) {
  std::vector<uint8_t> header(0x100, 0);
  put_be32(&header[0x00], 0x7FFFFFF0);  // offset of a slot with size 0
  EXPECT_EQ(*dol_extent(header), 0x100u);
  // Data slot 1 has its offset at 0x1C + 4 and its size at 0xAC + 4. Its end, 0x200 + 0x10,
  // replaces the header size as the extent.
  put_be32(&header[0x1C + 4], 0x200);
  put_be32(&header[0xAC + 4], 0x10);
  EXPECT_EQ(*dol_extent(header), 0x210u);
  // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and look like a tiny extent, so the sum must
  // be refused.
  put_be32(&header[0x1C + 4], 0xFFFFFFF0);
  put_be32(&header[0xAC + 4], 0x20);
  EXPECT_FALSE(dol_extent(header)) << "offset + size past 32 bits";
}

TEST(Dol, ReaderRejectsMalformedFiles) {
  const std::vector<uint8_t> good = *write_dol(sample_dol());
  // In the last case the section is 0x2520 bytes long, and 0xFFFFF000 + 0x2520 runs past the
  // 32-bit address space.
  const Mutation cases[] = {
      {"header cut short", 0, 0, 0xFF},
      {"last section cut short", 0, 0, good.size() - 1},
      {"data offset beyond the file", 0x1C, 0xFFFFFF00},
      {"size beyond the file", 0x90, 0x10000000},
      {"address wraps around", 0x48, 0xFFFFF000},
  };
  for (const Mutation& m : cases) EXPECT_FALSE(read_dol(mutated(good, m))) << m.what;
}

TEST(Dol, WriterRejectsTooManySections) {
  Dol dol;
  // The header has 7 text slots and 11 data slots, so 8 and 12 are each one too many. Text is
  // cleared in between so that only the data count can cause the second failure.
  dol.text.resize(8, {0x80000000, {1}});
  EXPECT_FALSE(write_dol(dol));
  dol.text.clear();
  dol.data.resize(12, {0x80000000, {1}});
  EXPECT_FALSE(write_dol(dol));
}

}  // namespace
}  // namespace formats
