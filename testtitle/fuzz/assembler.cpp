/*
 * Builds PowerPC instruction words from the form table's patterns and collects them, with labels
 * and fix-ups, in pieces that have no address at first. Branches and address loads go in with
 * empty fields plus a fix-up naming the target label. Once the pieces are placed and the labels
 * bound, resolve() patches those fields in the stored words, so words() gives final code only
 * after that call.
 */
#include "fuzz/assembler.h"

#include <stdexcept>
#include <string>

namespace fuzz {

// Index 0 of the pattern is the most significant bit, so letter position 31 maps to mask 1. The
// value is consumed from its low bit upwards and surplus high bits are dropped, which lets a
// negative immediate pass as two's complement: -1 fills a 16-bit field with 0xFFFF. A letter that
// the pattern lacks leaves the word unchanged.
uint32_t with_field(ppc::Op op, uint32_t word, char letter, uint32_t value) {
  const std::string_view p = ppc::form_of(op).pattern;
  for (int bit = 31; bit >= 0; --bit) {  // the field's lowest bit is its rightmost letter
    if (p[bit] != letter) continue;
    const uint32_t mask = 1u << (31 - bit);
    word = (word & ~mask) | ((value & 1) ? mask : 0);
    value >>= 1;
  }
  return word;
}

uint32_t encode(ppc::Op op, std::initializer_list<std::pair<char, uint32_t>> fields) {
  uint32_t w = ppc::form_of(op).match;
  for (const auto& [letter, value] : fields) w = with_field(op, w, letter, value);
  return w;
}

namespace as {
using ppc::Op;
// SPR numbers are encoded with their two 5-bit halves swapped.
uint32_t spr_field(uint32_t spr) { return (spr & 31) << 5 | spr >> 5; }

// This is addi with rA left at 0, which the CPU reads as the constant zero and not as r0.
uint32_t li(uint32_t rd, int32_t value) {
  return encode(Op::addi, {{'d', rd}, {'i', static_cast<uint32_t>(value)}});
}
uint32_t addis(uint32_t rd, uint32_t ra, uint32_t high) {
  return encode(Op::addis, {{'d', rd}, {'a', ra}, {'i', high}});
}
// The logical and rotate forms write rA and read the register in the 'd' position, so rs goes
// there.
uint32_t ori(uint32_t ra, uint32_t rs, uint32_t low) {
  return encode(Op::ori, {{'d', rs}, {'a', ra}, {'i', low}});
}
uint32_t rlwinm(uint32_t ra, uint32_t rs, uint32_t sh, uint32_t mb, uint32_t me) {
  return encode(Op::rlwinm, {{'d', rs}, {'a', ra}, {'s', sh}, {'m', mb}, {'e', me}});
}
uint32_t rlwimi(uint32_t ra, uint32_t rs, uint32_t sh, uint32_t mb, uint32_t me) {
  return encode(Op::rlwimi, {{'d', rs}, {'a', ra}, {'s', sh}, {'m', mb}, {'e', me}});
}
uint32_t addic_rc(uint32_t rd, uint32_t ra, int32_t value) {
  return encode(Op::addic_rc, {{'d', rd}, {'a', ra}, {'i', static_cast<uint32_t>(value)}});
}
// LR, number 8, becomes 8 << 5 = 0x100 in the 'p' field.
uint32_t mtspr(uint32_t spr, uint32_t rs) { return encode(Op::mtspr, {{'d', rs}, {'p', spr_field(spr)}}); }
uint32_t mfspr(uint32_t rd, uint32_t spr) { return encode(Op::mfspr, {{'d', rd}, {'p', spr_field(spr)}}); }
uint32_t bclr(uint32_t bo, uint32_t bi, bool link) {
  return encode(Op::bclr, {{'B', bo}, {'I', bi}, {'k', link}});
}
uint32_t bcctr(uint32_t bo, uint32_t bi, bool link) {
  return encode(Op::bcctr, {{'B', bo}, {'I', bi}, {'k', link}});
}
// Letters belong to one form's pattern: 'I' is the immediate here but the condition bit in bclr
// and bcctr.
uint32_t mtfsfi(uint32_t field, uint32_t value) { return encode(Op::mtfsfi, {{'f', field}, {'I', value}}); }
}  // namespace as

int Assembly::new_piece() {
  pieces_.emplace_back();
  return static_cast<int>(pieces_.size() - 1);
}

Label Assembly::new_label() {
  labels_.emplace_back();
  return static_cast<Label>(labels_.size() - 1);
}

void Assembly::bind(Label label, int piece) { labels_[label] = {piece, static_cast<uint32_t>(size(piece))}; }

void Assembly::word(int piece, uint32_t w) { pieces_[piece].words.push_back(w); }

// The fix-up is recorded before the word is added, because size() is then the offset of the coming
// word.
void Assembly::branch(int piece, uint32_t w, Label target) {
  const bool relative_li = (w >> 26) == 18;  // b, bl
  fixups_.push_back({piece, static_cast<uint32_t>(size(piece)), target, relative_li ? Fix::Li : Fix::Bd});
  word(piece, w);
}

// ori does not sign-extend, so the high half needs no carry correction: 0x8031A000 splits into
// 0x8031 and 0xA000.
void Assembly::load_address(int piece, uint32_t rd, Label target) {
  fixups_.push_back({piece, static_cast<uint32_t>(size(piece)), target, Fix::High});
  word(piece, as::addis(rd, 0, 0));
  fixups_.push_back({piece, static_cast<uint32_t>(size(piece)), target, Fix::Low});
  word(piece, as::ori(rd, rd, 0));
}

void Assembly::address_word(int piece, Label target) {
  fixups_.push_back({piece, static_cast<uint32_t>(size(piece)), target, Fix::Word});
  word(piece, 0);
}

// The result is meaningful only once the label's piece has been placed; until then the piece's
// address is 0.
uint32_t Assembly::label_address(Label label) const {
  const Bound& b = labels_.at(label);
  if (b.piece < 0) throw std::logic_error("label " + std::to_string(label) + " is not bound");
  return pieces_[b.piece].address + b.offset;
}

// Cuts the three lists back to their old lengths. Words added since the mark to an older piece
// stay.
void Assembly::rollback(const Mark& m) {
  pieces_.resize(m.pieces);
  labels_.resize(m.labels);
  fixups_.resize(m.fixups);
}

void Assembly::resolve() {
  for (const Fixup& f : fixups_) {
    uint32_t& w = pieces_[f.piece].words[f.offset / 4];
    const uint32_t target = label_address(f.target);
    // Unsigned wrap-around gives backward distances: from 0x100 to 0xF0 it is 0xFFFFFFF0, or -16
    // when signed.
    const uint32_t delta = target - (pieces_[f.piece].address + f.offset);
    const int32_t signed_delta = static_cast<int32_t>(delta);
    switch (f.fix) {
      case Fix::Li:
        if (signed_delta < -(1 << 25) || signed_delta >= (1 << 25)) throw std::logic_error("b/bl out of range");
        w = (w & ~0x03FFFFFCu) | (delta & 0x03FFFFFC);
        break;
      case Fix::Bd:
        if (signed_delta < -(1 << 15) || signed_delta >= (1 << 15)) throw std::logic_error("bc out of range");
        w = (w & ~0xFFFCu) | (delta & 0xFFFC);
        break;
      case Fix::High: w = (w & ~0xFFFFu) | target >> 16; break;
      case Fix::Low: w = (w & ~0xFFFFu) | (target & 0xFFFF); break;
      case Fix::Word: w = target; break;
    }
  }
}

}  // namespace fuzz
