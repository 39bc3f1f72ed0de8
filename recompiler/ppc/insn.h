// Decoded Gekko instructions: the form table parsed at compile time into
// mask and match values, the field accessors, and the decoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ppc/forms.h"

namespace ppc {

// What an instruction does, coarsely: which emitter file handles it and
// whether it needs the floating-point availability test.
enum class Unit : uint8_t {
  Int,       // integer arithmetic, logic, rotate, shift, compare
  Cr,        // condition register moves and logic
  Branch,    // b, bc, bclr, bcctr
  Load,      // integer loads
  Store,     // integer stores
  FpLoad,    // lfs, lfd and their forms
  FpStore,   // stfs, stfd, stfiwx
  Fp,        // scalar floating point and FPSCR moves
  Ps,        // paired-single arithmetic and moves
  PsqLoad,   // quantized loads
  PsqStore,  // quantized stores
  Sys,       // system, cache, SPR, trap
  Illegal,   // a word no form matches
};

enum class Op : uint16_t {
#define QV_PPC_ENUM(id, mn, pat, syn, unit) id,
  QV_PPC_FORMS(QV_PPC_ENUM)
#undef QV_PPC_ENUM
  illegal,
};

struct Form {
  Op op;
  std::string_view mnemonic;
  std::string_view pattern;
  std::string_view operands;
  Unit unit;
  uint32_t mask;   // fixed bits
  uint32_t match;  // their values
};

constexpr uint32_t pattern_mask(std::string_view p) {
  uint32_t m = 0;
  for (char c : p) m = m << 1 | (c == '0' || c == '1');
  return m;
}
constexpr uint32_t pattern_match(std::string_view p) {
  uint32_t m = 0;
  for (char c : p) m = m << 1 | (c == '1');
  return m;
}

inline constexpr Form kForms[] = {
#define QV_PPC_ROW(id, mn, pat, syn, unit) \
  {Op::id, mn, pat, syn, Unit::unit, pattern_mask(pat), pattern_match(pat)},
    QV_PPC_FORMS(QV_PPC_ROW)
#undef QV_PPC_ROW
};
inline constexpr size_t kFormCount = std::size(kForms);

constexpr bool forms_are_well_formed() {
  for (size_t i = 0; i < kFormCount; ++i) {
    if (kForms[i].pattern.size() != 32 || kForms[i].op != static_cast<Op>(i)) return false;
    // Two forms that could both match one word would make decoding depend
    // on table order; the table has none.
    for (size_t j = i + 1; j < kFormCount; ++j) {
      const uint32_t common = kForms[i].mask & kForms[j].mask;
      if (((kForms[i].match ^ kForms[j].match) & common) == 0) return false;
    }
  }
  return true;
}
static_assert(forms_are_well_formed(), "every pattern has 32 bits and no two forms overlap");

inline const Form& form_of(Op op) { return kForms[static_cast<size_t>(op)]; }

// One instruction word with its form. Field accessors use the manual's names;
// one accessor serves every field that shares the bit positions.
struct Insn {
  uint32_t word = 0;
  Op op = Op::illegal;

  bool legal() const { return op != Op::illegal; }
  const Form& form() const { return form_of(op); }  // legal instructions only
  Unit unit() const { return legal() ? form().unit : Unit::Illegal; }

  uint32_t bits(int first, int last) const {  // PowerPC bit numbering, 0 = MSB
    return (word >> (31 - last)) & ((1u << (last - first + 1)) - 1);
  }
  uint32_t rD() const { return bits(6, 10); }  // also rS, frD, frS, BO, TO, crbD
  uint32_t rS() const { return rD(); }
  uint32_t rA() const { return bits(11, 15); }  // also frA, BI, crbA
  uint32_t rB() const { return bits(16, 20); }  // also frB, crbB, SH, NB
  uint32_t rC() const { return bits(21, 25); }  // also frC, MB
  uint32_t BO() const { return rD(); }
  uint32_t BI() const { return rA(); }
  uint32_t TO() const { return rD(); }
  uint32_t SH() const { return rB(); }
  uint32_t NB() const { return rB(); }
  uint32_t MB() const { return bits(21, 25); }
  uint32_t ME() const { return bits(26, 30); }
  uint32_t crfD() const { return bits(6, 8); }
  uint32_t crfS() const { return bits(11, 13); }
  uint32_t L() const { return bits(10, 10); }
  uint32_t CRM() const { return bits(12, 19); }
  uint32_t FM() const { return bits(7, 14); }
  uint32_t SR() const { return bits(12, 15); }
  uint32_t IMM() const { return bits(16, 19); }
  uint32_t BH() const { return bits(19, 20); }
  // SPR and TBR numbers: the two 5-bit halves are swapped in the encoding.
  uint32_t SPR() const { return bits(11, 15) | bits(16, 20) << 5; }
  int32_t SIMM() const { return static_cast<int16_t>(word & 0xFFFF); }
  uint32_t UIMM() const { return word & 0xFFFF; }
  int32_t d() const { return SIMM(); }
  int32_t BD() const { return static_cast<int16_t>(word & 0xFFFC); }
  int32_t LI() const { return static_cast<int32_t>((word & 0x03FFFFFC) << 6) >> 6; }
  bool AA() const { return word & 2; }
  bool LK() const { return word & 1; }
  bool Rc() const { return word & 1; }
  bool OE() const { return bits(21, 21); }
  // Quantized loads and stores: D-form W/I in bits 16-19, indexed form in 21-24.
  bool W() const { return unit_is_indexed_psq() ? bits(21, 21) : bits(16, 16); }
  uint32_t I() const { return unit_is_indexed_psq() ? bits(22, 24) : bits(17, 19); }
  int32_t d12() const { return static_cast<int32_t>(word << 20) >> 20; }

  // Target of b/bc for an instruction at pc.
  uint32_t branch_target(uint32_t pc) const {
    const int32_t disp = op == Op::b ? LI() : BD();
    return (AA() ? 0u : pc) + static_cast<uint32_t>(disp);
  }

 private:
  bool unit_is_indexed_psq() const { return bits(0, 5) == 4; }
};

Insn decode(uint32_t word);

}  // namespace ppc
