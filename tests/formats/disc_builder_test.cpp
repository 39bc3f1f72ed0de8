/*
 * Checks the synthetic game disc, its deliberately altered variants and the conversion of raw disc
 * file names. One disc is built from generated executables and modules, then shared by the tests
 * that need it. A variant is not built again: its patches and size are laid over the shared disc
 * while it is being read. The variant test pairs each variant name with a check that compares the
 * patched view with the unpatched disc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "coin_texture.h"
#include "disc_files.h"
#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/cmpr.h"
#include "module_files.h"
#include "synthetic_game.h"
#include "test_disc.h"

namespace testtitle {
namespace {

using formats::BuiltDisc;
using formats::DiscInfo;

// Modules are pushed in kModuleFiles order, each described by the layout entry found through its
// id. Passing recorded_size makes write_rel produce a file of exactly that length.
GameFiles synthetic_files() {
  GameFiles game;
  game.main_dol = *formats::write_dol(synthetic::main_dol());
  for (const ModuleFile& f : kModuleFiles) {
    const layout::RelModule& lm = layout::kRelModules[layout::rel_module_index(f.id)];
    game.modules.push_back(*formats::write_rel(synthetic::rel_module(lm), lm.recorded_size));
  }
  return game;
}

// The disc is built on the first call and kept in a static, so later tests pay nothing for it and
// sources made over it stay valid between tests.
const BuiltDisc& test_disc() {
  static const BuiltDisc disc = *formats::build_disc(test_disc_spec(synthetic_files()));
  return disc;
}

// The built disc with a variant's patches and length applied.
class VariantSource final : public formats::ByteSource {
 public:
  // Only a reference to the variant is kept, so the variant must outlive this source.
  VariantSource(const BuiltDisc& disc, const Variant& v) : base_(disc), v_(v) {}
  uint64_t size() const override { return v_.size.value_or(base_.size()); }
  bool read(uint64_t offset, std::span<uint8_t> out) const override {
    // The range must fit the variant's size and also be readable from the base. A truncated
    // variant therefore refuses bytes that the base still has.
    if (!formats::fits(size(), offset, out.size()) || !base_.read(offset, out)) return false;
    for (const Patch& p : v_.patches) {
      for (size_t i = 0; i < p.bytes.size(); ++i) {
        // Copies just the patch bytes that fall inside the requested range. For a 16-byte read at
        // 0x100 and a 4-byte patch at 0xFE, i = 2 and i = 3 land in out[0] and out[1]. Where
        // patches overlap, the later one wins.
        if (p.offset + i >= offset && p.offset + i < offset + out.size()) out[p.offset + i - offset] = p.bytes[i];
      }
    }
    return true;
  }

 private:
  formats::BuiltDiscSource base_;
  const Variant& v_;
};

uint32_t index_of(const DiscInfo& info, const std::string& path) {
  // Entry 0 is the root, so the search starts at 1. A miss marks the test as failed and returns 0,
  // which lets callers that index the table directly carry on with the root entry.
  for (uint32_t i = 1; i < info.fst.size(); ++i) {
    if (formats::fst_path(info.fst, i) == path) return i;
  }
  ADD_FAILURE() << "no entry " << path;
  return 0;
}

// The position counts from the start of the file, not from the start of the disc.
std::vector<uint8_t> file_bytes(const formats::ByteSource& s, const formats::FstEntry& e, uint32_t at, uint32_t n) {
  return *s.read_range(e.offset + at, n);
}

TEST(TestDisc, CoinSitsInBothResourceFilesJustBeforeTheirEnd) {
  const formats::BuiltDiscSource source(test_disc());
  const DiscInfo info = *formats::read_disc(source);
  const std::vector<uint8_t> coin = coin_texture();
  // 32 by 32 pixels at 4 bits each make 512 bytes.
  ASSERT_EQ(coin.size(), 512u);
  for (const CoinSlot& slot : kCoinSlots) {
    const formats::FstEntry& e = info.fst[index_of(info, std::string("rsc/") + slot.file)];
    EXPECT_EQ(file_bytes(source, e, slot.offset, 512), coin) << slot.file;
    EXPECT_GT(e.size, slot.offset + 512) << slot.file;
    EXPECT_LE(e.size, slot.offset + 512 + 0x1000) << slot.file;
  }
}

TEST(TestDisc, CoinUsesBothPaletteFormsAndLooksLikeACoin) {
  const std::vector<uint8_t> coin = coin_texture();
  int four = 0, three = 0;
  // Each 8-byte CMPR block starts with two big-endian RGB565 colours. If the first is greater, the
  // block has four opaque colours; otherwise it has three and a transparent entry, which the
  // corners checked below depend on.
  for (size_t at = 0; at < coin.size(); at += 8) {
    (formats::be16(&coin[at]) > formats::be16(&coin[at + 2]) ? four : three)++;
  }
  EXPECT_GT(four, 0);
  EXPECT_GT(three, 0);
  const std::vector<formats::Rgba> t = formats::decode_cmpr(coin, kCoinEdge, kCoinEdge);
  auto at = [&](int x, int y) { return t[y * kCoinEdge + x]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(at(x, y).a, 0) << "corner";
  // One sample each from the upper face, the centre and the left edge. The colour limits leave a
  // margin because RGB565 and the interpolated palette entries don't keep exact values.
  const formats::Rgba face = at(16, 5), emblem = at(16, 16), rim = at(1, 16);
  for (const formats::Rgba& c : {face, emblem, rim}) {
    EXPECT_EQ(c.a, 255);
    EXPECT_GT(c.r, c.b + 100) << "golden";
    EXPECT_GT(c.g, c.b + 60) << "golden";
  }
  EXPECT_GT(face.g, emblem.g + 30) << "the emblem stands out from the face";
}

TEST(TestDisc, VariantsEachBreakTheirOneField) {
  const BuiltDisc& disc = test_disc();
  const DiscInfo good = *formats::read_disc(formats::BuiltDiscSource(disc));
  // Found by path on the good disc and then reused as an index, because the renamed variants can
  // no longer be looked up under this path.
  const uint32_t slot = index_of(good, "extract/hostile-name-slot.bin");
  formats::Result<std::vector<Variant>> variants = test_disc_variants(disc);
  ASSERT_TRUE(variants) << variants.error();

  using Check = std::function<void(const VariantSource&)>;
  // Parses only the header bytes, so the check does not depend on read_disc accepting the variant.
  // Comparing whole headers shows that the one field changed and the others did not.
  auto header = [&](auto field, auto expected) {
    // Captures by copy, since the parameters of the enclosing lambda are gone by the time the
    // stored check runs. The other factories do the same.
    return Check([=](const VariantSource& s) {
      const formats::DiscHeader h = *formats::parse_disc_header(*s.read_range(0, formats::kDiscHeaderSize));
      formats::DiscHeader want = good.header;
      want.*field = expected;
      EXPECT_EQ(h, want);
    });
  };
  // Matching part of the error text proves that the table was rejected for the intended reason and
  // not for some side effect of the patch.
  auto invalid_table = [&](const char* reason) {
    return Check([=](const VariantSource& s) {
      formats::Result<DiscInfo> info = formats::read_disc(s);
      ASSERT_FALSE(info);
      EXPECT_NE(info.error().find(reason), std::string::npos) << info.error();
    });
  };
  auto named = [&](std::string name) {
    return Check([=](const VariantSource& s) {
      formats::Result<DiscInfo> info = formats::read_disc(s);
      ASSERT_TRUE(info) << info.error();
      EXPECT_EQ(info->fst[slot].name, name);
      EXPECT_EQ(info->header, good.header);
    });
  };
  // Both size variants must still be readable, so the truncated one may only lose bytes that lie
  // after the last file.
  auto sized = [&](auto test) {
    return Check([=](const VariantSource& s) {
      EXPECT_TRUE(test(s.size())) << s.size();
      EXPECT_TRUE(formats::read_disc(s)) << "all data still there";
    });
  };
  // Compares a single byte at the given position in the file. The header comparison shows that
  // such a change can't be noticed from the header alone.
  auto file_changed = [&](std::string path, uint32_t at) {
    return Check([=](const VariantSource& s) {
      const formats::FstEntry& e = good.fst[index_of(good, path)];
      const formats::BuiltDiscSource base(disc);
      EXPECT_NE(file_bytes(s, e, at, 1), file_bytes(base, e, at, 1));
      EXPECT_EQ(formats::read_disc(s)->header, good.header) << "the header checks still pass";
    });
  };
  const std::map<std::string, Check> expected = {
      {"wrong_magic", header(&formats::DiscHeader::magic, 0u)},
      {"other_game", header(&formats::DiscHeader::id, std::string("GABE01"))},
      {"other_region", header(&formats::DiscHeader::id, std::string("GQZP7K"))},
      {"other_maker", header(&formats::DiscHeader::id, std::string("GQZE8P"))},
      {"revision_2", header(&formats::DiscHeader::revision, uint8_t{2})},
      {"size_plus_one", sized([](uint64_t n) { return n == 0x57058001; })},
      {"truncated", sized([](uint64_t n) { return n < formats::kDiscImageSize; })},
      {"byte_changed", file_changed("extract/filler.bin", 0x800)},
      {"coin_only_second", file_changed("rsc/ATT.RSC", kCoinSlots[0].offset)},
      {"fst_root_flags_2", invalid_table("flags 1")},
      {"fst_count_zero", invalid_table("no entries")},
      {"fst_count_beyond", invalid_table("reaches past")},
      {"fst_name_offset_at_end", invalid_table("outside the name table")},
      {"fst_folder_next_self", invalid_table("ends at entry")},
      {"fst_folder_next_beyond", invalid_table("ends at entry")},
      {"name_dotdot", named("..")},
      {"name_dotdot_slash", named("../x")},
      {"name_dotdot_backslash", named("a\\..\\..\\b")},
      {"name_absolute_slash", named("/x")},
      {"name_absolute_backslash", named("\\x")},
      {"name_drive", named("C:\\x")},
      {"name_colon", named("x:y")},
  };
  // Together with the lookup below, this makes a newly added variant fail until it gets a check of
  // its own.
  ASSERT_EQ(variants->size(), expected.size());
  for (const Variant& v : *variants) {
    SCOPED_TRACE(v.name);
    auto it = expected.find(v.name);
    ASSERT_NE(it, expected.end());
    // An ASSERT inside a check returns from that lambda only, so the loop still goes on to the
    // remaining variants.
    it->second(VariantSource(disc, v));
  }
  // The coin is still whole in the second resource file.
  const Variant& coin = *std::find_if(variants->begin(), variants->end(),
                                      [](const Variant& v) { return v.name == "coin_only_second"; });
  const formats::FstEntry& aop = good.fst[index_of(good, "rsc/AOP.RSC")];
  EXPECT_EQ(file_bytes(VariantSource(disc, coin), aop, kCoinSlots[1].offset, 512), coin_texture());
}

TEST(TestDisc, SafeNames) {
  // Only the empty name, one dot and two dots collapse to a single underscore. Otherwise each
  // reserved or control byte is replaced one for one, and bytes from 0x7F up are kept.
  const std::pair<std::string, std::string> cases[] = {
      {"", "_"},
      {".", "_"},
      {"..", "_"},
      {"...", "..."},
      {".hidden", ".hidden"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"\x01x\x1f y", "_x_ y"},
      {"\x7f\x80\xff", "\x7f\x80\xff"},
      {"\x95\x5C\x8E\xA6", "\x95_\x8E\xA6"},  // a Shift-JIS second byte is a byte like any other
  };
  for (const auto& [raw, safe] : cases) EXPECT_EQ(safe_name(raw), safe) << raw;
}

TEST(TestDisc, ShiftJisNamesDecode) {
  EXPECT_EQ(*cp932_to_utf8("\x83\x65\x83\x58\x83\x67.txt"), "\u30c6\u30b9\u30c8.txt");
  // This is the safe_name result from the test above. The pair 95 5F is still valid Shift-JIS, but
  // it names a different character than the raw pair 95 5C.
  EXPECT_EQ(*cp932_to_utf8("\x95_\x8E\xA6"), "\u5edf\u793a");
  EXPECT_EQ(*cp932_to_utf8("plain"), "plain");
  // A lead byte without its second byte is an error, not a partial result.
  EXPECT_FALSE(cp932_to_utf8("\x83"));
}

}  // namespace
}  // namespace testtitle
