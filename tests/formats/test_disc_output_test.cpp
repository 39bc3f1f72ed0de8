// The disc builder's files as written: the sparse image, the extracted game
// tree, the digests file and the variants.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "coin_texture.h"
#include "disc_files.h"
#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "formats/byte_source.h"
#include "formats/disc.h"
#include "formats/dol.h"
#include "formats/rel.h"
#include "interface/game_layout.h"
#include "module_files.h"

namespace testtitle {
namespace {

namespace fs = std::filesystem;
const fs::path kDir = QUORVALE_TEST_DISC_DIR;
const fs::path kImage = kDir / "GQZE7K.iso";
const fs::path kTree = kDir / "GQZE7K";

// A file that cannot be opened gives an empty vector, so callers notice it through their size or
// content checks.
std::vector<uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// st_blocks counts units of 512 bytes whatever the file system's block size. A failed stat returns
// the largest value, so the "less than" checks on the result fail instead of passing for a missing
// file.
uint64_t allocated(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? uint64_t(st.st_blocks) * 512 : ~0ull;
}

// Uses EXPECT and not ASSERT because GoogleTest's ASSERT macros need a function that returns void.
formats::DiscInfo image_info(const fs::path& p) {
  formats::Result<formats::FileSource> f = formats::FileSource::open(p);
  EXPECT_TRUE(f) << p;
  formats::Result<formats::DiscInfo> info = formats::read_disc(*f);
  EXPECT_TRUE(info) << info.error();
  return *info;
}

TEST(TestDiscFiles, ImageIsExactlyTheDiscSizeAndSparse) {
  EXPECT_EQ(fs::file_size(kImage), 0x57058000u);
  // The file is 1,459,978,240 bytes long, yet under 64 MiB may be allocated, so the unused areas
  // have to be holes and not written zeros.
  EXPECT_LT(allocated(kImage), 64u << 20);
}

TEST(TestDiscFiles, HeaderFields) {
  const std::vector<uint8_t> boot = slurp(kTree / "sys" / "boot.bin");
  ASSERT_EQ(boot.size(), 0x440u);
  EXPECT_EQ(std::string(boot.begin(), boot.begin() + 6), "GQZE7K");
  EXPECT_EQ(std::string(boot.begin() + 4, boot.begin() + 6), "7K") << "maker code";
  EXPECT_EQ(boot[6], 0) << "disc number";
  EXPECT_EQ(boot[7], 0) << "revision";
  // These are the four bytes at 0x1C to 0x1F that the wrong_magic variant alters.
  EXPECT_EQ(formats::be32(&boot[0x1C]), 0xC2339F3Du);
  const formats::DiscInfo info = image_info(kImage);
  EXPECT_FALSE(info.header.game_name.empty());
  EXPECT_EQ(info.bi2.country_code, 1u);
  const std::vector<uint8_t> bi2 = slurp(kTree / "sys" / "bi2.bin");
  ASSERT_EQ(bi2.size(), 0x2000u);
  // The raw word at 0x18 and the parsed country_code above must agree, which checks the file in
  // the tree against the image.
  EXPECT_EQ(formats::be32(&bi2[0x18]), 1u);
  EXPECT_EQ(info.apploader.date.size(), 10u);
  EXPECT_EQ(info.apploader.date[4], '/');
  EXPECT_NE(info.apploader.entry, 0u);
  EXPECT_NE(info.apploader.entry, 0xFFFFFFFFu);
  EXPECT_GT(info.apploader.code_size, 0u);
  // The system areas are packed in order: the DOL starts at the first multiple of 32 at or after
  // the apploader's end, and the FST likewise after the DOL. An end of 0x2441 would put the DOL at
  // 0x2460.
  const uint64_t apploader_end = formats::kApploaderOffset + info.apploader.image_size();
  EXPECT_EQ(info.header.dol_offset, formats::align_up(apploader_end, 32));
  EXPECT_EQ(info.header.fst_offset, formats::align_up(info.header.dol_offset + info.dol_size, 32));
  EXPECT_EQ(info.header.fst_max_size, info.header.fst_size);
  for (const formats::FstEntry& e : info.fst) {
    // Folders have no data of their own and an empty file occupies none, so only files with bytes
    // must start on a 0x8000 boundary.
    if (!e.folder && e.size > 0) {
      EXPECT_EQ(e.offset % 0x8000, 0u) << e.name;
    }
  }
}

// Every system file and every disc file is in the tree with the bytes of
// the image, under the name setup gives it.
TEST(TestDiscFiles, ExtractedTreeHoldsTheImage) {
  const formats::DiscInfo info = image_info(kImage);
  formats::Result<formats::FileSource> image = formats::FileSource::open(kImage);
  ASSERT_TRUE(image);
  // The first three areas touch: boot.bin ends at 0x440 where bi2.bin begins, and bi2.bin ends at
  // 0x440 + 0x2000 = 0x2440 where the apploader begins. The other two are found through the
  // header.
  const struct {
    const char* name;
    uint64_t offset, size;
  } system_files[] = {
      {"boot.bin", 0, 0x440},
      {"bi2.bin", 0x440, 0x2000},
      {"apploader.img", 0x2440, info.apploader.image_size()},
      {"main.dol", info.header.dol_offset, info.dol_size},
      {"fst.bin", info.header.fst_offset, info.header.fst_size},
  };
  for (const auto& f : system_files) {
    EXPECT_EQ(slurp(kTree / "sys" / f.name), *image->read_range(f.offset, f.size)) << f.name;
  }
  size_t files = 0;
  // Entry 0 is the root, which corresponds to the files folder itself, so the walk starts at 1.
  for (uint32_t i = 1; i < info.fst.size(); ++i) {
    const formats::FstEntry& e = info.fst[i];
    fs::path p = kTree / "files";
    std::vector<uint32_t> chain;
    // Follows parent links up to the root and inserts each index at the front, so the chain reads
    // from the outermost folder down to the entry.
    for (uint32_t j = i; j != 0; j = info.fst[j].parent) chain.insert(chain.begin(), j);
    // Each name is made safe on its own, as raw Shift-JIS bytes, and only then converted to UTF-8.
    // Doing it per component keeps the separators that the path adds out of the replacement.
    for (uint32_t j : chain) p /= fs::u8path(*cp932_to_utf8(safe_name(info.fst[j].name)));
    if (e.folder) {
      EXPECT_TRUE(fs::is_directory(p)) << p;
    } else {
      EXPECT_EQ(slurp(p), *image->read_range(e.offset, e.size)) << p;
      ++files;
    }
  }
  // The loop above proves that each disc file is in the tree; this count proves the converse,
  // since a stray file would make on_disk larger than files.
  size_t on_disk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kTree / "files")) on_disk += entry.is_regular_file();
  EXPECT_EQ(on_disk, files) << "nothing but the disc's files";
}

