/*
 * Turns each program of a title's manifest into a RunSpec, runs it from random start states, and
 * counts and reports the mismatches the harness finds.
 */
#include "fuzz_run.h"

namespace differential {

RunSpec fuzz_spec(const fuzz::ProgramInfo& p, size_t index, const fuzz::CpuState& start) {
  RunSpec s;
  s.what = "fuzz program " + std::to_string(index);
  s.start = p.start;
  s.end = p.end;
  s.budget = p.budget;
  s.code = p.code;
  s.state = start;
  return s;
}

FuzzRunResult run_fuzz_title(const FuzzRunOptions& options) {
  const std::vector<fuzz::ProgramInfo> programs = fuzz::read_manifest(options.game_dir);
  Harness harness(options.module_file, options.game_dir, options.state_seed);
  // One generator serves all programs in turn, so a start state depends on the seed, the program
  // order and states_per_program.
  ppc::Rng rng(options.state_seed);
  FuzzRunResult result;
  result.programs = programs.size();
  for (size_t i = 0; i < programs.size(); ++i) {
    for (uint32_t k = 0; k < options.states_per_program; ++k) {
      ++result.runs;
      if (const std::optional<Mismatch> m = harness.run(fuzz_spec(programs[i], i, fuzz::random_state(rng)))) {
        // Counting goes on past the limit: with reports at 3, the fourth mismatch is counted but
        // its text is dropped.
        if (result.mismatches++ < options.reports) result.reports += harness.report(*m) + "\n";
      }
    }
  }
  return result;
}

}  // namespace differential
