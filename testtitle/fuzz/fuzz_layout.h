// Where the fuzz title keeps what: its programs fill the main-text windows
// of the game's layout; the data they read and write lies in two scratch
// areas, one in main RAM and one in the second memory window, and their jump
// tables in a read-only area of their own. Every address a program computes
// is forced into a scratch area by the code in front of the access, so any
// register state is a valid start.
#pragma once

#include <cstdint>

#include "interface/game_layout.h"

namespace fuzz {

// Main RAM and the second window as the harness sets them up.
inline constexpr uint32_t kRamSize = 24u << 20;
inline constexpr uint32_t kWindow2Size = 0x20000;

// An access address is (register AND kClampMask) plus one of the high
// halves below, plus a signed 16-bit displacement.
inline constexpr uint32_t kClampMask = 0x3FFF;
inline constexpr uint16_t kRamHigh = 0x8031;         // main RAM
inline constexpr uint16_t kRamMirrorHigh = 0xC031;   // its uncached mirror
inline constexpr uint16_t kWindow2High = 0x9001;     // the second window
inline constexpr uint16_t kWindow2MirrorHigh = 0xD001;

// Displacements lie in [-0x8000, kMaxDisplacement]; the widest access (stmw
// from r0) moves 128 bytes.
inline constexpr int32_t kMaxDisplacement = 0x7EFF;
inline constexpr uint32_t kWidestAccess = 128;

// What the accesses can reach: the high half minus 0x8000 up to the high
// half plus the clamp range, the largest displacement and the widest access.
inline constexpr uint32_t kRamScratch = 0x80308000;
inline constexpr uint32_t kRamScratchEnd = 0x8031C000;
inline constexpr uint32_t kWindow2Scratch = 0x90008000;
inline constexpr uint32_t kWindow2ScratchEnd = 0x9001C000;
static_assert(kRamScratch == (uint32_t{kRamHigh} << 16) - 0x8000);
static_assert(kRamScratchEnd >= (uint32_t{kRamHigh} << 16) + kClampMask + kMaxDisplacement + kWidestAccess);
static_assert(kWindow2Scratch == (uint32_t{kWindow2High} << 16) - 0x8000);
static_assert(kWindow2ScratchEnd >= (uint32_t{kWindow2High} << 16) + kClampMask + kMaxDisplacement + kWidestAccess);
static_assert(kWindow2ScratchEnd - 0x90000000u <= kWindow2Size);

// Read-only data, never written by a program: a pool of doubles, then the
// jump tables (four words each).
inline constexpr uint32_t kTableArea = 0x80320000;
inline constexpr uint32_t kTableAreaEnd = 0x80380000;
inline constexpr uint32_t kConstantPool = kTableArea;
inline constexpr uint32_t kJumpTables = kTableArea + 0x100;

// The pool. Entry 0 bounds what fctiw converts (see form_policy.cpp); the
// others are doubles whose single-precision store the architecture defines
// and that are not singles themselves: dropped low bits, the denormalising
// range, beyond the largest single, NaNs with low payload bits.
inline constexpr uint64_t kConstants[] = {
    0x41DFFFFF5E000000,  // 2147483000.0
    0x3FF0000004000000, 0xBFF0000010000001, 0x400921FB54442D18, 0xBFB999999999999A,
    0x3800000000000000, 0x36A0000000000000, 0x36A8000000000000, 0x380FFFFFF0000000,
    0xB81FFFFFFFFFFFFF, 0x47EFFFFFF0000000, 0xC7F0000000000001, 0x4330000000000001,
    0x7FF0000000000001, 0xFFF8000000000001, 0x7FF4000000000000,
};
static_assert(sizeof kConstants <= kJumpTables - kConstantPool);

// Programs go into the main-text windows from their start.
inline constexpr uint32_t kCodeStart = layout::kMainText.start;
inline constexpr uint32_t kCodeEnd = layout::kMainText.end;

// The module runs enhancement hooks at fixed guest pcs of the game's code
// (and reads the routines they stand before): no program code may lie
// within this distance of any of them.
inline constexpr uint32_t kEnhancementMargin = 0x20;

// f0-f15 start every program holding values a single can represent exactly;
// f16-f31 hold any double.
inline constexpr int kSingleFprCount = 16;

}  // namespace fuzz
