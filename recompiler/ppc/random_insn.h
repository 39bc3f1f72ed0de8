// Random instances of each instruction form, for the decoder coverage test
// and the random program generators: the form's field bits filled with
// values the assembler accepts (no update form with rA = 0 or rA = rD, no
// string load over its own address register, only the BO encodings that
// compilers emit, SPR numbers the Gekko has).
#pragma once

#include <cstdint>

#include "ppc/insn.h"

namespace ppc {

// A small deterministic generator (64-bit LCG), so listings are reproducible.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t below(uint32_t n) { return next() % n; }

 private:
  uint64_t state_;
};

uint32_t random_instance(Op op, Rng& rng);

}  // namespace ppc
