// The game's code layout: every guest address range that has translated
// code, the windows it is cut into, the relocatable modules, the marked
// instructions and the enhancement hook sites. The descriptor, the
// dispatcher, the recompiler and the test title tools all read these tables,
// so they cannot disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace layout {

struct Range {
  uint32_t start;  // inclusive
  uint32_t end;    // exclusive
};

inline constexpr char kDiscId[7] = "GQZE7K";
inline constexpr uint32_t kEntryPoint = 0x80005304;
inline constexpr uint32_t kWindowSize = 0x4000;

// --- The main program ---------------------------------------------------------
inline constexpr Range kInitSection = {0x80003100, 0x80005620};
inline constexpr Range kMainText = {0x8002FC00, 0x801B3DE0};
inline constexpr uint32_t kMainWindowCount = 98;

// --- Exception vectors and the real-mode routine (physical addresses) --------
inline constexpr uint32_t kVectorWindowSize = 0x98;
inline constexpr uint32_t kSyscallVector = 0xC00;
inline constexpr uint32_t kSyscallWindowSize = 0x1C;
// Vector windows in dispatch order; 0xC00 has no stub (carried out inline).
inline constexpr std::array<uint32_t, 15> kVectors = {0x100, 0x200, 0x300, 0x400, 0x500,
                                                     0x600, 0x700, 0x800, 0x900, 0xC00,
                                                     0xD00, 0xF00, 0x1300, 0x1400, 0x1700};
// The exception number each stub loads into r3 (vector order above; 0xC00: none).
inline constexpr std::array<int, 15> kVectorExceptionNumber = {0, 1, 2, 3, 4, 5, 6, 7,
                                                              8, -1, 10, 11, 12, 13, 14};
inline constexpr Range kRealModeRoutine = {0x1A146C, 0x1A14EC};
// The real-mode routine's link address in the main text (the same bytes).
inline constexpr uint32_t kRealModeLinkAddress = 0x801A146C;

// --- Relocatable modules (descriptor order = ascending link address) ---------
struct RelModule {
  uint32_t id;
  uint32_t section_count;
  uint32_t recorded_size;
  uint32_t base;           // 64 KiB-aligned module base at link time
  uint32_t code_link;      // code section (3) link-time address
  uint32_t code_size;
  uint32_t windows;
  uint32_t first_chunk;    // index of its first chunk range
  uint32_t relocations;    // relocation count of the game's module
  uint32_t section2_addend;  // addend of the lis/addi pair at code offsets 0x2A/0x32
};

inline constexpr uint32_t kRelFormatVersion = 2;
inline constexpr uint32_t kRelSectionTableOffset = 0x48;
inline constexpr uint32_t kRelCodeSection = 3;

inline constexpr std::array<RelModule, 8> kRelModules = {{
    {6, 22, 0xF480, 0x80500000, 0x805000F8, 0x9644, 3, 115, 2354, 0x5A0},
    {5, 22, 0xC1D4, 0x80510000, 0x805100F8, 0x78DC, 2, 118, 2059, 0x354},
    {7, 23, 0x44940, 0x80520000, 0x80520100, 0x2E740, 12, 120, 9646, 0x1B54},
    {1, 23, 0x77844, 0x80570000, 0x80570100, 0x4A214, 19, 132, 19870, 0x1B78},
    {2, 23, 0xD6F3C, 0x805F0000, 0x805F0100, 0x8B498, 35, 151, 32625, 0x3600},
    {3, 24, 0xE439C, 0x806D0000, 0x806D0108, 0x95818, 38, 186, 34158, 0x3A44},
    {4, 24, 0xF6ED4, 0x807C0000, 0x807C0108, 0x9FFA0, 40, 224, 38112, 0x38E8},
    {8, 22, 0xE840, 0x808C0000, 0x808C00F8, 0x994C, 3, 264, 2179, 0x594},
}};

