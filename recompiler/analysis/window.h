// What the generator knows of one window before it writes any code: the
// decoded instructions, where basic blocks begin and what they charge, the
// return sites, the single-block self-loops that become loop functions, idle
// loops, runs of identical illegal words and the enhancement hook sites.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "image/guest_image.h"
#include "interface/game_layout.h"
#include "ppc/insn.h"

namespace recomp {

// A window's code is compiled as segments of this many instructions, each a
// function of its own (compile time grows much faster than linearly with
// the size of one function); a transfer between segments goes through the
// window function's loop.
inline constexpr size_t kSegmentInstructions = 256;

struct RelCode;

struct WindowSpec {
  std::string function;   // C++ name of the translated function
  uint32_t start = 0;     // guest pcs of the window, [start, end)
  uint32_t end = 0;
  uint32_t code_address = 0;  // where the window's bytes lie in the image
  bool loops = true;      // extract single-block self-loops into loop functions
  std::string loop_prefix = "loop_";  // loop functions are named prefix + head pc
  // Code of a relocatable module, translated at its link-time address:
  // stores run-time pcs and takes loader-filled immediates from symbols.
  const RelCode* rel = nullptr;
};

struct Loop {
  std::string function;
  uint32_t head = 0;
  uint32_t exit = 0;      // the instruction after the back edge
  uint32_t charge = 0;    // per iteration
};

struct WindowAnalysis {
  WindowSpec def;
  std::vector<ppc::Insn> insns;         // index i holds the instruction at start + 4 i
  std::vector<bool> block_start;
  std::vector<uint32_t> block_charge;   // at each block's first index
  std::vector<uint32_t> run_length;     // > 1 at the first word of a run of identical illegal words
  std::set<uint32_t> return_sites;      // pcs after the window's bl
  std::map<uint32_t, Loop> loops;       // by head pc
  std::vector<layout::HookSite> hooks;  // sites inside the window

  size_t count() const { return insns.size(); }
  uint32_t pc(size_t i) const { return def.start + 4 * static_cast<uint32_t>(i); }
  bool contains(uint32_t pc) const { return pc - def.start < def.end - def.start && !(pc & 3); }
  size_t index(uint32_t pc) const { return (pc - def.start) / 4; }
  size_t segment_of(size_t i) const { return i / kSegmentInstructions; }
  size_t segment_count() const { return (count() + kSegmentInstructions - 1) / kSegmentInstructions; }
  // Instructions [segment_first(k), segment_end(k)) form segment k.
  size_t segment_first(size_t k) const { return k * kSegmentInstructions; }
  size_t segment_end(size_t k) const { return std::min(count(), (k + 1) * kSegmentInstructions); }
  bool is_idle(size_t i) const;  // b to its own address
  const layout::HookSite* hook_at(uint32_t pc) const;
};

// The cycle charge of one instruction: 1, mtlr/mtctr 2, mulli 3, lmw/stmw 11.
uint32_t instruction_weight(const ppc::Insn& in);
// Whether control never falls through to the next instruction by way of the
// block rule: branches, sc and rfi end a basic block.
bool ends_block(const ppc::Insn& in);

WindowAnalysis analyse_window(const WindowSpec& window, const GuestImage& image);

}  // namespace recomp
