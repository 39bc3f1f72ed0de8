/*
 * Replays a fixed sequence of paired-single operations on the host and returns the resulting
 * output as 32-bit words. The inputs are laid out as a big-endian byte image, loads turn image
 * bytes into register pairs held as doubles, arithmetic works on those pairs, and stores turn them
 * back into big-endian output bytes. Loads and stores share the GQR words, which pick the element
 * type and scale. Arithmetic results are rounded to single before they reach a register, so later
 * steps see the precision the model intends.
 */
#include "paired_reference.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "formats/big_endian.h"

namespace testtitle {

namespace {

// Element size of each quantization type (0 float, 4 u8, 5 u16, 6 s8, 7 s16).
uint32_t element_size(uint32_t type) { return type == 4 || type == 6 ? 1 : type == 5 || type == 7 ? 2 : 4; }

// The mask drops the neighbouring bits, so callers can pass a GQR word that is only shifted. 0x1F
// gives 31, 0x20 gives -32 and 0x3F gives -1.
int signed6(uint32_t v) { return static_cast<int>(v & 0x3F) - (v & 0x20 ? 64 : 0); }

// Through memory: GCC 12's SLP vectoriser at -O2 folds a pair of
// double->float->double round trips into nothing, which would skip the
// rounding to single here.
double to_single(double r) {
  volatile float f = static_cast<float>(r);
  return f;
}

// One fused multiply-add rounded to double, then corrected so that the
// later rounding to single does not round twice: a result exactly halfway
// between two singles is moved off the tie by the sign of what was lost.
double fused(double a, double c, double b) {
  double r = std::fma(a, c, b);
  uint64_t bits = std::bit_cast<uint64_t>(r);
  if ((bits & 0x1FFFFFFF) == 0x10000000) {
    const __float128 exact = static_cast<__float128>(a) * c + b;
    const __float128 residual = exact - static_cast<__float128>(r);
    // Adding one to the bit pattern raises the magnitude whatever the sign, hence the comparison
    // of signs. For 1 + 2^-24 + 2^-80, fma returns the tie 1 + 2^-24, which would round to 1; the
    // step up makes it round to 1 + 2^-23.
    if (residual != 0) bits += (residual > 0) == (r > 0) ? 1 : -1;
    r = std::bit_cast<double>(bits);
  }
  return r;
}

}  // namespace

double round_multiplier(double c) {
  uint64_t bits = std::bit_cast<uint64_t>(c);
  const uint64_t exponent = bits >> 52 & 0x7FF;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  int p = 27;
  if (exponent == 0 && fraction != 0) {
    // A subnormal has no hidden bit, so the 25 bits are counted from its highest set bit k. With k
    // below 25 there is nothing to round off.
    const int k = 63 - std::countl_zero(fraction);
    if (k < 25) return c;
    p = k - 25;
  }
  // Bit p is the first one dropped, and halves round up in magnitude: 1 + 2^-25 becomes 1 + 2^-24,
  // while 1 + 2^-26 becomes 1. Adding at bit p clears it, and a carry may run on into the
  // exponent, which correctly yields the next power of two.
  const uint64_t round = bits >> p & 1;
  bits &= ~((uint64_t{1} << p) - 1);
  if (round) bits += uint64_t{1} << p;
  return std::bit_cast<double>(bits);
}

// The image ends with the eight bytes at PI_WIDE, so the other fields must lie below that offset.
// The output starts zeroed, and bytes that no store reaches stay zero.
PairedModel::PairedModel(const PairedInputs& in) : image_(PI_WIDE + 8), out_(4 * PAIRED_OUT_WORDS) {
  uint8_t* p = image_.data();
  for (int n = 0; n < 8; ++n) {
    formats::put_be32(p + PI_GQR + 4 * n, in.gqr[n]);
    p[PI_U8 + n] = in.u8[n];
    p[PI_S8 + n] = static_cast<uint8_t>(in.s8[n]);
    formats::put_be16(p + PI_S16 + 2 * n, static_cast<uint16_t>(in.s16[n]));
    formats::put_be16(p + PI_U16 + 2 * n, in.u16[n]);
    formats::put_be32(p + PI_F32 + 4 * n, std::bit_cast<uint32_t>(in.f32[n]));
  }
  formats::put_be64(p + PI_WIDE, std::bit_cast<uint64_t>(in.wide));
  for (int n = 0; n < 8; ++n) gqr_[n] = in.gqr[n];
}

double PairedModel::load_element(uint32_t offset, uint32_t type, int scale) const {
  const uint8_t* p = image_.data() + offset;
  if (offset + element_size(type) > image_.size()) throw std::out_of_range("paired load outside the inputs");
  double v = 0;
  switch (type) {
    case 0: return static_cast<double>(std::bit_cast<float>(formats::be32(p)));
    case 4: v = p[0]; break;
    case 5: v = formats::be16(p); break;
    case 6: v = static_cast<int8_t>(p[0]); break;
    case 7: v = static_cast<int16_t>(formats::be16(p)); break;
  }
  // Loading divides by 2^scale: a u8 of 200 with scale 3 gives 25, and with scale -2 gives 800.
  // Floats returned above ignore the scale.
  return to_single(std::ldexp(v, -scale));
}

void PairedModel::psq_l(int fd, uint32_t offset, bool w, int gqr) {
  // Loads take type and scale from the upper half of the GQR and stores from the lower half, so
  // one GQR can serve both with different formats.
  const uint32_t type = gqr_[gqr] >> 16 & 7;
  const int scale = signed6(gqr_[gqr] >> 24);
  if (type >= 1 && type <= 3) {
    f_[fd] = {0.0, 0.0};
    return;
  }
  f_[fd].ps0 = load_element(offset, type, scale);
  f_[fd].ps1 = w ? 1.0 : load_element(offset + element_size(type), type, scale);
}

void PairedModel::lfd(int fd, uint32_t offset) {
  // Only ps0 changes and no rounding to single takes place, so the register can hold a full
  // double.
  f_[fd].ps0 = std::bit_cast<double>(formats::be64(image_.data() + offset));
}

void PairedModel::store_element(uint32_t offset, uint32_t type, int scale, double value) {
  if (offset + element_size(type) > out_.size()) throw std::out_of_range("paired store outside the output");
  uint8_t* p = out_.data() + offset;
  if (type == 0) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const uint32_t exponent = bits >> 52 & 0x7FF;
    uint32_t word = 0;
    // 897 is the double exponent of the smallest normal single. From there up, and for zero, the
    // word is cut from the double's bits without rounding: 1.0 gives 0x3F800000. Smaller nonzero
    // values become zero with their sign kept.
    if (exponent > 896 || (bits << 1) == 0) {
      word = static_cast<uint32_t>(bits >> 62 << 30 | (bits >> 29 & 0x3FFFFFFF));
    } else {
      word = static_cast<uint32_t>(bits >> 32) & 0x80000000;
    }
    formats::put_be32(p, word);
    return;
  }
  const int lo = type == 4 || type == 5 ? 0 : type == 6 ? -128 : -32768;
  const int hi = type == 4 ? 255 : type == 5 ? 65535 : type == 6 ? 127 : 32767;
  const float product = std::ldexp(1.0f, scale) * static_cast<float>(value);
  int q = 0;
  // Clamping comes before the cast because converting an out-of-range float to int is undefined.
  // The cast truncates toward zero: for u8 with scale 3, 25.3 scales to 202.4 and stores 202,
  // while 40 scales to 320 and stores 255.
  if (std::isnan(product)) {
    q = 0;
  } else if (product <= static_cast<float>(lo)) {
    q = lo;
  } else if (product >= static_cast<float>(hi)) {
    q = hi;
  } else {
    q = static_cast<int>(product);
  }
  if (element_size(type) == 1) {
    p[0] = static_cast<uint8_t>(q);
  } else {
    formats::put_be16(p, static_cast<uint16_t>(q));
  }
}

