/*
 * Builds random but assemblable instruction words for a given form. random_instance starts with
 * the form's fixed bits and fills every field from the Rng, then overwrites the fields whose
 * values are restricted. Those overwrites go through place, which finds a field by its letter in
 * the pattern, so the form table alone decides where bits land. The Rng advances with each draw,
 * so changing the number or order of draws changes all later words.
 */
#include "ppc/random_insn.h"

#include <string_view>

namespace ppc {
namespace {

constexpr uint32_t kGekkoSprs[] = {1,   8,   9,   18,  19,  22,  25,  26,  27,  272, 273,
                                   274, 275, 282, 528, 531, 536, 543, 912, 915, 919, 920,
                                   921, 922, 923, 936, 952, 1008, 1009, 1010, 1013, 1017, 1019};
constexpr uint32_t kBranchBo[] = {4, 5, 12, 13, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 20};

// Writes value into the bits of the pattern marked with letter.
uint32_t place(std::string_view pattern, char letter, uint32_t word, uint32_t value) {
  // Bit 31 is the least significant, so walking down from it gives the field's rightmost position
  // the low bit of value. Value bits beyond the field's width are dropped.
  for (int bit = 31; bit >= 0; --bit) {
    if (pattern[bit] != letter) continue;
    const uint32_t mask = 1u << (31 - bit);
    word = (word & ~mask) | ((value & 1) ? mask : 0);
    value >>= 1;
  }
  return word;
}

// The unit test matters because arithmetic mnemonics such as mulhwu also end in u.
bool is_update(Op op) {
  const Form& f = form_of(op);
  const bool memory = f.unit == Unit::Load || f.unit == Unit::Store || f.unit == Unit::FpLoad ||
                      f.unit == Unit::FpStore || f.unit == Unit::PsqLoad || f.unit == Unit::PsqStore;
  return memory && (f.mnemonic.ends_with("u") || f.mnemonic.ends_with("ux"));
}

}  // namespace

uint32_t random_instance(Op op, Rng& rng) {
  const Form& f = form_of(op);
  const std::string_view p = f.pattern;
  uint32_t w = f.match | (rng.next() & ~f.mask);  // every field random first
  Insn in{w, op};
  const bool load = f.unit == Unit::Load;
  if (is_update(op)) {
    uint32_t a = 1 + rng.below(31);
    // Stepping to the next register keeps the result within 1 to 31: 5 becomes 6, 31 becomes 1.
    if (load && a == in.rD()) a = a % 31 + 1;
    w = place(p, 'a', w, a);
  }
  if (op == Op::lmw) {  // rA below the loaded registers
    const uint32_t d = 2 + rng.below(30);
    w = place(p, 'a', place(p, 'd', w, d), 1 + rng.below(d - 1));
  }
  if (op == Op::lswi || op == Op::lswx) {
    // Keep rA (and rB) out of the registers the string fills.
    const uint32_t d = 16 + rng.below(8);
    w = place(p, 'd', w, d);
    w = place(p, 'a', w, rng.below(15));
    if (op == Op::lswi) w = place(p, 'n', w, 1 + rng.below(16));
    if (op == Op::lswx) w = place(p, 'b', w, rng.below(15));
  }
  if (p.find('p') != std::string_view::npos) {
    uint32_t spr = op == Op::mftb ? 268 + rng.below(2) : kGekkoSprs[rng.below(std::size(kGekkoSprs))];
    // The encoding swaps the 5-bit halves: 268 is 8 * 32 + 12, so 12 << 5 | 8 = 392 is placed.
    w = place(p, 'p', w, (spr & 31) << 5 | spr >> 5);
  }
  if (p.find('B') != std::string_view::npos) {
    // bcctr cannot decrement CTR; its condition forms are the first four.
    const uint32_t bo = op == Op::bcctr ? (rng.below(5) == 4 ? 20 : kBranchBo[rng.below(4)])
                                        : kBranchBo[rng.below(std::size(kBranchBo))];
    w = place(p, 'B', w, bo);
    if ((bo & 0x10) && !(bo & 4)) w = place(p, 'I', w, rng.below(4) ? 0 : rng.next());
    if (bo == 20) w = place(p, 'I', w, 0);
  }
  if (p.find('h') != std::string_view::npos) w = place(p, 'h', w, 0);
  return w;
}

}  // namespace ppc
