#include "analysis/hook_sites.h"

namespace recomp {

namespace {

bool calls(const WindowAnalysis& w, size_t i, uint32_t routine) {
  const ppc::Insn& in = w.insns[i];
  return in.op == ppc::Op::b && in.LK() && in.branch_target(w.pc(i)) == routine;
}

// The pc the draw-position hook stands at: the site itself when it is the
// call, else the next call of the draw routine in the site's block.
uint32_t draw_call_at_or_after(const WindowAnalysis& w, uint32_t site) {
  for (size_t i = w.index(site); i < w.count(); ++i) {
    if (calls(w, i, layout::kDrawPosRoutine)) return w.pc(i);
    if (ends_block(w.insns[i]) || (i + 1 < w.count() && w.block_start[i + 1])) break;
  }
  return site;
}

}  // namespace

std::vector<layout::HookSite> place_hook_sites(const WindowAnalysis& w) {
  std::vector<layout::HookSite> sites;
  auto add = [&](const layout::HookSite& h) {
    if (!w.contains(h.pc)) return;
    const bool deferred = h.hook == layout::Hook::WidescreenScalePos;
    sites.push_back({deferred ? draw_call_at_or_after(w, h.pc) : h.pc, h.hook});
  };
  for (const layout::HookSite& h : layout::kHookSites) add(h);
  for (const layout::HookSite& h : layout::kInlineHookSites) add(h);
  return sites;
}

}  // namespace recomp