// Index into kRelModules for a module id 1-8, or -1.
constexpr int rel_module_index(uint32_t id) {
  for (size_t i = 0; i < kRelModules.size(); ++i) {
    if (kRelModules[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// --- Code ranges (descriptor order) -------------------------------------------
inline constexpr size_t kCodeRangeCount = 26;
constexpr std::array<Range, kCodeRangeCount> make_code_ranges() {
  std::array<Range, kCodeRangeCount> r{};
  size_t n = 0;
  for (uint32_t v : kVectors) {
    r[n++] = {v, v + (v == kSyscallVector ? kSyscallWindowSize : kVectorWindowSize)};
  }
  r[n++] = kRealModeRoutine;
  r[n++] = kInitSection;
  r[n++] = kMainText;
  for (const RelModule& m : kRelModules) r[n++] = {m.code_link, m.code_link + m.code_size};
  return r;
}
inline constexpr std::array<Range, kCodeRangeCount> kCodeRanges = make_code_ranges();

// --- Chunk ranges: each code range cut into 0x4000-byte windows from its start
inline constexpr size_t kChunkRangeCount = 267;
inline constexpr size_t kFixedChunkCount = 115;  // vectors, real mode, start-up, main text
inline constexpr size_t kMainFirstChunk = 17;
constexpr std::array<Range, kChunkRangeCount> make_chunk_ranges() {
  std::array<Range, kChunkRangeCount> r{};
  size_t n = 0;
  for (const Range& c : kCodeRanges) {
    for (uint32_t s = c.start; s < c.end; s += kWindowSize) {
      r[n++] = {s, c.end - s < kWindowSize ? c.end : s + kWindowSize};
    }
  }
  return r;
}
inline constexpr std::array<Range, kChunkRangeCount> kChunkRanges = make_chunk_ranges();
static_assert(kChunkRanges[kChunkRangeCount - 1].end == 0x808C9A44);
static_assert(kChunkRanges[kMainFirstChunk + kMainWindowCount - 1].start == 0x801B3C00);
static_assert(kChunkRanges[kMainFirstChunk + kMainWindowCount - 1].end == 0x801B3DE0);
static_assert(kChunkRanges[16].end - kChunkRanges[16].start == 0x2520);
static_assert(kChunkRanges[115].start == 0x805000F8 && kChunkRanges[264].start == 0x808C00F8);

// --- Marked instruction ranges: 123 stores and 4 icbi of the main program -----
struct Marked {
  uint32_t start;
  uint32_t count;  // instructions
};
inline constexpr std::array<Marked, 110> kMarked = {{
    {0x8000335C, 1}, {0x80005554, 1}, {0x80161DA0, 1}, {0x80191010, 1}, {0x80191018, 5},
    {0x8019106C, 1}, {0x8019CE1C, 1}, {0x8019CF68, 1}, {0x8019E238, 1}, {0x801A47A4, 1},
    {0x801A4834, 1}, {0x801A4844, 1}, {0x801A4854, 1}, {0x801A4870, 1}, {0x801A4880, 1},
    {0x801A4890, 1}, {0x801A59F4, 1}, {0x801A5A10, 1}, {0x801A5A34, 1}, {0x801A5A58, 1},
    {0x801A5A7C, 1}, {0x801A5AA4, 1}, {0x801A5AB4, 1}, {0x801A5AC4, 1}, {0x801A5AD0, 1},
    {0x801A5AE0, 1}, {0x801A5AEC, 1}, {0x801A5AF4, 3}, {0x801A5B14, 1}, {0x801A5B2C, 1},
    {0x801A5B38, 1}, {0x801A5B44, 1}, {0x801A5B50, 1}, {0x801A5B5C, 1}, {0x801A5B68, 1},
    {0x801A5B84, 1}, {0x801A5BA8, 1}, {0x801A5BCC, 1}, {0x801A5BF0, 1}, {0x801A5C18, 1},
    {0x801A5C28, 1}, {0x801A5C38, 1}, {0x801A5C44, 1}, {0x801A5C54, 1}, {0x801A5C60, 1},
    {0x801A5C68, 3}, {0x801A5C88, 1}, {0x801A5CA0, 1}, {0x801A5CAC, 1}, {0x801A5CB8, 1},
    {0x801A5CC4, 1}, {0x801A5CD0, 1}, {0x801A5CE0, 1}, {0x801A5CF0, 1}, {0x801A5CFC, 1},
    {0x801A5D74, 1}, {0x801A5D84, 1}, {0x801A5D90, 1}, {0x801A5D9C, 1}, {0x801A5DA8, 1},
    {0x801A5DB4, 1}, {0x801A5DC8, 1}, {0x801A5DD8, 1}, {0x801A5DE4, 1}, {0x801A5DF0, 1},
    {0x801A5DFC, 1}, {0x801A5E08, 1}, {0x801A5E1C, 1}, {0x801A5E2C, 1}, {0x801A5E38, 1},
    {0x801A5E44, 1}, {0x801A5E50, 1}, {0x801A5E58, 1}, {0x801A5E70, 1}, {0x801A5E80, 1},
    {0x801A5E8C, 1}, {0x801A5E94, 3}, {0x801A5EB4, 1}, {0x801A5EC4, 3}, {0x801A5ED8, 1},
    {0x801A5EE0, 1}, {0x801A5EF4, 1}, {0x801A5F08, 1}, {0x801A5F14, 1}, {0x801A5F20, 1},
    {0x801A5F7C, 1}, {0x801A5FD8, 1}, {0x801A6034, 1}, {0x801A6090, 1}, {0x801A60AC, 1},
    {0x801A60C8, 1}, {0x801A6ED0, 1}, {0x801A8858, 1}, {0x801A8894, 1}, {0x801A88A4, 1},
    {0x801A899C, 1}, {0x801AC730, 1}, {0x801AC750, 1}, {0x801AC774, 1}, {0x801AC798, 1},
    {0x801AC7BC, 1}, {0x801AC7E0, 1}, {0x801AC804, 1}, {0x801AC828, 1}, {0x801AC84C, 1},
    {0x801AC884, 1}, {0x801AC8B4, 1}, {0x801B1A4C, 6}, {0x801B1A68, 1}, {0x801B1A78, 1},
}};
// The four marked instructions that are icbi; all others are stores.
inline constexpr std::array<uint32_t, 4> kMarkedIcbi = {0x8000335C, 0x80005554, 0x80161DA0, 0x8019E238};

constexpr uint32_t marked_instruction_count() {
  uint32_t n = 0;
  for (const Marked& m : kMarked) n += m.count;
  return n;
}
static_assert(marked_instruction_count() == 127);

// --- Representative code the translation scheme is told on --------------------
inline constexpr uint32_t kSyscallSite = 0x801B1BB8;
inline constexpr uint32_t kLoopInitByteCopy = 0x80003140;   // loop_80003140, charge 2
inline constexpr uint32_t kLoopMainHalfwordSum = 0x801AC9D0;  // loop_801ac9d0, charge 6
inline constexpr uint32_t kLoopRel5WordFill = 0x80516480;   // loop_rel5_80516480, charge 3

// --- Guest operating system words the vector code and the loader use ---------
// Physical addresses the vector stubs read with translation off.
inline constexpr uint32_t kContextPhysicalWord = 0xC0;  // physical address of the save area
inline constexpr uint32_t kContextWord = 0xD4;          // the save area as handed to handlers (r4)
inline constexpr uint32_t kHandlerTable = 0x3000;       // one handler address per exception number
// Where a stub sends an exception taken while MSR[RI] was clear.
inline constexpr uint32_t kUnrecoverableHandler = 0x8019D080;
// Head and tail of the guest's list of linked relocatable modules.
inline constexpr uint32_t kModuleListHead = 0x800030C8;
inline constexpr uint32_t kModuleListTail = 0x800030CC;
// Guest data the enhancement hooks read (player pointer .. 2D half-width),
// end exclusive: the main program's data and bss must cover it.
inline constexpr Range kEnhancementData = {0x801C5820, 0x801FE6D0};
namespace guest_data {
inline constexpr uint32_t kPlayerPointer = 0x801C5820;   // u32, the player object
inline constexpr uint32_t kStageFlags = 0x801CE3AC;      // u16, stage and area flags
inline constexpr uint32_t kAreaRecords = 0x801CE3B4;     // four area records
inline constexpr uint32_t kAreaRecordSize = 48;
inline constexpr uint32_t kMusicGain = 0x801E28AC;       // two f32 each: music,
inline constexpr uint32_t kVoiceGain = 0x801E28DC;       //   voice,
inline constexpr uint32_t kSfxGain = 0x801E290C;         //   sound effects
inline constexpr uint32_t kDisplayFlags = 0x801FD930;    // u32, bit 0x8 keeps the 4:3 layout
inline constexpr uint32_t kFrameCounter = 0x801FD934;    // u32, the game's frame number
inline constexpr uint32_t kScreenWidth = 0x801FDA20;     // f32, 2D screen width
inline constexpr uint32_t kTagSalt2 = 0x801FDA74;        // u32s mixed into one draw path's tags
inline constexpr uint32_t kTagSalt1 = 0x801FDA7C;
inline constexpr uint32_t kHalfWidth2D = 0x801FE6CC;     // f32, the game's own 2D half-width
}  // namespace guest_data

// The one further special register the guest state record holds
// (extra_spr): the write-gather pipe address register WPAR, which the
// game code at 0x8016393C reads into r31 and at 0x80163BD8 writes back.
inline constexpr uint32_t kExtraSpr = 921;

// --- Enhancement hook sites ---------------------------------------------------
enum class Hook {
  CheatPlayerTick,
  CheatSuperPunch,
  CheatJump,
  NoclipWallFilter,
  NoclipCapturedWallFilter,
  AudioVolumeTick,
  SoundStart,         // inline, before the instruction at the site
  MusicStart,         // inline, before the call of the music start routine
  WidescreenShiftX,
  WidescreenEdgeOffset,
  WidescreenShiftXFloat,
  WidescreenScaleRect,
  WidescreenScalePos,
  FpsTagEmit,         // fps_tag_hook with operation 4
  // Inline sites (kInlineHookSites): their logic is compiled into the code.
  NoclipCaptureStore,   // before a collision-callback bctrl: the capture pair
  NoclipInlineFilter,   // after the tenth callback call: its wall filter
  FullscreenQuadCorner, // an li of -320 or +320 loads -hw or +hw instead
  Projection,           // before the projection set-up call: its r4
  FpsTagPush,           // draw-tag operations in the matrix-stack routines
  FpsTagSet,
  FpsTagCombine,
};

struct HookSite {
  uint32_t pc;
  Hook hook;
};

inline constexpr std::array<HookSite, 34> kHookSites = {{
    {0x8010DCB4, Hook::CheatPlayerTick},
    {0x80112288, Hook::CheatSuperPunch},
    {0x80113D28, Hook::CheatJump},
    {0x8012A448, Hook::NoclipWallFilter},
    {0x80125ADC, Hook::NoclipCapturedWallFilter},
    {0x80125C88, Hook::NoclipCapturedWallFilter},
    {0x80125D6C, Hook::NoclipCapturedWallFilter},
    {0x80125F44, Hook::NoclipCapturedWallFilter},
    {0x8012618C, Hook::NoclipCapturedWallFilter},
    {0x801263F0, Hook::NoclipCapturedWallFilter},
    {0x80126640, Hook::NoclipCapturedWallFilter},
    {0x80126B20, Hook::NoclipCapturedWallFilter},
    {0x80126D1C, Hook::NoclipCapturedWallFilter},
    {0x80173EAC, Hook::AudioVolumeTick},
    {0x80174258, Hook::SoundStart},
    {0x80057008, Hook::MusicStart},
    {0x80082600, Hook::WidescreenShiftX},
    {0x800828C4, Hook::WidescreenShiftX},
    {0x80081538, Hook::WidescreenEdgeOffset},
    {0x8008155C, Hook::WidescreenEdgeOffset},
    {0x800824A0, Hook::WidescreenShiftXFloat},
    {0x8005C4F4, Hook::WidescreenScaleRect},
    {0x8005DE1C, Hook::WidescreenScaleRect},
    {0x8005AAB0, Hook::WidescreenScaleRect},
    {0x8009E55C, Hook::WidescreenScaleRect},
    {0x8005C51C, Hook::WidescreenScalePos},
    {0x8005DE40, Hook::WidescreenScalePos},
    {0x8005AAD8, Hook::WidescreenScalePos},
    {0x8009E578, Hook::WidescreenScalePos},
    {0x800771CC, Hook::WidescreenScalePos},
    {0x80077438, Hook::WidescreenScalePos},
    {0x80077970, Hook::WidescreenScalePos},
    {0x80047C18, Hook::FpsTagEmit},
    {0x80047CEC, Hook::FpsTagEmit},
}};

// The noclip capture store stands before the collision-callback bctrl 4
// bytes ahead of each captured filter site.
inline constexpr uint32_t kCaptureStoreOffset = 4;
// The tenth collision-callback bctrl, whose filter follows inline.
inline constexpr uint32_t kInlineCaptureCall = 0x80126F00;
// Inline widescreen sites: the projection set-up before the call of
// 0x8019B0FC, and the full-screen quad corners loaded as immediates.
inline constexpr uint32_t kProjectionSite = 0x8006F980;
inline constexpr uint32_t kProjectionCallee = 0x8019B0FC;
inline constexpr uint32_t kFullscreenQuadSite = 0x800708DC;
inline constexpr uint32_t kFullscreenQuadSite2 = 0x800708E0;
// The matrix-stack routines' inline draw-tag operations (their entries),
// and the call of the combine routine whose tags are salted.
inline constexpr uint32_t kMatrixPushSite = 0x80047D40;
inline constexpr uint32_t kMatrixSetSite = 0x80047D80;
inline constexpr uint32_t kMatrixCombineSite = 0x80047DC0;
inline constexpr uint32_t kSaltedCombineCall = 0x80047F78;

constexpr size_t captured_filter_count() {
  size_t n = 0;
  for (const HookSite& h : kHookSites) n += h.hook == Hook::NoclipCapturedWallFilter;
  return n;
}
inline constexpr size_t kInlineHookSiteCount = captured_filter_count() + 8;
constexpr std::array<HookSite, kInlineHookSiteCount> make_inline_hook_sites() {
  std::array<HookSite, kInlineHookSiteCount> r{};
  size_t n = 0;
  for (const HookSite& h : kHookSites) {
    if (h.hook == Hook::NoclipCapturedWallFilter) r[n++] = {h.pc - kCaptureStoreOffset, Hook::NoclipCaptureStore};
  }
  r[n++] = {kInlineCaptureCall, Hook::NoclipCaptureStore};
  r[n++] = {kInlineCaptureCall + kCaptureStoreOffset, Hook::NoclipInlineFilter};
  r[n++] = {kFullscreenQuadSite, Hook::FullscreenQuadCorner};
  r[n++] = {kFullscreenQuadSite2, Hook::FullscreenQuadCorner};
  r[n++] = {kProjectionSite, Hook::Projection};
  r[n++] = {kMatrixPushSite, Hook::FpsTagPush};
  r[n++] = {kMatrixSetSite, Hook::FpsTagSet};
  r[n++] = {kMatrixCombineSite, Hook::FpsTagCombine};
  return r;
}
inline constexpr std::array<HookSite, kInlineHookSiteCount> kInlineHookSites = make_inline_hook_sites();

// The return addresses of the four calls of the punch routine that belong
// to the player.
inline constexpr std::array<uint32_t, 4> kPlayerPunchReturns = {0x8011CC14, 0x8011CC58, 0x8011CFE0, 0x8011D024};
// The combine call whose tags get two more guest words mixed in.
inline constexpr uint32_t kSaltedCombineReturn = kSaltedCombineCall + 4;
// Guest routines the hooks stand in front of.
inline constexpr uint32_t kMusicStartRoutine = 0x80176F64;
inline constexpr uint32_t kDrawRectRoutine = 0x8019B524;
inline constexpr uint32_t kDrawPosRoutine = 0x8019B500;

}  // namespace layout
