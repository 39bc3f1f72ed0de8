// Helpers of the runtime tests: bit views, hex printing and a zeroed guest
// state record.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/ppc_context.h"
#include "runtime/runtime.h"

namespace rt {

inline double d(uint64_t bits) { return std::bit_cast<double>(bits); }
inline uint64_t b(double value) { return std::bit_cast<uint64_t>(value); }

inline std::string hex(uint64_t v) {
  char s[24];
  std::snprintf(s, sizeof s, "0x%016llX", static_cast<unsigned long long>(v));
  return s;
}
inline std::string hex32(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

// A value a target register holds before a routine runs, to tell "unchanged".
inline constexpr uint64_t kSentinel = 0x4123456789ABCDEFull;

// FPSCR bits used by the tables.
inline constexpr uint32_t FX = 0x80000000, FEX = 0x40000000, VX = 0x20000000, OX = 0x10000000,
                          UX = 0x08000000, ZX = 0x04000000, XX = 0x02000000, VXSNAN = 0x01000000,
                          VXISI = 0x00800000, VXIDI = 0x00400000, VXZDZ = 0x00200000,
                          VXIMZ = 0x00100000, VXVC = 0x00080000, FR = 0x00040000, FI = 0x00020000,
                          VXSOFT = 0x400, VXSQRT = 0x200, VXCVI = 0x100, VE = 0x80, XE = 0x08,
                          ZE = 0x10, NI = 0x04;
// FPRF field values.
inline constexpr uint32_t FPRF_QNAN = 0x11000, FPRF_NINF = 0x09000, FPRF_NNORM = 0x08000, FPRF_NDEN = 0x18000,
                          FPRF_NZERO = 0x12000, FPRF_PZERO = 0x02000, FPRF_PDEN = 0x14000, FPRF_PNORM = 0x04000,
                          FPRF_PINF = 0x05000;

// Frequent patterns.
inline constexpr uint64_t ONE = 0x3FF0000000000000, TWO = 0x4000000000000000,
                          PINF_D = 0x7FF0000000000000, NINF_D = 0xFFF0000000000000,
                          DNAN = 0x7FF8000000000000, PZERO_D = 0, NZERO_D = 0x8000000000000000;

struct Context : PpcContext {
  Context() : PpcContext{} {}
};

}  // namespace rt
