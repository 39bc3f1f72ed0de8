/* Runs one benchmark kernel and prints its result word. */
#include "bench/bench.h"
#include "title.h"

int bench_main(uint32_t kernel, uint32_t reps) {
  if (kernel == 0 || kernel > bench_kernel_count) {
    con_printf("bench: no kernel %u\n", kernel);
    return 1;
  }
  const struct BenchKernel* k = &bench_kernels[kernel - 1];
  con_printf("bench %s %08x\n", k->name, k->run(reps));
  return 0;
}
