// Each inline fast path of guest_code.h runs on a copy of the record and
// the routine it stands in for on another; both records must then agree in
// every FPR slot, FPSCR and CR bit (the quantized transfers also in guest
// memory, the slow callbacks and the reservation). Operands mix special values, singles,
// arbitrary doubles and values at the edges of the exponent range, under
// FPSCR words with NI, VE and the sticky bits set or clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "generated/guest_code.h"
#include "random_operands.h"

namespace {

// Four distinct registers: three sources and a destination. The destination is filled with an
// operand too, so a slot that an operation leaves alone still has a value to compare.
constexpr uint8_t kA = 1, kB = 2, kC = 3, kD = 4;

// Values are compared as bits because == treats the two zeros as equal and a NaN as unequal to
// itself.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
double dbl(uint64_t b) { return std::bit_cast<double>(b); }

// Values where rounding, NaN handling or a range check can go either way. For example 1 + 2^-24
// lies exactly between the singles 1 and 1 + 2^-23, so rounding to nearest must settle a tie.
const std::array<uint64_t, 22> kSpecial = {
    0x0000000000000000ull, 0x8000000000000000ull,  // zeros
    0x0000000000000001ull, 0x800FFFFFFFFFFFFFull,  // denormals
    0x0010000000000000ull, 0x7FEFFFFFFFFFFFFFull,  // smallest normal, largest finite
    0x7FF0000000000000ull, 0xFFF0000000000000ull,  // infinities
    0x7FF8000000000000ull, 0xFFF8000000000123ull,  // quiet NaNs
    0x7FF0000000000001ull, 0x7FF4000000000000ull,  // signalling NaNs
    0x3FF0000000000000ull, 0xBFF0000000000000ull,  // +-1
    0x3FF0000010000000ull,                         // 1 + 2^-24, half a single unit
    0x47EFFFFFE0000000ull, 0x3810000000000000ull,  // largest single, smallest normal single
    0x36A0000000000000ull, 0x3800000000000000ull,  // single denormal range
    0x3FF0000008000000ull, 0x3FF000000C000000ull,  // multiplier rounding bits
    0x7FEFFFFFF8000000ull,                         // rounds up into infinity as a multiplier
};

// One draw in five takes a special value and two in five a single, so that exact single operands
// are common as well as awkward ones.
double operand(rt::Random& r) {
  switch (r.below(5)) {
    case 0: return dbl(kSpecial[r.below(kSpecial.size())]);
    case 1:
    case 2: return static_cast<double>(r.single());
    case 3: return r.finite();
    default: return r.finite(r.coin() ? 0 : 1900, r.coin() ? 120 : 2046);
  }
}

// Half of the words start without sticky bits; NI (0x4) and VE (0x80) are each set one time in
// four. The mask clears the low byte, so the rounding mode stays at nearest and the other
// exception enables stay off. FEX and VX depend on the other bits and are left to fpscr_summarise.
uint32_t fpscr_word(rt::Random& r) {
  const uint32_t sticky = static_cast<uint32_t>(r.next()) & 0x9FFFFF00u;  // not FEX/VX: summaries
  uint32_t f = (r.coin() ? 0u : sticky) | (r.below(4) == 0 ? 0x4u : 0u) | (r.below(4) == 0 ? 0x80u : 0u);
  return fp::fpscr_summarise(f);
}

// The two records of a round: the inline path works on fast, the routine alone on slow. They live
// on the heap and are freed with the round.
struct Records {
  std::unique_ptr<PpcContext> fast = std::make_unique<PpcContext>();
  std::unique_ptr<PpcContext> slow = std::make_unique<PpcContext>();
};

// Fills one record and copies it whole as the last step, so both start identical. Anything a test
// sets afterwards has to be set on both records.
Records start(rt::Random& r) {
  Records s;
  PpcContext& c = *s.fast;
  for (uint8_t n : {kA, kB, kC, kD}) {
    c.ps0[n] = operand(r);
    c.ps1[n] = operand(r);
  }
  c.fpscr = fpscr_word(r);
  c.cr = static_cast<uint32_t>(r.next());
  std::memcpy(s.slow.get(), s.fast.get(), sizeof(PpcContext));
  return s;
}

// All 32 registers are checked, not just the destination, so a stray write shows up. A failed
// ASSERT leaves this helper but not its caller, which carries on with its next step.
void expect_same(const Records& s, const char* what, int round) {
  const PpcContext& f = *s.fast;
  const PpcContext& w = *s.slow;
  for (int n = 0; n < 32; ++n) {
    ASSERT_EQ(bits(f.ps0[n]), bits(w.ps0[n])) << what << " round " << round << ": ps0[" << n << "]";
    ASSERT_EQ(bits(f.ps1[n]), bits(w.ps1[n])) << what << " round " << round << ": ps1[" << n << "]";
  }
  ASSERT_EQ(f.fpscr, w.fpscr) << what << " round " << round;
  ASSERT_EQ(f.cr, w.cr) << what << " round " << round;
}

using Step = std::function<void(PpcContext*)>;
// One operation done both ways, with the name that failure messages print.
struct Pair {
  const char* what;
  Step fast, slow;
};

// One generator serves the whole list, so adding, removing or reordering a pair changes the
// operands of those after it. A failure is reproduced by the same seed and the same list, not by
// the round number alone.
void run_pairs(const std::vector<Pair>& pairs, uint64_t seed) {
  rt::Random r(seed);
  for (const Pair& p : pairs) {
    for (int round = 0; round < 20000; ++round) {
      Records s = start(r);
      p.fast(s.fast.get());
      p.slow(s.slow.get());
      expect_same(s, p.what, round);
    }
  }
}

using guest::FpOp;

TEST(FastPath, ScalarArithmeticMatchesTheRoutines) {
  // The lambdas hold these by reference, which works because run_pairs has called them all before
  // it returns.
  const uint8_t d = kD, a = kA, b = kB;
  // The template arguments give the operation, whether the result is a single, and the routine to
  // fall back on. The right-hand step calls that same routine directly.
  run_pairs(
      {
          {"fadd", [&](PpcContext* c) { guest::fp_arith<FpOp::Add, false, ppc_fadd>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fadd(c, d, a, b); }},
          {"fadds", [&](PpcContext* c) { guest::fp_arith<FpOp::Add, true, ppc_fadds>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fadds(c, d, a, b); }},
          {"fsub", [&](PpcContext* c) { guest::fp_arith<FpOp::Sub, false, ppc_fsub>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fsub(c, d, a, b); }},
          {"fsubs", [&](PpcContext* c) { guest::fp_arith<FpOp::Sub, true, ppc_fsubs>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fsubs(c, d, a, b); }},
          {"fmul", [&](PpcContext* c) { guest::fp_arith<FpOp::Mul, false, ppc_fmul>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fmul(c, d, a, b); }},
          {"fmuls", [&](PpcContext* c) { guest::fp_arith<FpOp::Mul, true, ppc_fmuls>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fmuls(c, d, a, b); }},
          {"fdiv", [&](PpcContext* c) { guest::fp_arith<FpOp::Div, false, ppc_fdiv>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fdiv(c, d, a, b); }},
          {"fdivs", [&](PpcContext* c) { guest::fp_arith<FpOp::Div, true, ppc_fdivs>(c, d, a, b); },
           [&](PpcContext* c) { ppc_fdivs(c, d, a, b); }},
          // frD is also an operand.
          {"fmuls d=a", [&](PpcContext* c) { guest::fp_arith<FpOp::Mul, true, ppc_fmuls>(c, a, a, b); },
           [&](PpcContext* c) { ppc_fmuls(c, a, a, b); }},
          {"frsp", [&](PpcContext* c) { guest::round_to_single(c, d, b); }, [&](PpcContext* c) { ppc_frsp(c, d, b); }},
          // The CR field comes back as a value; the translated code keeps it.
          {"fcmpu",
           [&](PpcContext* c) { c->cr = guest::with_cr_field(c->cr, 3, guest::fp_compare(c, 3, c->ps0[a], c->ps0[b], false)); },
           [&](PpcContext* c) { ppc_fcmp(c, 3, c->ps0[a], c->ps0[b], false); }},
          {"fcmpo",
           [&](PpcContext* c) { c->cr = guest::with_cr_field(c->cr, 0, guest::fp_compare(c, 0, c->ps0[a], c->ps0[b], true)); },
           [&](PpcContext* c) { ppc_fcmp(c, 0, c->ps0[a], c->ps0[b], true); }},
      },
      0x5EED0001);
}

// The paired forms with their routines called as the generated code calls
// them: operands read from the record, the routine as the fallback.
template <guest::PsOp op, bool negate>
Step paired(int s0c, int s1c, std::function<void(PpcContext*)> routine) {
  // Captures by value, because the step outlives this call and its parameters.
  return [=](PpcContext* c) {
    // s0c and s1c pick the slot of frC that each half multiplies by: 0, 1 is the plain paired
    // form, 0, 0 uses ps0 for both halves (ps_muls0) and 1, 1 uses ps1 for both (ps_muls1).
    const double cs[2] = {c->ps0[kC], c->ps1[kC]};
    guest::ps_arith<op, negate>(c, kD, c->ps0[kA], c->ps0[kB], cs[s0c], c->ps1[kA], c->ps1[kB], cs[s1c],
                                [&] { routine(c); });
  };
}

TEST(FastPath, PairedArithmeticMatchesTheRoutines) {
  using guest::PsOp;
  // The four multiply-add forms share one core routine: subtract turns madd into msub, and negate
  // gives the nmadd and nmsub forms. The lambda serves both as the fallback and as the reference.
  auto madd = [](bool subtract, bool negate) {
    return [=](PpcContext* c) { ppc_ps_madd_core(c, kD, kA, kC, kB, subtract, negate); };
  };
  run_pairs(
      {
          {"ps_add", paired<PsOp::Add, false>(0, 1, [](PpcContext* c) { ppc_ps_add(c, kD, kA, kB); }),
           [](PpcContext* c) { ppc_ps_add(c, kD, kA, kB); }},
          {"ps_sub", paired<PsOp::Sub, false>(0, 1, [](PpcContext* c) { ppc_ps_sub(c, kD, kA, kB); }),
           [](PpcContext* c) { ppc_ps_sub(c, kD, kA, kB); }},
          {"ps_mul", paired<PsOp::Mul, false>(0, 1, [](PpcContext* c) { ppc_ps_mul(c, kD, kA, kC); }),
           [](PpcContext* c) { ppc_ps_mul(c, kD, kA, kC); }},
          {"ps_muls0", paired<PsOp::Mul, false>(0, 0, [](PpcContext* c) { ppc_ps_muls0(c, kD, kA, kC); }),
           [](PpcContext* c) { ppc_ps_muls0(c, kD, kA, kC); }},
          {"ps_muls1", paired<PsOp::Mul, false>(1, 1, [](PpcContext* c) { ppc_ps_muls1(c, kD, kA, kC); }),
           [](PpcContext* c) { ppc_ps_muls1(c, kD, kA, kC); }},
          {"ps_madd", paired<PsOp::Madd, false>(0, 1, madd(false, false)), madd(false, false)},
          {"ps_msub", paired<PsOp::Msub, false>(0, 1, madd(true, false)), madd(true, false)},
          {"ps_nmadd", paired<PsOp::Madd, true>(0, 1, madd(false, true)), madd(false, true)},
          {"ps_nmsub", paired<PsOp::Msub, true>(0, 1, madd(true, true)), madd(true, true)},
          {"ps_madds0", paired<PsOp::Madd, false>(0, 0, [](PpcContext* c) { ppc_ps_madds0(c, kD, kA, kC, kB); }),
           [](PpcContext* c) { ppc_ps_madds0(c, kD, kA, kC, kB); }},
          {"ps_madds1", paired<PsOp::Madd, false>(1, 1, [](PpcContext* c) { ppc_ps_madds1(c, kD, kA, kC, kB); }),
           [](PpcContext* c) { ppc_ps_madds1(c, kD, kA, kC, kB); }},
          {"ps_sum0",
           [](PpcContext* c) {
             // The sum ps0[A] + ps1[B] goes to ps0 of the destination, and ps1[C] is passed
             // through to ps1.
             guest::ps_sum<true>(c, kD, c->ps0[kA], c->ps1[kB], c->ps1[kC], [&] { ppc_ps_sum0(c, kD, kA, kC, kB); });
           },
           [](PpcContext* c) { ppc_ps_sum0(c, kD, kA, kC, kB); }},
          {"ps_sum1",
           [](PpcContext* c) {
             // The same sum goes to ps1 here, and the value passed through to ps0 is ps0[C].
             guest::ps_sum<false>(c, kD, c->ps0[kA], c->ps1[kB], c->ps0[kC], [&] { ppc_ps_sum1(c, kD, kA, kC, kB); });
           },
           [](PpcContext* c) { ppc_ps_sum1(c, kD, kA, kC, kB); }},
      },
      0x5EED0002);
}

// A multiply-add whose double lands exactly half-way between two singles
// while the exact value lies above it: only the routine's correction rounds
// the single up, so the inline path must leave such a case to it.
TEST(FastPath, HalfWayMultiplyAddIsLeftToTheRoutine) {
  Records s;
  // These records do not come from start(), so both are filled by hand with the same operands.
  for (PpcContext* c : {s.fast.get(), s.slow.get()}) {
    c->ps0[kA] = c->ps1[kA] = 1.0;
    c->ps0[kC] = c->ps1[kC] = 1.0;
    // The exact result is 1 + 2^-24 + 2^-70, but a double near 1 has no room for 2^-70 and keeps 1
    // + 2^-24. That is a tie between the singles 1 and 1 + 2^-23, and rounding it to even would
    // give 1.
    c->ps0[kB] = c->ps1[kB] = 0x1p-24 + 0x1p-70;
  }
  guest::ps_arith<guest::PsOp::Madd, false>(s.fast.get(), kD, 1.0, 0x1p-24 + 0x1p-70, 1.0, 1.0, 0x1p-24 + 0x1p-70,
                                            1.0, [&] { ppc_ps_madd_core(s.fast.get(), kD, kA, kC, kB, false, false); });
  ppc_ps_madd_core(s.slow.get(), kD, kA, kC, kB, false, false);
  expect_same(s, "half-way ps_madd", 0);
  // Agreement alone would also hold if both sides rounded down, so the correctly rounded value is
  // checked as well.
  EXPECT_EQ(s.fast->ps0[kD], 1.0 + 0x1p-23);
}

TEST(FastPath, SingleWideningMatchesTheBitConversion) {
  rt::Random r(0x5EED0003);
  // Both zeros, denormals, the ends of the normal range, infinities, and quiet and signalling
  // NaNs. The signalling ones matter because an ordinary float-to-double conversion on the host
  // may set their quiet bit.
  const uint32_t edges[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x7F7FFFFF,
                            0x7F800000, 0xFF800000, 0x7FC00000, 0x7F800001, 0xFFBFFFFF, 0x3F800000};
  for (uint32_t s : edges) EXPECT_EQ(bits(guest::widen(s)), ppc_single_to_double(s)) << std::hex << s;
  // Random words cover the patterns between the edges; here the first mismatch ends the test,
  // while the edge loop above reports all of its own.
  for (int n = 0; n < 200000; ++n) {
    const uint32_t s = static_cast<uint32_t>(r.next());
    ASSERT_EQ(bits(guest::widen(s)), ppc_single_to_double(s)) << std::hex << s;
  }
}

// The float-type quantized transfers inline, as the generated code calls
// them (the routine when the inline path declines), against the routine
// alone: main RAM of 64 KiB with the slow callbacks behind it.
struct QuantizedCase {
  const char* what;
  // load chooses between psq_l and psq_st; w means one 4-byte value instead of a pair of 8 bytes.
  bool load, w;
  // A gqr of 0 selects floats without scaling. The type field for stores is the low three bits and
  // the one for loads starts at bit 16, so 0x00040000 makes loads u8 and 0x00000007 makes stores
  // s16.
  uint32_t ea, gqr, hid2;
  bool reservation;  // held on ea's granule
  bool carried_inline;  // a float transfer wholly inside the view
};

// Slow writes by record, flattened to address, value and size in call order, so that comparing two
// vectors also compares the order and number of calls.
std::map<const PpcContext*, std::vector<uint64_t>> g_slow_writes;
// The result depends on address and size alone, so both records read the same data without any
// backing memory. The shift keeps the top size bytes; size must be 1 to 8, since 0 would shift by
// 64.
uint64_t slow_read(PpcContext*, uint32_t ea, uint8_t size) { return (ea * 0x9E3779B97F4A7C15ull) >> (64 - 8 * size); }
void slow_write(PpcContext* c, uint32_t ea, uint64_t value, uint8_t size) {
  g_slow_writes[c].insert(g_slow_writes[c].end(), {ea, value, size});
}

TEST(FastPath, QuantizedFloatTransfersMatchTheRoutines) {
  constexpr uint32_t kRam = 0x10000, kLsqe = quantized::HID2_LSQE;
  // RAM ends at 0x80010000. One value at 0x8000FFFC fills the last four bytes and is carried
  // inline; a pair there would run four bytes past the end and must be declined. Integer types, a
  // clear LSQE and a store under a reservation are also left to the routine.
  const QuantizedCase cases[] = {
      {"psq_l pair", true, false, 0x80001000, 0, kLsqe, false, true},
      {"psq_l one", true, true, 0x80001004, 0, kLsqe, false, true},
      {"psq_l unaligned pair", true, false, 0x80001003, 0, kLsqe, false, true},
      {"psq_l pair in the mirror", true, false, 0xC0002000, 0, kLsqe, false, true},
      {"psq_l one in the last word", true, true, 0x8000FFFC, 0, kLsqe, false, true},
      {"psq_l pair across the end", true, false, 0x8000FFFC, 0, kLsqe, false, false},
      {"psq_l pair outside RAM", true, false, 0x80010000, 0, kLsqe, false, false},
      {"psq_l u8 pair", true, false, 0x80001000, 0x00040000, kLsqe, false, false},
      {"psq_l LSQE clear", true, false, 0x80001000, 0, 0, false, false},
      {"psq_st pair", false, false, 0x80001000, 0, kLsqe, false, true},
      {"psq_st one", false, true, 0x80001004, 0, kLsqe, false, true},
      {"psq_st unaligned pair", false, false, 0x80001003, 0, kLsqe, false, true},
      {"psq_st one in the last word", false, true, 0x8000FFFC, 0, kLsqe, false, true},
      {"psq_st pair across the end", false, false, 0x8000FFFC, 0, kLsqe, false, false},
      {"psq_st pair outside RAM", false, false, 0x80010000, 0, kLsqe, false, false},
      {"psq_st s16 pair", false, false, 0x80001000, 0x00000007, kLsqe, false, false},
      {"psq_st LSQE clear", false, false, 0x80001000, 0, 0, false, false},
      {"psq_st pair under a reservation", false, false, 0x80001000, 0, kLsqe, true, false},
  };
  constexpr uint8_t kGqr = 5;
  constexpr uint32_t kPc = 0x80003000;
  rt::Random r(0x5EED0004);
  for (const QuantizedCase& q : cases) {
    // One image for each record. They carry over from round to round within a case, which works
    // because the fill below writes both and each round checks that they still match.
    std::vector<uint8_t> ram[2] = {std::vector<uint8_t>(kRam), std::vector<uint8_t>(kRam)};
    for (int round = 0; round < 2000; ++round) {
      Records s = start(r);
      // The 16 bytes around ea: raw words or the bits of singles and doubles.
      const uint32_t around = std::min((q.ea & (kRam - 1) & ~7u), kRam - 16);
      // The start is rounded down to 8 and held 16 bytes below the end. For ea 0x80001003 the fill
      // covers offsets 0x1000 to 0x100F, which contains the unaligned pair at 0x1003 to 0x100A;
      // for 0x8000FFFC it begins at 0xFFF0.
      for (uint32_t n = around; n < around + 16; n += 8) {
        const auto single = [&] { return uint64_t{std::bit_cast<uint32_t>(r.single())}; };
        const uint64_t v = r.coin() ? r.next() : r.coin() ? bits(operand(r)) : single() << 32 | single();
        for (std::vector<uint8_t>& m : ram) std::memcpy(&m[n], &v, 8);
      }
      int k = 0;
      // start() has already made its copy, so these fields are set on each record separately, and
      // k gives each its own RAM image.
      for (PpcContext* c : {s.fast.get(), s.slow.get()}) {
        c->ram_base = ram[k++].data();
        c->ram_size = kRam;
        c->slow_read = slow_read;
        c->slow_write = slow_write;
        c->hid2 = q.hid2;
        c->gqr[kGqr] = q.gqr;
        // With MSR[FP] clear a floating-point transfer would raise the FP-unavailable exception
        // instead of moving data.
        c->msr = guest::kMsrFp;
        c->reservation_valid = q.reservation;
        c->reservation_addr = q.ea;
        g_slow_writes[c].clear();
      }
      PpcContext* f = s.fast.get();
      // The view is built from the record, so the RAM fields above must be set first.
      const GuestView view(f);
      bool inline_done;
      if (q.load) {
        inline_done = q.w ? guest::psq_load<true>(f, view, kD, q.ea, kGqr) : guest::psq_load<false>(f, view, kD, q.ea, kGqr);
        // A declined transfer must leave the record and memory as they were, because the routine
        // then runs on that same record from the start. A half-done one would show up in the
        // comparisons below.
        if (!inline_done) ppc_psq_l(f, kD, q.ea, q.w, kGqr, kPc);
        ppc_psq_l(s.slow.get(), kD, q.ea, q.w, kGqr, kPc);
      } else {
        inline_done = q.w ? guest::psq_store<true>(f, view, kD, q.ea, kGqr) : guest::psq_store<false>(f, view, kD, q.ea, kGqr);
        if (!inline_done) ppc_psq_st(f, kD, q.ea, q.w, kGqr, kPc);
        ppc_psq_st(s.slow.get(), kD, q.ea, q.w, kGqr, kPc);
      }
      expect_same(s, q.what, round);
      // Compares the whole 64 KiB, so a store to the wrong offset is found as well as a wrong
      // value.
      ASSERT_EQ(ram[0], ram[1]) << q.what << " round " << round;
      ASSERT_EQ(g_slow_writes[s.fast.get()], g_slow_writes[s.slow.get()]) << q.what << " round " << round;
      ASSERT_EQ(f->reservation_valid, s.slow->reservation_valid) << q.what;
      ASSERT_EQ(f->exception_pending, s.slow->exception_pending) << q.what;
      ASSERT_EQ(f->srr0, s.slow->srr0) << q.what;
      // Without this check an inline path that declined everything would pass, since the routine
      // would then do the work on both records.
      ASSERT_EQ(inline_done, q.carried_inline) << q.what;
      // The records are freed at the end of the round, and a later one may be given the same
      // address, so their entries are dropped with them.
      g_slow_writes.erase(s.fast.get());
      g_slow_writes.erase(s.slow.get());
    }
  }
}

}  // namespace
