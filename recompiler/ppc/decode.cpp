#include <array>

#include "ppc/insn.h"

namespace ppc {
namespace {

// Forms grouped by primary opcode so a word is tested only against the forms
// that share its top six bits.
struct Buckets {
  std::array<uint16_t, kFormCount> index{};
  std::array<uint16_t, 65> start{};
};

constexpr Buckets make_buckets() {
  Buckets b;
  uint16_t n = 0;
  for (uint32_t primary = 0; primary < 64; ++primary) {
    b.start[primary] = n;
    for (size_t i = 0; i < kFormCount; ++i) {
      if (kForms[i].match >> 26 == primary) b.index[n++] = static_cast<uint16_t>(i);
    }
  }
  b.start[64] = n;
  return b;
}

constexpr Buckets kBuckets = make_buckets();
static_assert(kBuckets.start[64] == kFormCount, "every form has a fixed primary opcode");

}  // namespace

Insn decode(uint32_t word) {
  const uint32_t primary = word >> 26;
  for (uint16_t k = kBuckets.start[primary]; k < kBuckets.start[primary + 1]; ++k) {
    const Form& f = kForms[kBuckets.index[k]];
    if ((word & f.mask) == f.match) return {word, f.op};
  }
  return {word, Op::illegal};
}

}  // namespace ppc
