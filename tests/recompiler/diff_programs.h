// The random programs of the differential test: two windows of 64 slots of
// 64 words, integer and condition-register programs at 0x80100000 and
// load/store programs at 0x80104000. Each slot is
//   mtxer r31; 61 random instructions; mfxer r31; b 0x80200000
// so that XER (whose carry the other emulator keeps outside its register
// file) goes in and comes out through r31. Load/store programs address the
// data area through r1 (and r2-r4 as indexes) and never load into r1-r4.
#pragma once

#include <cstdint>
#include <vector>

#include "ppc/random_insn.h"

namespace diff {

inline constexpr uint32_t kBase = 0x80100000;
inline constexpr uint32_t kMemoryBase = 0x80104000;  // the load/store window
inline constexpr uint32_t kDataStart = 0x80010000;   // data area, 64 KiB
inline constexpr uint32_t kDataSize = 0x10000;
inline constexpr uint32_t kDataBase = 0x80018000;    // r1 in the load/store programs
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

// The instruction word with bits first-last (PowerPC numbering) set to value.
inline uint32_t with_field(uint32_t word, int first, int last, uint32_t value) {
  const uint32_t mask = ((1u << (last - first + 1)) - 1) << (31 - last);
  return (word & ~mask) | ((value << (31 - last)) & mask);
}

// A load or store that stays inside the data area and leaves r1-r4 alone.
inline uint32_t memory_instance(ppc::Op op, ppc::Rng& rng) {
  const ppc::Form& f = ppc::form_of(op);
  uint32_t w = ppc::random_instance(op, rng);
  w = with_field(w, 11, 15, 1);
  if (f.pattern.find('b') != std::string_view::npos) {
    w = with_field(w, 16, 20, 2 + rng.below(3));
  } else if (f.pattern.find('i') != std::string_view::npos) {
    w = with_field(w, 16, 31, (rng.below(512) - 256) & 0xFFFF);
  }
  const bool multiple = op == ppc::Op::lmw || op == ppc::Op::stmw;
  const bool string = op == ppc::Op::lswi || op == ppc::Op::lswx || op == ppc::Op::stswi || op == ppc::Op::stswx;
  const uint32_t d = multiple ? 20 + rng.below(11)   // rD-r31 (r31 is XER's way out anyway)
                     : string ? 5 + rng.below(16)    // at most four registers, below r25
                     : f.unit == ppc::Unit::Store ? rng.below(32)
                                                  : 5 + rng.below(26);
  w = with_field(w, 6, 10, d);
  if (op == ppc::Op::lswi || op == ppc::Op::stswi) w = with_field(w, 16, 20, 1 + rng.below(16));
  return w;
}

inline std::vector<ppc::Op> memory_forms() {
  std::vector<ppc::Op> ops;
  for (const ppc::Form& f : ppc::kForms) {
    if (f.unit == ppc::Unit::Load || f.unit == ppc::Unit::Store) ops.push_back(f.op);
  }
  return ops;
}

// Both windows, integer programs first.
inline std::vector<uint32_t> program_words() {
  std::vector<uint32_t> words;
  ppc::Rng rng(7);
  for (const bool memory : {false, true}) {
    const std::vector<ppc::Op> ops = memory ? memory_forms() : program_forms();
    const uint32_t base = memory ? kMemoryBase : kBase;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
      std::vector<uint32_t> program = {kMtxerR31};
      while (program.size() < kSlotWords - 2) {
        const ppc::Op op = ops[rng.below(static_cast<uint32_t>(ops.size()))];
        uint32_t w = memory ? memory_instance(op, rng) : ppc::random_instance(op, rng);
        if (op == ppc::Op::cmpi || op == ppc::Op::cmpli || op == ppc::Op::cmp || op == ppc::Op::cmpl) {
          w &= ~(1u << 21);  // L = 1 is a 64-bit compare, invalid on a 32-bit CPU
        }
        program.push_back(w);
      }
      program.push_back(kMfxerR31);
      const uint32_t b_at = base + 4 * (slot * kSlotWords + kSlotWords - 1);
      program.push_back(0x48000000 | ((kOut - b_at) & 0x03FFFFFC));
      words.insert(words.end(), program.begin(), program.end());
    }
  }
  return words;
}

}  // namespace diff
