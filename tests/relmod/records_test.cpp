// Finding modules in the guest's list, address translation, symbols and
// window hashes, on records made for the tests (fixture_records.h) and guest
// lists built word by word.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_records.h"
#include "guest_list.h"
#include "interface/module_descriptor.h"

namespace relmod_test {
namespace {

constexpr uint32_t kLink6 = 0x805000F8;  // module 6's code section at link time
constexpr uint32_t kHeader6 = 0x80100000;
constexpr uint32_t kCode6 = 0x80200000;  // where this test loads it
constexpr uint32_t kSections6 = 0x80210000;

const RelModuleImage& record(uint32_t id) { return *rel_module_record(id); }

// Module 6 placed as recorded: section 4 at kSections6, section 5 (the
// second executable section) right after it.
struct Loaded : ::testing::Test {
  void SetUp() override {
    fill_fixture_code();
    list.place(record(6), kHeader6, kCode6, kSections6);
  }
  uint32_t entry_of(uint32_t n) const { return kHeader6 + layout::kRelSectionTableOffset + 8 * n; }
  static constexpr uint32_t kData6 = kSections6;
  static constexpr uint32_t kSecond6 = kSections6 + kDataSize;
  GuestList list;
};

TEST_F(Loaded, SymbolsOfTheMainProgramAndOfEmptySectionsNeedNoGuestMemory) {
  GuestList no_ram;
  no_ram.ctx()->ram_base = nullptr;
  struct Case {
    PpcContext* ctx;
    uint32_t module, section, addend, expected;
  } cases[] = {
      {list.ctx(), 0, 7, 0x80123456, 0x80123456},      // main program: the addend is the address
      {nullptr, 0, 0, 0x1234, 0x1234},
      {list.ctx(), 9, 4, 0x10, 0},                     // no such module
      {list.ctx(), 6, 22, 0x10, 0},                    // no such section
      {no_ram.ctx(), 6, 2, 0x5A0, 0x5A0},              // a section without bytes: the bare addend
      {nullptr, 6, 2, 0x5A0, 0x5A0},
      {list.ctx(), 6, 2, 0x5A0, 0x5A0},
      {list.ctx(), 6, kDataSection, 0x10, kData6 + 0x10},
      {list.ctx(), 6, kDataSection, 0xFFFFFFF0, kData6 - 0x10},  // wraps around
      {list.ctx(), 6, 3, 0x40, kCode6 + 0x40},
      {no_ram.ctx(), 6, kDataSection, 0x10, 0},
      {list.ctx(), 5, 3, 0, 0},                        // not loaded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ostrel_rel_symbol(c.ctx, c.module, c.section, c.addend), c.expected)
        << "module " << c.module << " section " << c.section << " addend " << std::hex << c.addend;
  }
}

TEST_F(Loaded, TranslationsExcludeTheRunTimeEndAndIncludeTheLinkTimeEnd) {
  const uint32_t size = record(6).sections[3].size;
  struct Case {
    uint32_t run_time, link_time;
  } to_link[] = {
      {kCode6, kLink6},
      {kCode6 + size - 4, kLink6 + size - 4},
      {kCode6 + size, 0},
      {kCode6 - 4, 0},
      {kSecond6 + 0x10, kSecondCodeLink + 0x10},  // the second executable section
      {kData6, 0},                                // data is no code
  };
  for (const Case& c : to_link) {
    EXPECT_EQ(rel_to_link_address(list.ctx(), 6, c.run_time), c.link_time) << std::hex << c.run_time;
  }
  struct Case2 {
    uint32_t link_time, run_time;
  } to_run[] = {
      {kLink6, kCode6},
      {kLink6 + size, kCode6 + size},
      {kLink6 + size + 4, 0},
      {kLink6 - 4, 0},
      {kSecondCodeLink + 0x100, kSecond6 + 0x100},
  };
  for (const Case2& c : to_run) {
    EXPECT_EQ(rel_to_runtime_address(list.ctx(), 6, c.link_time), c.run_time) << std::hex << c.link_time;
  }
  EXPECT_EQ(rel_to_link_address(list.ctx(), 5, kCode6), 0u);
  EXPECT_EQ(rel_to_runtime_address(list.ctx(), 9, kLink6), 0u);
  EXPECT_EQ(rel_to_runtime_address(list.ctx(), 0, kLink6), 0u);
}

TEST_F(Loaded, ASectionThatIsNotPlacedAsRecordedHasNoAddress) {
  const uint32_t code = 3;
  const uint32_t size = record(6).sections[code].size;
  struct Case {
    const char* what;
    uint32_t address_word, size;
    bool placed;
  } cases[] = {
      {"as recorded", kCode6 | 1, size, true},
      {"another size", kCode6 | 1, size - 4, false},
      {"no size", kCode6 | 1, 0, false},
      {"not in cached RAM", (kCode6 & 0x7FFFFFFF) | 1, size, false},
      {"not executable", kCode6, size, false},
      {"ending with RAM", (0x80400000 - size) | 1, size, true},
      {"running past RAM", (0x80400000 - size + 4) | 1, size, false},
  };
  for (const Case& c : cases) {
    list.set_section(kHeader6, code, c.address_word, c.size);
    const uint32_t base = c.address_word & ~3u;
    EXPECT_EQ(rel_section_base(list.ctx(), &record(6), kHeader6, code), c.placed ? base : 0) << c.what;
    EXPECT_EQ(rel_to_runtime_address(list.ctx(), 6, kLink6 + 8), c.placed ? base + 8 : 0) << c.what;
    // A code section that fails is passed over; the second one still counts.
    EXPECT_EQ(rel_to_link_address(list.ctx(), 6, base + 8), c.placed ? kLink6 + 8 : 0) << c.what;
    EXPECT_EQ(rel_to_link_address(list.ctx(), 6, kSecond6), kSecondCodeLink) << c.what;
  }
  // A data section must not claim to be executable.
  list.set_section(kHeader6, kDataSection, kData6 | 1, kDataSize);
  EXPECT_EQ(ostrel_rel_symbol(list.ctx(), 6, kDataSection, 0), 0u);
  EXPECT_EQ(rel_section_base(list.ctx(), &record(6), 0, kDataSection), 0u);  // header not found
}

// Module 8 found (or not) behind other modules' headers.
constexpr uint32_t kFirst = 0x80100000;

// n headers of an id no record has, then module 8; returns its header.
uint32_t module8_after(GuestList& list, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) list.add_header(kFirst + 0x100 * i, 0x99, 1);
  const uint32_t h = kFirst + 0x100 * n;
  list.place(record(8), h, 0x80300000, 0x80380000);
  return h;
}

TEST(ListWalk, AtMostThirtyTwoHeadersAreLookedAt) {
  for (uint32_t before : {0u, 1u, 31u, 32u}) {
    GuestList list;
    const uint32_t h = module8_after(list, before);
    EXPECT_EQ(rel_find_module(list.ctx(), &record(8)), before < 32 ? h : 0) << before << " headers before";
    EXPECT_EQ(rel_to_link_address(list.ctx(), 8, 0x80300000), before < 32 ? 0x808C00F8 : 0) << before;
  }
}

TEST(ListWalk, OnlyTheFirstHeaderWithTheIdIsTried) {
  struct Case {
    const char* what;
    uint32_t offset, value;
  } cases[] = {
      {"version 3", kHeaderVersion, 3},
      {"another section count", kHeaderSectionCount, 21},
      {"section table elsewhere", kHeaderSectionInfo, kFirst + 0x50},
  };
  for (const Case& c : cases) {
    GuestList list;
    list.place(record(8), kFirst, 0x80300000, 0x80380000);
    list.place(record(8), kFirst + 0x1000, 0x80310000, 0x80390000);  // a good second copy
    ASSERT_EQ(rel_find_module(list.ctx(), &record(8)), kFirst);
    list.put32(kFirst + c.offset, c.value);
    EXPECT_EQ(rel_find_module(list.ctx(), &record(8)), 0u) << c.what;
    EXPECT_EQ(rel_to_link_address(list.ctx(), 8, 0x80310000), 0u) << c.what;
  }
}

TEST(ListWalk, EveryPointerAndWordIsChecked) {
  struct Case {
    const char* what;
    uint32_t address, value;
  } cases[] = {
      {"as linked", 0, 0},
      {"head misaligned", layout::kModuleListHead, kFirst + 2},
      {"head uncached", layout::kModuleListHead, kFirst & 0x7FFFFFFF},
      {"head past RAM", layout::kModuleListHead, 0x80400000},
      {"head whose header runs past RAM", layout::kModuleListHead, 0x80400000 - 0x3C},
      {"next misaligned", kFirst + 4, kFirst + 0x101},
      {"next zero", kFirst + 4, 0},
  };
  for (const Case& c : cases) {
    GuestList list;
    const uint32_t h = module8_after(list, 1);
    if (c.address != 0) list.put32(c.address, c.value);
    EXPECT_EQ(rel_find_module(list.ctx(), &record(8)), c.address == 0 ? h : 0) << c.what;
  }
}

TEST(ListWalk, TheListHeadNeedsRamUpToItsEnd) {
  // A header that fits below the head word itself.
  for (uint32_t ram_size : {0x30CBu, 0x30CCu}) {
    GuestList small(ram_size);
    small.add_header(0x80003000, 8, record(8).section_count);
    EXPECT_EQ(rel_find_module(small.ctx(), &record(8)), ram_size == 0x30CC ? 0x80003000 : 0) << ram_size;
  }
  GuestList none;
  none.ctx()->ram_base = nullptr;
  EXPECT_EQ(rel_find_module(none.ctx(), &record(8)), 0u);
  EXPECT_EQ(rel_find_module(nullptr, &record(8)), 0u);
}

// --- Window hashes -------------------------------------------------------------

uint64_t fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

struct Hash : Loaded {
  // The stored bytes of [first, first + n) of module 6's code.
  static std::vector<uint8_t> stored(uint32_t first, uint32_t n) {
    return {fixture_code6 + first, fixture_code6 + first + n};
  }
  static void put16(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
  }
  static void put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v);
  }
  uint64_t hash(uint32_t first, uint32_t n) { return ostrel_expected_chunk_hash(list.ctx(), kLink6 + first, kLink6 + first + n); }
};

