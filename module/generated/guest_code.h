// Small inline pieces the translated code is written in: condition register
// and XER updates, carries and overflows, the operations whose PowerPC
// results differ from a plain C++ expression (shifts by 32 or more, division
// by zero), multiple and string transfers, and the inline forms of sc, rfi
// and the floating-point availability test. Every generated file includes
// this header and nothing else.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "enhancements/hooks.h"
#include "generated/guest_memory.h"
#include "generated/generated_symbols.h"
#include "runtime/exception_entry.h"
#include "runtime/fp_common.h"
#include "runtime/quantized.h"
#include "runtime/runtime.h"

namespace guest {

inline constexpr uint32_t kMsrFp = 0x2000;
inline constexpr uint32_t kXerSo = 0x80000000, kXerOv = 0x40000000, kXerCa = 0x20000000;
inline constexpr int64_t kBudgetFloor = -256;  // return at or below this
inline constexpr uint32_t kReasonIllegal = 0x80000, kReasonPrivileged = 0x40000, kReasonTrap = 0x20000;

QV_ALWAYS_INLINE uint64_t bits_of(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
QV_ALWAYS_INLINE double from_bits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

QV_ALWAYS_INLINE uint32_t rotl(uint32_t v, uint32_t n) {
  n &= 31;
  return n ? (v << n | v >> (32 - n)) : v;
}

// --- condition register and XER ---------------------------------------------------
// A CR field is a 4-bit value (LT GT EQ SO); translated code keeps the eight
// fields apart and puts the word together only for the record and mfcr.
QV_ALWAYS_INLINE uint32_t cr_field(uint32_t cr, unsigned field) { return cr >> (28 - 4 * field) & 0xF; }
QV_ALWAYS_INLINE uint32_t with_cr_field(uint32_t cr, unsigned field, uint32_t value) {
  const unsigned shift = 28 - 4 * field;
  return (cr & ~(0xFu << shift)) | (value & 0xF) << shift;
}
// Bit `bit` of a field (0 = LT ... 3 = SO) set to v.
QV_ALWAYS_INLINE uint32_t with_field_bit(uint32_t field, unsigned bit, uint32_t v) {
  const unsigned shift = 3 - bit;
  return (field & ~(1u << shift)) | (v & 1) << shift;
}
QV_ALWAYS_INLINE uint32_t so_bit(uint32_t xer) { return xer >> 31; }
QV_ALWAYS_INLINE uint32_t compare_signed(int32_t a, int32_t b, uint32_t xer) {
  return (a < b ? 8u : a > b ? 4u : 2u) | so_bit(xer);
}
QV_ALWAYS_INLINE uint32_t compare_unsigned(uint32_t a, uint32_t b, uint32_t xer) {
  return (a < b ? 8u : a > b ? 4u : 2u) | so_bit(xer);
}
// The record forms: CR0 from the signed result and XER[SO].
QV_ALWAYS_INLINE uint32_t record(uint32_t result, uint32_t xer) {
  return compare_signed(static_cast<int32_t>(result), 0, xer);
}
// The floating-point record forms: CR1 = FPSCR[FX, FEX, VX, OX].
QV_ALWAYS_INLINE uint32_t record_fp(const PpcContext* c) { return c->fpscr >> 28; }

QV_ALWAYS_INLINE uint32_t carry(uint32_t xer) { return xer >> 29 & 1; }
QV_ALWAYS_INLINE uint32_t with_carry(uint32_t xer, bool ca) { return ca ? xer | kXerCa : xer & ~kXerCa; }
// OE forms: OV is set or cleared, SO only ever set.
QV_ALWAYS_INLINE uint32_t with_overflow(uint32_t xer, bool ov) { return ov ? xer | kXerOv | kXerSo : xer & ~kXerOv; }
// A result and the carry out that goes to XER[CA].
struct Carried {
  uint32_t value;
  bool carry;
};
// a + b + carry_in.
QV_ALWAYS_INLINE Carried add_carrying(uint32_t a, uint32_t b, uint32_t carry_in) {
  const uint64_t sum = uint64_t{a} + b + carry_in;
  return {static_cast<uint32_t>(sum), (sum >> 32) != 0};
}
// Signed overflow of a sum whose addends were a and b.
QV_ALWAYS_INLINE bool add_overflows(uint32_t a, uint32_t b, uint32_t sum) {
  return ((a ^ sum) & (b ^ sum)) >> 31;
}
QV_ALWAYS_INLINE bool mul_overflows(uint32_t a, uint32_t b) {
  const int64_t p = int64_t{static_cast<int32_t>(a)} * static_cast<int32_t>(b);
  return p != static_cast<int32_t>(p);
}
QV_ALWAYS_INLINE uint32_t mulhw(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(static_cast<uint64_t>(int64_t{static_cast<int32_t>(a)} * static_cast<int32_t>(b)) >> 32);
}
QV_ALWAYS_INLINE uint32_t mulhwu(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(uint64_t{a} * b >> 32);
}
// Division by zero and 0x80000000 / -1 give what the Gekko gives: all ones
// for a negative dividend, else zero (divw), zero (divwu); both overflow.
QV_ALWAYS_INLINE bool divw_overflows(uint32_t a, uint32_t b) {
  return b == 0 || (a == 0x80000000u && b == 0xFFFFFFFFu);
}
QV_ALWAYS_INLINE uint32_t divw(uint32_t a, uint32_t b) {
  if (divw_overflows(a, b)) return static_cast<int32_t>(a) < 0 ? 0xFFFFFFFFu : 0;
  return static_cast<uint32_t>(static_cast<int32_t>(a) / static_cast<int32_t>(b));
}
QV_ALWAYS_INLINE uint32_t divwu(uint32_t a, uint32_t b) { return b ? a / b : 0; }

QV_ALWAYS_INLINE uint32_t shift_left(uint32_t a, uint32_t n) { return n & 32 ? 0 : a << (n & 31); }
QV_ALWAYS_INLINE uint32_t shift_right(uint32_t a, uint32_t n) { return n & 32 ? 0 : a >> (n & 31); }
// sraw/srawi: CA is set when a negative value loses one bits.
QV_ALWAYS_INLINE Carried shift_right_algebraic(uint32_t a, uint32_t n) {
  const int32_t s = static_cast<int32_t>(a);
  if (n & 32) return {static_cast<uint32_t>(s >> 31), s < 0};
  n &= 31;
  return {static_cast<uint32_t>(s >> n), s < 0 && n && (a & ((1u << n) - 1))};
}
QV_ALWAYS_INLINE uint32_t count_leading_zeros(uint32_t a) { return a ? __builtin_clz(a) : 32; }

// --- multiple and string transfers ------------------------------------------------
QV_ALWAYS_INLINE void load_multiple(PpcContext* c, unsigned first, uint32_t ea) {
  for (unsigned r = first; r < 32; ++r, ea += 4) c->gpr[r] = static_cast<uint32_t>(guest_load(c, ea, 4));
}
QV_ALWAYS_INLINE void store_multiple(PpcContext* c, unsigned first, uint32_t ea) {
  for (unsigned r = first; r < 32; ++r, ea += 4) guest_store(c, ea, 4, c->gpr[r]);
}
// lswi/lswx: count bytes into rD, rD+1, ... (wrapping to r0), high byte first;
// a partly filled last register has zeros in its low bytes.
inline void load_string(PpcContext* c, unsigned first, uint32_t ea, uint32_t count) {
  unsigned r = first - 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 4 == 0) {
      r = (r + 1) % 32;
      c->gpr[r] = 0;
    }
    c->gpr[r] |= static_cast<uint32_t>(guest_load(c, ea + i, 1)) << (24 - 8 * (i % 4));
  }
}
inline void store_string(PpcContext* c, unsigned first, uint32_t ea, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    guest_store(c, ea + i, 1, c->gpr[(first + i / 4) % 32] >> (24 - 8 * (i % 4)) & 0xFF);
  }
}
QV_ALWAYS_INLINE uint32_t xer_byte_count(const PpcContext* c) { return c->xer & 0x7F; }
// dcbz: the 32-byte block holding ea becomes zero (four ordinary stores).
QV_ALWAYS_INLINE void zero_block(PpcContext* c, uint32_t ea) {
  const uint32_t base = ea & ~31u;
  for (uint32_t i = 0; i < 32; i += 8) guest_store(c, base + i, 8, 0);
}

