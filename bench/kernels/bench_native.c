/* The benchmark kernels compiled for the host:
     bench_native --list            kernel number, name, default repetitions, paired
     bench_native KERNEL REPS RUNS  the result word and the median time of RUNS runs */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "bench/bench.h"

/* The paired-single transform in plain single precision: the products of
   singles are exact before their rounding, so the multiply-adds are the
   correctly rounded fused ones. */
void bench_transform(const float m[12], const float* v, float* out, uint32_t count) {
  for (uint32_t n = 0; n < count; ++n, v += 4, out += 4) {
    float row[3];
    for (int k = 0; k < 3; ++k) {
      const float* r = m + 4 * k;
      const float t0 = fmaf(r[2], v[2], r[0] * v[0]);
      const float t1 = fmaf(r[3], v[3], r[1] * v[1]);
      row[k] = t0 + t1;
    }
    out[0] = row[0];
    out[1] = row[1];
    out[2] = row[2];
    out[3] = 0.0f;
  }
}

static int compare_u64(const void* a, const void* b) {
  const unsigned long long x = *(const unsigned long long*)a, y = *(const unsigned long long*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc == 2) {
    for (unsigned k = 0; k < bench_kernel_count; ++k)
      printf("%u %s %u %d\n", k + 1, bench_kernels[k].name, bench_kernels[k].reps, bench_kernels[k].paired);
    return 0;
  }
  if (argc != 4) {
    fprintf(stderr, "usage: bench_native --list | KERNEL REPS RUNS\n");
    return 2;
  }
  const unsigned kernel = (unsigned)atoi(argv[1]), reps = (unsigned)atoi(argv[2]), runs = (unsigned)atoi(argv[3]);
  if (kernel == 0 || kernel > bench_kernel_count || runs == 0 || runs > 1000) return 2;
  unsigned long long times[1000];
  uint32_t result = 0;
  for (unsigned r = 0; r < runs; ++r) {
    struct timespec s, e;
    clock_gettime(CLOCK_MONOTONIC, &s);
    result = bench_kernels[kernel - 1].run(reps);
    clock_gettime(CLOCK_MONOTONIC, &e);
    times[r] = (unsigned long long)(e.tv_sec - s.tv_sec) * 1000000000ull + (unsigned long long)(e.tv_nsec - s.tv_nsec);
  }
  qsort(times, runs, sizeof times[0], compare_u64);
  printf("bench %s %08x %llu\n", bench_kernels[kernel - 1].name, result, times[runs / 2]);
  return 0;
}
