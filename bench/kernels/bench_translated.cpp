// The benchmark kernels as translated code: the test title's console build
// run by the stand-in runner with a benchmark request written into guest
// RAM before the first dispatch.
//
//   bench_translated GAME MODULE REQUEST_ADDRESS KERNEL REPS RUNS
//
// Prints "bench <name> <word> <median ns> <guest cycles>": the console line
// the kernel printed, the median wall time of RUNS runs from the entry point
// to the title's exit, and the block charges the guest spent in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runner.h"
#include "formats/big_endian.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: bench_translated GAME MODULE REQUEST_ADDRESS KERNEL REPS RUNS\n");
    return 2;
  }
  const uint32_t request = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0));
  const uint32_t kernel = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 0));
  const uint32_t reps = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 0));
  const int runs = std::atoi(argv[6]);
  std::vector<long long> times;
  std::string line;
  uint64_t cycles = 0;
  for (int r = 0; r < runs; ++r) {
    vorrek::RunnerOptions options;
    options.game_dir = argv[1];
    options.module_file = argv[2];
    vorrek::Runner runner(options);
    uint8_t* words = runner.machine().ram_at(request, 8);
    if (words == nullptr) {
      std::fprintf(stderr, "bench_translated: request address 0x%08X is not in guest RAM\n", request);
      return 2;
    }
    formats::put_be32(words, kernel);
    formats::put_be32(words + 4, reps);
    const uint64_t start_time = runner.machine().time_base();
    const auto start = std::chrono::steady_clock::now();
    const vorrek::RunResult result = runner.run();
    const auto end = std::chrono::steady_clock::now();
    // The time base ticks once per kCyclesPerTimeBaseTick cycles.
    cycles = (runner.machine().time_base() - start_time) * vorrek::kCyclesPerTimeBaseTick;
    if (result.stop.kind != vorrek::StopKind::Exited || result.stop.status != 0) {
      std::fprintf(stderr, "bench_translated: %s\n%s", result.stop.message.c_str(), result.console.c_str());
      return 1;
    }
    line = result.console.substr(0, result.console.find('\n'));
    times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  std::printf("%s %lld %llu\n", line.c_str(), times[runs / 2], static_cast<unsigned long long>(cycles));
  return 0;
}
