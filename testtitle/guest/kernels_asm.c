/* Kernels written in assembly that both builds run: the halfword checksum
   loop, the routines of the last window and the chain of marked stores. */
#include "guest_layout.h"
#include "title.h"

static uint16_t halfwords[1000];
static uint32_t chain[MARKED_STORE_COUNT + 8];

void run_assembly_kernels(void) {
  uint32_t seed = 0x6C078965u;
  for (int n = 0; n < 1000; ++n) halfwords[n] = (uint16_t)(title_random(&seed) >> 9);
  uint32_t sums[2];
  sum16(halfwords, 1000, sums);
  con_printf("asm sum16: %08x %08x\n", sums[0], sums[1]);
  con_printf("asm window: hash %08x fold %08x\n", window_hash((const uint32_t*)halfwords, 500),
             window_fold((const uint8_t*)halfwords, 2000));

  marked_stores(chain);
  uint32_t stored = 0;
  while (stored < MARKED_STORE_COUNT + 8 && chain[stored] == MARKED_STORE_VALUE(stored)) ++stored;
  con_printf("asm marked stores: %u\n", stored);
}
