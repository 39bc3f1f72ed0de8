// The test title's eight modules linked by the runner as the guest OS links
// them, seen through the records generated from the same files: the guest
// list the runner builds, address translation on it and the expected hash
// of every module window against the linked bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/rel_loader.h"
#include "formats/big_endian.h"
#include "interface/game_layout.h"
#include "interface/module_descriptor.h"
#include "interface/rel_modules.h"

namespace {

using vorrek::GuestMachine;
using vorrek::LoadedModule;

// Anywhere but the link-time bases, which start at 0x80500000.
constexpr uint32_t kLoadFrom = 0x80200004;

// GoogleTest builds a new fixture for each test, so RAM changed by one test does not reach the
// next.
struct Linked : ::testing::Test {
  void SetUp() override {
    // Garbage where the modules and their BSS go, so zeroing shows.
    const std::span<uint8_t> ram = machine.ram();
    std::fill(ram.begin() + 0x200000, ram.end(), 0xEE);
    // Clears the list's head and tail words, so that the loader starts from an empty list.
    std::fill(ram.begin() + 0x30C8, ram.begin() + 0x30D0, 0);
    // kLoadFrom is 4 past a 32-byte boundary, so a header placed there unrounded would fail the
    // alignment check below.
    modules = vorrek::load_rel_modules(machine, QV_GAME_DIR "/files/dll", kLoadFrom);
    ASSERT_EQ(modules.size(), layout::kRelModules.size());
  }
  // The search result is dereferenced directly, so id must belong to a loaded module.
  const LoadedModule& loaded(uint32_t id) const {
    return *std::find_if(modules.begin(), modules.end(), [&](const LoadedModule& m) { return m.id == id; });
  }
  // Run-time address of the code section without the executable flag, which the guest's section
  // table keeps in bit 0.
  uint32_t code(uint32_t id) const { return loaded(id).sections[layout::kRelCodeSection]; }
  PpcContext* ctx() { return machine.ctx(); }

  GuestMachine machine;
  std::vector<LoadedModule> modules;
};

// Walks the modules in load order and checks both directions of the guest's list: the word at
// header + 4 is the next link, the one at header + 8 the previous link. The first module must have
// a previous link of 0, the last a next link of 0.
TEST_F(Linked, TheGuestListHoldsEveryModuleAwayFromItsLinkTimeAddress) {
  EXPECT_EQ(machine.read32(layout::kModuleListHead), modules.front().header);
  EXPECT_EQ(machine.read32(layout::kModuleListTail), modules.back().header);
  EXPECT_EQ(machine.read32(modules.back().header + 0x04), 0u);
  uint32_t prev = 0;
  for (const LoadedModule& m : modules) {
    const layout::RelModule& place = layout::kRelModules[layout::rel_module_index(m.id)];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.header % 32, 0u);
    EXPECT_NE(code(m.id), place.code_link);
    EXPECT_EQ(machine.read32(m.header + 0x08), prev);
    // The forward link is checked from the following module, so the first one has nothing to check
    // here.
    if (prev != 0) {
      EXPECT_EQ(machine.read32(prev + 0x04), m.header);
    }
    prev = m.header;
    EXPECT_EQ(machine.read32(m.header + 0x10), m.header + layout::kRelSectionTableOffset);
    // Section offsets became addresses with the executable bit kept; the
    // BSS section holds the zeroed BSS.
    const uint32_t table = m.header + layout::kRelSectionTableOffset;
    EXPECT_EQ(machine.read32(table + 8 * layout::kRelCodeSection), code(m.id) | 1);
    // The module is moved as one piece, so the code keeps the distance from the header that it has
    // at link time.
    EXPECT_EQ(code(m.id), m.header + (place.code_link - place.base));
    ASSERT_NE(m.bss, 0u);
    // The header byte at 0x33 is the index of the BSS section, which selects one of the 8-byte
    // table entries.
    const uint8_t bss_section = machine.ram_at(m.header + 0x33, 1)[0];
    EXPECT_EQ(machine.read32(table + 8 * bss_section), m.bss);
    const uint8_t* bss = machine.ram_at(m.bss, m.bss_size);
    EXPECT_TRUE(std::all_of(bss, bss + m.bss_size, [](uint8_t b) { return b == 0; }));
  }
}

