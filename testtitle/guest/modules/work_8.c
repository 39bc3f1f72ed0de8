/* Module 8: hashes a reversed string with the main program's routines of
   its last window. */
#include "title.h"

static char text[] __attribute__((aligned(4))) = "relocatable modules call back into the main program";

void rel_work_8(uint32_t tag) {
  const unsigned length = sizeof text - 1;
  for (unsigned i = 0, j = length - 1; i < j; ++i, --j) {
    const char t = text[i];
    text[i] = text[j];
    text[j] = t;
  }
  con_printf("rel 8: fold %08x hash %08x tag %08x\n", window_fold((const uint8_t*)text, length),
             window_hash((const uint32_t*)text, length / 4), tag);
}
