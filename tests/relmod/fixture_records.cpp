/*
 * Defines module images for modules 1 to 8 from the layout's numbers, with only module 6 carrying
 * stored bytes and relocations. The section arrays feed the image table, and a second table finds
 * those images by id. Images hold pointers to the arrays and to fixture_code6, so all of these
 * have static storage. fill_fixture_code must run before stored bytes are read, since the buffer
 * is zero until then.
 */
#include "fixture_records.h"

#include <array>

#include "interface/game_layout.h"

namespace relmod_test {

uint8_t fixture_code6[kFixtureCodeSize];

void fill_fixture_code() {
  // The pattern repeats every 256 bytes, and neighbouring bytes always differ.
  for (uint32_t i = 0; i < kFixtureCodeSize; ++i) fixture_code6[i] = static_cast<uint8_t>(i * 7 + 3);
  // REL24 sites get an opcode with the link bit and an empty displacement field, because the
  // relocation fills in only the middle bits.
  for (uint32_t at : {kMainCall, kReachFar, kTooFar, kReachBack, kTooFarBack, kMisaligned}) {
    fixture_code6[at] = kBranchWord >> 24;
    fixture_code6[at + 1] = 0;
    fixture_code6[at + 2] = 0;
    fixture_code6[at + 3] = kBranchWord & 0xFF;
  }
}

namespace {

constexpr uint32_t k32 = kRelAddr32, kLo = kRelAddr16Lo, kHa = kRelAddr16Ha, k24 = kRelRel24;

// Not sorted by offset, as stored records need not be.
const RelReloc relocs6[] = {
    {kPairLow, kLo, 6, 2, 0x5A0},
    {kPairHigh, kHa, 6, 2, 0x5A0},
    {kDataHigh, kHa, 6, kDataSection, 0x8010},
    {kDataLow, kLo, 6, kDataSection, 0x8010},
    {kPastWindow, k32, 0, 0, 0x55667788},
    {kAbsolute, k32, 0, 0, 0x80123456},
    {kDataWord, k32, 6, kDataSection, 0x10},
    {kMainCall, k24, 0, 0, 0x80001000},
    {kReachFar, k24, 6, 3, kReachFar + 0x1FFFFFC},
    {kTooFar, k24, 6, 3, kTooFar + 0x2000000},
    {kReachBack, k24, 6, 3, kReachBack - 0x2000000},
    {kTooFarBack, k24, 6, 3, kTooFarBack - 0x2000004},
    {kMisaligned, k24, 6, 3, kMisaligned + 0x102},
    {kUnknownType, 3, 0, 0, 0x1234},
    {kIntoWindow, k32, 0, 0, 0x11223344},
};

// Sections other than the code stay all zero, which marks them as empty. N must be no smaller than
// the module's section_count, since readers index up to that count.
template <size_t N>
constexpr std::array<RelSectionImage, N> code_only(const layout::RelModule& m) {
  std::array<RelSectionImage, N> s{};
  s[layout::kRelCodeSection] = {m.code_link, m.code_size, 1, 0, nullptr, nullptr, 0, 0};
  return s;
}

constexpr layout::RelModule place(uint32_t id) { return layout::kRelModules[layout::rel_module_index(id)]; }

std::array<RelSectionImage, 22> sections6() {
  std::array<RelSectionImage, 22> s = code_only<22>(place(6));
  s[layout::kRelCodeSection].bytes = fixture_code6;
  s[layout::kRelCodeSection].relocs = relocs6;
  // The count follows the array, so added relocations are picked up without another edit.
  s[layout::kRelCodeSection].reloc_count = sizeof relocs6 / sizeof relocs6[0];
  s[kDataSection] = {0, kDataSize, 0, 0, nullptr, nullptr, 0, 0};
  s[kSecondCodeSection] = {kSecondCodeLink, kSecondCodeSize, 1, 0, nullptr, nullptr, 0, 0};
  s[6] = {0, 0x80, 0, 0, nullptr, nullptr, 0, 0};
  s[7] = {0, 0x80, 0, 0, nullptr, nullptr, 0, 0};
  s[8] = {0, 0x40, 0, 0, nullptr, nullptr, 0, 0};
  return s;
}

const std::array<RelSectionImage, 22> s6 = sections6();
const auto s5 = code_only<22>(place(5));
const auto s7 = code_only<23>(place(7));
const auto s1 = code_only<23>(place(1));
const auto s2 = code_only<23>(place(2));
const auto s3 = code_only<24>(place(3));
const auto s4 = code_only<24>(place(4));
const auto s8 = code_only<22>(place(8));

constexpr RelModuleImage image(uint32_t id, const RelSectionImage* sections) {
  const layout::RelModule m = place(id);
  return {id, layout::kRelFormatVersion, m.section_count, layout::kRelSectionTableOffset, m.recorded_size, 0, sections};
}

}  // namespace

}  // namespace relmod_test

using namespace relmod_test;

extern "C" {
const RelModuleImage rel_module_images[kRelModuleCount] = {
    image(6, s6.data()), image(5, s5.data()), image(7, s7.data()), image(1, s1.data()),
    image(2, s2.data()), image(3, s3.data()), image(4, s4.data()), image(8, s8.data()),
};
// Slot id - 1 holds the module's image: id 6 is slot 5 and points to entry 0. Reordering
// rel_module_images means changing these indices too.
const RelModuleImage* const rel_module_by_id[kRelModuleCount] = {
    &rel_module_images[3], &rel_module_images[4], &rel_module_images[5], &rel_module_images[6],
    &rel_module_images[1], &rel_module_images[0], &rel_module_images[2], &rel_module_images[7],
};
}