TEST_F(Linked, AddressesTranslateBothWaysThroughTheGuestList) {
  for (const layout::RelModule& place : layout::kRelModules) {
    SCOPED_TRACE(place.id);
    const uint32_t base = code(place.id);
    EXPECT_EQ(rel_find_module(ctx(), rel_module_record(place.id)), loaded(place.id).header);
    EXPECT_EQ(rel_to_link_address(ctx(), place.id, base + 0x10), place.code_link + 0x10);
    // With the module loaded elsewhere, its link-time address lies outside its run-time code, and
    // 0 reports that.
    EXPECT_EQ(rel_to_link_address(ctx(), place.id, place.code_link), 0u);
    // The address just past the code translates as well, so the exclusive end of a range can be
    // converted.
    EXPECT_EQ(rel_to_runtime_address(ctx(), place.id, place.code_link + place.code_size), base + place.code_size);
    for (const layout::RelModule& other : layout::kRelModules) {
      // Each module must refuse addresses in another module's code; otherwise a run-time address
      // could resolve to two link-time ones.
      if (other.id != place.id) {
        EXPECT_EQ(rel_to_link_address(ctx(), other.id, base + 0x10), 0u) << other.id;
      }
    }
  }
}

// Section 2 is empty and has no address to add, so the linked halves come from the addend alone,
// wherever the module is loaded. The high half is rounded for a signed low half: an addend of
// 0x5A0 gives (0x5A0 + 0x8000) >> 16 = 0 and a low half of 0x5A0.
TEST_F(Linked, TheEmptySectionPairResolvesToItsAddend) {
  for (const layout::RelModule& place : layout::kRelModules) {
    SCOPED_TRACE(place.id);
    const RelSectionImage& s = rel_module_record(place.id)->sections[layout::kRelCodeSection];
    int pair = 0;
    for (uint32_t i = 0; i < s.reloc_count; ++i) {
      const RelReloc& r = s.relocs[i];
      if (r.target_section != 2) continue;
      EXPECT_EQ(r.target_module, place.id);
      EXPECT_EQ(r.addend, place.section2_addend);
      EXPECT_EQ(r.offset, r.type == kRelAddr16Ha ? 0x2Au : 0x32u);
      // The null context shows that this lookup needs no guest list.
      EXPECT_EQ(ostrel_rel_symbol(nullptr, place.id, 2, r.addend), place.section2_addend);
      const uint32_t linked = formats::be16(machine.ram_at(code(place.id) + r.offset, 2));
      EXPECT_EQ(linked, r.type == kRelAddr16Ha ? (place.section2_addend + 0x8000) >> 16 : place.section2_addend);
      ++pair;
    }
    // A missing relocation would otherwise pass unnoticed, since the loop checks only those it
    // finds.
    EXPECT_EQ(pair, 2);
  }
}

TEST_F(Linked, EveryModuleWindowHashesToItsLinkedBytes) {
  const ModuleDescriptor& d = *staticrecomp_get_module();
  int windows = 0;
  // The ranges after the fixed chunks are the module windows, given in link-time addresses.
  for (size_t i = layout::kFixedChunkCount; i < layout::kChunkRangeCount; ++i) {
    const layout::Range r = layout::kChunkRanges[i];
    const layout::RelModule* place = nullptr;
    for (const layout::RelModule& m : layout::kRelModules) {
      if (r.start >= m.code_link && r.start < m.code_link + m.code_size) place = &m;
    }
    ASSERT_NE(place, nullptr);
    // Rebases the window by its offset in the code section, because the linked bytes are in RAM at
    // the run-time address.
    const uint32_t at = code(place->id) + (r.start - place->code_link);
    const uint64_t expected = ostrel_expected_chunk_hash(ctx(), r.start, r.end);
    // A result of 0 means no hash could be given, so it is ruled out separately from the
    // comparison.
    EXPECT_NE(expected, 0u) << std::hex << r.start;
    EXPECT_EQ(expected, vorrek::fnv1a64({machine.ram_at(at, r.end - r.start), r.end - r.start})) << std::hex << r.start;
    ++windows;
  }
  // Pins the number of windows, so a shortened range table cannot pass by checking less.
  EXPECT_EQ(windows, 152);
  EXPECT_TRUE(vorrek::check_rel_window_hashes(machine, d, ostrel_expected_chunk_hash, modules).empty());

  // One byte changed in module 3's fifth window is that window's mismatch.
  const layout::Range fifth = layout::kChunkRanges[186 + 4];
  // The XOR is certain to change the byte, and FNV-1a gives different results for equally long
  // inputs that differ in one byte. The expected hash comes from the records, so only the hash of
  // RAM moves.
  machine.ram_at(code(3) + (fifth.start - 0x806D0108) + 0x123, 1)[0] ^= 0x40;
  const auto mismatches = vorrek::check_rel_window_hashes(machine, d, ostrel_expected_chunk_hash, modules);
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(mismatches[0].module_id, 3u);
  EXPECT_EQ(mismatches[0].start, fifth.start);
  EXPECT_EQ(mismatches[0].end, fifth.end);
  EXPECT_NE(mismatches[0].expected, mismatches[0].in_ram);
}

}  // namespace
