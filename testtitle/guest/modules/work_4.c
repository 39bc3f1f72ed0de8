/* Module 4: a bubble sort of words drawn from the main program's generator. */
#include "title.h"

static int32_t values[48];

void rel_work_4(uint32_t tag) {
  uint32_t seed = 0x1234ABCDu;
  for (unsigned n = 0; n < 48; ++n) values[n] = (int32_t)title_random(&seed) >> 8;
  for (unsigned pass = 0; pass < 48; ++pass)
    for (unsigned n = 0; n + 1 < 48 - pass; ++n)
      if (values[n] > values[n + 1]) {
        const int32_t t = values[n];
        values[n] = values[n + 1];
        values[n + 1] = t;
      }
  con_printf("rel 4: sorted %d .. %d median %d tag %08x\n", values[0], values[47], values[24], tag);
}