TEST(TestDiscFiles, ExtractionNames) {
  const fs::path x = kTree / "files" / "extract";
  EXPECT_EQ(fs::file_size(x / "empty.bin"), 0u);
  EXPECT_TRUE(fs::is_empty(x / "empty_folder"));
  EXPECT_TRUE(fs::exists(x / "a" / "b" / "c" / "deep.txt"));
  for (const char* name : {"1_.txt", "2_.txt", "3_.txt", "4_.txt", "5_.txt", "6_.txt", "7_.txt", "8_.txt", "9_.txt",
                           "ctl__.bin"}) {
    EXPECT_TRUE(fs::exists(x / "names" / name)) << name;
  }
  EXPECT_TRUE(fs::exists(x / "sjis" / fs::u8path("\u30c6\u30b9\u30c8.txt")));
  // The replacement works on bytes, so it also hits the second byte of a two-byte character. 0x95
  // 0x5C becomes 0x95 0x5F, which decodes to U+5EDF.
  EXPECT_TRUE(fs::exists(x / "sjis" / fs::u8path("\u5edf\u793a.dat"))) << "0x5C second byte replaced";
  // The folder is stored as 0x83 0x5C and so on; its first character becomes 0x83 0x5F, U+30C0, in
  // the extracted name.
  EXPECT_TRUE(fs::exists(x / "sjis" / fs::u8path("\u30c0\u30d5\u30c8") / "inside.txt"));

  // The image holds the raw Shift-JIS names, children sorted ignoring case.
  const formats::DiscInfo info = image_info(kImage);
  std::vector<std::string> sjis, sorted;
  for (uint32_t i = 1; i < info.fst.size(); ++i) {
    const std::string path = formats::fst_path(info.fst, i);
    // Both prefixes are 13 characters long, so substr(13) leaves the path below the folder.
    if (path.starts_with("extract/sjis/")) sjis.push_back(path.substr(13));
    if (path.starts_with("extract/sort/")) sorted.push_back(path.substr(13));
  }
  // Ordered by byte value: 0x83 0x5C comes before 0x83 0x65, and 0x95 is last. The folder's child
  // follows it directly because the FST lists a folder's contents right after the folder.
  EXPECT_EQ(sjis, (std::vector<std::string>{"\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x83\x74\x83\x67/inside.txt",
                                            "\x83\x65\x83\x58\x83\x67.txt", "\x95\x5C\x8E\xA6.dat"}));
  // A plain byte comparison would put Beta, Epsilon and Gamma ahead of alpha.
  EXPECT_EQ(sorted, (std::vector<std::string>{"alpha", "Beta", "delta", "Epsilon", "Gamma"}));
}