// --- floating point ---------------------------------------------------------------
// Stores pc and tests MSR[FP]; true means the FP-unavailable exception was
// entered and the caller must return.
QV_ALWAYS_INLINE bool fp_unavailable(PpcContext* c, uint32_t pc) {
  c->pc = pc;
  if (QV_UNLIKELY(!(c->msr & kMsrFp))) return ppc_raise_fp_unavailable(c, pc) == 0;
  return false;
}
QV_ALWAYS_INLINE bool exception_pending(const PpcContext* c) { return QV_UNLIKELY(c->exception_pending != 0); }
// A single-precision value goes to both slots.
QV_ALWAYS_INLINE void set_single(PpcContext* c, unsigned fr, double v) {
  c->ps0[fr] = v;
  c->ps1[fr] = v;
}
// The double a register holds for a guest single: for a normal single the
// host's exact widening, for zeros, denormals, infinities and NaNs (whose
// payload must survive) the bit conversion.
QV_ALWAYS_INLINE double widen(uint32_t s) {
  const uint32_t e = s & 0x7F800000u;
  if (QV_LIKELY(e != 0 && e != 0x7F800000u)) return static_cast<double>(std::bit_cast<float>(s));
  return fp::widen_single(s);
}
// The same for a single the host has just rounded from a value that was no
// NaN: it is no NaN either, and the host's widening of every other single
// is exact, so no test is needed.
QV_ALWAYS_INLINE double widen_rounded(uint32_t s) { return static_cast<double>(std::bit_cast<float>(s)); }
// The guest's single <-> double bit conversions, inline (the same steps as
// ppc_single_to_double and ppc_double_to_single).
QV_ALWAYS_INLINE double load_single(PpcContext* c, uint32_t ea) {
  return widen(static_cast<uint32_t>(guest_load(c, ea, 4)));
}
QV_ALWAYS_INLINE uint32_t single_bits(double v) { return fp::double_to_single_bits(fp::bits_of(v)); }
QV_ALWAYS_INLINE double fsel(double a, double c, double b) { return a >= 0.0 ? c : b; }
inline constexpr uint64_t kSignBit = 0x8000000000000000ull;
// mtfsf/mtfsfi/mtfsb0: FEX and VX are summaries and cannot be written.
QV_ALWAYS_INLINE void fpscr_write(PpcContext* c, uint32_t mask, uint32_t value) {
  mask &= ~0x60000000u;
  c->fpscr = (c->fpscr & ~mask) | (value & mask);
  ppc_update_fpscr_summary(c);
}
QV_ALWAYS_INLINE uint32_t fpscr_field_mask(uint32_t fm) {
  uint32_t m = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (fm & (0x80u >> i)) m |= 0xF0000000u >> (4 * i);
  }
  return m;
}
// mtfsb1: an exception bit goes through the exception rule (FX when new).
QV_ALWAYS_INLINE void fpscr_set_bit(PpcContext* c, unsigned bit) {
  const uint32_t m = 0x80000000u >> bit;
  if (bit == 1 || bit == 2) return;
  if (bit <= 12) {
    ppc_fpscr_set_exception(c, m);
  } else {
    c->fpscr |= m;
    ppc_update_fpscr_summary(c);
  }
}
// mcrfs: the FPSCR field for CR; the exception bits it held are cleared.
QV_ALWAYS_INLINE uint32_t mcrfs(PpcContext* c, unsigned crf_s) {
  const unsigned shift = 28 - 4 * crf_s;
  const uint32_t field = c->fpscr >> shift & 0xF;
  const uint32_t exception_bits = 0x9FF80700u;  // FX, OX...XX, VX causes, not FEX/VX
  fpscr_write(c, (0xFu << shift) & exception_bits, 0);
  return field;
}
// mffs: FPSCR in the low word under the high word 0xFFF80000.
QV_ALWAYS_INLINE double fpscr_as_double(const PpcContext* c) {
  return from_bits(0xFFF8000000000000ull | c->fpscr);
}

