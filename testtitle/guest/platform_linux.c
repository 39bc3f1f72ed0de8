/* The Linux build of the kernels, run under qemu-ppc at build time to give
   the expected console text: output through write(2), the modules' work
   routines called directly. */
#include "guest_layout.h"
#include "title.h"

long linux_write(int fd, const void* buffer, unsigned long size);
void linux_exit(int status) __attribute__((noreturn));

static char output[4096];
static unsigned long used;

static void flush(void) {
  unsigned long done = 0;
  while (done < used) {
    const long n = linux_write(1, output + done, used - done);
    if (n <= 0) linux_exit(125);
    done += (unsigned long)n;
  }
  used = 0;
}

void platform_putc(char c) {
  output[used++] = c;
  if (c == '\n' || used == sizeof output) flush();
}

void platform_exit(int status) {
  flush();
  linux_exit(status);
}

#define DECLARE_WORK(id, addend) void rel_work_##id(uint32_t tag);
FOR_EACH_REL_MODULE(DECLARE_WORK)

void platform_run_modules(void) {
#define CALL_WORK(id, addend) rel_work_##id(addend);
  FOR_EACH_REL_MODULE(CALL_WORK)
}

void platform_checks(void) {}

int linux_main(void) { platform_exit(title_main()); }
