/* Console output: a small formatter over the platform's character output
   (%s, %c, %d, %u, %x and %X with an optional 0 flag and width, %%). */
#include <stdarg.h>

#include "title.h"

void con_puts(const char* s) {
  while (*s) platform_putc(*s++);
}

static void put_number(uint32_t value, unsigned base, int negative, int width, char pad, int upper) {
  char digits[12];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[value % base];
    value /= base;
  } while (value);
  if (negative) digits[n++] = '-';
  for (int i = n; i < width; ++i) platform_putc(pad);
  while (n) platform_putc(digits[--n]);
}

void con_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      platform_putc(*p);
      continue;
    }
    char pad = ' ';
    int width = 0;
    if (*++p == '0') {
      pad = '0';
      ++p;
    }
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    switch (*p) {
      case 's':
        con_puts(va_arg(args, const char*));
        break;
      case 'c':
        platform_putc((char)va_arg(args, int));
        break;
      case 'd': {
        int32_t v = va_arg(args, int32_t);
        put_number(v < 0 ? 0u - (uint32_t)v : (uint32_t)v, 10, v < 0, width, pad, 0);
        break;
      }
      case 'u':
        put_number(va_arg(args, uint32_t), 10, 0, width, pad, 0);
        break;
      case 'x':
      case 'X':
        put_number(va_arg(args, uint32_t), 16, 0, width, pad, *p == 'X');
        break;
      case '%':
        platform_putc('%');
        break;
      default:
        /* Unknown conversions end the format rather than read garbage. */
        va_end(args);
        return;
    }
  }
  va_end(args);
}
