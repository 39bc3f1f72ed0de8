/* The console build's start: the title, or one benchmark kernel when the
   runner has filled in the request before the first instruction. The
   request lives in initialised data so the boot's bss clear keeps it. */
#include "bench/bench.h"
#include "title.h"

int bench_main(uint32_t kernel, uint32_t reps);

struct BenchRequest bench_request __attribute__((section(".data"))) = {0, 0};

int console_main(void) {
  if (bench_request.kernel) return bench_main(bench_request.kernel, bench_request.reps);
  return title_main();
}