TEST(TestDiscFiles, PinnedDigestsFile) {
  std::ifstream in(kDir / "digests.txt", std::ios::binary);
  std::vector<std::pair<std::string, std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    lines.push_back({line.substr(0, eq), line.substr(eq + 1)});
  }
  // The order is part of the format checked here: image, main program, eight modules in the order
  // of kModuleFiles, then the coin texture. That is why the digests below are found by index,
  // modules at 2 to 9 and the texture at 10.
  const char* keys[] = {"disc_image",           "main.dol",             "files\\dll\\QZUSED.rel", "files\\dll\\QZUSOP.rel",
                        "files\\dll\\QZUSPF.rel", "files\\dll\\QZUSS1.rel", "files\\dll\\QZUSS2.rel", "files\\dll\\QZUSS4.rel",
                        "files\\dll\\QZUSS5.rel", "files\\dll\\QZUSTT.rel", "coin_texture"};
  ASSERT_EQ(lines.size(), std::size(keys));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].first, keys[i]);
    // Only lower-case hex digits pass, and 64 of them make the 32 bytes of a SHA-256 digest.
    EXPECT_EQ(lines[i].second.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(lines[i].second.size(), 64u);
  }
  EXPECT_EQ(lines[0].second, *sha256_file(kImage));
  EXPECT_EQ(lines[1].second, *sha256_file(kTree / "sys" / "main.dol"));
  for (size_t i = 0; i < kModuleFiles.size(); ++i) {
    EXPECT_EQ(lines[2 + i].second, *sha256_file(kTree / "files" / "dll" / kModuleFiles[i].name));
  }
  EXPECT_EQ(lines[10].second, sha256_hex(coin_texture()));
  // The digest of zero bytes is a known constant, so this checks sha256_hex itself independently
  // of the disc's contents.
  EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The program files of the tree have the shapes of the game layout.
