// The shape of a translated window: loop functions first, then the window's
// segments, each with its entry switch, its return-site switch and one
// labelled piece of code per instruction (block labels charge the block,
// instruction labels are the mid-block entries), then the window function
// that runs the segment holding the pc for as long as control stays inside.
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

std::string emit_loop_function(const WindowAnalysis& w, const Loop& loop) {
  std::string body;
  Emitter e(w, body);
  const size_t first = w.index(loop.head), last = w.index(loop.exit) - 1;
  e.line("GuestView view(ctx);");
  e.line("for (;;) {");
  e.line("ctx->downcount -= " + std::to_string(loop.charge) + ";");
  e.line("ctx->pc = " + e.guest_pc(loop.head) + ";");
  for (size_t i = first; i < last; ++i) {
    e.at(i);
    emit_listing_line(e);
    emit_instruction(e);
  }
  e.at(last);
  emit_listing_line(e);
  const std::string cond = branch_condition(e);
  const std::string exit = e.guest_pc(loop.exit), head = e.guest_pc(loop.head);
  e.line("if (!(" + cond + ")) { ctx->pc = " + exit + "; return " + exit + "; }");
  e.line("if (guest::budget_spent(ctx)) { ctx->pc = " + head + "; return " + head + "; }");
  e.line("}");
  return "extern \"C\" uint32_t " + loop.function + "(PpcContext* ctx) {\n" + body + "}\n\n";
}

struct Body {
  std::string code;
  bool uses_return_sites = false;
};

std::string segment_name(const WindowAnalysis& w, size_t segment) {
  return w.spec.function + "_segment_" + std::to_string(segment);
}

void emit_loop_call(Emitter& e, const Loop& loop) {
  e.line("{ const uint32_t next = " + loop.function + "(ctx);");
  if (e.in_segment(loop.exit)) {
    e.line("  if (next == " + e.guest_pc(loop.exit) + ") goto " + Emitter::label_block(loop.exit) + ";");
  } else if (e.w.contains(loop.exit)) {
    e.line("  if (next == " + e.guest_pc(loop.exit) + ") { *more = true; return; }");
  } else {
    e.line("  (void)next;");
  }
  e.line("  return; }");
}

// Instructions [first, last) of the window, the code of one segment.
Body emit_body(const WindowAnalysis& w, size_t segment, size_t first, size_t last) {
  Body body;
  Emitter e(w, body.code);
  e.set_segment(segment);
  for (size_t i = first; i < last;) {
    e.at(i);
    const uint32_t pc = w.pc(i);
    const auto loop = w.loops.find(pc);
    if (w.block_start[i]) {
      body.code += Emitter::label_block(pc) + ":\n";
      if (loop != w.loops.end()) {
        emit_loop_call(e, loop->second);
        ++i;  // the head runs only inside the loop function
        continue;
      }
      if (!w.is_idle(i)) e.line("ctx->downcount -= " + std::to_string(w.block_charge[i]) + ";");
    } else {
      body.code += Emitter::label_insn(pc) + ":\n";
    }
    emit_listing_line(e);
    const layout::HookSite* site = w.hook_at(pc);
    if (!site || !emit_hook_site(e, *site)) emit_instruction(e);
    body.uses_return_sites |= e.in.op == ppc::Op::bclr;
    if (const uint32_t run = w.run_length[i]) {
      char label[24];
      std::snprintf(label, sizeof label, "run_%08x:\n", pc);
      body.code += label;
      e.comment("the rest of the run: entered only from the entry switch");
      e.line("{ ppc_raise_program(ctx, guest::kReasonIllegal, ctx->pc); return; }");
      i += run;
      continue;
    }
    ++i;
  }
  if (last == w.count()) {
    e.comment("falling through past the window's end");
    e.line("ctx->pc = " + e.guest_pc(w.spec.end) + ";");
    e.line("return;");
  } else {
    e.comment("falling through into the next segment");
    e.line("ctx->pc = " + e.guest_pc(w.pc(last)) + ";");
    e.continue_in_window();
  }
  return body;
}

