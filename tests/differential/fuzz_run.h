// Every program of a fuzz title through the harness, from one or more
// seeded start states each: what every build runs, and what the long fuzz
// runs repeat over other seeds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "harness.h"

namespace differential {

// The run of one fuzz program from a start state.
RunSpec fuzz_spec(const fuzz::ProgramInfo& p, size_t index, const fuzz::CpuState& start);

struct FuzzRunOptions {
  std::filesystem::path module_file;
  std::filesystem::path game_dir;
  uint32_t states_per_program = 1;
  uint64_t state_seed = 1;
  size_t reports = 3;  // mismatch reports kept in full
};

struct FuzzRunResult {
  uint64_t programs = 0;
  uint64_t runs = 0;
  uint64_t mismatches = 0;
  std::string reports;
};

FuzzRunResult run_fuzz_title(const FuzzRunOptions& options);

}  // namespace differential
