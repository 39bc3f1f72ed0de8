// Paired singles and quantized loads and stores. Arithmetic runs inline for
// finite operands and results and goes to the runtime routines otherwise
// (division and the estimates always); float-type quantized transfers in
// main RAM run inline; moves, merges and selects are exact bit copies inline.
#include "emit/emitter.h"

namespace recomp {
namespace {

std::string n(uint32_t v) { return std::to_string(v); }

// Floating-point record forms set CR field 1, not field 0. Callers emit this last, so the status
// recorded is that of the finished operation.
void finish(Emitter& e) {
  if (e.in.Rc()) e.set_cr(1, "guest::record_fp(ctx)");
}
// args holds register numbers, not slot values: the routine gets ctx and finds the operands
// itself. The FP test is emitted first so that nothing is computed before it.
void routine(Emitter& e, const std::string& name, const std::string& args) {
  e.fp_test();
  e.line(name + "(ctx, " + n(e.in.rD()) + ", " + args + ");");
  finish(e);
}
// Inline for finite operands and results (guest::ps_arith), else the
// routine. Slots: A, B, C of slot 0, then of slot 1, as C++ expressions.
struct Slots {
  // An operand the operation does not use is given as "0.0".
  std::string a0, b0, c0, a1, b1, c1;
};
// The operation is described twice and both must agree: op, negate and the slot expressions drive
// the inline path, while name and args form the fallback call, wrapped in a lambda that ps_arith
// can invoke.
void fast(Emitter& e, const std::string& op, bool negate, const Slots& v, const std::string& name,
          const std::string& args) {
  e.fp_test();
  e.line("guest::ps_arith<guest::PsOp::" + op + ", " + (negate ? "true" : "false") + ">(ctx, " + n(e.in.rD()) + ", " +
         v.a0 + ", " + v.b0 + ", " + v.c0 + ", " + v.a1 + ", " + v.b1 + ", " + v.c1 + ", [&] { " + name + "(ctx, " +
         n(e.in.rD()) + ", " + args + "); });");
  finish(e);
}
std::string A0(const Emitter& e) { return Emitter::ps0(e.in.rA()); }
std::string A1(const Emitter& e) { return Emitter::ps1(e.in.rA()); }
std::string B0(const Emitter& e) { return Emitter::ps0(e.in.rB()); }
std::string B1(const Emitter& e) { return Emitter::ps1(e.in.rB()); }
std::string C0(const Emitter& e) { return Emitter::ps0(e.in.rC()); }
std::string C1(const Emitter& e) { return Emitter::ps1(e.in.rC()); }
void sum(Emitter& e, bool sum0, const std::string& name) {
  e.fp_test();
  // The sum is A0 + B1 in both forms. sum0 puts it in slot 0 and C1 in slot 1; sum1 puts C0 in
  // slot 0 and the sum in slot 1. The fallback takes its registers in the order A, C, B.
  e.line(std::string("guest::ps_sum<") + (sum0 ? "true" : "false") + ">(ctx, " + n(e.in.rD()) + ", " + A0(e) + ", " +
         B1(e) + ", " + (sum0 ? C1(e) : C0(e)) + ", [&] { " + name + "(ctx, " + n(e.in.rD()) + ", " + n(e.in.rA()) +
         ", " + n(e.in.rC()) + ", " + n(e.in.rB()) + "); });");
  finish(e);
}

std::string a_b(const Emitter& e) { return n(e.in.rA()) + ", " + n(e.in.rB()); }
std::string a_c(const Emitter& e) { return n(e.in.rA()) + ", " + n(e.in.rC()); }
// C comes before B, the order the multiply-add routines are called with: rA 1, rB 2, rC 3 gives
// "1, 3, 2".
std::string a_c_b(const Emitter& e) { return a_c(e) + ", " + n(e.in.rB()); }

// Both slots of frD from the bits of frB through op.
void sign_op(Emitter& e, const std::string& op) {
  e.fp_test();
  const uint32_t d = e.in.rD(), b = e.in.rB();
  // op is pasted behind bits_of(...), so it is either empty or an operator with its operand. Each
  // slot reads just the same slot of frB, so frD may be frB without temporaries.
  e.line(Emitter::ps0(d) + " = guest::from_bits(guest::bits_of(" + Emitter::ps0(b) + ")" + op + ");");
  e.line(Emitter::ps1(d) + " = guest::from_bits(guest::bits_of(" + Emitter::ps1(b) + ")" + op + ");");
  finish(e);
}
void merge(Emitter& e, bool a_high, bool b_high) {
  e.fp_test();
  const uint32_t a = e.in.rA(), b = e.in.rB(), d = e.in.rD();
  // Both sources are read before either slot is written, because frD may be a source: in merge10
  // with frD equal to frB, writing slot 0 first would destroy the B0 still to be read.
  e.line("{ const double x = " + (a_high ? Emitter::ps1(a) : Emitter::ps0(a)) + ", y = " +
         (b_high ? Emitter::ps1(b) : Emitter::ps0(b)) + "; " + Emitter::ps0(d) + " = x; " + Emitter::ps1(d) + " = y; }");
  finish(e);
}
void compare(Emitter& e, bool high, bool ordered) {
  e.fp_test();
  // Picks the naming function once, so both operands come from the same slot.
  const auto slot = high ? Emitter::ps1 : Emitter::ps0;
  // crfD is given twice: to set_cr for the CR field to write and to fp_compare as an argument.
  // Compares have no record form, hence no finish.
  e.set_cr(e.in.crfD(), "guest::fp_compare(ctx, " + n(e.in.crfD()) + ", " + slot(e.in.rA()) + ", " + slot(e.in.rB()) +
                            ", " + (ordered ? "true" : "false") + ")");
}
// Quantized transfers: float-type transfers inside the view inline; the
// rest through the routine with the registers written back around it and
// the pending test after it (LSQE clear raises a program exception); update
// forms write rA only after success.
void quantized(Emitter& e, bool load, bool indexed, bool update) {
  e.fp_test();
  // An update form names rA directly because it writes that register back; the others go through
  // rA0(), where a zero field stands for the value zero.
  const std::string base = update ? e.gpr(e.in.rA()) : e.rA0();
  // The displacement may be negative and is added as text: base 0x1000 and -8 give 0xFF8 after the
  // unsigned wrap.
  const std::string ea = indexed ? base + " + " + e.gpr(e.in.rB()) : base + " + " + std::to_string(e.in.d12());
  // args ends in a comma because both calls add more after it. rD serves for stores too, as the
  // source register sits in the same instruction bits.
  const std::string w = e.in.W() ? "true" : "false", args = n(e.in.rD()) + ", ea, ";
  e.line("{ const uint32_t ea = static_cast<uint32_t>(" + ea + ");");
  // The inline transfer reports false when it did not serve the access, and the routine then does
  // it. The pending test stands before the reload and the rA write below, so a raised exception
  // leaves with rA unchanged.
  e.line(std::string("  if (!") + (load ? "guest::psq_load<" : "guest::psq_store<") + w + ">(ctx, view, " + args +
         n(e.in.I()) + ")) { " + e.flush() + (load ? "ppc_psq_l" : "ppc_psq_st") + "(ctx, " + args + w + ", " +
         n(e.in.I()) + ", " + e.here() + "); if (guest::exception_pending(ctx)) " + e.leave_statement(false) +
         e.reload() + " }");
  if (update) e.set_gpr(e.in.rA(), "ea");
  e.line("}");
}

}  // namespace

void emit_ps_add(Emitter& e) { fast(e, "Add", false, {A0(e), B0(e), "0.0", A1(e), B1(e), "0.0"}, "ppc_ps_add", a_b(e)); }
void emit_ps_sub(Emitter& e) { fast(e, "Sub", false, {A0(e), B0(e), "0.0", A1(e), B1(e), "0.0"}, "ppc_ps_sub", a_b(e)); }
// PowerPC multiplies take their second factor from frC, so B is the unused slot here.
void emit_ps_mul(Emitter& e) { fast(e, "Mul", false, {A0(e), "0.0", C0(e), A1(e), "0.0", C1(e)}, "ppc_ps_mul", a_c(e)); }
// C0 is the factor for both slots: A (2, 3) with C (5, 7) gives (10, 15), where muls1 gives (14,
// 21).
void emit_ps_muls0(Emitter& e) {
  fast(e, "Mul", false, {A0(e), "0.0", C0(e), A1(e), "0.0", C0(e)}, "ppc_ps_muls0", a_c(e));
}
void emit_ps_muls1(Emitter& e) {
  fast(e, "Mul", false, {A0(e), "0.0", C1(e), A1(e), "0.0", C1(e)}, "ppc_ps_muls1", a_c(e));
}
// The four forms share one routine. Its last two arguments select subtraction of B and negation of
// the result, and must match the op name and the negate flag given for the inline path.
void emit_ps_madd(Emitter& e) {
  fast(e, "Madd", false, {A0(e), B0(e), C0(e), A1(e), B1(e), C1(e)}, "ppc_ps_madd_core", a_c_b(e) + ", false, false");
}
void emit_ps_msub(Emitter& e) {
  fast(e, "Msub", false, {A0(e), B0(e), C0(e), A1(e), B1(e), C1(e)}, "ppc_ps_madd_core", a_c_b(e) + ", true, false");
}
void emit_ps_nmadd(Emitter& e) {
  fast(e, "Madd", true, {A0(e), B0(e), C0(e), A1(e), B1(e), C1(e)}, "ppc_ps_madd_core", a_c_b(e) + ", false, true");
}
void emit_ps_nmsub(Emitter& e) {
  fast(e, "Msub", true, {A0(e), B0(e), C0(e), A1(e), B1(e), C1(e)}, "ppc_ps_madd_core", a_c_b(e) + ", true, true");
}
// Slot 1 also multiplies by C0; B is still taken slot by slot.
void emit_ps_madds0(Emitter& e) {
  fast(e, "Madd", false, {A0(e), B0(e), C0(e), A1(e), B1(e), C0(e)}, "ppc_ps_madds0", a_c_b(e));
}
void emit_ps_madds1(Emitter& e) {
  fast(e, "Madd", false, {A0(e), B0(e), C1(e), A1(e), B1(e), C1(e)}, "ppc_ps_madds1", a_c_b(e));
}
void emit_ps_sum0(Emitter& e) { sum(e, true, "ppc_ps_sum0"); }
void emit_ps_sum1(Emitter& e) { sum(e, false, "ppc_ps_sum1"); }
void emit_ps_div(Emitter& e) { routine(e, "ppc_ps_div", a_b(e)); }
void emit_ps_res(Emitter& e) { routine(e, "ppc_ps_res", n(e.in.rB())); }
void emit_ps_rsqrte(Emitter& e) { routine(e, "ppc_ps_rsqrte", n(e.in.rB())); }

// The sign forms change the sign bit alone, by flipping, clearing or setting it, so NaN payloads
// survive and no rounding takes place.
void emit_ps_neg(Emitter& e) { sign_op(e, " ^ guest::kSignBit"); }
void emit_ps_abs(Emitter& e) { sign_op(e, " & ~guest::kSignBit"); }
void emit_ps_nabs(Emitter& e) { sign_op(e, " | guest::kSignBit"); }
void emit_ps_mr(Emitter& e) { sign_op(e, ""); }
void emit_ps_sel(Emitter& e) {
  e.fp_test();
  const uint32_t a = e.in.rA(), b = e.in.rB(), c = e.in.rC(), d = e.in.rD();
  // Operand order is A, C, B: the PowerPC select yields C where A is at least zero, minus zero
  // included, and B otherwise or when A is a NaN.
  e.line("{ const double x = guest::fsel(" + Emitter::ps0(a) + ", " + Emitter::ps0(c) + ", " + Emitter::ps0(b) + ");");
  e.line("  const double y = guest::fsel(" + Emitter::ps1(a) + ", " + Emitter::ps1(c) + ", " + Emitter::ps1(b) + ");");
  e.line("  " + Emitter::ps0(d) + " = x; " + Emitter::ps1(d) + " = y; }");
  finish(e);
}
// The digits name the source slots of A and B in turn; true means slot 1.
void emit_ps_merge00(Emitter& e) { merge(e, false, false); }
void emit_ps_merge01(Emitter& e) { merge(e, false, true); }
void emit_ps_merge10(Emitter& e) { merge(e, true, false); }
void emit_ps_merge11(Emitter& e) { merge(e, true, true); }
void emit_ps_cmpu0(Emitter& e) { compare(e, false, false); }
void emit_ps_cmpo0(Emitter& e) { compare(e, false, true); }
void emit_ps_cmpu1(Emitter& e) { compare(e, true, false); }
void emit_ps_cmpo1(Emitter& e) { compare(e, true, true); }

// The flags are load, indexed, update; u in the name sets update and x sets indexed.
void emit_psq_l(Emitter& e) { quantized(e, true, false, false); }
void emit_psq_lu(Emitter& e) { quantized(e, true, false, true); }
void emit_psq_lx(Emitter& e) { quantized(e, true, true, false); }
void emit_psq_lux(Emitter& e) { quantized(e, true, true, true); }
void emit_psq_st(Emitter& e) { quantized(e, false, false, false); }
void emit_psq_stu(Emitter& e) { quantized(e, false, false, true); }
void emit_psq_stx(Emitter& e) { quantized(e, false, true, false); }
void emit_psq_stux(Emitter& e) { quantized(e, false, true, true); }

}  // namespace recomp
