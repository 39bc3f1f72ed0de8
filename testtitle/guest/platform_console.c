/* The console build: output through the stand-in runner's console port,
   the relocatable modules found in the guest's module list, and the checks
   only the console runs (paired singles, the system call, the real-mode
   routine, a recovered program exception). */
#include "expected_lines.h"
#include "guest_layout.h"
#include "os.h"
#include "paired_data.h"
#include "runner/core/test_devices.h"
#include "screen.h"
#include "title.h"

/* Storage the boot code and the exception vectors use. */
uint8_t title_stack[STACK_SIZE] __attribute__((aligned(16)));
/* The CTX offsets count bytes, so C code divides them by 4 to index this array; CTX_SIZE 0x98
   gives 38 words. */
uint32_t exception_context[CTX_SIZE / 4] __attribute__((aligned(32)));
struct {
  uint32_t count, pc, srr1;
} program_exception_log;

/* Assembly routines of the console build. */
void paired_kernel(const struct PairedInputs* in, uint32_t out[PAIRED_OUT_WORDS]);
void system_call(uint32_t out[4]);
void call_realmode(uint32_t out[6]);
void trigger_program_exception(uint32_t seen[4]);
void icache_sync_range(const void* start, uint32_t length);
void icache_sync_block(const void* address);
/* Declared as arrays so that the bare names yield code addresses, to pass on or compare. */
extern const uint32_t realmode_set_bats[], realmode_return[], illegal_instruction[];

void platform_putc(char c) {
  *(volatile uint8_t*)VORREK_CONSOLE_PUTC = (uint8_t)c;
  screen_keep_char(c);
}

void platform_exit(int status) {
  *(volatile uint32_t*)VORREK_CONSOLE_EXIT = (uint32_t)status;
  /* The function is declared noreturn, so it spins if execution continues after the store. */
  for (;;) {
  }
}

/* Called by the handlers of exceptions the title does not take on purpose. */
void exception_fatal(uint32_t number, const uint32_t* context, int unrecoverable) {
  con_printf("testtitle: %s exception %u at %08x\n", unrecoverable ? "unrecoverable" : "unexpected", number,
             context[CTX_SRR0 / 4]);
  platform_exit(2);
}

/* --- Relocatable modules, as the guest operating system linked them ------ */

struct RelHeader {
  /* Overlaid on a header already in memory, so field order and widths must not change: twelve
     words, four bytes and three words, 64 bytes in all. */
  uint32_t id, next, prev, section_count, section_info, name_offset, name_size, version;
  uint32_t bss_size, relocation_offset, import_offset, import_size;
  uint8_t prolog_section, epilog_section, unresolved_section, bss_section;
  uint32_t prolog, epilog, unresolved;
};
struct RelSection {
  uint32_t offset, size;
};

static const struct RelHeader* find_module(uint32_t id) {
  uint32_t header = *(const volatile uint32_t*)MODULE_LIST_HEAD;
  /* The limit of 32 ends the walk even if the links form a loop. */
  for (int n = 0; n < 32 && header; ++n) {
    const struct RelHeader* h = (const struct RelHeader*)header;
    if (h->id == id) return h;
    header = h->next;
  }
  return 0;
}

static void run_module(uint32_t id) {
  const struct RelHeader* h = find_module(id);
  /* The section index is checked before it is used to index the section table. */
  if (!h || h->prolog_section >= h->section_count) {
    con_printf("rel %u: not linked\n", id);
    ++title_failures;
    return;
  }
  const struct RelSection* code = (const struct RelSection*)h->section_info + h->prolog_section;
  /* Bit 0 of the offset is not part of the address: 0x80500001 would mean code at 0x80500000. */
  const uint32_t base = code->offset & ~1u;
  /* Must precede the prolog call: PowerPC instruction fetch does not see freshly stored code until
     the caches are synchronised. */
  icache_sync_range((const void*)base, code->size);
  ((void (*)(void))(base + h->prolog))();
  /* The entry can only be tested after the prolog, which is what registers the work routine. */
  if (!rel_entries[id].work) {
    con_printf("rel %u: prolog did not register\n", id);
    ++title_failures;
    return;
  }
  rel_entries[id].work(rel_entries[id].tag);
}

void platform_run_modules(void) {
#define RUN_MODULE(id, addend) run_module(id);
  FOR_EACH_REL_MODULE(RUN_MODULE)
}

/* --- Checks only the console runs ----------------------------------------- */

static void check(int ok, const char* line, const char* what, const uint32_t* values, int count) {
  /* Success prints a fixed line; failure prints the observed words instead and raises
     title_failures, so the remaining checks still run. */
  if (ok) {
    con_printf("%s\n", line);
    return;
  }
  ++title_failures;
  con_printf("%s: FAIL", what);
  for (int n = 0; n < count; ++n) con_printf(" %08x", values[n]);
  con_puts("\n");
}

void platform_checks(void) {
  uint32_t paired[PAIRED_OUT_WORDS] = {0};
  paired_kernel(&paired_inputs, paired);
  /* 40 words at 8 per line make 5 lines. */
  for (unsigned line = 0; line < PAIRED_OUT_WORDS / PAIRED_WORDS_PER_LINE; ++line) {
    con_printf(FORMAT_PAIRED, line);
    for (unsigned n = 0; n < PAIRED_WORDS_PER_LINE; ++n) con_printf(" %08x", paired[line * PAIRED_WORDS_PER_LINE + n]);
    con_puts("\n");
  }

  uint32_t sc[4];
  system_call(sc);
  check(sc[1] == (sc[0] | 8) && sc[2] == sc[3], LINE_SYSCALL_OK, "syscall", sc, 4);

  uint32_t rm[6];
  icache_sync_block(realmode_set_bats);
  call_realmode(rm);
  /* The final condition requires both address translation bits to be on again after the real-mode
     call. */
  check(rm[0] == (uint32_t)realmode_return && rm[1] == 2 && rm[2] == 0x810000FF && rm[3] == 0x01000002 &&
            rm[4] == 0 && (rm[5] & (MSR_IR | MSR_DR)) == (MSR_IR | MSR_DR),
        LINE_REALMODE_OK, "realmode", rm, 6);

  uint32_t seen[7];
  trigger_program_exception(seen);
  /* The trigger supplies the first four words. The log is copied in after it returns, so that a
     failure prints all seven values together. */
  seen[4] = program_exception_log.count;
  seen[5] = program_exception_log.pc;
  seen[6] = program_exception_log.srr1;
  /* Only the top four bits of seen[3] are compared, and the mask limits SRR1 to its reason bits,
     so its other bits cannot fail the check. A count of 1 means the exception was taken exactly
     once. */
  check(seen[0] == 0x13579BDF && seen[1] == 0xFFFFFFFE && seen[2] == 0x5A5 && seen[3] >> 28 == 0x8 &&
            seen[4] == 1 && seen[5] == (uint32_t)illegal_instruction &&
            (seen[6] & SRR1_PROGRAM_REASONS) == SRR1_ILLEGAL,
        LINE_PROGRAM_OK, "program exception", seen, 7);

  run_enhancement_checks();

  /* Comes after every check because the total also includes failures counted earlier, such as
     modules that were not linked. */
  if (title_failures) {
    con_printf("testtitle: done with %d failures\n", title_failures);
  } else {
    con_puts(LINE_DONE "\n");
  }
  screen_show();
}