TEST_F(Hash, WindowBounds) {
  std::vector<uint8_t> want = stored(0x5000, 0x4000);
  put32(want, kPastWindow - 0x5000, 0x55667788);
  EXPECT_EQ(hash(0x5000, 0x4000), fnv(want));
  EXPECT_EQ(hash(0x5000, 0x4001), 0u);
  EXPECT_EQ(hash(0x5000, 0), 0u);
  EXPECT_EQ(ostrel_expected_chunk_hash(list.ctx(), kLink6 + 8, kLink6 + 4), 0u);
  EXPECT_EQ(hash(kFixtureCodeSize - 8, 8), fnv(stored(kFixtureCodeSize - 8, 8)));
  EXPECT_EQ(hash(kFixtureCodeSize - 8, 12), 0u);  // past the section's end
  EXPECT_EQ(ostrel_expected_chunk_hash(list.ctx(), kLink6 - 4, kLink6 + 4), 0u);
  EXPECT_EQ(ostrel_expected_chunk_hash(list.ctx(), 0x8002FC00, 0x80033C00), 0u);  // main text
  GuestList empty;
  EXPECT_EQ(ostrel_expected_chunk_hash(empty.ctx(), kLink6, kLink6 + 0x10), 0u);  // not loaded
}

TEST_F(Hash, RelocationsAreReappliedForTheLoadAddress) {
  std::vector<uint8_t> want = stored(0x28, 0x10);
  put16(want, kPairHigh - 0x28, 0);  // (0x5A0 + 0x8000) >> 16
  put16(want, kPairLow - 0x28, 0x5A0);
  EXPECT_EQ(hash(0x28, 0x10), fnv(want)) << "the empty section's pair resolves to the bare addend";

  // Section 4 lies at 0x80210000: + 0x8010 has a low half of 0x8010, so the
  // high-adjusted half is one above 0x8021.
  want = stored(0x1000, 0x18);
  put16(want, kDataHigh - 0x1000, 0x8022);
  put16(want, kDataLow - 0x1000, 0x8010);
  put32(want, kAbsolute - 0x1000, 0x80123456);
  put32(want, kDataWord - 0x1000, kData6 + 0x10);
  EXPECT_EQ(hash(0x1000, 0x18), fnv(want));

  // A symbol that does not resolve is written as the 0 it resolves to.
  list.set_section(kHeader6, kDataSection, kData6, kDataSize + 4);
  put16(want, kDataHigh - 0x1000, 0);
  put16(want, kDataLow - 0x1000, 0);
  put32(want, kDataWord - 0x1000, 0);
  EXPECT_EQ(hash(0x1000, 0x18), fnv(want));
}

