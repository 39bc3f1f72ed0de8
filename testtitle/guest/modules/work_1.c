/* Module 1: FNV-1a hashes of strings reached through a table of pointers. */
#include "title.h"

static const char* const names[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};

void rel_work_1(uint32_t tag) {
  uint32_t all = 0;
  for (unsigned n = 0; n < sizeof names / sizeof names[0]; ++n) {
    uint32_t h = 0x811C9DC5u;
    for (const char* p = names[n]; *p; ++p) h = (h ^ (uint8_t)*p) * 0x01000193u;
    all = all * 33 ^ h;
  }
  con_printf("rel 1: fnv %08x tag %08x\n", all, tag);
}
