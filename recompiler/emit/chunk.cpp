// The shape of a translated window: loop functions first, then the window's
// segments, each with its entry switch, its return-site switch and one
// labelled piece of code per instruction (block labels charge the block,
// instruction labels are the mid-block entries), then the window function
// that runs the segment holding the pc for as long as control stays inside.
//
// Every function keeps the guest registers it uses in locals: they are
// loaded when it starts, and its code is written twice, first to learn what
// each instruction does with them, then with the write-backs and reloads the
// flow over those effects asks for (emit/flow.h).
#include <algorithm>
#include <cstdio>

#include "emit/hooks.h"
#include "emit/scheme.h"
#include "ppc/disasm.h"

namespace recomp {
namespace {

std::string h(uint32_t v) { return Emitter::hex(v); }

void emit_listing_line(Emitter& e) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%08x: ", e.pc);
  e.comment(buf + ppc::disassemble(e.in, e.pc));
}

void declare_locals(std::string& out, const Flow& flow) {
  for (const std::string& decl : declare_lines(flow.cached)) out += "  " + decl + "\n";
}

// Puts the emitter on node k for the pass at hand.
struct Pass {
  std::vector<FlowNode>* nodes;
  const Flow* flow;  // null in the first pass

  void enter(Emitter& e, size_t k, bool on_record) const {
    if (flow) {
      e.emit(flow, &(*nodes)[k], k);
    } else {
      e.track(&(*nodes)[k].fx, on_record);
    }
  }
};

// --- loop functions --------------------------------------------------------------------

std::string iterations_name(const Loop& loop) { return loop.function + "_iterations"; }

// Nodes: the loop's instructions, the last one (the back edge) leading to
// the first.
std::string loop_body(const WindowAnalysis& w, const Loop& loop, const Pass& pass) {
  std::string body;
  Emitter e(w, body);
  e.set_loop_body();
  const size_t first = w.index(loop.head), last = w.index(loop.exit) - 1;
  e.line("for (;;) {");
  for (size_t i = first; i <= last; ++i) {
    e.at(i);
    pass.enter(e, i - first, false);
    if (i == first) {
      e.charge(loop.charge);
      // Code at fixed addresses stores no pc here: every access stores its
      // own before it can reach the runner, and every return stores one.
      if (w.def.rel != nullptr) e.line("ctx->pc = " + e.guest_pc(loop.head) + ";");
    }
    emit_listing_line(e);
    if (i < last) {
      emit_instruction(e);
      continue;
    }
    const std::string cond = branch_condition(e);
    const std::string exit = e.guest_pc(loop.exit), head = e.guest_pc(loop.head);
    const std::string flush = e.flush();
    e.line("if (!(" + cond + ")) { " + flush + "ctx->pc = " + exit + "; return " + exit + "; }");
    e.line("if (" + e.budget_spent() + ") { " + flush + "ctx->pc = " + head + "; return " + head + "; }");
  }
  e.line("}");
  return body;
}

std::string emit_loop_function(const WindowAnalysis& w, const Loop& loop) {
  const size_t count = w.index(loop.exit) - w.index(loop.head);
  std::vector<FlowNode> nodes(count);
  for (size_t k = 0; k < count; ++k) nodes[k].succ.push_back(k + 1 < count ? k + 1 : 0);
  loop_body(w, loop, {&nodes, nullptr});
  const Flow flow = solve_flow(nodes);
  // The chunk's call site has the iterations inlined, so the record it has
  // just written back is read without a round trip through memory.
  std::string out = "namespace {\nQV_ALWAYS_INLINE uint32_t " + iterations_name(loop) +
                    "(PpcContext* ctx) {\n  GuestView view(ctx);\n";
  declare_locals(out, flow);
  out += loop_body(w, loop, {&nodes, &flow}) + "}\n}  // namespace\n\n";
  return out + "extern \"C\" uint32_t " + loop.function + "(PpcContext* ctx) { return " + iterations_name(loop) +
         "(ctx); }\n\n";
}

// --- segments --------------------------------------------------------------------------

std::string segment_name(const WindowAnalysis& w, size_t segment) {
  return w.def.function + "_segment_" + std::to_string(segment);
}
std::string return_site_function(const WindowAnalysis& w) { return w.def.function + "_return_site"; }

// The nodes of segment k: one per instruction, then the return-site switch,
// then falling through past the segment's last instruction.
struct Segment {
  size_t first = 0, last = 0;
  size_t node(size_t i) const { return i - first; }
  size_t return_sites() const { return last - first; }
  size_t end() const { return last - first + 1; }
  size_t count() const { return last - first + 2; }
};

bool falls_through(const WindowAnalysis& w, size_t i) {
  const ppc::Insn& in = w.insns[i];
  if (!in.legal() || w.run_length[i] != 0 || in.op == ppc::Op::b || in.op == ppc::Op::sc || in.op == ppc::Op::rfi) {
    return false;
  }
  const bool always = (in.BO() & 0x14) == 0x14;
  return !((in.op == ppc::Op::bclr || in.op == ppc::Op::bcctr) && always);
}

// The control flow between the segment's instructions.
void link_nodes(const WindowAnalysis& w, size_t segment, const Segment& s, std::vector<FlowNode>& nodes) {
  auto inside = [&](uint32_t pc) { return w.contains(pc) && w.segment_of(w.index(pc)) == segment; };
  for (size_t i = s.first; i < s.last; ++i) {
    FlowNode& n = nodes[s.node(i)];
    const ppc::Insn& in = w.insns[i];
    const uint32_t pc = w.pc(i);
    if (w.block_start[i] && w.loops.count(pc)) {
      const uint32_t exit = w.loops.at(pc).exit;
      if (inside(exit)) n.succ.push_back(s.node(w.index(exit)));
      continue;
    }
    if (in.legal() && (in.op == ppc::Op::b || in.op == ppc::Op::bc)) {
      const uint32_t target = in.branch_target(pc);
      if (inside(target)) n.succ.push_back(s.node(w.index(target)));
    }
    if (in.legal() && in.op == ppc::Op::bclr) n.succ.push_back(s.return_sites());
    if (in.legal() && in.op == ppc::Op::bcctr) n.enters_anywhere = true;
    if (falls_through(w, i)) n.succ.push_back(i + 1 < s.last ? s.node(i + 1) : s.end());
  }
  FlowNode& sites = nodes[s.return_sites()];
  sites.fx.calls_out = true;
  for (uint32_t site : w.return_sites) {
    if (inside(site)) sites.succ.push_back(s.node(w.index(site)));
  }
  nodes[s.end()].fx.calls_out = true;
}

struct Body {
  std::string code;
  bool uses_return_sites = false;
  bool uses_entry = false;
};

// At a loop head the chunk calls the loop's function with the record
// flushed; the locals are read again when it goes on at the exit.
void emit_loop_call(Emitter& e, const Loop& loop) {
  e.line("{ const uint32_t next = " + iterations_name(loop) + "(ctx);");
  if (e.in_segment(loop.exit)) {
    e.line("  if (next == " + e.guest_pc(loop.exit) + ") " + e.go(Emitter::label_block(loop.exit)));
  } else if (e.w.contains(loop.exit)) {
    e.line("  if (next == " + e.guest_pc(loop.exit) + ") " + e.leave_statement(true));
  } else {
    e.line("  (void)next;");
  }
  e.line("  " + e.leave_statement(false) + " }");
}

// Instructions [first, last) of the window, the code of one segment.
Body emit_body(const WindowAnalysis& w, size_t segment, const Segment& s, const Pass& pass) {
  Body body;
  Emitter e(w, body.code);
  e.set_segment(segment);
  for (size_t i = s.first; i < s.last;) {
    e.at(i);
    const uint32_t pc = w.pc(i);
    const auto loop = w.loops.find(pc);
    const bool at_loop = w.block_start[i] && loop != w.loops.end();
    const bool on_record = at_loop || (e.in.legal() && runs_on_record(e.in));
    pass.enter(e, s.node(i), on_record);
    body.code += (w.block_start[i] ? Emitter::label_block(pc) : Emitter::label_insn(pc)) + ":\n";
    // Code on the record starts with the locals written back.
    if (on_record && !e.enter_record().empty()) e.line(e.enter_record());
    if (at_loop) {
      emit_loop_call(e, loop->second);
      ++i;  // the head runs only inside the loop function
      continue;
    }
    if (w.block_start[i] && !w.is_idle(i)) e.charge(w.block_charge[i]);
    emit_listing_line(e);
    const layout::HookSite* site = w.hook_at(pc);
    if (!site || !emit_hook_site(e, *site)) emit_instruction(e);
    if (on_record && !e.leave_record().empty()) e.line(e.leave_record());
    body.uses_return_sites |= e.in.legal() && e.in.op == ppc::Op::bclr;
    body.uses_entry |= e.in.legal() && e.in.op == ppc::Op::bcctr;
    if (const uint32_t run = w.run_length[i]) {
      char label[24];
      std::snprintf(label, sizeof label, "run_%08x:\n", pc);
      body.code += label;
      e.comment("the rest of the run: entered only from the entry switch");
      e.line("{ ppc_raise_program(ctx, guest::kReasonIllegal, ctx->pc); return false; }");
      i += run;
      continue;
    }
    ++i;
  }
  pass.enter(e, s.end(), false);
  if (s.last == w.count()) {
    e.comment("falling through past the window's end");
    e.leave(e.guest_pc(w.def.end));
  } else {
    e.comment("falling through into the next segment");
    e.line("ctx->pc = " + e.guest_pc(w.pc(s.last)) + ";");
    e.continue_in_window();
  }
  return body;
}

std::string entry_switch(const WindowAnalysis& w, const Segment& s, bool labelled, const Flow& flow) {
  std::string out = "  uint32_t at = " + window_entry_pc(w) + ";\n";
  if (labelled) out += std::string(kEntryLabel) + ":\n";
  out += "  switch (at) {\n";
  for (size_t i = s.first; i < s.last; ++i) {
    const uint32_t pc = w.pc(i);
    const std::string label = w.block_start[i] ? Emitter::label_block(pc) : Emitter::label_insn(pc);
    out += "    case " + h(pc) + ": goto " + label + ";\n";
    if (const uint32_t run = w.run_length[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "    case 0x%08Xu ... 0x%08Xu: goto run_%08x;\n", pc + 4, pc + 4 * (run - 1), pc);
      out += buf;
      i += run - 1;
    }
  }
  // Not reached from an indirect jump, which tests the range first; what
  // one brings is written back all the same.
  const std::string flush = flush_text(flow.dirty_at_entry & flow.cached);
  return out + "    default: " + (flush.empty() ? "return false;" : "{ " + flush + " return false; }") + "\n  }\n";
}

// blr targets: a return site of this segment continues here, one of another
// segment through the window function's loop, anything else leaves.
std::string return_site_switch(const WindowAnalysis& w, size_t segment, const Segment& s,
                               const std::vector<FlowNode>& nodes, const Flow& flow) {
  std::string out = std::string(kReturnSiteLabel) + ":\n  at = " + window_entry_pc(w) + ";\n";
  std::string cases;
  for (uint32_t site : w.return_sites) {
    if (w.segment_of(w.index(site)) == segment) cases += "    case " + h(site) + ": goto " + Emitter::label_block(site) + ";\n";
  }
  if (!cases.empty()) out += "  switch (at) {\n" + cases + "    default: break;\n  }\n";
  const std::string flush = flush_text(flow.flush_set(s.return_sites(), nodes[s.return_sites()]));
  const std::string leave = w.segment_count() > 1 && !w.return_sites.empty()
                                ? "return " + return_site_function(w) + "(at);"
                                : "return false;";
  return out + "  { " + (flush.empty() ? "" : flush + " ") + leave + " }\n";
}

std::string emit_segment(const WindowAnalysis& w, size_t segment) {
  const Segment s{w.segment_first(segment), w.segment_end(segment)};
  std::vector<FlowNode> nodes(s.count());
  emit_body(w, segment, s, {&nodes, nullptr});
  link_nodes(w, segment, s, nodes);
  const Flow flow = solve_flow(nodes);
  const Body body = emit_body(w, segment, s, {&nodes, &flow});
  std::string out = "bool " + segment_name(w, segment) + "(PpcContext* ctx) {\n  GuestView view(ctx);\n  (void)view;\n";
  declare_locals(out, flow);
  out += entry_switch(w, s, body.uses_entry, flow);
  if (body.uses_return_sites) out += return_site_switch(w, segment, s, nodes, flow);
  return out + body.code + "}\n\n";
}

// Whether a blr target of one segment is a return site of another: the
// window function's loop then enters it there.
std::string emit_return_site_function(const WindowAnalysis& w) {
  std::string out = "bool " + return_site_function(w) + "(uint32_t at) {\n  switch (at) {\n";
  for (uint32_t site : w.return_sites) out += "    case " + h(site) + ":\n";
  return out + "      return true;\n    default:\n      return false;\n  }\n}\n\n";
}

// The window function: runs segments while control stays in the window.
std::string emit_driver(const WindowAnalysis& w) {
  std::string out = "extern \"C\" void " + w.def.function + "(PpcContext* ctx) {\n";
  out += "  for (;;) {\n";
  out += "    const uint32_t offset = " + window_entry_pc(w) + " - " + h(w.def.start) + ";\n";
  out += "    if (offset >= " + h(w.def.end - w.def.start) + " || (offset & 3u)) return;\n";
  if (w.segment_count() == 1) {
    out += "    if (!" + segment_name(w, 0) + "(ctx)) return;\n";
  } else {
    out += "    bool more = false;\n";
    out += "    switch (offset / " + std::to_string(4 * kSegmentInstructions) + ") {\n";
    for (size_t k = 0; k < w.segment_count(); ++k) {
      out += "      case " + std::to_string(k) + ": more = " + segment_name(w, k) + "(ctx); break;\n";
    }
    out += "      default: return;\n    }\n";
    out += "    if (!more) return;\n";
  }
  return out + "  }\n}\n";
}

}  // namespace

std::string emit_window(const WindowAnalysis& w) {
  char head[160];
  std::snprintf(head, sizeof head, "// %s: guest 0x%08X-0x%08X. Generated by the recompiler; do not edit.\n",
                w.def.function.c_str(), w.def.start, w.def.end);
  std::string out = head;
  out += "#include \"generated/guest_code.h\"\n";
  if (w.def.rel != nullptr) out += "#include \"interface/module_descriptor.h\"\n#include \"interface/rel_modules.h\"\n";
  out += "\n";
  for (const auto& [pc, loop] : w.loops) out += emit_loop_function(w, loop);
  out += "namespace {\n\n";
  if (w.segment_count() > 1 && !w.return_sites.empty()) out += emit_return_site_function(w);
  for (size_t k = 0; k < w.segment_count(); ++k) out += emit_segment(w, k);
  out += "}  // namespace\n\n";
  return out + emit_driver(w);
}

}  // namespace recomp
