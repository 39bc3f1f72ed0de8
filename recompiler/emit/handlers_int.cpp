// Integer arithmetic, logic, rotate, shift and compare.
#include "emit/emitter.h"

namespace recomp {
namespace {

// Decimal text, for operands that are signed or small in the emitted code: a crfD index, an SH
// count, the SIMM of a signed compare.
std::string s(int64_t v) { return std::to_string(v); }
// Hex text of the 32-bit pattern. Callers cast a signed immediate to uint32_t first, so a SIMM of
// -1 is written as 0xFFFFFFFF and the emitted arithmetic stays unsigned and wraps.
std::string u(uint32_t v) { return Emitter::hex(v); }
std::string rD(const Emitter& e) { return Emitter::r(e.in.rD()); }
std::string rA(const Emitter& e) { return Emitter::r(e.in.rA()); }
std::string rB(const Emitter& e) { return Emitter::r(e.in.rB()); }
std::string rS(const Emitter& e) { return Emitter::r(e.in.rS()); }

// Must follow the line that assigns reg, because the emitted guest::record reads the register's
// new value.
void record_if(Emitter& e, const std::string& reg) {
  if (e.in.Rc()) e.line("guest::record(ctx, " + reg + ");");
}

// rD = x + y + carry_in. With `carrying` XER[CA] takes the carry out; the OE
// form sets OV from the two addends.
void sum(Emitter& e, const std::string& x, const std::string& y, const std::string& carry_in, bool carrying) {
  if (!e.in.OE()) {
    // One statement is enough here: the operands are read before rD is assigned, so rD may be the
    // same register as rA or rB. A guest::carry(ctx) passed as carry_in is likewise evaluated
    // before add_carrying runs, so it is the old CA.
    e.line(rD(e) + " = " +
           (carrying ? "guest::add_carrying(ctx, " + x + ", " + y + ", " + carry_in + ")"
                     : "static_cast<uint32_t>(" + x + " + " + y + " + " + carry_in + ")") + ";");
  } else {
    // The addends are copied first because the overflow test needs them together with the result,
    // and x and y may be long expressions such as ~rA. rD is written last.
    e.line("{ const uint32_t x = " + x + ", y = " + y + ";");
    e.line("  const uint32_t v = " +
           (carrying ? "guest::add_carrying(ctx, x, y, " + carry_in + ")" : "x + y + " + carry_in) + ";");
    e.line("  guest::set_overflow(ctx, guest::add_overflows(x, y, v)); " + rD(e) + " = v; }");
  }
  record_if(e, rD(e));
}

// rA = expression of rS (and rB), for the logic and shift forms.
void logic(Emitter& e, const std::string& value) {
  e.line(rA(e) + " = " + value + ";");
  record_if(e, rA(e));
}

// Bits are numbered from the most significant, 0 to 31, and both arguments must stay in that range
// for the shifts to be defined. MB 24, ME 31 gives 0xFF & 0xFFFFFFFF = 0xFF. When mb is above me
// the mask wraps round the word: MB 30, ME 1 gives 0x3 | 0xC0000000 = 0xC0000003.
uint32_t rotate_mask(uint32_t mb, uint32_t me) {
  const uint32_t from_mb = 0xFFFFFFFFu >> mb, to_me = 0xFFFFFFFFu << (31 - me);
  return mb <= me ? from_mb & to_me : from_mb | to_me;
}

// b is already C++ text and must match is_signed: an int32_t expression or decimal number for the
// signed form, a uint32_t one for the unsigned form. Only rA is cast here.
void compare(Emitter& e, bool is_signed, const std::string& b) {
  e.line(std::string(is_signed ? "guest::compare_signed(ctx, " : "guest::compare_unsigned(ctx, ") +
         s(e.in.crfD()) + ", " + (is_signed ? "static_cast<int32_t>(" + rA(e) + ")" : rA(e)) + ", " +
         b + ");");
}

}  // namespace

// --- immediate arithmetic ------------------------------------------------------------
void emit_addi(Emitter& e) { e.line(rD(e) + " = " + e.rA0() + " + " + e.simm() + ";"); }
void emit_addis(Emitter& e) { e.line(rD(e) + " = " + e.rA0() + " + " + e.uimm_shifted() + ";"); }
// Reads the register through rA(e), not rA0() as addi and addis do: the PowerPC rule that a zero
// rA field means the value zero does not hold for addic, subfic or mulli.
void emit_addic(Emitter& e) {
  e.line(rD(e) + " = guest::add_carrying(ctx, " + rA(e) + ", " + u(static_cast<uint32_t>(e.in.SIMM())) + ", 0);");
}
// The record step is unconditional. This form has its own opcode, and the bit record_if would test
// belongs to the immediate.
void emit_addic_rc(Emitter& e) {
  emit_addic(e);
  e.line("guest::record(ctx, " + rD(e) + ");");
}
// SIMM - rA written as ~rA + SIMM + 1, which also yields the PowerPC carry (1 when there is no
// borrow). With rA 3 and SIMM 10: 0xFFFFFFFC + 10 + 1 wraps to 7 with carry 1.
void emit_subfic(Emitter& e) {
  e.line(rD(e) + " = guest::add_carrying(ctx, ~" + rA(e) + ", " + u(static_cast<uint32_t>(e.in.SIMM())) + ", 1);");
}
// An unsigned product is enough, as the low 32 bits are the same for signed factors: 5 *
// 0xFFFFFFFF wraps to 0xFFFFFFFB, which is -5.
void emit_mulli(Emitter& e) { e.line(rD(e) + " = " + rA(e) + " * " + u(static_cast<uint32_t>(e.in.SIMM())) + ";"); }

// --- register arithmetic -------------------------------------------------------------
void emit_add(Emitter& e) { sum(e, rA(e), rB(e), "0u", false); }
void emit_addc(Emitter& e) { sum(e, rA(e), rB(e), "0u", true); }
void emit_adde(Emitter& e) { sum(e, rA(e), rB(e), "guest::carry(ctx)", true); }
// The second addend is -1, so the result is rA - 1 + CA: rA 5 with CA set stays 5 and carries out.
void emit_addme(Emitter& e) { sum(e, rA(e), "0xFFFFFFFFu", "guest::carry(ctx)", true); }
void emit_addze(Emitter& e) { sum(e, rA(e), "0u", "guest::carry(ctx)", true); }
// The subtract forms compute rB - rA as ~rA + rB + 1. The extended forms put CA in place of the 1,
// so a borrow from a lower word passes on.
void emit_subf(Emitter& e) { sum(e, "~" + rA(e), rB(e), "1u", false); }
void emit_subfc(Emitter& e) { sum(e, "~" + rA(e), rB(e), "1u", true); }
void emit_subfe(Emitter& e) { sum(e, "~" + rA(e), rB(e), "guest::carry(ctx)", true); }
void emit_subfme(Emitter& e) { sum(e, "~" + rA(e), "0xFFFFFFFFu", "guest::carry(ctx)", true); }
void emit_subfze(Emitter& e) { sum(e, "~" + rA(e), "0u", "guest::carry(ctx)", true); }
// ~rA + 1 is the two's complement negation; 0x80000000 comes out as itself.
void emit_neg(Emitter& e) { sum(e, "~" + rA(e), "0u", "1u", false); }

void emit_mullw(Emitter& e) {
  // OV has to be worked out before the product is stored, since rD may be rA or rB.
  if (e.in.OE()) e.line("guest::set_overflow(ctx, guest::mul_overflows(" + rA(e) + ", " + rB(e) + "));");
  e.line(rD(e) + " = " + rA(e) + " * " + rB(e) + ";");
  record_if(e, rD(e));
}
void emit_mulhw(Emitter& e) {
  e.line(rD(e) + " = guest::mulhw(" + rA(e) + ", " + rB(e) + ");");
  record_if(e, rD(e));
}
void emit_mulhwu(Emitter& e) {
  e.line(rD(e) + " = guest::mulhwu(" + rA(e) + ", " + rB(e) + ");");
  record_if(e, rD(e));
}
// The quotient comes from a guest routine because a plain C++ division is undefined for a zero
// divisor and for 0x80000000 / -1.
void emit_divw(Emitter& e) {
  if (e.in.OE()) e.line("guest::set_overflow(ctx, guest::divw_overflows(" + rA(e) + ", " + rB(e) + "));");
  e.line(rD(e) + " = guest::divw(" + rA(e) + ", " + rB(e) + ");");
  record_if(e, rD(e));
}
void emit_divwu(Emitter& e) {
  // A zero divisor is the one overflow case of an unsigned division. The test comes before the
  // quotient is written, as rD may be rB.
  if (e.in.OE()) e.line("guest::set_overflow(ctx, " + rB(e) + " == 0);");
  e.line(rD(e) + " = guest::divwu(" + rA(e) + ", " + rB(e) + ");");
  record_if(e, rD(e));
}

// --- logic ---------------------------------------------------------------------------
void emit_andi_rc(Emitter& e) { e.line(rA(e) + " = " + rS(e) + " & " + u(e.in.UIMM()) + ";"); e.line("guest::record(ctx, " + rA(e) + ");"); }
// Like andi., this form records without looking at Rc, whose bit is part of the immediate.
void emit_andis_rc(Emitter& e) { e.line(rA(e) + " = " + rS(e) + " & " + u(e.in.UIMM() << 16) + ";"); e.line("guest::record(ctx, " + rA(e) + ");"); }
void emit_ori(Emitter& e) {
  // The whole word is compared, so just ori r0,r0,0 is dropped; ori r3,r3,0 still emits its
  // assignment.
  if (e.in.word == 0x60000000) return;  // nop
  e.line(rA(e) + " = " + rS(e) + " | " + e.uimm() + ";");
}
void emit_oris(Emitter& e) { e.line(rA(e) + " = " + rS(e) + " | " + e.uimm_shifted() + ";"); }
void emit_xori(Emitter& e) { e.line(rA(e) + " = " + rS(e) + " ^ " + u(e.in.UIMM()) + ";"); }
void emit_xoris(Emitter& e) { e.line(rA(e) + " = " + rS(e) + " ^ " + u(e.in.UIMM() << 16) + ";"); }
void emit_and_(Emitter& e) { logic(e, rS(e) + " & " + rB(e)); }
void emit_andc(Emitter& e) { logic(e, rS(e) + " & ~" + rB(e)); }
void emit_or_(Emitter& e) { logic(e, rS(e) + " | " + rB(e)); }
void emit_orc(Emitter& e) { logic(e, rS(e) + " | ~" + rB(e)); }
void emit_xor_(Emitter& e) { logic(e, rS(e) + " ^ " + rB(e)); }
void emit_nor(Emitter& e) { logic(e, "~(" + rS(e) + " | " + rB(e) + ")"); }
void emit_nand(Emitter& e) { logic(e, "~(" + rS(e) + " & " + rB(e) + ")"); }
void emit_eqv(Emitter& e) { logic(e, "~(" + rS(e) + " ^ " + rB(e) + ")"); }
// Narrowing to int8_t and widening again copies bit 7 upwards: 0x80 becomes 0xFFFFFF80.
void emit_extsb(Emitter& e) { logic(e, "static_cast<uint32_t>(static_cast<int8_t>(" + rS(e) + "))"); }
void emit_extsh(Emitter& e) { logic(e, "static_cast<uint32_t>(static_cast<int16_t>(" + rS(e) + "))"); }
void emit_cntlzw(Emitter& e) { logic(e, "guest::count_leading_zeros(" + rS(e) + ")"); }

// --- shifts and rotates --------------------------------------------------------------
void emit_slw(Emitter& e) { logic(e, "guest::shift_left(" + rS(e) + ", " + rB(e) + ")"); }
// rB is passed whole and the count is left to the helper; a bare C++ shift would be undefined for
// counts of 32 and more.
void emit_srw(Emitter& e) { logic(e, "guest::shift_right(" + rS(e) + ", " + rB(e) + ")"); }
// Six bits of the count are kept, not five, so counts 32 to 63 reach the helper as such, while 71
// becomes 7. ctx is passed because the algebraic shifts also set CA.
void emit_sraw(Emitter& e) { logic(e, "guest::shift_right_algebraic(ctx, " + rS(e) + ", " + rB(e) + " & 63)"); }
void emit_srawi(Emitter& e) { logic(e, "guest::shift_right_algebraic(ctx, " + rS(e) + ", " + s(e.in.SH()) + ")"); }
// The mask is worked out at translation time and emitted as a constant. SH 8, MB 0, ME 23 gives
// the mask 0xFFFFFF00, which makes the rotate a plain left shift by 8.
void emit_rlwinm(Emitter& e) {
  logic(e, "guest::rotl(" + rS(e) + ", " + s(e.in.SH()) + ") & " + u(rotate_mask(e.in.MB(), e.in.ME())));
}
void emit_rlwnm(Emitter& e) {
  logic(e, "guest::rotl(" + rS(e) + ", " + rB(e) + ") & " + u(rotate_mask(e.in.MB(), e.in.ME())));
}
// Inserts the rotated rS under the mask and keeps the old rA elsewhere, so rA is an input as well.
// SH 8, MB 16, ME 23 gives the mask 0xFF00: rS 0xAB into rA 0x11223344 makes 0x1122AB44.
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
