/* Module 6: the longest Collatz chain below 3000. */
#include "title.h"

/* Counts the steps from each start down to 1; the strict comparison keeps the smallest start when
   several chains tie. */
void rel_work_6(uint32_t tag) {
  uint32_t best = 0, best_steps = 0;
  for (uint32_t start = 1; start < 3000; ++start) {
    uint32_t n = start, steps = 0;
    while (n != 1) {
      n = n & 1 ? 3 * n + 1 : n / 2;
      ++steps;
    }
    if (steps > best_steps) {
      best_steps = steps;
      best = start;
    }
  }
  con_printf("rel 6: collatz %u steps %u tag %08x\n", best, best_steps, tag);
}
