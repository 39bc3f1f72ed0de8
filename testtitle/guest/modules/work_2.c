/* Module 2: the 10th power of an integer 3x3 matrix. */
#include "title.h"

/* Multiplies an identity matrix by base ten times and prints the diagonal; each product is built
   in next because its sums still read the old power. */
static int32_t base[9] = {1, 2, 0, -1, 1, 3, 2, 0, 1};

void rel_work_2(uint32_t tag) {
  int32_t power[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 10; ++k) {
    int32_t next[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        int32_t s = 0;
        for (int m = 0; m < 3; ++m) s += power[3 * i + m] * base[3 * m + j];
        next[3 * i + j] = s;
      }
    for (int n = 0; n < 9; ++n) power[n] = next[n];
  }
  con_printf("rel 2: matrix %d %d %d tag %08x\n", power[0], power[4], power[8], tag);
}