std::string entry_switch(const WindowAnalysis& w, size_t first, size_t last) {
  std::string s = "  switch (" + window_entry_pc(w) + ") {\n";
  for (size_t i = first; i < last; ++i) {
    const uint32_t pc = w.pc(i);
    const std::string label = w.block_start[i] ? Emitter::label_block(pc) : Emitter::label_insn(pc);
    s += "    case " + h(pc) + ": goto " + label + ";\n";
    if (const uint32_t run = w.run_length[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "    case 0x%08Xu ... 0x%08Xu: goto run_%08x;\n", pc + 4, pc + 4 * (run - 1), pc);
      s += buf;
      i += run - 1;
    }
  }
  s += "    default: return;\n  }\n";
  return s;
}

// blr targets: a return site of this segment continues here, one of another
// segment through the window function's loop, anything else leaves.
std::string return_site_switch(const WindowAnalysis& w, size_t segment) {
  std::string s = std::string(kReturnSiteLabel) + ":\n";
  if (w.return_sites.empty()) return s + "  return;\n";
  s += "  switch (" + window_entry_pc(w) + ") {\n";
  for (uint32_t site : w.return_sites) {
    const bool here = w.segment_of(w.index(site)) == segment;
    s += "    case " + h(site) + ": " + (here ? "goto " + Emitter::label_block(site) + ";" : "*more = true; return;") + "\n";
  }
  return s + "    default: return;\n  }\n";
}

std::string emit_segment(const WindowAnalysis& w, size_t segment) {
  const size_t first = segment * kSegmentInstructions;
  const size_t last = std::min(w.count(), first + kSegmentInstructions);
  const Body body = emit_body(w, segment, first, last);
  std::string out = "void " + segment_name(w, segment) + "(PpcContext* ctx, bool* more) {\n  (void)more;\n  GuestView view(ctx);\n  (void)view;\n";
  out += entry_switch(w, first, last);
  if (body.uses_return_sites) out += return_site_switch(w, segment);
  return out + body.code + "}\n\n";
}

// The window function: runs segments while control stays in the window.
std::string emit_driver(const WindowAnalysis& w) {
  std::string out = "extern \"C\" void " + w.spec.function + "(PpcContext* ctx) {\n";
  out += "  for (bool more = true; more;) {\n";
  out += "    const uint32_t offset = " + window_entry_pc(w) + " - " + h(w.spec.start) + ";\n";
  out += "    if (offset >= " + h(w.spec.end - w.spec.start) + " || (offset & 3u)) return;\n";
  out += "    more = false;\n";
  if (w.segment_count() == 1) {
    out += "    " + segment_name(w, 0) + "(ctx, &more);\n";
  } else {
    out += "    switch (offset / " + std::to_string(4 * kSegmentInstructions) + ") {\n";
    for (size_t k = 0; k < w.segment_count(); ++k) {
      out += "      case " + std::to_string(k) + ": " + segment_name(w, k) + "(ctx, &more); break;\n";
    }
    out += "      default: return;\n    }\n";
  }
  return out + "  }\n}\n";
}

}  // namespace

std::string emit_window(const WindowAnalysis& w) {
  char head[160];
  std::snprintf(head, sizeof head, "// %s: guest 0x%08X-0x%08X. Generated by the recompiler; do not edit.\n",
                w.spec.function.c_str(), w.spec.start, w.spec.end);
  std::string out = head;
  out += "#include \"generated/guest_code.h\"\n";
  if (w.spec.rel != nullptr) out += "#include \"interface/module_descriptor.h\"\n#include \"interface/rel_modules.h\"\n";
  out += "\n";
  for (const auto& [pc, loop] : w.loops) out += emit_loop_function(w, loop);
  out += "namespace {\n\n";
  for (size_t k = 0; k < w.segment_count(); ++k) out += emit_segment(w, k);
  out += "}  // namespace\n\n";
  return out + emit_driver(w);
}

}  // namespace recomp
