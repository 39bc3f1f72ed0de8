/*
 * Builds a small disc in memory and reads it back, checking the system area, the file table and
 * the placement of file data. The rejection tests start from the same plan: the builder gets plans
 * with one thing wrong, and the reader gets the finished image with one word replaced or its end
 * cut off. Since the valid plan is known to build and read, a rejection points to the change that
 * was made.
 */
#include <gtest/gtest.h>

#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/disc_builder.h"
#include "formats/dol.h"
#include "mutation.h"

namespace formats {
namespace {

// The terminating zero is not included, so "trailer" gives 7 bytes.
std::vector<uint8_t> bytes(std::string s) { return {s.begin(), s.end()}; }

// A valid plan with awkward values. The children are unsorted and mix upper and lower case, the
// DOL section and the trailer have odd lengths, and one name contains the byte 0x5C, which is also
// a backslash. Tests that change the plan work on their own copy.
DiscPlan small_spec() {
  DiscPlan plan;
  plan.header.id = "GQZE7K";
  plan.header.game_name = "small disc";
  plan.header.disc_number = 1;
  plan.bi2.country_code = 1;
  plan.bi2.simulated_memory_size = 0x1800000;
  // The two zeros are not what ends up on the disc: the sizes read back are 0x38 and 7, taken from
  // the code and trailer given below.
  plan.apploader = {"2024/06/01", 0x81200000, 0, 0};
  plan.apploader_code = std::vector<uint8_t>(0x38, 0x4E);
  plan.apploader_trailer = bytes("trailer");
  Dol dol;
  dol.text = {{0x80003100, std::vector<uint8_t>(0x123, 0x60)}};
  dol.entry = 0x80003100;
  plan.dol = *write_dol(dol);
  plan.root = DiscNode::dir(
      "", {DiscNode::file("zeta", bytes("z")), DiscNode::dir("Beta", {DiscNode::file("\x83\x5C.bin", bytes("sjis"))}),
           DiscNode::file("alpha", std::vector<uint8_t>(0x8001, 1)), DiscNode::file("Empty", {}),
           DiscNode::dir("delta", {})});
  plan.image_size = 0x100000;
  return plan;
}

TEST(Disc, HeaderBi2AndApploaderReadBackAsWritten) {
  const DiscPlan plan = small_spec();
  Result<BuiltDisc> disc = build_disc(plan);
  ASSERT_TRUE(disc) << disc.error();
  Result<DiscInfo> info = read_disc(BuiltDiscSource(*disc));
  ASSERT_TRUE(info) << info.error();
  const DiscHeader& h = info->header;
  EXPECT_EQ(h.id, "GQZE7K");
  EXPECT_EQ(h.disc_number, 1);
  EXPECT_EQ(h.revision, 0);
  EXPECT_EQ(h.magic, kDiscMagic);
  EXPECT_EQ(h.game_name, "small disc");
  EXPECT_EQ(h.fst_max_size, h.fst_size);
  EXPECT_EQ(info->bi2, plan.bi2);
  EXPECT_EQ(info->apploader.date, "2024/06/01");
  EXPECT_EQ(info->apploader.entry, 0x81200000u);
  EXPECT_EQ(info->apploader.code_size, 0x38u);
  EXPECT_EQ(info->apploader.trailer_size, 7u);
  EXPECT_EQ(info->dol_size, plan.dol.size());

  // DOL 32-byte aligned after the apploader, FST 32-byte aligned after the DOL.
  EXPECT_EQ(h.dol_offset, align_up(kApploaderOffset + 0x20 + 0x38 + 7, 32));
  // The DOL itself starts at 0x24A0, because 0x2440 + 0x20 + 0x38 + 7 is 0x249F, rounded up to a
  // multiple of 32.
  EXPECT_EQ(h.fst_offset, align_up(h.dol_offset + plan.dol.size(), 32));
  std::vector<uint8_t> dol(plan.dol.size());
  ASSERT_TRUE(BuiltDiscSource(*disc).read(h.dol_offset, dol));
  EXPECT_EQ(dol, plan.dol);

  std::vector<uint8_t> boot(kDiscHeaderSize);
  ASSERT_TRUE(BuiltDiscSource(*disc).read(0, boot));
  // The literal is compared with the raw bytes, so a wrong kDiscMagic could not pass by being used
  // for both writing and reading.
  EXPECT_EQ(be32(&boot[0x1C]), 0xC2339F3Du);
  // Encoding the parsed header must give back the same bytes, which shows that parsing drops
  // nothing the header holds.
  EXPECT_EQ(*encode_disc_header(*parse_disc_header(boot)), boot);
}

TEST(Disc, FileTableSortedIgnoringCaseWithDataAligned) {
  Result<BuiltDisc> disc = build_disc(small_spec());
  ASSERT_TRUE(disc);
  BuiltDiscSource source(*disc);
  Result<DiscInfo> info = read_disc(source);
  ASSERT_TRUE(info);
  const std::vector<FstEntry>& e = info->fst;
  std::vector<std::string> paths;
  for (uint32_t i = 1; i < e.size(); ++i) paths.push_back(fst_path(e, i));
  // A plain byte comparison would put "Beta" and "Empty" before "alpha". A folder's children
  // follow it directly, ahead of its next sibling.
  EXPECT_EQ(paths, (std::vector<std::string>{"alpha", "Beta", "Beta/\x83\x5C.bin", "delta", "Empty", "zeta"}));
  // For a folder, size holds the index just past its subtree and offset holds its parent's index.
  // The root's value is thus the entry count: itself plus six.
  EXPECT_EQ(e[0].size, 7u);
  EXPECT_EQ(e[2].size, 4u) << "Beta ends after its one child";
  EXPECT_EQ(e[4].size, 5u) << "empty folder: next is its own index + 1";
  EXPECT_EQ(e[4].offset, 0u) << "parent of a top-level folder";
  EXPECT_EQ(e[5].size, 0u) << "empty file";
  // Starting at the end of the file table and moving past each file in turn proves that the data
  // comes after the table, in table order and without overlap.
  uint64_t previous_end = info->header.fst_offset + info->header.fst_size;
  for (const FstEntry& f : e) {
    if (f.folder) continue;
    EXPECT_EQ(f.offset % kDiscFileAlignment, 0u) << f.name;
    EXPECT_GE(f.offset, previous_end) << f.name;
    previous_end = f.offset + f.size;
  }
  std::vector<uint8_t> sjis(4);
  ASSERT_TRUE(source.read(e[3].offset, sjis));
  EXPECT_EQ(sjis, bytes("sjis"));
}

TEST(Disc, BuilderRejectsUnusableTrees) {
  auto with_root = [](std::vector<DiscNode> children) {
    DiscPlan plan = small_spec();
    plan.root = DiscNode::dir("", std::move(children));
    return plan;
  };
  // The two plans that are not about the tree are copies with a single field changed.
  DiscPlan too_big = small_spec();
  too_big.image_size = 0x10000;
  DiscPlan bad_id = small_spec();
  bad_id.header.id = "GQZE7";
  // The name with a zero byte is given an explicit length of 3. Without it the string would end at
  // the zero and become the valid name "a".
  const struct {
    const char* what;
    DiscPlan plan;
  } cases[] = {
      {"names equal ignoring case", with_root({DiscNode::file("A", {}), DiscNode::file("a", {})})},
      {"empty name", with_root({DiscNode::file("", {})})},
      {"zero byte in a name", with_root({DiscNode::file(std::string("a\0b", 3), {})})},
      {"content beyond the image size", too_big},
      {"disc ID not six bytes", bad_id},
  };
  for (const auto& c : cases) EXPECT_FALSE(build_disc(c.plan)) << c.what;
}

TEST(Disc, ReaderRejectsImagesWhoseRangesLieOutside) {
  Result<BuiltDisc> disc = build_disc(small_spec());
  ASSERT_TRUE(disc);
  std::vector<uint8_t> good(disc->size);
  // Reads the whole image from offset 0, so the mutations below can use disc offsets directly as
  // vector indexes.
  ASSERT_TRUE(BuiltDiscSource(*disc).read(0, good));
  const DiscInfo info = *read_disc(MemorySource(good));
  const uint32_t fst = info.header.fst_offset;
  // The file data case moves only the start of "alpha", which stays inside the image: 0xFFFF0 +
  // 0x8001 = 0x107FF1, past the end at 0x100000. The reader must check the end of the range, not
  // just its start.
  const Mutation cases[] = {
      {"image shorter than its system area", 0, 0, 0x2450},
      {"apploader beyond the image", 0x2440 + 0x14, 0x7FFFFFFF},
      {"DOL header beyond the image", 0x420, 0xFFFFFF00},
      {"DOL sections beyond the image", info.header.dol_offset, 0x00100000},
      {"file table beyond the image", 0x428, 0x10000000},
      {"file data beyond the image", fst + 12 + 4, 0x000FFFF0},  // "alpha", 0x8001 bytes
      {"file table invalid", fst, 0x02000000},
  };
  // The mutated vector is a temporary that lives until the end of the full expression, so it
  // outlasts the read_disc call that reads from it.
  for (const Mutation& m : cases) EXPECT_FALSE(read_disc(MemorySource(mutated(good, m)))) << m.what;
}

}  // namespace
}  // namespace formats
