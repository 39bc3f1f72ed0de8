// The random integer programs of the differential test: 64 slots of 64
// words in one window at 0x80100000. Each slot is
//   mtxer r31; 61 random integer and condition-register instructions;
//   mfxer r31; b 0x80200000
// so that XER (whose carry the other emulator keeps outside its register
// file) goes in and comes out through r31.
#pragma once

#include <cstdint>
#include <vector>

#include "ppc/random_insn.h"

namespace diff {

inline constexpr uint32_t kBase = 0x80100000;
inline constexpr uint32_t kOut = 0x80200000;
inline constexpr uint32_t kSlots = 64;
inline constexpr uint32_t kSlotWords = 64;
inline constexpr uint32_t kMtxerR31 = 0x7FE103A6;
inline constexpr uint32_t kMfxerR31 = 0x7FE102A6;

// The forms the programs draw from: every integer and CR form but the
// divisions, whose result for a zero divisor (and 0x80000000 / -1) the
// architecture leaves undefined: the reference emulator keeps the dividend,
// the Gekko gives 0 (divwu) or the dividend's sign mask (divw).
inline std::vector<ppc::Op> program_forms() {
  std::vector<ppc::Op> ops;
  for (const ppc::Form& f : ppc::kForms) {
    const bool division = f.op == ppc::Op::divw || f.op == ppc::Op::divwu;
    if ((f.unit == ppc::Unit::Int || f.unit == ppc::Unit::Cr) && !division) ops.push_back(f.op);
  }
  return ops;
}

inline std::vector<uint32_t> program_words() {
  const std::vector<ppc::Op> ops = program_forms();
  ppc::Rng rng(7);
  std::vector<uint32_t> words;
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    words.push_back(kMtxerR31);
    while (words.size() % kSlotWords < kSlotWords - 2) {
      const ppc::Op op = ops[rng.below(static_cast<uint32_t>(ops.size()))];
      uint32_t w = ppc::random_instance(op, rng);
      if (op == ppc::Op::cmpi || op == ppc::Op::cmpli || op == ppc::Op::cmp || op == ppc::Op::cmpl) {
        w &= ~(1u << 21);  // L = 1 is a 64-bit compare, invalid on a 32-bit CPU
      }
      words.push_back(w);
    }
    words.push_back(kMfxerR31);
    const uint32_t b_at = kBase + 4 * static_cast<uint32_t>(words.size());
    words.push_back(0x48000000 | ((kOut - b_at) & 0x03FFFFFC));
  }
  return words;
}

}  // namespace diff
