// How the fuzz title uses each instruction form of the one form table: which
// kind of operands and set-up code the generator gives it, or why it is left
// out of the compared programs. The differential harness prints the same
// table, so what is not compared is always said together with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ppc/insn.h"

namespace fuzz {

enum class Treatment : uint8_t {
  Excluded,     // never generated
  Structural,   // only as part of the generator's constructs (branches, RN set-up)
  IntResult,    // integer arithmetic, logic, rotate, shift: random operands
  Divide,       // integer division with a guarded divisor
  Compare,      // integer compares into a random CR field
  CrLogic,      // CR logic and moves
  Load,         // integer loads, every width and form
  Store,        // integer stores
  Multiple,     // lmw, stmw
  String,       // lswi, lswx, stswi, stswx
  FpLoad,       // lfs, lfd and their forms
  FpStore,      // stfs, stfd and their forms, stfiwx
  FpDouble,     // double-precision arithmetic
  FpSingle,     // single-precision arithmetic
  FpMove,       // fmr, fneg, fabs, fnabs
  FpSelect,     // fsel
  FpRound,      // frsp
  FpConvert,    // fctiw, fctiwz
  FpCompare,    // fcmpu, fcmpo
  SprMove,      // mfspr, mtspr of the registers both machines hold
  CacheBlock,   // dcbz and the cache hints, on a scratch address
  Fence,        // sync, isync, eieio
};

struct FormPolicy {
  Treatment treatment;
  // Excluded: why. Otherwise a constraint on the compared instances, or null.
  const char* note;
};

const FormPolicy& form_policy(ppc::Op op);

// The forms of one treatment, in table order.
std::vector<ppc::Op> forms_with(Treatment t);

// The printed account: every form left out and every constraint, with the
// reasons, and which registers and FPSCR bits the harness compares.
std::string comparison_notes();

// FPSCR bits both machines must agree on: the invalid-operation causes and
// their summary, the enabled-exception summary (nothing is enabled), FPRF
// but its C bit, and RN. comparison_notes() says why the others differ.
inline constexpr uint32_t kComparedFpscr = 0x61F8F703;

}  // namespace fuzz
