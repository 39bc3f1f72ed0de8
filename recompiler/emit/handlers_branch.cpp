// Branches and condition register logic.
#include "emit/emitter.h"
#include "emit/scheme.h"

namespace recomp {
namespace {

std::string s(int64_t v) { return std::to_string(v); }

void cr_op(Emitter& e, const std::string& op) {
  const std::string a = e.cr_bit(e.in.rA());
  const std::string b = e.cr_bit(e.in.rB());
  std::string value = op;
  for (size_t p; (p = value.find('A')) != std::string::npos;) value.replace(p, 1, a);
  for (size_t p; (p = value.find('B')) != std::string::npos;) value.replace(p, 1, b);
  const uint32_t d = e.in.rD();
  e.set_cr(d / 4, "guest::with_field_bit(" + e.cr(d / 4) + ", " + s(d % 4) + ", " + value + ")");
}

void set_link(Emitter& e) {
  if (e.in.LK()) e.set_lr(e.guest_pc(e.next_pc()));
}

}  // namespace

std::string branch_condition(Emitter& e) {
  const uint32_t bo = e.in.BO();
  std::string cond;
  if (!(bo & 0x04)) {
    e.set_ctr(e.ctr() + " - 1");
    cond = e.ctr() + ((bo & 0x02) ? " == 0" : " != 0");
  }
  if (!(bo & 0x10)) {
    const std::string bit = e.cr_bit(e.in.BI()) + ((bo & 0x08) ? " != 0" : " == 0");
    cond = cond.empty() ? bit : cond + " && " + bit;
  }
  return cond.empty() ? "true" : cond;
}

void emit_b(Emitter& e) {
  const uint32_t target = e.in.branch_target(e.pc);
  if (!e.in.LK() && target == e.pc) {
    e.set_budget("guest::idle_budget(" + e.budget() + ")");
    e.leave(e.here());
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

// The target is stored first; a return site of the window continues there.
void emit_bclr(Emitter& e) {
  e.line("{ const uint32_t target = " + e.lr() + " & ~3u;");
  const std::string cond = branch_condition(e);
  set_link(e);
  e.line("if (" + cond + ") { ctx->pc = target; if (" + e.budget_spent() + ") { " + e.flush() +
         e.leave_statement(false) + " } " + e.go(kReturnSiteLabel) + " } }");
}

void emit_bcctr(Emitter& e) {
  if (!(e.in.BO() & 0x04)) return e.illegal();  // CTR cannot count and be the target
  e.line("{ const uint32_t target = " + e.ctr() + " & ~3u;");
  const std::string cond = branch_condition(e);
  set_link(e);
  // Any instruction of the window is a known target: one of this segment
  // is entered through its entry switch with the locals kept, one of
  // another segment through the window function's loop, as the dispatcher
  // would enter it; anything else leaves.
  e.line("if (" + cond + ") { ctx->pc = target; if (" + e.budget_spent() + ") { " + e.flush() +
         e.leave_statement(false) + " } " + e.enter_segment() + " } }");
}

void emit_crand(Emitter& e) { cr_op(e, "A & B"); }
void emit_crandc(Emitter& e) { cr_op(e, "A & ~B"); }
void emit_creqv(Emitter& e) { cr_op(e, "~(A ^ B)"); }
void emit_crnand(Emitter& e) { cr_op(e, "~(A & B)"); }
void emit_crnor(Emitter& e) { cr_op(e, "~(A | B)"); }
void emit_cror(Emitter& e) { cr_op(e, "A | B"); }
void emit_crorc(Emitter& e) { cr_op(e, "A | ~B"); }
void emit_crxor(Emitter& e) { cr_op(e, "A ^ B"); }
void emit_mcrf(Emitter& e) { e.set_cr(e.in.crfD(), e.cr(e.in.crfS())); }
void emit_mcrxr(Emitter& e) {
  e.set_cr(e.in.crfD(), e.xer() + " >> 28");
  e.set_xer(e.xer() + " & 0x0FFFFFFFu");
}
void emit_mfcr(Emitter& e) { e.set_gpr(e.in.rD(), e.cr_word()); }
void emit_mtcrf(Emitter& e) {
  const std::string rs = e.gpr(e.in.rS());
  for (uint32_t f = 0; f < 8; ++f) {
    if (!(e.in.CRM() & (0x80u >> f))) continue;
    const uint32_t shift = 28 - 4 * f;
    e.set_cr(f, "(" + rs + (shift ? " >> " + s(shift) : "") + " & 0xFu)");
  }
}

}  // namespace recomp
