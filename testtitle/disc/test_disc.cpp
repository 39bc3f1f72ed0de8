/*
 * Describes the test disc for the disc builder and derives altered copies from the built result.
 * test_disc_spec joins the program files from read_game_files with generated parts: a tiny
 * apploader, resource files of filler around the coin, and a folder of awkward names.
 * test_disc_variants works from the other end: it parses the finished disc to learn where the file
 * table, names and data ended up, then expresses each variant as byte patches or a new length. It
 * finds four entries by path, so renaming one of those in the plan alone makes it return an error.
 */
#include "test_disc.h"

#include <fstream>
#include <iterator>

#include "coin_texture.h"
#include "formats/big_endian.h"
#include "formats/bounds.h"
#include "interface/game_layout.h"
#include "module_files.h"

namespace testtitle {
namespace {

using formats::DiscNode;
using formats::Error;
using formats::fail;
using formats::Result;

// The low 16 bits must stay zero: apploader_code loads just the upper half with lis and adds small
// offsets to it.
constexpr uint32_t kApploaderAddress = 0x81200000;
constexpr uint32_t kUsaCountryCode = 1;
constexpr uint32_t kGuestMemorySize = 0x01800000;

// Sets up the three apploader routines and hands back the game's entry
// point when closed. The entry routine stores the addresses of init, main
// and close through the pointers in r3, r4 and r5.
std::vector<uint8_t> apploader_code() {
  const uint32_t entry_hi = layout::kEntryPoint >> 16, entry_lo = layout::kEntryPoint & 0xFFFF;
  // The offsets 0x20, 0x24 and 0x2C are positions in this table times four: init is word 8, main
  // word 9 and close word 11. Adding or removing a word before one of them means changing its
  // addi. ori does not sign-extend, so entry_hi needs no carry correction when entry_lo is 0x8000
  // or more.
  const uint32_t words[] = {
      0x3CC00000 | kApploaderAddress >> 16,  // lis   r6,0x8120
      0x38060020,                            // addi  r0,r6,0x20   init
      0x90030000,                            // stw   r0,0(r3)
      0x38060024,                            // addi  r0,r6,0x24   main
      0x90040000,                            // stw   r0,0(r4)
      0x3806002C,                            // addi  r0,r6,0x2c   close
      0x90050000,                            // stw   r0,0(r5)
      0x4E800020,                            // blr
      0x4E800020,                            // init:  blr
      0x38600000,                            // main:  li    r3,0   (nothing left to load)
      0x4E800020,                            //        blr
      0x3C600000 | entry_hi,                 // close: lis   r3,entry@h
      0x60630000 | entry_lo,                 //        ori   r3,r3,entry@l
      0x4E800020,                            //        blr
  };
  std::vector<uint8_t> code(sizeof(words));
  for (size_t i = 0; i < std::size(words); ++i) formats::put_be32(&code[4 * i], words[i]);
  return code;
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// Deterministic filler: xorshift32 seeded from the name.
std::vector<uint8_t> filler(const std::string& name, size_t size) {
  // The same name and size give the same bytes in every build, so the filler does not disturb the
  // image's digest. Renaming a file changes its contents as well.
  uint32_t x = 2166136261u;
  for (unsigned char c : name) x = (x ^ c) * 16777619u;
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

DiscNode resource_file(const ResourceFile& r, const std::vector<uint8_t>& coin) {
  std::vector<uint8_t> data = filler(r.name, r.size);
  // The coin replaces filler in place, so r.size must reach past its end; std::copy does not grow
  // the vector.
  std::copy(coin.begin(), coin.end(), data.begin() + r.coin_offset);
  return DiscNode::file(r.name, std::move(data));
}

// Names that extraction must turn into safe file names, Shift-JIS names
// (one whose second byte is a backslash), nesting, an empty file and an
// empty folder, and children whose order depends on ignoring case.
DiscNode extraction_folder() {
  std::vector<DiscNode> reserved;
  // The leading number keeps the names apart after extraction: 1/.txt and 2\.txt become 1_.txt and
  // 2_.txt. Without it they would all become _.txt, and extract_game_tree refuses two entries with
  // one path.
  const std::string chars = "/\\:*?\"<>|";
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string name = std::to_string(i + 1) + chars[i] + ".txt";
    reserved.push_back(DiscNode::file(name, text("reserved character " + std::to_string(i + 1) + "\n")));
  }
  reserved.push_back(DiscNode::file("ctl\x01\x1f.bin", text("control bytes\n")));
  // In sort, ignoring case gives alpha, Beta, delta, Epsilon, Gamma, while plain byte order would
  // put Beta, Epsilon and Gamma first. In sjis, two names carry 5C as a second byte, which
  // safe_name replaces.
  return DiscNode::dir(
      "extract",
      {
          DiscNode::file("empty.bin", {}),
          DiscNode::dir("empty_folder", {}),
          DiscNode::dir("a", {DiscNode::dir("b", {DiscNode::dir("c", {DiscNode::file("deep.txt", text("deep\n"))})})}),
          DiscNode::dir("names", std::move(reserved)),
          DiscNode::dir("sjis",
                        {
                            DiscNode::file("\x83\x65\x83\x58\x83\x67.txt", text("test\n")),  // テスト.txt
                            DiscNode::file("\x95\x5C\x8E\xA6.dat", text("display\n")),       // 表示.dat
                            DiscNode::dir("\x83\x5C\x83\x74\x83\x67",                         // ソフト
                                          {DiscNode::file("inside.txt", text("inside\n"))}),
                        }),
          DiscNode::dir("sort",
                        {
                            DiscNode::file("Gamma", text("3\n")),
                            DiscNode::file("alpha", text("1\n")),
                            DiscNode::file("delta", text("4\n")),
                            DiscNode::file("Beta", text("2\n")),
                            DiscNode::dir("Epsilon", {}),
                        }),
          DiscNode::file(kHostileNameSlot, text("its name is replaced in the hostile variants\n")),
          DiscNode::file(kFillerFile, filler(kFillerFile, 0x1000)),
      });
}


std::vector<uint8_t> word(uint32_t v) {
  std::vector<uint8_t> b(4);
  formats::put_be32(b.data(), v);
  return b;
}

// The 24-bit name offset of a table entry (its bytes 1-3).
std::vector<uint8_t> name_offset(uint32_t v) {
  // The entry's first byte, its flags, is left out so that a patch does not disturb it; 0x012345
  // gives 01 23 45.
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

struct Layout {
  formats::DiscInfo info;
  uint64_t names = 0;  // image offset of the name table

  Result<uint32_t> index(const std::string& path) const {
    for (uint32_t i = 1; i < info.fst.size(); ++i) {
      if (formats::fst_path(info.fst, i) == path) return i;
    }
    return fail("test disc has no entry " + path);
  }
  uint64_t entry(uint32_t i) const { return info.header.fst_offset + uint64_t{i} * formats::kFstEntrySize; }
};

}  // namespace

Result<GameFiles> read_game_files(const std::filesystem::path& tree) {
  auto slurp = [](const std::filesystem::path& path) -> Result<std::vector<uint8_t>> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  GameFiles game;
  Result<std::vector<uint8_t>> dol = slurp(tree / "sys" / "main.dol");
  if (!dol) return Error{dol.error()};
  game.main_dol = std::move(*dol);
  for (const ModuleFile& m : kModuleFiles) {
    Result<std::vector<uint8_t>> rel = slurp(tree / "files" / "dll" / m.name);
    if (!rel) return Error{rel.error()};
    game.modules.push_back(std::move(*rel));
  }
  return game;
}

std::vector<ResourceFile> resource_files() {
  std::vector<ResourceFile> out;
  for (const CoinSlot& slot : kCoinSlots) {
    // Leaves 0x100 bytes of filler behind the coin, so that it does not end the file: 0x1148A0 +
    // 512 + 0x100 gives a size of 0x114BA0.
    out.push_back({slot.file, slot.offset, static_cast<uint32_t>(slot.offset + kCoinBytes + 0x100)});
  }
  return out;
}

formats::DiscPlan test_disc_spec(const GameFiles& game) {
  formats::DiscPlan plan;
  plan.header.id = layout::kDiscId;
  plan.header.game_name = "Quorvale test disc";
  plan.bi2.simulated_memory_size = kGuestMemorySize;
  plan.bi2.country_code = kUsaCountryCode;
  plan.apploader = {"2024/06/01", kApploaderAddress, 0, 0};
  plan.apploader_code = apploader_code();
  plan.apploader_trailer = text("Quorvale test disc apploader.\n\n");
  plan.dol = game.main_dol;

  std::vector<DiscNode> dll;
  for (size_t i = 0; i < kModuleFiles.size(); ++i) dll.push_back(DiscNode::file(kModuleFiles[i].name, game.modules[i]));
  std::vector<DiscNode> rsc;
  const std::vector<uint8_t> coin = coin_texture();
  for (const ResourceFile& r : resource_files()) rsc.push_back(resource_file(r, coin));
  plan.root = DiscNode::dir("", {DiscNode::dir("dll", std::move(dll)), DiscNode::dir("rsc", std::move(rsc)),
                                 extraction_folder()});
  return plan;
}

Result<std::vector<Variant>> test_disc_variants(const formats::BuiltDisc& disc) {
  Result<formats::DiscInfo> info = formats::read_disc(formats::BuiltDiscSource(disc));
  if (!info) return Error{info.error()};
  // The move has to come first, because h below refers to the header inside l.
  Layout l{std::move(*info)};
  const formats::DiscHeader& h = l.info.header;
  const uint32_t count = static_cast<uint32_t>(l.info.fst.size());
  l.names = h.fst_offset + uint64_t{count} * formats::kFstEntrySize;
  // What remains of the table after its entries is the name table, so valid name offsets run from
  // 0 to names_size - 1.
  const uint32_t names_size = h.fst_size - count * formats::kFstEntrySize;

  Result<uint32_t> slot = l.index(std::string("extract/") + kHostileNameSlot);
  Result<uint32_t> filler_file = l.index(std::string("extract/") + kFillerFile);
  Result<uint32_t> folder = l.index("extract/a");
  Result<uint32_t> coin_file = l.index(std::string("rsc/") + kCoinSlots[0].file);
  for (const Result<uint32_t>* r : {&slot, &filler_file, &folder, &coin_file}) {
    if (!*r) return Error{r->error()};
  }
  const formats::FstEntry& slot_entry = l.info.fst[*slot];
  uint64_t end = 0;
  for (const formats::DiscExtent& e : disc.extents) end = std::max<uint64_t>(end, e.offset + e.bytes.size());

  // Inverting all eight bits guarantees a different byte whatever was there; 0x00 becomes 0xFF.
  auto flipped = [&](uint64_t offset) {
    formats::BuiltDiscSource source(disc);
    uint8_t b = 0;
    source.read(offset, {&b, 1});
    return Patch{offset, {static_cast<uint8_t>(b ^ 0xFF)}};
  };
  // Overwrites the slot's name in place and pads with zeros to its old length, so the names after
  // it stay where they are. The new name must fit in the slot's 21 bytes, as std::copy does not
  // check; the longest one used below has 9.
  auto renamed = [&](const std::string& name) {
    std::vector<uint8_t> bytes(slot_entry.name.size(), 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    return Patch{l.names + slot_entry.name_offset, bytes};
  };
  auto id = [](const char* s) { return Patch{0, text(s)}; };

  // Table patches go by offset within an entry: byte 0 holds the flags, bytes 1-3 the name offset,
  // and the word at 8 the entry count for the root or the next index for a folder. The boundary
  // cases sit just past the valid range: names_size is one past the last name byte, and count + 1
  // is one past the highest index at which a folder may end. truncated rounds the end up, as
  // 0x12345 to 0x12800, so no extent is cut. coin_only_second damages the first coin copy and
  // leaves the second intact.
  std::vector<Variant> v = {
      {"wrong_magic", {{0x1C, word(0)}}, {}},
      {"other_game", {id("GABE01")}, {}},
      {"other_region", {id("GQZP7K")}, {}},
      {"other_maker", {id("GQZE8P")}, {}},
      {"revision_2", {{0x07, {2}}}, {}},
      {"size_plus_one", {}, formats::kDiscImageSize + 1},
      {"truncated", {}, formats::align_up(end, 0x800)},  // cut after the last data, as trimmed dumps are
      {"byte_changed", {flipped(l.info.fst[*filler_file].offset + 0x800)}, {}},
      {"coin_only_second", {flipped(l.info.fst[*coin_file].offset + kCoinSlots[0].offset)}, {}},
      {"fst_root_flags_2", {{h.fst_offset, {2}}}, {}},
      {"fst_count_zero", {{h.fst_offset + 8, word(0)}}, {}},
      {"fst_count_beyond", {{h.fst_offset + 8, word(h.fst_size / formats::kFstEntrySize + 1)}}, {}},
      {"fst_name_offset_at_end", {{l.entry(*slot) + 1, name_offset(names_size)}}, {}},
      {"fst_folder_next_self", {{l.entry(*folder) + 8, word(*folder)}}, {}},
      {"fst_folder_next_beyond", {{l.entry(*folder) + 8, word(count + 1)}}, {}},
      {"name_dotdot", {renamed("..")}, {}},
      {"name_dotdot_slash", {renamed("../x")}, {}},
      {"name_dotdot_backslash", {renamed("a\\..\\..\\b")}, {}},
      {"name_absolute_slash", {renamed("/x")}, {}},
      {"name_absolute_backslash", {renamed("\\x")}, {}},
      {"name_drive", {renamed("C:\\x")}, {}},
      {"name_colon", {renamed("x:y")}, {}},
  };
  return v;
}

}  // namespace testtitle
