/* The test title's driver: every kernel prints its results on the console;
   the last line says the title ran to its end. */
#include "expected_lines.h"
#include "title.h"

int title_failures;
struct RelEntry rel_entries[9];

uint32_t title_random(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state;
}

/* Relocatable modules call these from their prolog, epilog and unresolved
   entry. */
void rel_register(uint32_t id, void (*work)(uint32_t tag), uint32_t tag) {
  if (id < sizeof rel_entries / sizeof rel_entries[0]) {
    rel_entries[id].work = work;
    rel_entries[id].tag = tag;
  }
}

void rel_unresolved(void) {
  con_puts("testtitle: a relocatable module called an unresolved symbol\n");
  platform_exit(4);
}

int title_main(void) {
  con_puts(LINE_START "\n");
  run_integer_kernels();
  run_float_kernels();
  run_assembly_kernels();
  platform_run_modules();
  platform_checks();
  return title_failures;
}