// --- floating-point fast paths ---------------------------------------------------
// The common case of an arithmetic instruction carried inline: a finite
// result from finite operands, where the routine's status work comes down to
// FPRF (and the FR/FI clear of the multiplies). Anything else (a NaN, an
// infinity, a zero divide, a denormal multiplier, the NI flush) goes to the
// routine, which computes the instruction again from the same, unchanged
// inputs. The steps are the routines' own (runtime/fp_common.h).
using FpRoutine = void (*)(PpcContext*, uint8_t, uint8_t, uint8_t);
enum class FpOp { Add, Sub, Mul, Div };

template <FpOp op>
QV_ALWAYS_INLINE double fp_compute(double a, double b) {
  if constexpr (op == FpOp::Add) return a + b;
  if constexpr (op == FpOp::Sub) return a - b;
  if constexpr (op == FpOp::Mul) return a * b;
  return a / b;
}
QV_ALWAYS_INLINE bool is_denormal(double d) {
  const uint64_t b = fp::bits_of(d);
  return fp::exponent_field(b) == 0 && (b & fp::FRACTION_MASK) != 0;
}
QV_ALWAYS_INLINE uint32_t with_fprf(uint32_t f, uint32_t code) { return (f & ~fp::fpscr::FPRF) | code << 12; }
// FPRF of a fast path's result with the common case, a normal value, first:
// for a single one range test on its magnitude; for a double, which is
// finite here, a nonzero exponent. Anything else by the full rule.
QV_ALWAYS_INLINE uint32_t fprf_of_normal(bool negative) { return negative ? fp::fprf::NEG_NORMAL : fp::fprf::POS_NORMAL; }
QV_ALWAYS_INLINE uint32_t fprf_of_single_result(uint32_t s) {
  if (QV_LIKELY((s & 0x7FFFFFFFu) - 0x00800000u < 0x7F000000u)) return fprf_of_normal(s >> 31);
  return fp::fprf_of_single(s);
}
QV_ALWAYS_INLINE uint32_t fprf_of_finite_double(double r) {
  const uint64_t b = fp::bits_of(r);
  if (QV_LIKELY(fp::exponent_field(b) != 0)) return fprf_of_normal(b >> 63);
  return fp::fprf_of_double(r);
}

