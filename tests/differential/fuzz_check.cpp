// differential_fuzz_run: every program of a fuzz title in the emulator and
// the module, for runs longer than the tests' (bench/fuzz_long.sh).
//
//   differential_fuzz_run --module FILE --game DIR [--states K] [--state-seed S] [--reports N]
//
// Prints the comparison notes, up to N mismatch reports (default 3) and a
// summary line; exits with 1 when any program disagrees.
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "fuzz/form_policy.h"
#include "fuzz_run.h"

namespace {

int run(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !opt.count("--module") || !opt.count("--game")) {
    throw std::runtime_error(
        "usage: differential_fuzz_run --module FILE --game DIR [--states K] [--state-seed S] [--reports N]");
  }
  differential::FuzzRunOptions options;
  options.module_file = opt["--module"];
  options.game_dir = opt["--game"];
  if (opt.count("--states")) options.states_per_program = static_cast<uint32_t>(std::stoul(opt["--states"]));
  if (opt.count("--state-seed")) options.state_seed = std::stoull(opt["--state-seed"], nullptr, 0);
  if (opt.count("--reports")) options.reports = std::stoul(opt["--reports"]);
  std::fputs(fuzz::comparison_notes().c_str(), stdout);
  const differential::FuzzRunResult r = differential::run_fuzz_title(options);
  std::fputs(r.reports.c_str(), stdout);
  std::printf("differential_fuzz_run: %llu programs, %llu runs, %llu mismatches\n",
              static_cast<unsigned long long>(r.programs), static_cast<unsigned long long>(r.runs),
              static_cast<unsigned long long>(r.mismatches));
  return r.mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "differential_fuzz_run: %s\n", e.what());
    return 2;
  }
}
