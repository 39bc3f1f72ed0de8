/*
 * Decides for each instruction form how the fuzz programs may use it, and explains the decision in
 * print. classify() handles the forms that need their own rule and falls back to by_unit() for
 * those whose unit settles the matter. The answers are stored once in table(), indexed by form
 * number, which form_policy(), forms_with() and comparison_notes() all read. A changed case
 * therefore alters both the lookups and the printed account.
 */
#include "fuzz/form_policy.h"

#include <array>
#include <cstdio>

#include "fuzz/cpu_state.h"

namespace fuzz {

namespace {

using ppc::Op;
using ppc::Unit;
using T = Treatment;

// The shared notes are named constants because comparison_notes() groups forms by note pointer.
// Cases returning the same constant end up on one line, whereas a second literal with equal text
// need not have the same address.
constexpr const char* kPaired =
    "paired singles: the emulator's 750-family model has no paired-single unit "
    "(the runtime's unit tests prove them)";
constexpr const char* kWholeFpscr =
    "read or set FPSCR bits directly: FX, XX, FR, FI, OX and UX follow the runtime's Gekko "
    "rules, not the emulator's";
constexpr const char* kEstimate = "Gekko table estimates; the emulator computes other estimates";
constexpr const char* kExceptions =
    "enter or leave an exception, which the runner services (exception unit tests)";
constexpr const char* kSegments =
    "segment registers are not in the compared state (the emulator's register interface has "
    "none); translated code moves them as plain fields of the record";

// Reached only through the default case of classify(), so a form with a rule of its own never gets
// here. A null note means that the form is compared without a constraint and is not mentioned in
// the printed account.
FormPolicy by_unit(Unit unit) {
  switch (unit) {
    case Unit::Int: return {T::IntResult, nullptr};
    case Unit::Cr: return {T::CrLogic, nullptr};
    case Unit::Branch:
      // Structural forms still carry a note, so the account says where they occur although they
      // are not picked as free-standing instructions.
      return {T::Structural, "as forward branches, counted loops, calls, returns and jump tables"};
    case Unit::Load: return {T::Load, nullptr};
    case Unit::Store: return {T::Store, nullptr};
    case Unit::FpLoad: return {T::FpLoad, nullptr};
    case Unit::FpStore: return {T::FpStore, nullptr};
    case Unit::Ps:
    case Unit::PsqLoad:
    case Unit::PsqStore: return {T::Excluded, kPaired};
    // These units mix forms with very different needs, so each of their forms has to be named in
    // classify(). One that is not falls through to the exclusion below and is printed as not
    // classified, rather than being generated with the wrong operands.
    case Unit::Fp:
    case Unit::Sys:
    case Unit::Illegal: break;
  }
  return {T::Excluded, "not classified"};
}

// Specific cases come first and the unit decides the rest. Forms listed together under one return
// share its note pointer and so appear on one line of the account. An excluded form must have a
// note, because comparison_notes() skips forms without one.
FormPolicy classify(Op op) {
  switch (op) {
    case Op::divw:
    case Op::divwu:
      // 0x80000000 / -1 would be 2147483648, one more than a signed word can hold. For divwu the
      // same divisor is just 0xFFFFFFFF, so only zero has to be avoided there.
      return {T::Divide,
              "divisor forced nonzero (and not -1 for divw): a division by zero or "
              "0x80000000 / -1 leaves rD undefined"};
    case Op::cmpi:
    case Op::cmpli:
    case Op::cmp:
    // L = 1 selects a 64-bit compare, which a 32-bit CPU does not have.
    case Op::cmpl: return {T::Compare, "L = 0 (32-bit compares)"};
    case Op::lmw:
    case Op::stmw:
      return {T::Multiple,
              "word-aligned addresses: the CPU takes an alignment exception otherwise, "
              "translated code never does"};
    case Op::lswi:
    case Op::lswx:
    case Op::stswi:
    case Op::stswx:
      // lswx and stswx take their length from the low bits of XER, so that count has to be set
      // before the instruction; lswi and stswi carry it in the instruction word.
      return {T::String, "word-aligned addresses; lswx/stswx with an XER byte count of 1-32 set before"};
    case Op::lwarx:
    case Op::stwcx_rc:
      return {T::Excluded, "load reservations are the runner's; translated code only clears them"};
    case Op::stfs:
    case Op::stfsu:
    case Op::stfsx:
    case Op::stfsux:
      // Overrides the FpStore entry of by_unit() only to attach a note; the treatment is the same.
      // Store forms not named here, such as the double stores, keep the null note.
      return {T::FpStore,
              "sources are singles or doubles of a pool: a double below the single denormal "
              "range stores as a bit selection on the Gekko, is undefined in the architecture "
              "and stores as 0 in the emulator"};
    case Op::fadd:
    case Op::fsub:
    case Op::fdiv:
    case Op::fmul: return {T::FpDouble, nullptr};
    case Op::fmadd:
    case Op::fmsub:
    case Op::fnmadd:
    case Op::fnmsub:
      // Same treatment as the plain double arithmetic above, but the note makes these four a
      // separate line in the account.
      return {T::FpDouble,
              "VXISI and VXIMZ cleared after each (mtfsb0): for infinity times zero plus an "
              "infinity or a NaN, and infinity times a NaN plus an infinity, the emulator "
              "raises other ones than the Gekko rules"};
    case Op::fadds:
    case Op::fsubs:
    case Op::fdivs:
    case Op::fmuls:
      return {T::FpSingle,
              "operands are singles: the Gekko rounds frC of fmuls to 25 bits and single "
              "results through double; on single operands both agree with the emulator's one "
              "rounding"};
    case Op::fmadds:
    case Op::fmsubs:
    case Op::fnmadds:
    case Op::fnmsubs:
      // Rounding twice can change a result: a value slightly above a tie between two singles may
      // first round to the tie itself as a double, and then go to the even neighbour instead of
      // the upper one.
      return {T::Excluded,
              "the emulator rounds the fused result to double before single, so a result just "
              "off a single-precision tie differs; the runtime corrects that rounding (its unit "
              "tests prove it)"};
    case Op::fres:
    case Op::frsqrte: return {T::Excluded, kEstimate};
    case Op::fsel: return {T::FpSelect, nullptr};
    case Op::fabs:
    case Op::fnabs:
    case Op::fneg:
    case Op::fmr: return {T::FpMove, nullptr};
    case Op::frsp: return {T::FpRound, nullptr};
    case Op::fctiw:
    case Op::fctiwz:
      return {T::FpConvert,
              "low word only (stored by stfiwx, then the register and FPRF are overwritten): the "
              "upper word is 0xFFF80000 (0xFFF80001 for negative zero results) and FPRF is kept "
              "on the Gekko, both undefined in the architecture; operands of 2147483000 and "
              "above are clamped first: the emulator converts them to 0x80000000, the CPU to "
              "0x7FFFFFFF; fctiw under each RN"};
    case Op::fcmpu:
    case Op::fcmpo: return {T::FpCompare, nullptr};
    // RN has to be cleared again because later arithmetic is meant to run in round-to-nearest, the
    // mode in which random_state() starts a program.
    case Op::mtfsfi: return {T::Structural, "only to set RN around fctiw and clear it again"};
    case Op::mtfsb0: return {T::Structural, "only to clear VXISI and VXIMZ after a fused multiply-add"};
    case Op::mcrfs:
    case Op::mffs:
    case Op::mtfsf:
    case Op::mtfsb1: return {T::Excluded, kWholeFpscr};
    case Op::dcbz_l: return {T::Excluded, "locked-cache block zero: Gekko only"};
    case Op::sc:
    case Op::rfi: return {T::Excluded, kExceptions};
    case Op::tw:
    case Op::twi: return {T::Excluded, "traps enter a program exception (exception unit tests)"};
    case Op::isync:
    case Op::sync:
    case Op::eieio: return {T::Fence, nullptr};
    case Op::mfmsr:
    case Op::mtmsr:
      return {T::Excluded, "the two machines run with different MSRs (the emulator without address translation)"};
    case Op::mfspr:
    case Op::mtspr:
      // The byte count is part of the kept XER bits because lswx and stswx read it; kXerMask holds
      // the same set.
      return {T::SprMove,
              "XER, LR, CTR, SRR0, SRR1 and SPRG0-3 only: the others are Gekko registers the "
              "emulator lacks, clocks (DEC, time base) or machine set-up (HID0, BATs); values "
              "moved to XER keep only SO, OV, CA and the byte count: the emulator drops the "
              "reserved bits"};
    case Op::mftb: return {T::Excluded, "the time base advances differently in the two machines"};
    case Op::mfsr:
    case Op::mtsr:
    case Op::mfsrin:
    case Op::mtsrin: return {T::Excluded, kSegments};
    case Op::tlbie:
    case Op::tlbsync: return {T::Excluded, "TLB maintenance: no effect to compare"};
    case Op::eciwx:
    case Op::ecowx: return {T::Excluded, "external control transfers go to devices"};
    case Op::dcbf:
    case Op::dcbi:
    case Op::dcbst:
    case Op::dcbt:
    case Op::dcbtst:
    case Op::dcbz:
    case Op::icbi: return {T::CacheBlock, nullptr};
    // A form added to the table without a case here takes its unit's treatment, so check that this
    // suits it.
    default: return by_unit(ppc::form_of(op).unit);
  }
}

// Built on first use and constant afterwards, so references into it stay valid for the rest of the
// run. The cast from index to Op relies on the enumerators numbering the forms from 0 in table
// order.
const std::array<FormPolicy, ppc::kFormCount>& table() {
  static const std::array<FormPolicy, ppc::kFormCount> t = [] {
    std::array<FormPolicy, ppc::kFormCount> r{};
    for (size_t i = 0; i < ppc::kFormCount; ++i) r[i] = classify(static_cast<Op>(i));
    return r;
  }();
  return t;
}

}  // namespace

const FormPolicy& form_policy(Op op) { return table()[static_cast<size_t>(op)]; }

// Scans in index order, so the result is the same on each call and a random pick from it can be
// repeated with the same seed. The list is empty when no form has the treatment.
std::vector<Op> forms_with(Treatment t) {
  std::vector<Op> ops;
  for (size_t i = 0; i < ppc::kFormCount; ++i) {
    if (table()[i].treatment == t) ops.push_back(static_cast<Op>(i));
  }
  return ops;
}

// Makes one pass over the table and gathers two texts, one for excluded forms and one for
// constrained forms. Each line starts at the first form with a given note and collects the later
// ones, which are marked as listed so that they are not printed again.
std::string comparison_notes() {
  std::string excluded, constrained;
  // Forms sharing a reason are listed on one line, in table order.
  std::vector<bool> listed(ppc::kFormCount);
  for (size_t i = 0; i < ppc::kFormCount; ++i) {
    const FormPolicy& p = table()[i];
    if (listed[i] || !p.note) continue;
    const bool left_out = p.treatment == T::Excluded;
    std::string names;
    for (size_t j = i; j < ppc::kFormCount; ++j) {
      const FormPolicy& q = table()[j];
      // The notes are compared as pointers, not as text. The second test keeps an excluded form
      // and a compared one on separate lines even if they shared a note.
      if (q.note != p.note || (q.treatment == T::Excluded) != left_out) continue;
      names += (names.empty() ? "" : " ") + std::string(ppc::kForms[j].mnemonic);
      listed[j] = true;
    }
    (left_out ? excluded : constrained) += "  " + names + ": " + p.note + "\n";
  }
  // snprintf cuts the text to 511 characters, so a longer wording needs a larger buffer.
  char masks[512];
  std::snprintf(masks, sizeof masks,
                "  FPSCR under the mask 0x%08X: FX, XX, FR, FI, OX and UX follow the runtime's Gekko rules; "
                "the emulator sets FPRF's C on unordered compares and classifies single denormal results "
                "as normal; for an infinity divided by zero the runtime raises ZX and the emulator (like the "
                "architecture) does not\n"
                "  XER under the mask 0x%08X (SO, OV, CA, byte count)\n",
                kComparedFpscr, kXerMask);
  // The lines on record forms and on the second FPR slot are fixed text, since the table has no
  // entry for them; keep them in step with the generator and the harness by hand.
  return "Left out of the compared programs:\n" + excluded +
         "  every floating-point record form (Rc = 1): CR1 copies FPSCR FX, FEX, VX and OX\n"
         "Compared only as follows:\n" +
         constrained + masks + "  the second slot of each FPR: the emulator has none (paired singles)\n";
}

}  // namespace fuzz