// fadd(s), fsub(s), fmul(s), fdiv(s): frD from ps0 of frA and frB (frC).
template <FpOp op, bool single, FpRoutine routine>
QV_ALWAYS_INLINE void fp_arith(PpcContext* c, uint8_t d, uint8_t a, uint8_t b) {
  double y = c->ps0[b];
  if constexpr (op == FpOp::Mul && single) {
    if (QV_UNLIKELY(is_denormal(y))) return routine(c, d, a, b);
    y = fp::round_multiplier(y);
  }
  const double r = fp_compute<op>(c->ps0[a], y);
  uint32_t f = c->fpscr;
  if (QV_UNLIKELY(!fp::is_finite(r) || (single && (f & fp::fpscr::NI)))) return routine(c, d, a, b);
  if constexpr (single) {
    const uint32_t s = std::bit_cast<uint32_t>(static_cast<float>(r));
    c->ps0[d] = c->ps1[d] = widen_rounded(s);
    f = with_fprf(f, fprf_of_single_result(s));
  } else {
    c->ps0[d] = r;
    f = with_fprf(f, fprf_of_finite_double(r));
  }
  if constexpr (op == FpOp::Mul) f &= ~(fp::fpscr::FR | fp::fpscr::FI);
  c->fpscr = f;
}