TEST(TestDiscFiles, ProgramFilesMatchTheLayout) {
  formats::Result<formats::Dol> dol = formats::read_dol(slurp(kTree / "sys" / "main.dol"));
  ASSERT_TRUE(dol) << dol.error();
  EXPECT_EQ(dol->entry, layout::kEntryPoint);
  // A section counts only if it covers the range exactly, with r.end as the first address past it;
  // one that merely contains the range does not match.
  auto has_text = [&](layout::Range r) {
    return std::any_of(dol->text.begin(), dol->text.end(), [&](const formats::DolSection& s) {
      return s.address == r.start && s.address + s.bytes.size() == r.end;
    });
  };
  EXPECT_TRUE(has_text(layout::kInitSection));
  EXPECT_TRUE(has_text(layout::kMainText));

  for (const ModuleFile& f : kModuleFiles) {
    SCOPED_TRACE(f.name);
    // The layout entry is looked up by module id, so the order of kModuleFiles need not follow
    // that of kRelModules.
    const layout::RelModule& lm = layout::kRelModules[layout::rel_module_index(f.id)];
    const std::vector<uint8_t> bytes = slurp(kTree / "files" / "dll" / f.name);
    EXPECT_EQ(bytes.size(), lm.recorded_size);
    formats::Result<formats::RelFile> rel = formats::read_rel(bytes);
    ASSERT_TRUE(rel) << rel.error();
    EXPECT_EQ(rel->header.id, lm.id);
    EXPECT_EQ(rel->header.version, layout::kRelFormatVersion);
    EXPECT_EQ(rel->header.section_count, lm.section_count);
    EXPECT_EQ(rel->header.section_table_offset, layout::kRelSectionTableOffset);
    const formats::RelSectionEntry& code = rel->section_table[layout::kRelCodeSection];
    // The link address is the module's base plus the section's offset in the file, which ties the
    // file's arrangement to the addresses the code was linked at.
    EXPECT_EQ(lm.base + code.offset, lm.code_link);
    EXPECT_EQ(code.size, lm.code_size);
    EXPECT_TRUE(code.executable);
    for (uint32_t i = 0; i < layout::kRelCodeSection; ++i) EXPECT_EQ(rel->section_table[i].size, 0u);
    // Looks for a relocation in the code section that refers to the module's own section 2. The
    // offsets 0x2A and 0x32 lie two bytes into the instructions at 0x28 and 0x30, where the
    // big-endian 16-bit immediate sits.
    auto has = [&](uint32_t offset, uint8_t type) {
      return std::any_of(rel->module.relocations.begin(), rel->module.relocations.end(), [&](const formats::Relocation& r) {
        return r.section == layout::kRelCodeSection && r.offset == offset && r.type == type &&
               r.target_module == lm.id && r.target_section == 2 && r.addend == lm.section2_addend;
      });
    };
    EXPECT_TRUE(has(0x2A, formats::rel_type::kAddr16Ha));
    EXPECT_TRUE(has(0x32, formats::rel_type::kAddr16Lo));
  }
}

// Data regions of a sparse file, by asking the file system for them.
std::vector<std::pair<uint64_t, uint64_t>> data_regions(const fs::path& p) {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  const int fd = ::open(p.c_str(), O_RDONLY);
  const off_t end = ::lseek(fd, 0, SEEK_END);
  for (off_t at = 0; at < end;) {
    // Fails when only a hole remains up to the end of the file, which ends the walk.
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) break;
    // The end of a file counts as a hole, so a last region that runs to the end is still closed
    // and the position moves forward.
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    out.push_back({uint64_t(data), uint64_t(hole)});
    at = hole;
  }
  ::close(fd);
  return out;
}

