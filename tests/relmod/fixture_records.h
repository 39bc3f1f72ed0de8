// Relocatable-module records made for the tests in place of the generated
// ones: the layout's ids, section counts and code sections, and for module 6
// a few sections of their own and one relocation of each kind the hash has
// to get right or refuse.
#pragma once

#include <cstdint>

#include "interface/rel_modules.h"

namespace relmod_test {

// Module 6's stored code bytes (filled by fill_fixture_code) and the
// offsets of its relocations in the code section.
inline constexpr uint32_t kFixtureCodeSize = 0x9644;
extern uint8_t fixture_code6[kFixtureCodeSize];
void fill_fixture_code();

// Module 6's sections besides the code: 4 data, 5 a second executable
// section linked at kSecondCodeLink, 6 and 7 data, 8 BSS.
inline constexpr uint32_t kDataSection = 4;
inline constexpr uint32_t kDataSize = 0x200;
inline constexpr uint32_t kSecondCodeSection = 5;
inline constexpr uint32_t kSecondCodeLink = 0x8050A000;
inline constexpr uint32_t kSecondCodeSize = 0x100;

enum FixtureOffset : uint32_t {
  kPairHigh = 0x2A,      // ADDR16_HA against the empty section 2, addend 0x5A0
  kPairLow = 0x32,       // ADDR16_LO, same target
  kDataHigh = 0x1002,    // ADDR16_HA against section 4 + 0x8010
  kDataLow = 0x1006,     // ADDR16_LO, same target
  kAbsolute = 0x1010,    // ADDR32 of main-program address 0x80123456
  kDataWord = 0x1014,    // ADDR32 of section 4 + 0x10
  kMainCall = 0x1100,    // REL24 to main-program 0x80001000
  kReachFar = 0x1200,    // REL24 displacement 0x1FFFFFC (the farthest forward)
  kTooFar = 0x1204,      // REL24 displacement 0x2000000
  kReachBack = 0x1208,   // REL24 displacement -0x2000000 (the farthest back)
  kTooFarBack = 0x120C,  // REL24 displacement -0x2000004
  kMisaligned = 0x1210,  // REL24 displacement 0x102
  kUnknownType = 0x1300, // type 3, which the hash does not apply
  kIntoWindow = 0x3FFE,  // ADDR32 starting 2 bytes before window 1 of the code
  kPastWindow = 0x7FFE,  // ADDR32 running 2 bytes past the end of window 1
};

inline constexpr uint32_t kBranchWord = 0x48000001;  // bl with an empty field

}  // namespace relmod_test