TEST_F(Hash, BranchDisplacementsMustReachAndBeAligned) {
  struct Case {
    uint32_t at;
    bool applies;
    int32_t displacement;
  } cases[] = {
      {kMainCall, true, static_cast<int32_t>(0x80001000 - (kCode6 + kMainCall))},
      {kReachFar, true, 0x1FFFFFC},
      {kTooFar, false, 0},
      {kReachBack, true, -0x2000000},
      {kTooFarBack, false, 0},
      {kMisaligned, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> want = stored(c.at, 4);
    put32(want, 0, (kBranchWord & 0xFC000003) | (static_cast<uint32_t>(c.displacement) & 0x03FFFFFC));
    EXPECT_EQ(hash(c.at, 4), c.applies ? fnv(want) : 0) << std::hex << c.at;
  }
  EXPECT_EQ(hash(kUnknownType, 4), 0u) << "a relocation type the hash does not know";
}

TEST_F(Hash, RelocationsAcrossTheWindowEdges) {
  // Window 1 of the code, 0x4000-0x8000: one relocation starts 2 bytes before
  // it (skipped), one starts 2 bytes before its end and runs past it (fails).
  EXPECT_EQ(hash(0x4000, 0x4000), 0u);
  EXPECT_EQ(hash(0x4000, 0x3FFE), fnv(stored(0x4000, 0x3FFE)));
  EXPECT_EQ(hash(0x4000, 0x3FFF), 0u);  // 1 byte of the 4 in the window
  std::vector<uint8_t> want = stored(0x3FFC, 8);
  put32(want, 2, 0x11223344);
  EXPECT_EQ(hash(0x3FFC, 8), fnv(want));
}

}  // namespace
}  // namespace relmod_test
