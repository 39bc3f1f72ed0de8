// Scalar floating point: add, subtract, multiply, divide, frsp and the
// compares inline for ordinary operands and through the runtime routines
// otherwise; the rest through the routines; moves and FPSCR instructions
// inline. Every form starts with the MSR[FP] test; the
// record forms copy FPSCR[FX, FEX, VX, OX] to CR1.
#include "emit/emitter.h"

namespace recomp {
namespace {

std::string s(int64_t v) { return std::to_string(v); }
std::string n(uint32_t v) { return std::to_string(v); }

void finish(Emitter& e) {
  // Comes last in a handler, since it copies status bits that the operation itself may have just
  // changed.
  if (e.in.Rc()) e.line("guest::record_fp(ctx);");
}
// frD = frA op frB (frC): inline for finite results, else ppc_<routine>.
void arithmetic(Emitter& e, const char* op, bool single, const char* routine, uint32_t second) {
  // Has to stand before any change to the destination: when the test fails the function returns,
  // and the instruction must not have taken partial effect.
  e.fp_test();
  // The operation, the precision and the fallback routine are template arguments, while the
  // registers go in as numbers, not values. fadds with fields 1, 2 and 3 becomes
  // guest::fp_arith<guest::FpOp::Add, true, ppc_fadds>(ctx, 1, 2, 3).
  e.line(std::string("guest::fp_arith<guest::FpOp::") + op + ", " + (single ? "true" : "false") + ", " + routine +
         ">(ctx, " + n(e.in.rD()) + ", " + n(e.in.rA()) + ", " + n(second) + ");");
  finish(e);
}
void multiply_add(Emitter& e, bool single, bool subtract, bool negate) {
  e.fp_test();
  auto flag = [](bool b) { return b ? "true" : "false"; };
  // The operands go in as A, C, B, because the product is A times C and B is the addend. The
  // destination is written only when the core returns true, so otherwise it keeps its old value.
  // The braces limit out to this instruction, so the next one can declare its own.
  e.line("{ double out; if (ppc_fmadd_core(ctx, " + Emitter::ps0(e.in.rA()) + ", " + Emitter::ps0(e.in.rC()) + ", " +
         Emitter::ps0(e.in.rB()) + ", " + flag(single) + ", " + flag(subtract) + ", " + flag(negate) +
         ", &out)) " + (single ? "guest::set_single(ctx, " + n(e.in.rD()) + ", out);" : Emitter::ps0(e.in.rD()) + " = out;") +
         " }");
  finish(e);
}
// frD = f(bits of frB) on slot 0 only.
void sign_op(Emitter& e, const std::string& op) {
  e.fp_test();
  // Works on the bit image as an integer, so no floating-point arithmetic can round the value or
  // disturb a NaN. An empty op leaves a plain copy, which is how fmr uses it.
  e.line(Emitter::ps0(e.in.rD()) + " = guest::from_bits(guest::bits_of(" + Emitter::ps0(e.in.rB()) + ")" + op + ");");
  finish(e);
}

}  // namespace

void emit_fadd(Emitter& e) { arithmetic(e, "Add", false, "ppc_fadd", e.in.rB()); }
void emit_fadds(Emitter& e) { arithmetic(e, "Add", true, "ppc_fadds", e.in.rB()); }
void emit_fsub(Emitter& e) { arithmetic(e, "Sub", false, "ppc_fsub", e.in.rB()); }
void emit_fsubs(Emitter& e) { arithmetic(e, "Sub", true, "ppc_fsubs", e.in.rB()); }
void emit_fdiv(Emitter& e) { arithmetic(e, "Div", false, "ppc_fdiv", e.in.rB()); }
void emit_fdivs(Emitter& e) { arithmetic(e, "Div", true, "ppc_fdivs", e.in.rB()); }
// Multiplication takes its second factor from the C field; the add, subtract and divide forms
// above take theirs from the B field.
void emit_fmul(Emitter& e) { arithmetic(e, "Mul", false, "ppc_fmul", e.in.rC()); }
void emit_fmuls(Emitter& e) { arithmetic(e, "Mul", true, "ppc_fmuls", e.in.rC()); }
void emit_fmadd(Emitter& e) { multiply_add(e, false, false, false); }
void emit_fmadds(Emitter& e) { multiply_add(e, true, false, false); }
void emit_fmsub(Emitter& e) { multiply_add(e, false, true, false); }
void emit_fmsubs(Emitter& e) { multiply_add(e, true, true, false); }
void emit_fnmadd(Emitter& e) { multiply_add(e, false, false, true); }
void emit_fnmadds(Emitter& e) { multiply_add(e, true, false, true); }
void emit_fnmsub(Emitter& e) { multiply_add(e, false, true, true); }
// Both flags together give -(A * C - B): with A = 2, C = 3 and B = 1 the result is -5.
void emit_fnmsubs(Emitter& e) { multiply_add(e, true, true, true); }

void emit_fres(Emitter& e) {
  e.fp_test();
  // The estimate is stored through set_single, as in the single multiply-add forms, whereas
  // frsqrte assigns slot 0 directly.
  e.line("{ double out; if (ppc_fres(ctx, " + Emitter::ps0(e.in.rB()) + ", &out)) guest::set_single(ctx, " + n(e.in.rD()) + ", out); }");
  finish(e);
}
void emit_frsqrte(Emitter& e) {
  e.fp_test();
  e.line("{ double out; if (ppc_frsqrte(ctx, " + Emitter::ps0(e.in.rB()) + ", &out)) " + Emitter::ps0(e.in.rD()) + " = out; }");
  finish(e);
}
void emit_fsel(Emitter& e) {
  e.fp_test();
  // The order A, C, B follows the instruction: C is chosen when A is at least zero, B when it is
  // negative or a NaN.
  e.line(Emitter::ps0(e.in.rD()) + " = guest::fsel(" + Emitter::ps0(e.in.rA()) + ", " + Emitter::ps0(e.in.rC()) + ", " +
         Emitter::ps0(e.in.rB()) + ");");
  finish(e);
}
void emit_fabs(Emitter& e) { sign_op(e, " & ~guest::kSignBit"); }
void emit_fnabs(Emitter& e) { sign_op(e, " | guest::kSignBit"); }
void emit_fneg(Emitter& e) { sign_op(e, " ^ guest::kSignBit"); }
void emit_fmr(Emitter& e) { sign_op(e, ""); }
void emit_frsp(Emitter& e) {
  e.fp_test();
  e.line("guest::round_to_single(ctx, " + n(e.in.rD()) + ", " + n(e.in.rB()) + ");");
  finish(e);
}
void emit_fctiw(Emitter& e) {
  e.fp_test();
  // The result is an integer image, so it goes through from_bits; a plain assignment would convert
  // the number instead of keeping its bits.
  e.line("{ uint64_t out; if (ppc_fctiw(ctx, " + Emitter::ps0(e.in.rB()) + ", false, &out)) " + Emitter::ps0(e.in.rD()) +
         " = guest::from_bits(out); }");
  finish(e);
}
void emit_fctiwz(Emitter& e) {
  e.fp_test();
  // The true argument asks for rounding toward zero, so -1.7 becomes -1; fctiw passes false and
  // follows the rounding mode in FPSCR.
  e.line("{ uint64_t out; if (ppc_fctiw(ctx, " + Emitter::ps0(e.in.rB()) + ", true, &out)) " + Emitter::ps0(e.in.rD()) +
         " = guest::from_bits(out); }");
  finish(e);
}
void emit_fcmpu(Emitter& e) {
  e.fp_test();
  e.line("guest::fp_compare(ctx, " + n(e.in.crfD()) + ", " + Emitter::ps0(e.in.rA()) + ", " + Emitter::ps0(e.in.rB()) + ", false);");
}
void emit_fcmpo(Emitter& e) {
  e.fp_test();
  e.line("guest::fp_compare(ctx, " + n(e.in.crfD()) + ", " + Emitter::ps0(e.in.rA()) + ", " + Emitter::ps0(e.in.rB()) + ", true);");
}
void emit_mcrfs(Emitter& e) {
  e.fp_test();
  e.line("guest::mcrfs(ctx, " + n(e.in.crfD()) + ", " + n(e.in.crfS()) + ");");
}
void emit_mffs(Emitter& e) {
  e.fp_test();
  e.line(Emitter::ps0(e.in.rD()) + " = guest::fpscr_as_double(ctx);");
  finish(e);
}
void emit_mtfsf(Emitter& e) {
  e.fp_test();
  // The cast keeps the low 32 bits of the register's image, the half that holds the FPSCR value;
  // FM selects which fields of it are written.
  e.line("guest::fpscr_write(ctx, guest::fpscr_field_mask(" + n(e.in.FM()) + "), static_cast<uint32_t>(guest::bits_of(" +
         Emitter::ps0(e.in.rB()) + ")));");
  finish(e);
}
void emit_mtfsfi(Emitter& e) {
  e.fp_test();
  // Field 0 is the top nibble. For field 2 and an immediate of 5 the shift is 20, so the mask is
  // 0x00F00000 and the value 0x00500000.
  const uint32_t shift = 28 - 4 * e.in.crfD();
  e.line("guest::fpscr_write(ctx, " + Emitter::hex(0xFu << shift) + ", " + Emitter::hex(e.in.IMM() << shift) + ");");
  finish(e);
}
void emit_mtfsb0(Emitter& e) {
  e.fp_test();
  // The D field holds a bit number here, not a register, counted from the most significant bit: 3
  // gives the mask 0x10000000.
  e.line("guest::fpscr_write(ctx, " + Emitter::hex(0x80000000u >> e.in.rD()) + ", 0);");
  finish(e);
}
void emit_mtfsb1(Emitter& e) {
  e.fp_test();
  e.line("guest::fpscr_set_bit(ctx, " + s(e.in.rD()) + ");");
  finish(e);
}

}  // namespace recomp
