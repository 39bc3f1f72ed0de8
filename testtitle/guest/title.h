/* Declarations shared by the test title's C sources: the console, the
   platform layer (the console build or the Linux build run under qemu),
   the kernels and the assembly routines both builds contain. */
#ifndef TESTTITLE_TITLE_H
#define TESTTITLE_TITLE_H

#include <stddef.h>
#include <stdint.h>

/* console.c */
void con_puts(const char* s);
void con_printf(const char* format, ...);

/* The platform layer. */
void platform_putc(char c);
void platform_exit(int status) __attribute__((noreturn));
/* Calls the work routine of every relocatable module, in descriptor order. */
void platform_run_modules(void);
/* What only the console can run (paired singles, system instructions,
   exceptions); nothing in the Linux build. */
void platform_checks(void);
/* enhancements.c (console build): the routines at the enhancement hook sites. */
void run_enhancement_checks(void);

/* title_main.c */
int title_main(void);
extern int title_failures;

/* Kernels. */
void run_integer_kernels(void);
void run_float_kernels(void);
void run_assembly_kernels(void);

/* Assembly routines of both builds. */
void sum16(const uint16_t* halfwords, uint32_t count, uint32_t out[2]);
uint32_t window_hash(const uint32_t* words, uint32_t count);
uint32_t window_fold(const uint8_t* bytes, uint32_t count);
void marked_stores(uint32_t* buffer);

/* Relocatable modules register their work routine and the value of their
   absolute relocation pair here when their prolog runs. */
struct RelEntry {
  void (*work)(uint32_t tag);
  uint32_t tag;
};
extern struct RelEntry rel_entries[9];
void rel_register(uint32_t id, void (*work)(uint32_t tag), uint32_t tag);
void rel_unresolved(void) __attribute__((noreturn));

/* Deterministic pseudo-random words for the kernels' inputs. */
uint32_t title_random(uint32_t* state);

#endif
