/* Module 3: the primes below 5000 by a sieve in the module's bss. */
#include "title.h"

enum { kLimit = 5000 };
static uint8_t composite[kLimit];

void rel_work_3(uint32_t tag) {
  uint32_t count = 0, sum = 0;
  for (uint32_t n = 2; n < kLimit; ++n) {
    if (composite[n]) continue;
    ++count;
    sum += n;
    for (uint32_t m = n * n; m < kLimit; m += n) composite[m] = 1;
  }
  con_printf("rel 3: primes %u sum %u tag %08x\n", count, sum, tag);
}
