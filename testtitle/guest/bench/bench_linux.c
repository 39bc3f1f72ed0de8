/* The Linux build of the benchmark kernels, run under qemu-ppc:
   `bench_linux KERNEL REPS` prints the kernel's result word. The paired
   kernel needs paired singles, which the emulated 750 lacks. */
#include "bench/bench.h"
#include "title.h"

int bench_main(uint32_t kernel, uint32_t reps);

void bench_transform(const float m[12], const float* xyz1, float* out, uint32_t count) {
  (void)m, (void)xyz1, (void)out, (void)count;
  con_puts("bench: no paired singles in this build\n");
  platform_exit(3);
}

static uint32_t decimal(const char* s) {
  uint32_t v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10 + (uint32_t)(*s++ - '0');
  return v;
}

/* sp: the process's initial stack, argc then the argument pointers. */
void bench_linux_main(const uint32_t* sp) {
  const char* const* argv = (const char* const*)(sp + 1);
  if (sp[0] != 3) {
    con_puts("usage: bench_linux KERNEL REPS\n");
    platform_exit(2);
  }
  platform_exit(bench_main(decimal(argv[1]), decimal(argv[2])));
}
