#include "analysis/window.h"

#include <cstdio>

#include "analysis/hook_sites.h"

namespace recomp {

using ppc::Op;
using ppc::Unit;

uint32_t instruction_weight(const ppc::Insn& in) {
  switch (in.op) {
    case Op::mtspr: return in.SPR() == 8 || in.SPR() == 9 ? 2 : 1;
    case Op::mulli: return 3;
    case Op::lmw:
    case Op::stmw: return 11;
    default: return 1;
  }
}

bool ends_block(const ppc::Insn& in) {
  return in.unit() == Unit::Branch || in.op == Op::sc || in.op == Op::rfi;
}

bool WindowAnalysis::is_idle(size_t i) const {
  const ppc::Insn& in = insns[i];
  return in.op == Op::b && !in.LK() && in.branch_target(pc(i)) == pc(i);
}

const layout::HookSite* WindowAnalysis::hook_at(uint32_t at) const {
  for (const layout::HookSite& h : hooks) {
    if (h.pc == at) return &h;
  }
  return nullptr;
}

namespace {

bool is_update_access(const ppc::Insn& in) {
  const ppc::Form& f = in.form();
  const bool memory = f.unit == Unit::Load || f.unit == Unit::Store;
  return memory && (f.mnemonic.ends_with("u") || f.mnemonic.ends_with("ux"));
}

// Instructions a loop function may hold: integer work and plain loads and
// stores. Anything that can raise, call a routine or leave stays in the chunk.
bool loop_safe(const ppc::Insn& in) {
  switch (in.op) {
    case Op::lmw: case Op::stmw: case Op::lswi: case Op::lswx: case Op::stswi: case Op::stswx:
      return false;
    default:
      break;
  }
  const Unit u = in.unit();
  return u == Unit::Int || u == Unit::Cr || u == Unit::Load || u == Unit::Store;
}

// Loop charge per iteration: the block's weights, with each update-form
// load or store free (its address increment overlaps the access in a
// pipelined copy loop); at least 1.
uint32_t loop_charge(const WindowAnalysis& w, size_t first, size_t last) {
  uint32_t charge = 0;
  for (size_t i = first; i <= last; ++i) charge += is_update_access(w.insns[i]) ? 0 : instruction_weight(w.insns[i]);
  return charge ? charge : 1;
}

std::string loop_name(const std::string& prefix, uint32_t head) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", head);
  return prefix + buf;
}

}  // namespace

WindowAnalysis analyse_window(const WindowSpec& window, const GuestImage& image) {
  WindowAnalysis w;
  w.def = window;
  const size_t n = (window.end - window.start) / 4;
  w.insns.reserve(n);
  for (size_t i = 0; i < n; ++i) w.insns.push_back(ppc::decode(image.word(window.code_address + 4 * static_cast<uint32_t>(i))));
  w.block_start.assign(n, false);
  w.block_charge.assign(n, 0);
  w.run_length.assign(n, 0);
  if (n) w.block_start[0] = true;
  for (size_t i = 0; i < n; ++i) {
    const ppc::Insn& in = w.insns[i];
    if (ends_block(in) && i + 1 < n) w.block_start[i + 1] = true;
    if (in.op == Op::b || in.op == Op::bc) {
      const uint32_t target = in.branch_target(w.pc(i));
      if (w.contains(target)) w.block_start[w.index(target)] = true;
    }
    if (in.op == Op::b && in.LK() && i + 1 < n) w.return_sites.insert(w.pc(i + 1));
  }
  w.hooks = place_hook_sites(w);

  for (size_t i = 0; i < n;) {
    size_t e = i + 1;
    uint32_t charge = instruction_weight(w.insns[i]);
    while (e < n && !w.block_start[e]) charge += instruction_weight(w.insns[e++]);
    w.block_charge[i] = charge;
    const ppc::Insn& last = w.insns[e - 1];
    bool loop = window.loops && last.op == Op::bc && !last.LK() && (last.BO() & 0x14) != 0x14 &&
                last.branch_target(w.pc(e - 1)) == w.pc(i);
    // A hook site inside the block keeps it in the chunk, where hooks run.
    for (size_t k = i; loop && k < e; ++k) loop = (k + 1 == e || loop_safe(w.insns[k])) && !w.hook_at(w.pc(k));
    if (loop) w.loops[w.pc(i)] = {loop_name(window.loop_prefix, w.pc(i)), w.pc(i), w.pc(e - 1) + 4, loop_charge(w, i, e - 1)};
    i = e;
  }

  // Runs of one illegal word (padding, data) become one range of the entry
  // switch and one piece of code. A block start or a segment end ends a run.
  for (size_t i = 0; i < n;) {
    size_t e = i + 1;
    if (!w.insns[i].legal()) {
      while (e < n && w.insns[e].word == w.insns[i].word && !w.block_start[e] &&
             w.segment_of(e) == w.segment_of(i)) {
        ++e;
      }
    }
    if (e - i > 1) w.run_length[i] = static_cast<uint32_t>(e - i);
    i = e;
  }

  return w;
}

}  // namespace recomp
