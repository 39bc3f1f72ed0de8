// Branches and condition register logic.
#include "emit/emitter.h"
#include "emit/scheme.h"

namespace recomp {
namespace {

std::string s(int64_t v) { return std::to_string(v); }

void cr_op(Emitter& e, const std::string& op) {
  const std::string a = "guest::cr_bit(ctx, " + s(e.in.rA()) + ")";
  const std::string b = "guest::cr_bit(ctx, " + s(e.in.rB()) + ")";
  std::string value = op;
  for (size_t p; (p = value.find('A')) != std::string::npos;) value.replace(p, 1, a);
  for (size_t p; (p = value.find('B')) != std::string::npos;) value.replace(p, 1, b);
  e.line("guest::set_cr_bit(ctx, " + s(e.in.rD()) + ", " + value + ");");
}

void set_link(Emitter& e) {
  if (e.in.LK()) e.line("ctx->lr = " + e.guest_pc(e.next_pc()) + ";");
}

}  // namespace

std::string branch_condition(Emitter& e) {
  const uint32_t bo = e.in.BO();
  std::string cond;
  if (!(bo & 0x04)) {
    e.line("--ctx->ctr;");
    cond = (bo & 0x02) ? "ctx->ctr == 0" : "ctx->ctr != 0";
  }
  if (!(bo & 0x10)) {
    const std::string bit = "guest::cr_bit(ctx, " + s(e.in.BI()) + ")" + ((bo & 0x08) ? " != 0" : " == 0");
    cond = cond.empty() ? bit : cond + " && " + bit;
  }
  return cond.empty() ? "true" : cond;
}

void emit_b(Emitter& e) {
  const uint32_t target = e.in.branch_target(e.pc);
  if (!e.in.LK() && target == e.pc) {
    e.line("{ guest::idle(ctx, " + e.here() + "); return; }");
    return;
  }
  set_link(e);
  e.jump(target, target <= e.pc || e.in.LK());
}

void emit_bc(Emitter& e) {
  const uint32_t target = e.in.branch_target(e.pc);
  set_link(e);
  const std::string cond = branch_condition(e);
  e.line("if (" + cond + ") {");
  e.jump(target, target <= e.pc || e.in.LK());
  e.line("}");
}

void emit_bclr(Emitter& e) {
  e.line("{ const uint32_t target = ctx->lr & ~3u;");
  const std::string cond = branch_condition(e);
  set_link(e);
  e.line("if (" + cond + ") { ctx->pc = target; if (guest::budget_spent(ctx)) return; goto " +
         std::string(kReturnSiteLabel) + "; } }");
}

void emit_bcctr(Emitter& e) {
  if (!(e.in.BO() & 0x04)) return e.illegal();  // CTR cannot count and be the target
  e.line("{ const uint32_t target = ctx->ctr & ~3u;");
  const std::string cond = branch_condition(e);
  set_link(e);
  // Any instruction of the window is a known target: the window function's
  // loop enters it as the dispatcher would, and leaves for anything else.
  e.line("if (" + cond + ") { ctx->pc = target; if (guest::budget_spent(ctx)) return; *more = true; return; } }");
}

void emit_crand(Emitter& e) { cr_op(e, "A & B"); }
void emit_crandc(Emitter& e) { cr_op(e, "A & ~B"); }
void emit_creqv(Emitter& e) { cr_op(e, "~(A ^ B)"); }
void emit_crnand(Emitter& e) { cr_op(e, "~(A & B)"); }
void emit_crnor(Emitter& e) { cr_op(e, "~(A | B)"); }
void emit_cror(Emitter& e) { cr_op(e, "A | B"); }
void emit_crorc(Emitter& e) { cr_op(e, "A | ~B"); }
void emit_crxor(Emitter& e) { cr_op(e, "A ^ B"); }
void emit_mcrf(Emitter& e) {
  e.line("guest::set_cr_field(ctx, " + s(e.in.crfD()) + ", ctx->cr >> " + s(28 - 4 * e.in.crfS()) + " & 0xF);");
}
void emit_mcrxr(Emitter& e) {
  e.line("guest::set_cr_field(ctx, " + s(e.in.crfD()) + ", ctx->xer >> 28);");
  e.line("ctx->xer &= 0x0FFFFFFFu;");
}
void emit_mfcr(Emitter& e) { e.line(Emitter::r(e.in.rD()) + " = ctx->cr;"); }
void emit_mtcrf(Emitter& e) {
  uint32_t m = 0;
  for (int i = 0; i < 8; ++i) {
    if (e.in.CRM() & (0x80u >> i)) m |= 0xF0000000u >> (4 * i);
  }
  e.line("ctx->cr = (ctx->cr & " + Emitter::hex(~m) + ") | (" + Emitter::r(e.in.rS()) + " & " + Emitter::hex(m) + ");");
}

}  // namespace recomp