// frsp of anything but a NaN, with NI clear: FI and XX from exactness, FR
// from the rounded magnitude.
QV_ALWAYS_INLINE void round_to_single(PpcContext* c, uint8_t d, uint8_t b) {
  const double x = c->ps0[b];
  uint32_t f = c->fpscr;
  if (QV_UNLIKELY(fp::is_nan(x) || (f & fp::fpscr::NI))) return ppc_frsp(c, d, b);
  const uint32_t s = std::bit_cast<uint32_t>(static_cast<float>(x));
  const double y = widen_rounded(s);
  f &= ~(fp::fpscr::FR | fp::fpscr::FI);
  if (y != x) f = fp::fpscr_raise(f, fp::fpscr::XX) | fp::fpscr::FI;
  if (fp::magnitude(fp::bits_of(y)) > fp::magnitude(fp::bits_of(x))) f |= fp::fpscr::FR;
  c->ps0[d] = c->ps1[d] = y;
  c->fpscr = with_fprf(f, fprf_of_single_result(s));
}

// fcmpu/fcmpo of two ordered values: FPCC and the CR field, nothing raised.
// Gives the CR field's new value (the routine writes it into the record).
QV_ALWAYS_INLINE uint32_t fp_compare(PpcContext* c, uint8_t crf, double a, double b, bool ordered) {
  if (QV_UNLIKELY(fp::is_nan(a) || fp::is_nan(b))) {
    ppc_fcmp(c, crf, a, b, ordered);
    return cr_field(c->cr, crf);
  }
  const uint32_t code = a < b ? 8u : a > b ? 4u : 2u;
  c->fpscr = (c->fpscr & ~fp::fpscr::FPCC) | code << 12;
  return code;
}

// --- paired-single fast paths -----------------------------------------------------
// One slot of a paired operation whose double result is finite: every operand
// was finite, so the slot raises nothing and leaves FR and FI; with NI clear
// its single is the host rounding. False sends the instruction to its routine.
QV_ALWAYS_INLINE bool single_of_finite(double r, uint32_t f, uint32_t& s) {
  s = std::bit_cast<uint32_t>(static_cast<float>(r));
  return fp::is_finite(r) && !(f & fp::fpscr::NI);
}
// s0 and s1 come from single_of_finite (a sign flipped at most).
QV_ALWAYS_INLINE void write_pair(PpcContext* c, uint8_t d, uint32_t s0, uint32_t s1) {
  c->ps0[d] = widen_rounded(s0);
  c->ps1[d] = widen_rounded(s1);
  c->fpscr = with_fprf(c->fpscr, fprf_of_single_result(s0));
}
// The product of a single-precision a and a multiplier rounded to 25 bits
// is exact in double while it stays normal; then a * c + b rounded once is
// the fused result. A double landing exactly half-way between two singles
// needs the routine's correction.
QV_ALWAYS_INLINE bool fused_exactly(double a, double c, double b, double& r) {
  if ((fp::bits_of(a) & 0x1FFFFFFF) != 0 || is_denormal(c)) return false;
  const double p = a * fp::round_multiplier(c);
  const uint32_t e = fp::exponent_field(fp::bits_of(p));
  r = p + b;
  return e != 0 && e != 0x7FF && (fp::bits_of(r) & 0x1FFFFFFF) != 0x10000000;
}

