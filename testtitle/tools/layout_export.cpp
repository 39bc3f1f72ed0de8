// Writes the guest side of the game layout for the test title's build: a C
// and assembly header of constants, the placement fragments of the linker
// scripts (every routine that must sit at a fixed guest address, in address
// order, with checks that no routine covers a hook site) and the generated
// chain of stores at the marked store addresses.
//
//   layout_export <output directory>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "interface/game_layout.h"
#include "tool_io.h"

namespace {

using layout::Range;

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// A routine of the test title pinned to a guest address. `anchor` names an
// absolute symbol the assembly defines: the byte offset of the pinned
// instruction inside its section (no anchor: the section starts there).
struct Pinned {
  uint32_t address;
  std::string section;
  std::string anchor;
};

// Addresses that later code owns (hook sites, the instructions and routines
// the hooks stand next to): they stay zero padding.
std::set<uint32_t> reserved_addresses() {
  std::set<uint32_t> r;
  for (const layout::HookSite& h : layout::kHookSites) {
    r.insert(h.pc);
    if (h.hook == layout::Hook::NoclipCapturedWallFilter) r.insert(h.pc - layout::kCaptureStoreOffset);
  }
  for (uint32_t a : {layout::kProjectionSite, layout::kProjectionCallee, layout::kFullscreenQuadSite,
                     layout::kMusicStartRoutine, layout::kDrawRectRoutine, layout::kDrawPosRoutine}) {
    r.insert(a);
  }
  return r;
}

// The guest header's name of a hook kind: SITE_<name>_<n> is the pc of its
// n-th site in table order.
const char* site_name(layout::Hook h) {
  using layout::Hook;
  switch (h) {
    case Hook::CheatPlayerTick: return "CHEAT_TICK";
    case Hook::CheatSuperPunch: return "PUNCH";
    case Hook::CheatJump: return "JUMP";
    case Hook::NoclipWallFilter: return "WALL";
    case Hook::NoclipCapturedWallFilter: return "CAPTURED";
    case Hook::AudioVolumeTick: return "AUDIO_TICK";
    case Hook::SoundStart: return "SOUND_START";
    case Hook::MusicStart: return "MUSIC_START";
    case Hook::WidescreenShiftX: return "SHIFT_X";
    case Hook::WidescreenEdgeOffset: return "EDGE_OFFSET";
    case Hook::WidescreenShiftXFloat: return "SHIFT_X_FLOAT";
    case Hook::WidescreenScaleRect: return "SCALE_RECT";
    case Hook::WidescreenScalePos: return "SCALE_POS";
    case Hook::FpsTagEmit: return "TAG_EMIT";
    case Hook::NoclipCaptureStore: return "CAPTURE_STORE";
    case Hook::NoclipInlineFilter: return "INLINE_FILTER";
    case Hook::FullscreenQuadCorner: return "QUAD_CORNER";
    case Hook::Projection: return "PROJECTION";
    case Hook::FpsTagPush: return "TAG_PUSH";
    case Hook::FpsTagSet: return "TAG_SET";
    case Hook::FpsTagCombine: return "TAG_COMBINE";
  }
  return "UNKNOWN";
}

// Every site of both tables as (define name, pc).
std::vector<std::pair<std::string, uint32_t>> named_sites() {
  std::vector<std::pair<std::string, uint32_t>> r;
  std::map<std::string, int> seen;
  auto add = [&](const layout::HookSite& h) {
    const std::string base = site_name(h.hook);
    r.emplace_back("SITE_" + base + "_" + std::to_string(seen[base]++), h.pc);
  };
  for (const layout::HookSite& h : layout::kHookSites) add(h);
  for (const layout::HookSite& h : layout::kInlineHookSites) add(h);
  return r;
}

// The test title's routines at the hook sites (enhancement_sites.S): each
// section .pinned.enh_<name> defines enh_<name>_anchor, the offset of the
// instruction pinned at the address; every site lies inside one of them.
std::vector<std::pair<std::string, uint32_t>> site_routines() {
  std::vector<std::pair<std::string, uint32_t>> r;
  std::map<std::string, uint32_t> site;
  for (const auto& [name, pc] : named_sites()) site[name] = pc;
  auto pin = [&](const std::string& routine, uint32_t pc) { r.emplace_back(routine, pc); };
  pin("player_update", site["SITE_CHEAT_TICK_0"]);
  pin("punch", site["SITE_PUNCH_0"]);
  pin("player_punch", layout::kPlayerPunchReturns[0] - 4);
  pin("jump", site["SITE_JUMP_0"]);
  pin("wall_query", site["SITE_WALL_0"]);
  for (int k = 0; k < 10; ++k) pin("captured_" + std::to_string(k), site["SITE_CAPTURE_STORE_" + std::to_string(k)]);
  pin("mixer_update", site["SITE_AUDIO_TICK_0"]);
  pin("sound_start", site["SITE_SOUND_START_0"]);
  pin("start_music", site["SITE_MUSIC_START_0"]);
  pin("music_routine", layout::kMusicStartRoutine);
  pin("shift_x_0", site["SITE_SHIFT_X_0"]);
  pin("shift_x_1", site["SITE_SHIFT_X_1"]);
  pin("edge", site["SITE_EDGE_OFFSET_0"]);
  pin("shift_x_float", site["SITE_SHIFT_X_FLOAT_0"]);
  for (int k = 0; k < 4; ++k) pin("hud_" + std::to_string(k), site["SITE_SCALE_RECT_" + std::to_string(k)]);
  for (int k = 4; k < 7; ++k) pin("pos_" + std::to_string(k), site["SITE_SCALE_POS_" + std::to_string(k)]);
  pin("draw_routines", layout::kDrawPosRoutine);
  pin("quad", site["SITE_QUAD_CORNER_0"]);
  pin("projection", site["SITE_PROJECTION_0"]);
  pin("projection_routine", layout::kProjectionCallee);
  pin("draw_a", site["SITE_TAG_EMIT_0"]);
  pin("draw_b", site["SITE_TAG_EMIT_1"]);
  pin("mtx_push", site["SITE_TAG_PUSH_0"]);
  pin("mtx_set", site["SITE_TAG_SET_0"]);
  pin("mtx_combine", site["SITE_TAG_COMBINE_0"]);
  pin("salted_combine", layout::kSaltedCombineCall);
  return r;
}

bool is_icbi(uint32_t address) {
  return std::find(layout::kMarkedIcbi.begin(), layout::kMarkedIcbi.end(), address) !=
         layout::kMarkedIcbi.end();
}

// Runs of consecutive marked stores (icbi sites excluded), merged where one
// run ends where the next begins.
std::vector<layout::Marked> store_runs() {
  std::vector<layout::Marked> runs;
  for (const layout::Marked& m : layout::kMarked) {
    if (is_icbi(m.start)) continue;
    if (!runs.empty() && runs.back().start + 4 * runs.back().count == m.start) {
      runs.back().count += m.count;
    } else {
      runs.push_back(m);
    }
  }
  return runs;
}

uint32_t store_count() {
  uint32_t n = 0;
  for (const layout::Marked& m : store_runs()) n += m.count;
  return n;
}

constexpr int kStoreRegisters = 8;  // r5..r12 hold the values the chain stores
constexpr uint32_t kStoreValueBase = 0x101;

std::string run_section(uint32_t start) {
  char buf[40];
  std::snprintf(buf, sizeof buf, ".pinned.marked_%08x", start);
  return buf;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string guest_header() {
  std::ostringstream h;
  h << "/* Generated by layout_export from the game layout. */\n"
       "#ifndef TESTTITLE_GUEST_LAYOUT_H\n#define TESTTITLE_GUEST_LAYOUT_H\n\n";
  auto def = [&](const char* name, uint32_t v) { h << "#define " << name << ' ' << hex(v) << '\n'; };
  def("INIT_START", layout::kInitSection.start);
  def("INIT_END", layout::kInitSection.end);
  def("MAIN_TEXT_START", layout::kMainText.start);
  def("MAIN_TEXT_END", layout::kMainText.end);
  def("ENTRY_POINT", layout::kEntryPoint);
  def("VECTOR_WINDOW_SIZE", layout::kVectorWindowSize);
  def("VECTOR_IMAGE_START", layout::kVectors.front());
  def("VECTOR_IMAGE_END", layout::kVectors.back() + 0x100);
  def("SYSCALL_VECTOR", layout::kSyscallVector);
  def("SYSCALL_WINDOW_SIZE", layout::kSyscallWindowSize);
  def("REALMODE_PHYSICAL", layout::kRealModeRoutine.start);
  def("CONTEXT_PHYSICAL_WORD", layout::kContextPhysicalWord);
  def("CONTEXT_WORD", layout::kContextWord);
  def("HANDLER_TABLE", layout::kHandlerTable);
  def("UNRECOVERABLE_HANDLER", layout::kUnrecoverableHandler);
  def("MODULE_LIST_HEAD", layout::kModuleListHead);
  def("ENHANCEMENT_DATA_END", layout::kEnhancementData.end);
  h << "#define EXCEPTION_COUNT " << layout::kVectors.size() << "\n";
  for (size_t i = 0; i < layout::kVectors.size(); ++i) {
    if (layout::kVectors[i] == 0x700) h << "#define PROGRAM_EXCEPTION_NUMBER " << layout::kVectorExceptionNumber[i] << "\n";
  }
  h << "\n/* X(vector, exception number) for every stub window (0xC00 has its own code). */\n"
       "#define FOR_EACH_VECTOR_STUB(X)";
  for (size_t i = 0; i < layout::kVectors.size(); ++i) {
    if (layout::kVectors[i] == layout::kSyscallVector) continue;
    h << " X(" << hex(layout::kVectors[i]) << ", " << layout::kVectorExceptionNumber[i] << ")";
  }
  h << "\n\n/* X(module id, addend of the section-2 lis/addi pair) in descriptor order. */\n"
       "#define FOR_EACH_REL_MODULE(X)";
  for (const layout::RelModule& m : layout::kRelModules) h << " X(" << m.id << ", " << hex(m.section2_addend) << ")";
  h << "\n#define REL_MODULE_COUNT " << layout::kRelModules.size() << "\n";
  const layout::RelModule& m5 = layout::kRelModules[layout::rel_module_index(5)];
  def("REL5_WORD_FILL_OFFSET", layout::kLoopRel5WordFill - m5.code_link);
  h << "\n/* The chain at the marked store addresses: store i writes MARKED_STORE_VALUE(i). */\n";
  h << "#define MARKED_STORE_COUNT " << store_count() << "\n";
  h << "#define MARKED_STORE_VALUE(i) (" << hex(kStoreValueBase) << " + (i) % " << kStoreRegisters << ")\n";
  h << "\n/* The enhancement hook sites and the guest data the hooks read. */\n";
  for (const auto& [name, pc] : named_sites()) def(name.c_str(), pc);
  def("PUNCH_RETURN", layout::kPlayerPunchReturns[0]);
  def("SALTED_COMBINE_CALL", layout::kSaltedCombineCall);
  def("MUSIC_ROUTINE", layout::kMusicStartRoutine);
  def("DRAW_RECT_ROUTINE", layout::kDrawRectRoutine);
  def("DRAW_POS_ROUTINE", layout::kDrawPosRoutine);
  def("PROJECTION_ROUTINE", layout::kProjectionCallee);
  namespace gd = layout::guest_data;
  def("GD_PLAYER_POINTER", gd::kPlayerPointer);
  def("GD_STAGE_FLAGS", gd::kStageFlags);
  def("GD_AREA_RECORDS", gd::kAreaRecords);
  def("GD_AREA_RECORD_SIZE", gd::kAreaRecordSize);
  def("GD_MUSIC_GAIN", gd::kMusicGain);
  def("GD_VOICE_GAIN", gd::kVoiceGain);
  def("GD_SFX_GAIN", gd::kSfxGain);
  def("GD_DISPLAY_FLAGS", gd::kDisplayFlags);
  def("GD_FRAME_COUNTER", gd::kFrameCounter);
  def("GD_SCREEN_WIDTH", gd::kScreenWidth);
  def("GD_TAG_SALT1", gd::kTagSalt1);
  def("GD_TAG_SALT2", gd::kTagSalt2);
  def("GD_HALF_WIDTH_2D", gd::kHalfWidth2D);
  h << "\n#endif\n";
  return h.str();
}

// The chain: r3 = buffer; every marked store is `stwu rN,4(r3)`; the runs are
// joined by branches through the gaps between them.
std::string marked_stores_source(const std::vector<layout::Marked>& runs) {
  std::ostringstream s;
  s << "/* Generated by layout_export: stores at the marked store addresses. */\n";
  int store = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    s << "\t.section " << run_section(runs[i].start) << ",\"ax\"\n";
    if (i == 0) {
      s << "\t.globl marked_stores\n\t.type marked_stores,@function\nmarked_stores:\n"
           "\taddi 3,3,-4\n";
      for (int r = 0; r < kStoreRegisters; ++r) s << "\tli " << 5 + r << "," << kStoreValueBase + r << "\n";
      s << "\t.globl marked_stores_anchor\n\t.set marked_stores_anchor, .Lmarked_0 - marked_stores\n";
    }
    s << ".Lmarked_" << i << ":\n";
    for (uint32_t k = 0; k < runs[i].count; ++k, ++store) {
      s << "\tstwu " << 5 + store % kStoreRegisters << ",4(3)\n";
    }
    if (i + 1 < runs.size()) {
      s << "\tb .Lmarked_" << i + 1 << "\n";
    } else {
      s << "\tblr\n";
    }
  }
  return s.str();
}

// One placement fragment: the pieces in address order, each at its address
// relative to the output section's base. A piece is contiguous and holds its
// pinned address, so it covers a reserved address exactly when it starts at
// or before the last reserved address below its pin, or ends after the first
// one at or above it; both are checked once the linker has placed it.
std::string placements(const Range& section, std::vector<Pinned> pieces, const std::set<uint32_t>& reserved,
                       const std::string& general_input) {
  std::sort(pieces.begin(), pieces.end(), [](const Pinned& a, const Pinned& b) { return a.address < b.address; });
  std::ostringstream s;
  s << "/* Generated by layout_export: routines at fixed guest addresses. */\n";
  const std::string base = hex(section.start);
  auto check_end = [&](uint32_t pin, const std::string& what) {
    auto next = reserved.lower_bound(pin);
    if (next != reserved.end() && *next < section.end) {
      s << "ASSERT(. <= " << hex(*next) << " - " << base << ", \"" << what << " covers the reserved address "
        << hex(*next) << "\");\n";
    }
  };
  if (!general_input.empty()) {
    s << general_input << "\n";
    check_end(section.start, "general code");
  }
  for (const Pinned& p : pieces) {
    if (p.address < section.start || p.address >= section.end) {
      throw std::runtime_error(p.section + " is pinned outside its section");
    }
    if (reserved.count(p.address)) throw std::runtime_error(p.section + " is pinned at a reserved address");
    s << ". = " << hex(p.address) << " - " << base;
    if (!p.anchor.empty()) s << " - " << p.anchor;
    s << ";\n";
    auto next = reserved.lower_bound(p.address);
    if (!p.anchor.empty() && next != reserved.begin() && *std::prev(next) >= section.start) {
      const uint32_t below = *std::prev(next);
      s << "ASSERT(. > " << hex(below) << " - " << base << ", \"" << p.section << " covers the reserved address "
        << hex(below) << "\");\n";
    }
    s << "KEEP(*(" << p.section << "))\n";
    check_end(p.address, p.section);
  }
  s << ". = " << hex(section.end) << " - " << base << ";\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  return testtitle::run_tool("layout_export", "<output directory>", argc, 2, [&] {
    const std::string dir = argv[1];
    const std::set<uint32_t> reserved = reserved_addresses();
    const std::vector<layout::Marked> runs = store_runs();

    const std::vector<Pinned> init = {
        {layout::kLoopInitByteCopy, ".pinned.copy_bytes", "copy_bytes_anchor"},
        {layout::kMarkedIcbi[0], ".pinned.init_icache_range", "init_icache_range_anchor"},
        {layout::kEntryPoint, ".pinned.entry", ""},
        {layout::kMarkedIcbi[1], ".pinned.init_icache_block", "init_icache_block_anchor"},
    };
    std::vector<Pinned> text = {
        {layout::kMarkedIcbi[2], ".pinned.icache_range", "icache_sync_range_anchor"},
        {layout::kUnrecoverableHandler, ".pinned.unrecoverable", ""},
        {layout::kMarkedIcbi[3], ".pinned.icache_block", "icache_sync_block_anchor"},
        {layout::kRealModeLinkAddress, ".pinned.realmode", ""},
        {layout::kLoopMainHalfwordSum, ".pinned.sum16", "sum16_anchor"},
        {layout::kSyscallSite, ".pinned.syscall", "syscall_anchor"},
        {layout::kChunkRanges[layout::kMainFirstChunk + layout::kMainWindowCount - 1].start,
         ".pinned.last_window", ""},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
      text.push_back({runs[i].start, run_section(runs[i].start), i == 0 ? "marked_stores_anchor" : ""});
    }
    // The site routines own the sites: no other code may cover them.
    std::set<uint32_t> text_reserved = reserved;
    for (const auto& [name, pc] : site_routines()) {
      text.push_back({pc, ".pinned.enh_" + name, "enh_" + name + "_anchor"});
    }
    for (const auto& [name, pc] : named_sites()) text_reserved.erase(pc);
    for (uint32_t a : {layout::kProjectionCallee, layout::kMusicStartRoutine, layout::kDrawRectRoutine,
                       layout::kDrawPosRoutine}) {
      text_reserved.erase(a);
    }

    write_file(dir + "/guest_layout.h", guest_header());
    write_file(dir + "/layout_symbols.ld",
               "/* Generated by layout_export. */\n"
               "INIT_START = " + hex(layout::kInitSection.start) + ";\n"
               "MAIN_TEXT_START = " + hex(layout::kMainText.start) + ";\n"
               "MAIN_TEXT_END = " + hex(layout::kMainText.end) + ";\n"
               "ENTRY_POINT = " + hex(layout::kEntryPoint) + ";\n"
               "ENHANCEMENT_DATA_END = " + hex(layout::kEnhancementData.end) + ";\n");
    write_file(dir + "/marked_stores.S", marked_stores_source(runs));
    write_file(dir + "/placements_init.ld", placements(layout::kInitSection, init, reserved, ""));
    write_file(dir + "/placements_text.ld",
               placements(layout::kMainText, text, text_reserved, "*(.text .text.*)"));
    // Module 5 holds the word-fill loop at its fixed link-time address.
    for (const layout::RelModule& m : layout::kRelModules) {
      std::string frag = "/* Generated by layout_export. */\n";
      if (m.id == 5) {
        frag += ". = " + hex(layout::kLoopRel5WordFill - m.code_link) + " - word_fill_anchor;\n"
                "KEEP(*(.pinned.word_fill))\n";
      }
      const std::string module_dir = dir + "/module" + std::to_string(m.id);
      std::filesystem::create_directories(module_dir);
      write_file(module_dir + "/placements.ld", frag);
    }
  });
}