void PairedModel::psq_st(int fs, uint32_t offset, bool w, int gqr) {
  const uint32_t type = gqr_[gqr] & 7;
  const int scale = signed6(gqr_[gqr] >> 8);
  // These types write nothing, leaving the output bytes as they were.
  if (type >= 1 && type <= 3) return;
  store_element(offset, type, scale, f_[fs].ps0);
  if (!w) store_element(offset + element_size(type), type, scale, f_[fs].ps1);
}

void PairedModel::arith(Op op, int fd, int fa, int fc_or_b, int fb) {
  // The operands are copied first so that fd may also be a source, as in the kernel's Madd into
  // register 27.
  const Pair a = f_[fa], x = f_[fc_or_b], b = f_[fb];
  auto slot = [&](double a_, double c_, double b_) -> double {
    switch (op) {
      case Op::Add: return a_ + c_;
      case Op::Sub: return a_ - c_;
      case Op::Mul:
      case Op::Muls0: return a_ * round_multiplier(c_);
      case Op::Madd:
      case Op::Madds0:
      case Op::Madds1:
      case Op::Nmadd: return fused(a_, round_multiplier(c_), b_);
      case Op::Msub:
      case Op::Nmsub: return fused(a_, round_multiplier(c_), -b_);
      case Op::Sum0: return a_ + b_;
    }
    return 0;
  };
  double r0 = 0, r1 = 0;
  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
      r0 = slot(a.ps0, x.ps0, 0);
      r1 = slot(a.ps1, x.ps1, 0);
      break;
    case Op::Muls0:
      r0 = slot(a.ps0, x.ps0, 0);
      r1 = slot(a.ps1, x.ps0, 0);
      break;
    case Op::Madd:
    case Op::Msub:
    case Op::Nmadd:
    case Op::Nmsub:
      r0 = slot(a.ps0, x.ps0, b.ps0);
      r1 = slot(a.ps1, x.ps1, b.ps1);
      break;
    case Op::Madds0:
      r0 = slot(a.ps0, x.ps0, b.ps0);
      r1 = slot(a.ps1, x.ps0, b.ps1);
      break;
    case Op::Madds1:
      r0 = slot(a.ps0, x.ps1, b.ps0);
      r1 = slot(a.ps1, x.ps1, b.ps1);
      break;
    case Op::Sum0:
      // Here b supplies its ps1 to the sum, while ps1 of the result is passed through from the
      // middle operand.
      r0 = slot(a.ps0, 0, b.ps1);
      r1 = x.ps1;
      break;
  }
  if (!std::isfinite(r0) || !std::isfinite(r1)) {
    throw std::domain_error("the reference models finite results only");
  }
  r0 = to_single(r0);
  r1 = to_single(r1);
  // Negating last matters for zeros: 1 * 1 + -1 gives +0 and so -0 here, where negating the
  // operands first would give +0.
  if (op == Op::Nmadd || op == Op::Nmsub) {
    r0 = -r0;
    r1 = -r1;
  }
  f_[fd] = {r0, r1};
}