// Offsets where two images of one length differ, comparing wherever either
// holds data (holes read as zeros).
std::vector<uint64_t> differences(const fs::path& a, const fs::path& b) {
  // Regions of both files are needed: bytes written in one image may lie in a hole of the other
  // and would be missed by looking at one side only.
  std::vector<std::pair<uint64_t, uint64_t>> regions = data_regions(a);
  for (auto r : data_regions(b)) regions.push_back(r);
  formats::FileSource fa = *formats::FileSource::open(a), fb = *formats::FileSource::open(b);
  std::vector<uint64_t> out;
  for (auto [lo, hi] : regions) {
    // Clips to the shorter file, so images of unequal length are compared over their common prefix
    // and extra bytes at the end are not reported.
    hi = std::min<uint64_t>(hi, std::min(fa.size(), fb.size()));
    if (lo >= hi) continue;
    const std::vector<uint8_t> x = *fa.read_range(lo, hi - lo), y = *fb.read_range(lo, hi - lo);
    for (uint64_t i = 0; i < x.size(); ++i) {
      // The test against out.back() only drops an immediate repeat. Regions present in both files
      // are compared twice, and the sort and unique below remove the rest of the duplicates.
      if (x[i] != y[i] && (out.empty() || out.back() != lo + i)) out.push_back(lo + i);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(TestDiscFiles, VariantsDifferOnlyInTheirField) {
  const formats::DiscInfo info = image_info(kImage);
  // Returns 0, the root's index, after recording a failure, so the test goes on with a valid index
  // when a path is missing.
  auto index = [&](const std::string& path) {
    for (uint32_t i = 1; i < info.fst.size(); ++i) {
      if (formats::fst_path(info.fst, i) == path) return i;
    }
    ADD_FAILURE() << path;
    return 0u;
  };
  const uint64_t fst = info.header.fst_offset;
  // The name table follows the entries directly, and an entry takes 12 bytes.
  const uint64_t names = fst + info.fst.size() * 12;
  const formats::FstEntry& filler = info.fst[index("extract/filler.bin")];
  const uint64_t coin = info.fst[index("rsc/ATT.RSC")].offset + kCoinSlots[0].offset;
  const uint32_t slot = index("extract/hostile-name-slot.bin");
  // Within an entry, byte 0 holds the flags, bytes 1 to 3 the name offset and bytes 8 to 11 the
  // size or, for a folder, the next index. The ranges in the table below are built from these
  // positions.
  const uint64_t slot_entry = fst + 12 * slot, folder_entry = fst + 12 * index("extract/a");
  const uint64_t slot_name = names + info.fst[slot].name_offset;
  const uint64_t slot_name_end = slot_name + info.fst[slot].name.size();
  const struct {
    const char* name;
    uint64_t lo, hi;  // the field: the differing bytes lie in [lo, hi)
  } cases[] = {
      {"wrong_magic", 0x1C, 0x20},
      {"other_game", 0, 6},
      {"other_region", 3, 4},
      {"other_maker", 4, 6},
      {"revision_2", 7, 8},
      {"byte_changed", filler.offset, filler.offset + filler.size},
      {"coin_only_second", coin, coin + 512},
      {"fst_root_flags_2", fst, fst + 1},
      {"fst_count_zero", fst + 8, fst + 12},
      {"fst_count_beyond", fst + 8, fst + 12},
      {"fst_name_offset_at_end", slot_entry + 1, slot_entry + 4},
      {"fst_folder_next_self", folder_entry + 8, folder_entry + 12},
      {"fst_folder_next_beyond", folder_entry + 8, folder_entry + 12},
      {"name_dotdot", slot_name, slot_name_end},
      {"name_dotdot_slash", slot_name, slot_name_end},
      {"name_dotdot_backslash", slot_name, slot_name_end},
      {"name_absolute_slash", slot_name, slot_name_end},
      {"name_absolute_backslash", slot_name, slot_name_end},
      {"name_drive", slot_name, slot_name_end},
      {"name_colon", slot_name, slot_name_end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path v = kDir / "variants" / (std::string(c.name) + ".iso");
    ASSERT_EQ(fs::file_size(v), formats::kDiscImageSize);
    EXPECT_LT(allocated(v), 64u << 20);
    const std::vector<uint64_t> diff = differences(kImage, v);
    ASSERT_FALSE(diff.empty());
    // The offsets are sorted, so checking the first and the last puts all of them inside the
    // field.
    EXPECT_GE(diff.front(), c.lo);
    EXPECT_LT(diff.back(), c.hi);
  }
  // These two variants change the length and not a field, so they stay out of the table, whose
  // loop demands the exact disc size.
  EXPECT_EQ(fs::file_size(kDir / "variants" / "size_plus_one.iso"), 0x57058001u);
  EXPECT_TRUE(differences(kImage, kDir / "variants" / "size_plus_one.iso").empty());
  const fs::path truncated = kDir / "variants" / "truncated.iso";
  EXPECT_LT(fs::file_size(truncated), formats::kDiscImageSize);
  EXPECT_TRUE(differences(kImage, truncated).empty()) << "a prefix of the image";
}

}  // namespace
}  // namespace testtitle