enum class PsOp { Add, Sub, Mul, Madd, Msub };
// One slot's double result, false when the fast path does not hold.
template <PsOp op>
QV_ALWAYS_INLINE bool ps_slot(double a, double b, double c, double& r) {
  switch (op) {
    case PsOp::Add: r = a + b; return true;
    case PsOp::Sub: r = a - b; return true;
    case PsOp::Mul:
      if (is_denormal(c)) return false;
      r = a * fp::round_multiplier(c);
      return true;
    case PsOp::Madd: return fused_exactly(a, c, b, r);
    case PsOp::Msub: return fused_exactly(a, c, -b, r);
  }
  return false;
}
// Both slots inline, else the routine (given as a call that still holds
// every input unchanged).
template <PsOp op, bool negate, typename Routine>
QV_ALWAYS_INLINE void ps_arith(PpcContext* c, uint8_t d, double a0, double b0, double c0, double a1, double b1,
                               double c1, Routine routine) {
  double r0, r1;
  uint32_t s0, s1;
  const uint32_t f = c->fpscr;
  if (QV_UNLIKELY(!ps_slot<op>(a0, b0, c0, r0) || !ps_slot<op>(a1, b1, c1, r1) || !single_of_finite(r0, f, s0) ||
                  !single_of_finite(r1, f, s1))) {
    return routine();
  }
  if constexpr (negate) {
    s0 ^= 0x80000000u;
    s1 ^= 0x80000000u;
  }
  write_pair(c, d, s0, s1);
}
// ps_sum0 / ps_sum1: one slot is A0 + B1, the other C's slot rounded.
template <bool sum0, typename Routine>
QV_ALWAYS_INLINE void ps_sum(PpcContext* c, uint8_t d, double a0, double b1, double kept, Routine routine) {
  uint32_t s, k;
  const uint32_t f = c->fpscr;
  if (QV_UNLIKELY(!single_of_finite(a0 + b1, f, s) || !single_of_finite(kept, f, k))) return routine();
  if constexpr (sum0) {
    write_pair(c, d, s, k);
  } else {
    write_pair(c, d, k, s);
  }
}

// psq_l / psq_st of the float type with LSQE set, inside the function's view
// of main RAM: one element, or both as one 8-byte access (slot 0 at ea, slot
// 1 at ea + 4). False means nothing was done and the routine, with the
// registers written back, serves the instruction (the other types, a clear
// LSQE, the second window, the slow callbacks, a held reservation).
QV_ALWAYS_INLINE bool quantized_float(const PpcContext* c, uint32_t gqr_field) {
  return (c->hid2 & quantized::HID2_LSQE) && gqr_field == quantized::FLOAT;
}
template <bool w>
QV_ALWAYS_INLINE bool psq_load(PpcContext* c, const GuestView& view, uint8_t d, uint32_t ea, uint8_t i) {
  constexpr unsigned n = w ? 4 : 8;
  if (QV_UNLIKELY(!quantized_float(c, quantized::load_type(c->gqr[i])) || !view.loads(ea, n))) return false;
  const uint64_t v = guest_load_host(view.at(ea), n);
  c->ps0[d] = widen(static_cast<uint32_t>(w ? v : v >> 32));
  c->ps1[d] = w ? 1.0 : widen(static_cast<uint32_t>(v));
  return true;
}
template <bool w>
QV_ALWAYS_INLINE bool psq_store(PpcContext* c, const GuestView& view, uint8_t s, uint32_t ea, uint8_t i) {
  constexpr unsigned n = w ? 4 : 8;
  if (QV_UNLIKELY(!quantized_float(c, quantized::store_type(c->gqr[i])) || !view.stores(ea, n))) return false;
  const uint64_t first = quantized::float_element_bits(c->ps0[s]);
  guest_store_host(view.at(ea), n, w ? first : first << 32 | quantized::float_element_bits(c->ps1[s]));
  return true;
}

// --- system -------------------------------------------------------------------
QV_ALWAYS_INLINE void full_fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// Hands an instruction the record does not model to the runner (or raises a
// program exception without a handler); pc stays at the instruction.
QV_ALWAYS_INLINE void hand_over(PpcContext* c, uint32_t word, uint32_t pc) {
  c->pc = pc;
  ppc_system_instruction(c, word, pc);
}

// sc and rfi carried inline take the same state changes as the runtime's
// exception entry.
QV_ALWAYS_INLINE void system_call(PpcContext* c, uint32_t pc) { guest_exception::enter_syscall(c, pc); }
QV_ALWAYS_INLINE void return_from_interrupt(PpcContext* c, uint32_t pc) {
  guest_exception::return_from_interrupt(c, pc);
}
// Idle loop: the rest of the budget is given up.
QV_ALWAYS_INLINE int64_t idle_budget(int64_t budget) {
  const int64_t spent = budget - 1;
  return spent < kBudgetFloor ? spent : kBudgetFloor;
}
QV_ALWAYS_INLINE bool budget_spent(int64_t budget) { return budget <= kBudgetFloor; }

}  // namespace guest