std::array<uint32_t, PAIRED_OUT_WORDS> PairedModel::out_words() const {
  std::array<uint32_t, PAIRED_OUT_WORDS> words{};
  for (size_t n = 0; n < words.size(); ++n) words[n] = formats::be32(out_.data() + 4 * n);
  return words;
}

std::array<uint32_t, PAIRED_OUT_WORDS> paired_kernel_reference(const PairedInputs& inputs) {
  using Op = PairedModel::Op;
  PairedModel m(inputs);
  m.psq_l(1, PI_U8, false, 2);
  m.psq_l(2, PI_S16, false, 3);
  m.psq_l(3, PI_S8, false, 4);
  m.psq_l(4, PI_U16, false, 5);
  m.psq_l(5, PI_F32, false, 0);
  m.psq_l(6, PI_F32 + 8, true, 0);
  m.psq_l(7, PI_F32 + 8, false, 0);   // psq_lu 8 from in->f32
  m.psq_l(8, PI_F32 + 12, false, 0);  // psq_lx with the updated base and index 4
  m.psq_l(9, PI_S16 + 4, false, 7);
  m.psq_l(10, PI_U8 + 2, false, 6);
  m.lfd(11, PI_WIDE);
  m.arith(Op::Add, 12, 1, 2);
  m.arith(Op::Sub, 13, 3, 4);
  m.arith(Op::Mul, 14, 5, 7);
  m.arith(Op::Muls0, 15, 5, 11);
  m.arith(Op::Madd, 16, 5, 7, 8);
  m.arith(Op::Msub, 17, 2, 9, 1);
  m.arith(Op::Nmadd, 18, 5, 8, 6);
  m.arith(Op::Nmsub, 19, 7, 8, 5);
  m.arith(Op::Madds0, 20, 7, 5, 8);
  m.arith(Op::Madds1, 21, 7, 5, 8);
  m.arith(Op::Sum0, 22, 5, 7, 8);
  m.psq_l(23, PI_F32, false, 0);
  m.psq_l(24, PI_F32 + 8, false, 0);
  m.psq_l(25, PI_F32 + 16, false, 0);
  m.psq_l(26, PI_F32 + 24, false, 0);
  // With float loads, these three steps form the dot product of f32[0..3] and f32[4..7]: two
  // products per slot are accumulated, then Sum0 adds the slots into ps0.
  m.arith(Op::Mul, 27, 23, 25);
  m.arith(Op::Madd, 27, 24, 26, 27);
  m.arith(Op::Sum0, 28, 27, 27, 27);
  // Registers 12 to 22 fill bytes 0 to 87 as pairs when GQR 0 stores floats. The later offsets are
  // fixed while element sizes come from the GQRs, so where two stores overlap the later one wins.
  for (int n = 0; n < 11; ++n) m.psq_st(12 + n, 8 * n, false, 0);
  m.psq_st(28, 88, true, 0);
  m.psq_st(1, 92, false, 2);
  m.psq_st(2, 94, false, 3);
  m.psq_st(9, 98, false, 4);
  m.psq_st(4, 100, false, 5);
  m.psq_st(16, 104, true, 7);
  m.psq_st(10, 106, true, 7);
  m.psq_st(12, 108, false, 6);
  m.psq_st(7, 112, false, 0);  // psq_stu 4 from out + 108
  m.psq_st(22, 120, false, 0); // psq_stx with the updated base and index 8
  m.psq_st(3, 128, false, 4);
  m.psq_st(17, 132, false, 3);
  return m.out_words();
}

}  // namespace testtitle
