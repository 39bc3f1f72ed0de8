// Small inline pieces the translated code is written in: condition register
// and XER updates, carries and overflows, the operations whose PowerPC
// results differ from a plain C++ expression (shifts by 32 or more, division
// by zero), multiple and string transfers, and the inline forms of sc, rfi
// and the floating-point availability test. Every generated file includes
// this header and nothing else.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "generated/guest_memory.h"
#include "generated/generated_symbols.h"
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
QV_ALWAYS_INLINE void set_cr_field(PpcContext* c, unsigned field, uint32_t value) {
  const unsigned shift = 28 - 4 * field;
  c->cr = (c->cr & ~(0xFu << shift)) | value << shift;
}
QV_ALWAYS_INLINE uint32_t so_bit(const PpcContext* c) { return c->xer >> 31; }
QV_ALWAYS_INLINE void compare_signed(PpcContext* c, unsigned field, int32_t a, int32_t b) {
  set_cr_field(c, field, (a < b ? 8u : a > b ? 4u : 2u) | so_bit(c));
}
QV_ALWAYS_INLINE void compare_unsigned(PpcContext* c, unsigned field, uint32_t a, uint32_t b) {
  set_cr_field(c, field, (a < b ? 8u : a > b ? 4u : 2u) | so_bit(c));
}
// The record forms: CR0 from the signed result and XER[SO].
QV_ALWAYS_INLINE void record(PpcContext* c, uint32_t result) {
  compare_signed(c, 0, static_cast<int32_t>(result), 0);
}
// The floating-point record forms: CR1 = FPSCR[FX, FEX, VX, OX].
QV_ALWAYS_INLINE void record_fp(PpcContext* c) { set_cr_field(c, 1, c->fpscr >> 28); }
QV_ALWAYS_INLINE uint32_t cr_bit(const PpcContext* c, unsigned bit) { return c->cr >> (31 - bit) & 1; }
QV_ALWAYS_INLINE void set_cr_bit(PpcContext* c, unsigned bit, uint32_t v) {
  c->cr = (c->cr & ~(1u << (31 - bit))) | (v & 1) << (31 - bit);
}

QV_ALWAYS_INLINE uint32_t carry(const PpcContext* c) { return c->xer >> 29 & 1; }
QV_ALWAYS_INLINE void set_carry(PpcContext* c, bool ca) { c->xer = ca ? c->xer | kXerCa : c->xer & ~kXerCa; }
// OE forms: OV is set or cleared, SO only ever set.
QV_ALWAYS_INLINE void set_overflow(PpcContext* c, bool ov) {
  c->xer = ov ? c->xer | kXerOv | kXerSo : c->xer & ~kXerOv;
}
// a + b + carry_in with XER[CA] from the carry out.
QV_ALWAYS_INLINE uint32_t add_carrying(PpcContext* c, uint32_t a, uint32_t b, uint32_t carry_in) {
  const uint64_t sum = uint64_t{a} + b + carry_in;
  set_carry(c, sum >> 32);
  return static_cast<uint32_t>(sum);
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
QV_ALWAYS_INLINE uint32_t shift_right_algebraic(PpcContext* c, uint32_t a, uint32_t n) {
  const int32_t s = static_cast<int32_t>(a);
  if (n & 32) {
    set_carry(c, s < 0);
    return static_cast<uint32_t>(s >> 31);
  }
  n &= 31;
  set_carry(c, s < 0 && n && (a & ((1u << n) - 1)));
  return static_cast<uint32_t>(s >> n);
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
QV_ALWAYS_INLINE double load_single(PpcContext* c, uint32_t ea) {
  return from_bits(ppc_single_to_double(static_cast<uint32_t>(guest_load(c, ea, 4))));
}
QV_ALWAYS_INLINE void store_single(PpcContext* c, uint32_t ea, double v) {
  guest_store(c, ea, 4, ppc_double_to_single(v));
}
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
// mcrfs: copies an FPSCR field to CR and clears the exception bits it held.
QV_ALWAYS_INLINE void mcrfs(PpcContext* c, unsigned crf_d, unsigned crf_s) {
  const unsigned shift = 28 - 4 * crf_s;
  set_cr_field(c, crf_d, c->fpscr >> shift & 0xF);
  const uint32_t exception_bits = 0x9FF80700u;  // FX, OX...XX, VX causes, not FEX/VX
  fpscr_write(c, (0xFu << shift) & exception_bits, 0);
}
// mffs: FPSCR in the low word under the high word 0xFFF80000.
QV_ALWAYS_INLINE double fpscr_as_double(const PpcContext* c) {
  return from_bits(0xFFF8000000000000ull | c->fpscr);
}

// --- system -------------------------------------------------------------------
QV_ALWAYS_INLINE void full_fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// Hands an instruction the record does not model to the runner (or raises a
// program exception without a handler); pc stays at the instruction.
QV_ALWAYS_INLINE void hand_over(PpcContext* c, uint32_t word, uint32_t pc) {
  c->pc = pc;
  ppc_system_instruction(c, word, pc);
}

// Exception entry state shared by sc: MSR cleared as on any exception, LE
// from ILE, vector moved high under MSR[IP].
QV_ALWAYS_INLINE void enter_exception_msr(PpcContext* c, uint32_t vector) {
  c->msr &= 0xFFFB10C8u;
  if (c->msr & 0x10000) c->msr |= 1;
  c->pc = vector + (c->msr & 0x40 ? 0xFFF00000u : 0);
}
QV_ALWAYS_INLINE void system_call(PpcContext* c, uint32_t pc) {
  c->srr0 = pc + 4;
  c->srr1 = c->msr & 0x87C0FFFFu;
  c->exception_pending |= PENDING_SYSCALL;
  enter_exception_msr(c, 0xC00);
}
QV_ALWAYS_INLINE void return_from_interrupt(PpcContext* c, uint32_t pc) {
  if (c->msr & 0x4000) {
    ppc_raise_program(c, kReasonPrivileged, pc);
    return;
  }
  c->msr = (c->msr & 0x783B0000u) | (c->srr1 & 0x87C0FFFFu);
  c->pc = c->srr0 & ~3u;
}
// Idle loop: the rest of the budget is given up.
QV_ALWAYS_INLINE void idle(PpcContext* c, uint32_t pc) {
  const int64_t spent = c->downcount - 1;
  c->downcount = spent < kBudgetFloor ? spent : kBudgetFloor;
  c->pc = pc;
}
QV_ALWAYS_INLINE bool budget_spent(const PpcContext* c) { return c->downcount <= kBudgetFloor; }

}  // namespace guest
