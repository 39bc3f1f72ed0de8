// quorvale_fuzz_title: writes the fuzz title's game tree.
//
//   quorvale_fuzz_title --seed N [--windows W] [--programs P] [--modules 1] --out DIR
//
// Fills W main-text windows (default all 98) with seeded random programs,
// at most P of them (default as many as fit), with --modules 1 also the
// relocatable modules' code (for measurements; those programs do not run),
// and prints what it wrote.
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_title.h"

namespace {

int run(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !opt.count("--out") || !opt.count("--seed")) {
    throw std::runtime_error(
        "usage: quorvale_fuzz_title --seed N [--windows W] [--programs P] [--modules 1] --out DIR");
  }
  fuzz::TitleOptions options;
  options.seed = std::stoull(opt["--seed"], nullptr, 0);
  if (opt.count("--windows")) options.windows = static_cast<uint32_t>(std::stoul(opt["--windows"]));
  if (opt.count("--programs")) options.max_programs = static_cast<uint32_t>(std::stoul(opt["--programs"]));
  options.modules = opt.count("--modules") && opt["--modules"] != "0";
  const auto begin = std::chrono::steady_clock::now();
  const fuzz::FuzzTitle title = fuzz::build_title(options);
  fuzz::write_title(title, opt["--out"]);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("quorvale_fuzz_title: seed %llu, %zu programs, %u instructions, %.2f s\n",
              static_cast<unsigned long long>(options.seed), title.programs.size(), title.instructions, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvale_fuzz_title: %s\n", e.what());
    return 1;
  }
}
