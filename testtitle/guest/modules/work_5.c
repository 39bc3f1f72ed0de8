/* Module 5: fills words with the module's pinned word-fill loop. */
#include "title.h"

void rel5_word_fill(uint32_t* words, uint32_t value, uint32_t count);

static uint32_t buffer[64];

void rel_work_5(uint32_t tag) {
  rel5_word_fill(buffer, 0xA5A5A5A5u, 64);
  rel5_word_fill(buffer + 8, 0x01020304u, 40);
  uint32_t sum = 0;
  for (unsigned n = 0; n < 64; ++n) sum = (sum << 1 | sum >> 31) + buffer[n];
  con_printf("rel 5: fill %08x %08x sum %08x tag %08x\n", buffer[7], buffer[8], sum, tag);
}
