// The host model that gives the paired-single lines of the expected output
// follows the Gekko's rules on the cases those rules single out.
#include <gtest/gtest.h>

#include <bit>

#include "paired_reference.h"

namespace {

using testtitle::PairedModel;

TEST(PairedReference, MultiplierRoundsToTwentyFiveBitsHalfUp) {
  struct Case {
    double in, out;
  } cases[] = {
      {0x1.000000Cp+0, 0x1.000001p+0},  // 1 + 2^-25 + 2^-26 -> 1 + 2^-24
      {0x1.0000008p+0, 0x1.000001p+0},  // exactly half: up
      {0x1.0000007p+0, 0x1.0p+0},       // below half: down
      {0x1.99999ap-4, 0x1.99999ap-4},   // a single is unchanged
      {-0x1.fffffffp+0, -0x2.0p+0},     // carry into the exponent
  };
  for (const Case& c : cases) EXPECT_EQ(testtitle::round_multiplier(c.in), c.out) << std::hexfloat << c.in;
}

// Loads one pair through a GQR, stores it through another, and returns the
// first output word.
uint32_t round_trip(uint32_t load_gqr, uint32_t store_gqr, uint32_t input_offset) {
  PairedInputs in = paired_inputs;
  in.gqr[1] = load_gqr;
  in.gqr[2] = store_gqr;
  PairedModel m(in);
  m.psq_l(1, input_offset, false, 1);
  m.psq_st(1, 0, false, 2);
  return m.out_words()[0];
}

TEST(PairedReference, QuantizedLoadsAndStoresScaleClampAndTruncate) {
  struct Case {
    uint32_t load_gqr, store_gqr, offset, word;
  } cases[] = {
      // u8 0xFF with load scale 1 is 127.5; stored as float.
      {0x01040000, 0, PI_U8, 0x42FF0000},
      // ... with load scale -1 it is 510.0.
      {0x3F040000, 0, PI_U8, 0x43FF0000},
      // s16 (-32768, 32767) stored as s16 with scale 1: both clamp.
      {0x00070000, 0x00000107, PI_S16, 0x80007FFF},
      // floats (1.5, -2.25) stored as s16 truncate toward zero: 1, -2.
      {0, 0x00000007, PI_F32, 0x0001FFFE},
      // ... stored as u8: 1, then the negative clamps to 0.
      {0, 0x00000004, PI_F32, 0x01000000},
      // A reserved load type gives 0.0 in both slots.
      {0x00030000, 0, PI_U8, 0x00000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(round_trip(c.load_gqr, c.store_gqr, c.offset), c.word)
        << std::hex << c.load_gqr << " " << c.store_gqr;
  }
}

TEST(PairedReference, NegatedMultiplyAddsFlipTheSignAfterRounding) {
  PairedModel m(paired_inputs);
  m.psq_l(1, PI_F32, false, 0);      // (1.5, -2.25)
  m.psq_l(2, PI_F32 + 16, false, 0); // (0.75, 10.0)
  m.arith(PairedModel::Op::Nmadd, 3, 1, 2, 1);  // -(a*c + a)
  m.psq_st(3, 0, false, 0);
  EXPECT_EQ(m.out_words()[0], std::bit_cast<uint32_t>(-(1.5f * 0.75f + 1.5f)));
  EXPECT_EQ(m.out_words()[1], std::bit_cast<uint32_t>(-(-2.25f * 10.0f - 2.25f)));
}

}  // namespace
