// A small assembler for the fuzz title: instruction words built from the
// form table's patterns, code and data pieces with labels, and the fix-ups
// that fill in branch displacements and addresses once the pieces are placed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ppc/insn.h"

namespace fuzz {

// The word of a form with the given fields, by the letters of its pattern
// ('d' rD, 'a' rA, 'i' immediate, ...); fields not given are zero.
uint32_t encode(ppc::Op op, std::initializer_list<std::pair<char, uint32_t>> fields);
// The word with one field replaced.
uint32_t with_field(ppc::Op op, uint32_t word, char letter, uint32_t value);

// A few instructions the constructs are made of.
namespace as {
uint32_t li(uint32_t rd, int32_t value);
uint32_t addis(uint32_t rd, uint32_t ra, uint32_t high);
uint32_t ori(uint32_t ra, uint32_t rs, uint32_t low);
uint32_t rlwinm(uint32_t ra, uint32_t rs, uint32_t sh, uint32_t mb, uint32_t me);
uint32_t rlwimi(uint32_t ra, uint32_t rs, uint32_t sh, uint32_t mb, uint32_t me);
uint32_t addic_rc(uint32_t rd, uint32_t ra, int32_t value);
uint32_t mtspr(uint32_t spr, uint32_t rs);
uint32_t mfspr(uint32_t rd, uint32_t spr);
uint32_t bclr(uint32_t bo, uint32_t bi, bool link = false);
uint32_t bcctr(uint32_t bo, uint32_t bi, bool link = false);
uint32_t mtfsfi(uint32_t field, uint32_t value);
inline constexpr uint32_t kXer = 1, kLr = 8, kCtr = 9;
inline constexpr uint32_t kBlr = 0x4E800020;
inline constexpr uint32_t kIdle = 0x48000000;  // b .
}  // namespace as

using Label = int;

// Code and data of one fuzz title, in pieces that are placed one by one.
class Assembly {
 public:
  int new_piece();
  Label new_label();
  // The label stands at the current end of the piece.
  void bind(Label label, int piece);

  void word(int piece, uint32_t w);
  // b/bl (LI) or bc/bcl (BD) whose displacement reaches the label.
  void branch(int piece, uint32_t w, Label target);
  // lis rD, target >> 16 and ori rD, rD, target & 0xFFFF.
  void load_address(int piece, uint32_t rd, Label target);
  // A data word holding the label's address.
  void address_word(int piece, Label target);

  size_t size(int piece) const { return pieces_[piece].words.size() * 4; }
  void place(int piece, uint32_t address) { pieces_[piece].address = address; }
  uint32_t address(int piece) const { return pieces_[piece].address; }
  uint32_t label_address(Label label) const;

  // Everything added after mark() can be taken back.
  struct Mark {
    size_t pieces, labels, fixups;
  };
  Mark mark() const { return {pieces_.size(), labels_.size(), fixups_.size()}; }
  void rollback(const Mark& m);

  // Fills in every fix-up; throws std::logic_error when a displacement does
  // not reach its target.
  void resolve();
  const std::vector<uint32_t>& words(int piece) const { return pieces_[piece].words; }

 private:
  enum class Fix : uint8_t { Li, Bd, High, Low, Word };
  struct Piece {
    std::vector<uint32_t> words;
    uint32_t address = 0;
  };
  struct Bound {
    int piece = -1;
    uint32_t offset = 0;
  };
  struct Fixup {
    int piece;
    uint32_t offset;
    Label target;
    Fix fix;
  };

  std::vector<Piece> pieces_;
  std::vector<Bound> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace fuzz
