// Malformed inputs made from a valid one: one big-endian word replaced, or
// the input cut short.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/big_endian.h"

struct Mutation {
  const char* what;
  uint32_t at;     // offset of the replaced word
  uint32_t value;
  size_t cut = 0;  // non-zero: keep only the first `cut` bytes instead
};

inline std::vector<uint8_t> mutated(const std::vector<uint8_t>& good, const Mutation& m) {
  if (m.cut != 0) return {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(m.cut)};
  std::vector<uint8_t> bad = good;
  formats::put_be32(&bad[m.at], m.value);
  return bad;
}
