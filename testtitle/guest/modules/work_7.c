/* Module 7: a table of generators, the main program's and two of its own,
   called through pointers. */
#include "title.h"

static uint32_t xorshift(uint32_t* state) {
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

static uint32_t weyl(uint32_t* state) { return *state += 0x9E3779B9u; }

static uint32_t (*const generators[])(uint32_t*) = {title_random, xorshift, weyl};

void rel_work_7(uint32_t tag) {
  uint32_t state = 0xC0FFEEu, mix = 0;
  for (unsigned n = 0; n < 90; ++n) mix = mix * 5 + generators[n % 3](&state);
  con_printf("rel 7: generators %08x %08x tag %08x\n", mix, state, tag);
}
