// Integer arithmetic, logic, rotate, shift and compare.
#include "emit/emitter.h"

namespace recomp {
namespace {

std::string s(int64_t v) { return std::to_string(v); }
std::string u(uint32_t v) { return Emitter::hex(v); }

void record_if(Emitter& e, uint32_t reg) {
  if (e.in.Rc()) e.set_cr(0, "guest::record(" + e.gpr(reg) + ", " + e.xer() + ")");
}

// rD = x + y + carry_in. With `carrying` XER[CA] takes the carry out; with
// `overflow` (the OE forms) OV is set from the two addends; `recorded` sets
// CR0. The operands are read before any register is written.
struct SumForm {
  bool carrying;
  bool overflow;
  bool recorded;
};
// What the XO forms' OE and Rc bits ask for (the D forms have no such bits).
SumForm xo(const Emitter& e, bool carrying) { return {carrying, e.in.OE() != 0, e.in.Rc() != 0}; }

void sum(Emitter& e, const std::string& x, const std::string& y, const std::string& carry_in, SumForm form) {
  const uint32_t d = e.in.rD();
  if (!form.overflow && !form.carrying) {
    e.set_gpr(d, "static_cast<uint32_t>(" + x + " + " + y + " + " + carry_in + ")");
  } else {
    e.line("{ const uint32_t x = " + x + ", y = " + y + ";");
    e.line(form.carrying ? "  const guest::Carried v = guest::add_carrying(x, y, " + carry_in + ");"
                         : "  const uint32_t sum = x + y + " + carry_in + ";");
    const std::string value = form.carrying ? "v.value" : "sum";
    if (form.carrying) e.set_xer("guest::with_carry(" + e.xer() + ", v.carry)");
    if (form.overflow) e.set_xer("guest::with_overflow(" + e.xer() + ", guest::add_overflows(x, y, " + value + "))");
    e.set_gpr(d, value);
    e.line("}");
  }
  if (form.recorded) e.set_cr(0, "guest::record(" + e.gpr(d) + ", " + e.xer() + ")");
}

// rA = expression of rS (and rB), for the logic and shift forms.
void logic(Emitter& e, const std::string& value) {
  e.set_gpr(e.in.rA(), value);
  record_if(e, e.in.rA());
}

// The shifts that set XER[CA].
void carrying_logic(Emitter& e, const std::string& call) {
  e.line("{ const guest::Carried v = " + call + ";");
  e.set_xer("guest::with_carry(" + e.xer() + ", v.carry)");
  e.set_gpr(e.in.rA(), "v.value");
  e.line("}");
  record_if(e, e.in.rA());
}

uint32_t rotate_mask(uint32_t mb, uint32_t me) {
  const uint32_t from_mb = 0xFFFFFFFFu >> mb, to_me = 0xFFFFFFFFu << (31 - me);
  return mb <= me ? from_mb & to_me : from_mb | to_me;
}

void compare(Emitter& e, bool is_signed, const std::string& b) {
  const std::string a = is_signed ? "static_cast<int32_t>(" + e.gpr(e.in.rA()) + ")" : e.gpr(e.in.rA());
  e.set_cr(e.in.crfD(), std::string(is_signed ? "guest::compare_signed(" : "guest::compare_unsigned(") + a + ", " + b +
                            ", " + e.xer() + ")");
}

std::string rA(Emitter& e) { return e.gpr(e.in.rA()); }
std::string rB(Emitter& e) { return e.gpr(e.in.rB()); }
std::string rS(Emitter& e) { return e.gpr(e.in.rS()); }
std::string ca(Emitter& e) { return "guest::carry(" + e.xer() + ")"; }

}  // namespace

// --- immediate arithmetic ------------------------------------------------------------
void emit_addi(Emitter& e) { e.set_gpr(e.in.rD(), e.rA0() + " + " + e.simm()); }
void emit_addis(Emitter& e) { e.set_gpr(e.in.rD(), e.rA0() + " + " + e.uimm_shifted()); }
void emit_addic(Emitter& e) { sum(e, rA(e), u(static_cast<uint32_t>(e.in.SIMM())), "0u", {true, false, false}); }
void emit_addic_rc(Emitter& e) { sum(e, rA(e), u(static_cast<uint32_t>(e.in.SIMM())), "0u", {true, false, true}); }
void emit_subfic(Emitter& e) { sum(e, "~" + rA(e), u(static_cast<uint32_t>(e.in.SIMM())), "1u", {true, false, false}); }
void emit_mulli(Emitter& e) { e.set_gpr(e.in.rD(), rA(e) + " * " + u(static_cast<uint32_t>(e.in.SIMM()))); }

// --- register arithmetic -------------------------------------------------------------
void emit_add(Emitter& e) { sum(e, rA(e), rB(e), "0u", xo(e, false)); }
void emit_addc(Emitter& e) { sum(e, rA(e), rB(e), "0u", xo(e, true)); }
void emit_adde(Emitter& e) { sum(e, rA(e), rB(e), ca(e), xo(e, true)); }
void emit_addme(Emitter& e) { sum(e, rA(e), "0xFFFFFFFFu", ca(e), xo(e, true)); }
void emit_addze(Emitter& e) { sum(e, rA(e), "0u", ca(e), xo(e, true)); }
void emit_subf(Emitter& e) { sum(e, "~" + rA(e), rB(e), "1u", xo(e, false)); }
void emit_subfc(Emitter& e) { sum(e, "~" + rA(e), rB(e), "1u", xo(e, true)); }
void emit_subfe(Emitter& e) { sum(e, "~" + rA(e), rB(e), ca(e), xo(e, true)); }
void emit_subfme(Emitter& e) { sum(e, "~" + rA(e), "0xFFFFFFFFu", ca(e), xo(e, true)); }
void emit_subfze(Emitter& e) { sum(e, "~" + rA(e), "0u", ca(e), xo(e, true)); }
void emit_neg(Emitter& e) { sum(e, "~" + rA(e), "0u", "1u", xo(e, false)); }

// Replaces the placeholders $A and $B of an expression.
std::string over(std::string text, const std::string& a, const std::string& b) {
  for (size_t p; (p = text.find("$A")) != std::string::npos;) text.replace(p, 2, a);
  for (size_t p; (p = text.find("$B")) != std::string::npos;) text.replace(p, 2, b);
  return text;
}

// rD = value($A = rA, $B = rB); the forms with an OE bit set OV from the
// operands first.
void product(Emitter& e, const std::string& value, const std::string& overflow) {
  if (overflow.empty() || !e.in.OE()) {
    e.set_gpr(e.in.rD(), over(value, rA(e), rB(e)));
  } else {
    e.line("{ const uint32_t a = " + rA(e) + ", b = " + rB(e) + ";");
    e.set_xer("guest::with_overflow(" + e.xer() + ", " + over(overflow, "a", "b") + ")");
    e.set_gpr(e.in.rD(), over(value, "a", "b"));
    e.line("}");
  }
  record_if(e, e.in.rD());
}
void emit_mullw(Emitter& e) { product(e, "$A * $B", "guest::mul_overflows($A, $B)"); }
void emit_mulhw(Emitter& e) { product(e, "guest::mulhw($A, $B)", ""); }
void emit_mulhwu(Emitter& e) { product(e, "guest::mulhwu($A, $B)", ""); }
void emit_divw(Emitter& e) { product(e, "guest::divw($A, $B)", "guest::divw_overflows($A, $B)"); }
void emit_divwu(Emitter& e) { product(e, "guest::divwu($A, $B)", "$B == 0"); }

// --- logic ---------------------------------------------------------------------------
void emit_andi_rc(Emitter& e) {
  e.set_gpr(e.in.rA(), rS(e) + " & " + u(e.in.UIMM()));
  e.set_cr(0, "guest::record(" + rA(e) + ", " + e.xer() + ")");
}
void emit_andis_rc(Emitter& e) {
  e.set_gpr(e.in.rA(), rS(e) + " & " + u(e.in.UIMM() << 16));
  e.set_cr(0, "guest::record(" + rA(e) + ", " + e.xer() + ")");
}
void emit_ori(Emitter& e) {
  if (e.in.word == 0x60000000) return;  // nop
  e.set_gpr(e.in.rA(), rS(e) + " | " + e.uimm());
}
void emit_oris(Emitter& e) { e.set_gpr(e.in.rA(), rS(e) + " | " + e.uimm_shifted()); }
void emit_xori(Emitter& e) { e.set_gpr(e.in.rA(), rS(e) + " ^ " + u(e.in.UIMM())); }
void emit_xoris(Emitter& e) { e.set_gpr(e.in.rA(), rS(e) + " ^ " + u(e.in.UIMM() << 16)); }
void emit_and_(Emitter& e) { logic(e, rS(e) + " & " + rB(e)); }
void emit_andc(Emitter& e) { logic(e, rS(e) + " & ~" + rB(e)); }
void emit_or_(Emitter& e) { logic(e, rS(e) + " | " + rB(e)); }
void emit_orc(Emitter& e) { logic(e, rS(e) + " | ~" + rB(e)); }
void emit_xor_(Emitter& e) { logic(e, rS(e) + " ^ " + rB(e)); }
void emit_nor(Emitter& e) { logic(e, "~(" + rS(e) + " | " + rB(e) + ")"); }
void emit_nand(Emitter& e) { logic(e, "~(" + rS(e) + " & " + rB(e) + ")"); }
void emit_eqv(Emitter& e) { logic(e, "~(" + rS(e) + " ^ " + rB(e) + ")"); }
void emit_extsb(Emitter& e) { logic(e, "static_cast<uint32_t>(static_cast<int8_t>(" + rS(e) + "))"); }
void emit_extsh(Emitter& e) { logic(e, "static_cast<uint32_t>(static_cast<int16_t>(" + rS(e) + "))"); }
void emit_cntlzw(Emitter& e) { logic(e, "guest::count_leading_zeros(" + rS(e) + ")"); }

// --- shifts and rotates --------------------------------------------------------------
void emit_slw(Emitter& e) { logic(e, "guest::shift_left(" + rS(e) + ", " + rB(e) + ")"); }
void emit_srw(Emitter& e) { logic(e, "guest::shift_right(" + rS(e) + ", " + rB(e) + ")"); }
void emit_sraw(Emitter& e) { carrying_logic(e, "guest::shift_right_algebraic(" + rS(e) + ", " + rB(e) + " & 63)"); }
void emit_srawi(Emitter& e) { carrying_logic(e, "guest::shift_right_algebraic(" + rS(e) + ", " + s(e.in.SH()) + ")"); }
void emit_rlwinm(Emitter& e) {
  logic(e, "guest::rotl(" + rS(e) + ", " + s(e.in.SH()) + ") & " + u(rotate_mask(e.in.MB(), e.in.ME())));
}
void emit_rlwnm(Emitter& e) {
  logic(e, "guest::rotl(" + rS(e) + ", " + rB(e) + ") & " + u(rotate_mask(e.in.MB(), e.in.ME())));
}
void emit_rlwimi(Emitter& e) {
  const uint32_t m = rotate_mask(e.in.MB(), e.in.ME());
  logic(e, "(guest::rotl(" + rS(e) + ", " + s(e.in.SH()) + ") & " + u(m) + ") | (" + rA(e) + " & " + u(~m) + ")");
}

// --- compares (L is ignored: the Gekko is a 32-bit implementation) -----------------
void emit_cmpi(Emitter& e) { compare(e, true, s(e.in.SIMM())); }
void emit_cmpli(Emitter& e) { compare(e, false, u(e.in.UIMM())); }
void emit_cmp(Emitter& e) { compare(e, true, "static_cast<int32_t>(" + rB(e) + ")"); }
void emit_cmpl(Emitter& e) { compare(e, false, rB(e)); }

}  // namespace recomp
