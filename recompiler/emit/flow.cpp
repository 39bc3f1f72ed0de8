/*
 * Solves the dirty and needed sets by repeating each pass until no set changes; the sets only grow
 * within a fixed number of bits, so both loops end. The order matters: the backward pass calls
 * flush_set(), which reads the finished dirty_in.
 */
#include "emit/flow.h"

namespace recomp {

Flow solve_flow(const std::vector<FlowNode>& nodes) {
  const size_t n = nodes.size();
  Flow f;
  for (const FlowNode& node : nodes) f.cached |= node.fx.uses | node.fx.defs;
  f.dirty_in.assign(n, 0);
  f.needed_out.assign(n, 0);

  // A node on the record leaves every local clean; an indirect jump takes
  // what it has dirty through the entry switch to every node.
  auto merge = [&](size_t s, StateSet out) {
    const StateSet merged = f.dirty_in[s] | out;
    if (merged == f.dirty_in[s]) return false;
    f.dirty_in[s] = merged;
    return true;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < n; ++i) {
      const FlowNode& node = nodes[i];
      const StateSet out = node.fx.on_record ? 0 : f.dirty_in[i] | node.fx.defs;
      for (size_t s : node.succ) changed |= merge(s, out);
      // Only bits not yet in dirty_at_entry count as a change; otherwise the loop would never
      // settle.
      if (node.enters_anywhere && (out & ~f.dirty_at_entry)) {
        f.dirty_at_entry |= out;
        changed = true;
      }
    }
    if (f.dirty_at_entry) {
      for (size_t s = 0; s < n; ++s) changed |= merge(s, f.dirty_at_entry);
    }
  }

  std::vector<StateSet> needed_in(n, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = n; k-- > 0;) {
      const FlowNode& node = nodes[k];
      StateSet out = node.enters_anywhere ? f.cached : 0;
      for (size_t s : node.succ) out |= needed_in[s];
      f.needed_out[k] = out;
      // A write-back reads the local, so the value must be valid on arrival even if no later
      // instruction wants it.
      const StateSet flushed = node.fx.calls_out || node.fx.on_record ? f.flush_set(k, node) : 0;
      // On the record, out is not passed back, because those locals are reloaded afterwards.
      const StateSet in = node.fx.on_record ? flushed | node.fx.uses
                                            : node.fx.uses | flushed | (out & ~node.fx.defs);
      if (in != needed_in[k]) {
        needed_in[k] = in;
        changed = true;
      }
    }
  }
  return f;
}

}  // namespace recomp
