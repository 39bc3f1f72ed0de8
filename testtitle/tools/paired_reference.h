// A host model of the guest's paired-single kernel (paired.S), written from
// the Gekko's rules for quantized loads and stores and paired arithmetic:
// the same operations on the same inputs, giving the words the kernel stores.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "paired_data.h"

namespace testtitle {

// Rounding of a multiplier operand to the 25 significant bits the Gekko's
// multiplier uses (on the bit pattern).
double round_multiplier(double c);

class PairedModel {
 public:
  explicit PairedModel(const PairedInputs& inputs);

  void psq_l(int fd, uint32_t offset, bool w, int gqr);
  void lfd(int fd, uint32_t offset);
  void psq_st(int fs, uint32_t out_offset, bool w, int gqr);

  enum class Op { Add, Sub, Mul, Muls0, Madd, Msub, Nmadd, Nmsub, Madds0, Madds1, Sum0 };
  void arith(Op op, int fd, int fa, int fc_or_b, int fb = 0);

  const std::vector<uint8_t>& out() const { return out_; }
  std::array<uint32_t, PAIRED_OUT_WORDS> out_words() const;

 private:
  struct Pair {
    double ps0 = 0, ps1 = 0;
  };
  double load_element(uint32_t offset, uint32_t type, int scale) const;
  void store_element(uint32_t offset, uint32_t type, int scale, double value);

  std::vector<uint8_t> image_;  // the inputs as the guest holds them
  std::vector<uint8_t> out_;
  std::array<uint32_t, 8> gqr_{};
  std::array<Pair, 32> f_{};
};

// Runs the kernel's sequence of operations.
std::array<uint32_t, PAIRED_OUT_WORDS> paired_kernel_reference(const PairedInputs& inputs);

}  // namespace testtitle
