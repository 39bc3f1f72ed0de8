// The guest registers a fuzz program starts from and ends with: what the
// differential harness loads into both CPUs and compares afterwards. The
// special registers programs move to and from are part of it, so that no
// run depends on what an earlier one left.
#pragma once

#include <cstdint>

#include "ppc/random_insn.h"

namespace fuzz {

struct CpuState {
  uint32_t gpr[32] = {};
  uint64_t fpr[32] = {};  // bit patterns of f0-f31 (paired-single slot 0)
  uint32_t cr = 0;
  uint32_t xer = 0;
  uint32_t lr = 0;
  uint32_t ctr = 0;
  uint32_t fpscr = 0;
  uint32_t srr0 = 0;
  uint32_t srr1 = 0;
  uint32_t sprg[4] = {};

  bool operator==(const CpuState&) const = default;
};

// XER bits the programs use: SO, OV, CA and the string byte count.
inline constexpr uint32_t kXerMask = 0xE000007F;

// A start state for a program: a mix of boundary values and random bits in
// every register; f0-f15 hold singles (see fuzz_layout.h); FPSCR is clear
// (round to nearest, no exception enabled).
CpuState random_state(ppc::Rng& rng);

// The double whose value a single's bit pattern denotes, bit for bit
// (signalling NaNs stay signalling).
uint64_t single_to_double_bits(uint32_t single);

// Fills bytes with a mix of single, double and integer patterns and random
// bytes, so loads meet NaNs, infinities, denormals and zeros often.
void fill_data(ppc::Rng& rng, uint8_t* bytes, uint32_t size);

}  // namespace fuzz
