// Which cached values (emit/cached_state.h) a point of a translated function
// must write back and read again. Two classic passes over the function's
// instructions:
//
// - dirty (forward): the locals that may hold a newer value than the record,
//   written on some path since the function started or since the record was
//   last brought up to date on every path;
// - needed (backward): the locals whose value is still read or written back
//   later. After an outside call only these are read again; any other local
//   is overwritten before anything looks at it.
//
// Flushing a clean local or reloading one that is not needed is never wrong,
// only larger, so the instruction effects may over-approximate.
#pragma once

#include <cstddef>
#include <vector>

#include "emit/cached_state.h"

namespace recomp {

// What one instruction's code does with the cached values.
struct Effects {
  StateSet uses = 0;
  StateSet defs = 0;       // written on every path that goes on to a successor
  bool calls_out = false;  // leaves or calls out: flushes somewhere in its code
  // Flushes again after an outside call (a hook before an instruction that
  // leaves): the values written back then must be read again after the call.
  bool flushes_after_call = false;
  // The whole instruction runs on the record: everything dirty is flushed
  // before it, what is needed after it is reloaded, and nothing it does
  // touches the locals.
  bool on_record = false;
};

struct FlowNode {
  Effects fx;
  std::vector<size_t> succ;
  // Goes on at any instruction of the function through the entry switch
  // (an indirect jump), with the locals as they are: every cached value must
  // be valid there, and what is dirty here is dirty everywhere.
  bool enters_anywhere = false;
};

struct Flow {
  StateSet cached = 0;  // every value some node uses or writes
  std::vector<StateSet> dirty_in;
  std::vector<StateSet> needed_out;
  // What may be dirty when the entry switch runs: what the indirect jumps
  // bring to it (the function itself starts with everything clean).
  StateSet dirty_at_entry = 0;

  // What a flush inside node i writes back, and what a reload after an
  // outside call inside it reads again.
  StateSet flush_set(size_t i, const FlowNode& n) const { return (dirty_in[i] | n.fx.defs) & cached; }
  StateSet reload_set(size_t i, const FlowNode& n) const {
    return (needed_out[i] | n.fx.uses | (n.fx.flushes_after_call ? flush_set(i, n) : 0)) & cached;
  }
};

Flow solve_flow(const std::vector<FlowNode>& nodes);

}  // namespace recomp
