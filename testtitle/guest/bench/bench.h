/* Benchmark kernels: the same C runs as translated guest code, under
   qemu-ppc and compiled for the host. Each kernel repeats its work `reps`
   times and returns one result word that all three builds must agree on. */
#ifndef TESTTITLE_BENCH_H
#define TESTTITLE_BENCH_H

#include <stdint.h>

struct BenchKernel {
  const char* name;
  uint32_t (*run)(uint32_t reps);
  uint32_t reps; /* a repetition count that runs for a noticeable time */
  int paired;    /* needs paired singles: not in the qemu-ppc build */
};

extern const struct BenchKernel bench_kernels[];
extern const unsigned bench_kernel_count;

/* The paired-single vertex transform of each build: out[4n..4n+3] =
   rows 0-2 of the 3x4 matrix m times (x, y, z, 1), the fourth word zero. */
void bench_transform(const float m[12], const float* xyz1, float* out, uint32_t count);

/* What the console build runs instead of the title: kernel 1..count with
   the given repetitions, its result printed as "bench <name> <word>". */
struct BenchRequest {
  uint32_t kernel;
  uint32_t reps;
};

#endif
