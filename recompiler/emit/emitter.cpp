#include "emit/emitter.h"

#include <cstdio>

namespace recomp {

std::string Emitter::hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}
std::string Emitter::label_block(uint32_t at) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "b_%08x", at);
  return buf;
}
std::string Emitter::label_insn(uint32_t at) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "i_%08x", at);
  return buf;
}
std::string Emitter::r(uint32_t n) { return "ctx->gpr[" + std::to_string(n) + "]"; }
std::string Emitter::ps0(uint32_t n) { return "ctx->ps0[" + std::to_string(n) + "]"; }
std::string Emitter::ps1(uint32_t n) { return "ctx->ps1[" + std::to_string(n) + "]"; }
std::string Emitter::rA0() const { return in.rA() ? r(in.rA()) : "0u"; }
std::string Emitter::ea_d() const { return "static_cast<uint32_t>(" + rA0() + " + " + disp() + ")"; }
std::string Emitter::ea_du() const { return "static_cast<uint32_t>(" + r(in.rA()) + " + " + disp() + ")"; }
std::string Emitter::ea_x() const { return "static_cast<uint32_t>(" + rA0() + " + " + r(in.rB()) + ")"; }
std::string Emitter::ea_xu() const { return "static_cast<uint32_t>(" + r(in.rA()) + " + " + r(in.rB()) + ")"; }

void Emitter::line(const std::string& code) {
  out_ += "  ";
  out_ += code;
  out_ += '\n';
}
void Emitter::comment(const std::string& text) { line("// " + text); }

void Emitter::store_pc() { line("ctx->pc = " + here() + ";"); }
void Emitter::fp_test() { line("if (guest::fp_unavailable(ctx, " + here() + ")) return;"); }
void Emitter::pending_test() { line("if (guest::exception_pending(ctx)) return;"); }
void Emitter::leave(const std::string& pc_value) { line("{ ctx->pc = " + pc_value + "; return; }"); }
void Emitter::leave_at(uint32_t target) { leave(guest_pc(target)); }

void Emitter::continue_in_window() { line("{ *more = true; return; }"); }

void Emitter::jump(uint32_t target, bool check_budget) {
  if (!w.contains(target)) return leave_at(target);
  if (check_budget) line("if (guest::budget_spent(ctx)) { ctx->pc = " + guest_pc(target) + "; return; }");
  if (in_segment(target)) return line("goto " + label_block(target) + ";");
  line("ctx->pc = " + guest_pc(target) + ";");
  continue_in_window();
}

void Emitter::illegal() {
  line("{ ppc_raise_program(ctx, guest::kReasonIllegal, " + here() + "); return; }");
}

void Emitter::hand_over() {
  line("{ guest::hand_over(ctx, " + hex(in.word) + ", " + here() + "); return; }");
}

namespace {
using Handler = void (*)(Emitter&);
constexpr Handler kHandlers[] = {
#define QV_HANDLER_ROW(id, mn, pat, syn, unit) &emit_##id,
    QV_PPC_FORMS(QV_HANDLER_ROW)
#undef QV_HANDLER_ROW
};
static_assert(std::size(kHandlers) == ppc::kFormCount);
}  // namespace


#ifdef QUORVALE_TEST_FAULT
namespace {
ppc::Op g_test_fault = ppc::Op::illegal;

// The general register an integer form writes: rA for the logic forms, rD otherwise.
uint32_t result_register(const ppc::Insn& in) {
  return in.form().operands.starts_with("rA") ? in.rA() : in.rD();
}
}  // namespace

bool set_test_fault(ppc::Op op) {
  const ppc::Form& f = ppc::form_of(op);
  if (f.unit != ppc::Unit::Int || !(f.operands.starts_with("rD") || f.operands.starts_with("rA"))) return false;
  g_test_fault = op;
  return true;
}
#endif

void emit_instruction(Emitter& e) {
  if (!e.in.legal()) return e.illegal();
  kHandlers[static_cast<size_t>(e.in.op)](e);
  e.check_symbol_used();
#ifdef QUORVALE_TEST_FAULT
  if (e.in.op == g_test_fault) e.line(Emitter::r(result_register(e.in)) + " ^= 1u;  // deliberately wrong: test fault");
#endif
}

}  // namespace recomp
