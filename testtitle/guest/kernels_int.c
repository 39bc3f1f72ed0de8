/* Integer kernels: checksums, sorting, a jump-table interpreter, calls
   through function pointers, recursion, 64-bit arithmetic, division and
   bit operations. */
#include "title.h"
#include "quicksort.h"

/* --- Checksums ---------------------------------------------------------- */

static uint32_t crc_table[256];

/* Each entry is the result of pushing one byte value through eight shift steps, which lets crc32
   handle a byte per lookup. It must run before the first crc32 call, since the table starts out as
   zeros. */
static void crc32_init(void) {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[n] = c;
  }
}

/* The low byte of the running value, mixed with the input byte, selects the entry. Zero length
   returns 0, because the final inversion undoes the initial ones. */
static uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  while (n--) c = crc_table[(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

static uint32_t adler32(const uint8_t* p, size_t n) {
  uint32_t a = 1, b = 0;
  while (n--) {
    /* Reducing at each byte keeps both sums below 65521, so they fit 16 bits each in the result.
       The single byte 97 gives a = 98 and b = 98, hence 0x00620062. */
    a = (a + *p++) % 65521u;
    b = (b + a) % 65521u;
  }
  return b << 16 | a;
}

/* --- Sorting ------------------------------------------------------------ */

typedef int (*Compare)(int32_t, int32_t);
/* Comparing instead of subtracting avoids signed overflow for operands far apart. */
static int ascending(int32_t a, int32_t b) { return a < b ? -1 : a > b; }
/* Orders by bit pattern, so -1, as 0xFFFFFFFF, comes first. */
static int descending_unsigned(int32_t a, int32_t b) {
  return (uint32_t)a > (uint32_t)b ? -1 : (uint32_t)a < (uint32_t)b;
}

static void insertion_sort(int32_t* a, int n, Compare compare) {
  for (int i = 1; i < n; ++i) {
    const int32_t v = a[i];
    int j = i - 1;
    /* The strict test stops at an equal element, so equal values keep their order; j reaches -1
       when v belongs at the front. */
    while (j >= 0 && compare(a[j], v) > 0) {
      a[j + 1] = a[j];
      --j;
    }
    a[j + 1] = v;
  }
}

static int is_sorted(const int32_t* a, int n, Compare compare) {
  for (int i = 1; i < n; ++i) {
    if (compare(a[i - 1], a[i]) > 0) return 0;
  }
  return 1;
}

/* --- A stack machine whose dispatch is a dense switch (a jump table) ---- */

enum { OP_HALT, OP_PUSH, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_DUP, OP_SWAP, OP_OVER, OP_DROP, OP_JNZ, OP_XOR, OP_SHL };

/* Operands sit inline after their opcode, and jump targets are absolute indexes into code.
   Programs must stay within 16 stack slots and push operands before using them, as sp is not
   tested except at OP_HALT. */
static int32_t interpret(const int32_t* code) {
  int32_t stack[16];
  int sp = 0;
  for (int pc = 0;;) {
    switch (code[pc++]) {
      case OP_HALT: return sp ? stack[sp - 1] : 0;
      case OP_PUSH: stack[sp++] = code[pc++]; break;
      case OP_ADD: --sp; stack[sp - 1] += stack[sp]; break;
      /* The deeper slot is the left operand: pushing 12, then 1, leaves 11. Division and remainder
         follow the same order. */
      case OP_SUB: --sp; stack[sp - 1] -= stack[sp]; break;
      case OP_MUL: --sp; stack[sp - 1] *= stack[sp]; break;
      case OP_DIV: --sp; stack[sp - 1] /= stack[sp]; break;
      case OP_MOD: --sp; stack[sp - 1] %= stack[sp]; break;
      case OP_DUP: stack[sp] = stack[sp - 1]; ++sp; break;
      case OP_SWAP: { const int32_t t = stack[sp - 1]; stack[sp - 1] = stack[sp - 2]; stack[sp - 2] = t; break; }
      case OP_OVER: stack[sp] = stack[sp - 2]; ++sp; break;
      case OP_DROP: --sp; break;
      /* The target is fetched before the test so that pc has already passed it when the jump is
         not taken. The condition is popped either way. */
      case OP_JNZ: { const int32_t target = code[pc++]; if (stack[--sp]) pc = target; break; }
      case OP_XOR: --sp; stack[sp - 1] ^= stack[sp]; break;
      case OP_SHL: --sp; stack[sp - 1] <<= stack[sp]; break;
      default: return -1;
    }
  }
}

/* 12! by a counted loop: acc n -> acc*n n-1 until n is 0. */
static const int32_t factorial_program[] = {
    OP_PUSH, 1, OP_PUSH, 12,
    /* 4: */ OP_DUP, OP_PUSH, 0, OP_SWAP, OP_SUB, OP_DROP,
    OP_SWAP, OP_OVER, OP_MUL, OP_SWAP, OP_PUSH, 1, OP_SUB, OP_DUP, OP_JNZ, 4,
    OP_DROP, OP_HALT};

/* gcd(1071, 462) by Euclid: a b -> b a%b until b is 0. */
static const int32_t gcd_program[] = {
    OP_PUSH, 1071, OP_PUSH, 462,
    /* 4: */ OP_SWAP, OP_OVER, OP_MOD, OP_DUP, OP_JNZ, 4,
    OP_DROP, OP_HALT};

/* --- Recursion ---------------------------------------------------------- */

static uint32_t ackermann(uint32_t m, uint32_t n) {
  /* Each call lowers m, or keeps m and lowers n, so the recursion ends; ackermann(2, 3) is 9. */
  if (m == 0) return n + 1;
  if (n == 0) return ackermann(m - 1, 1);
  return ackermann(m - 1, ackermann(m, n - 1));
}

static uint32_t fibonacci(uint32_t n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }

/* --- Function pointers ---------------------------------------------------- */

typedef uint32_t (*WordOp)(uint32_t, uint32_t);
static uint32_t op_add(uint32_t a, uint32_t b) { return a + b; }
/* Masking both counts keeps a rotation by 0 from shifting by 32, which is undefined; it yields a |
   a, which is a. */
static uint32_t op_rotate(uint32_t a, uint32_t b) { return a << (b & 31) | a >> ((32 - b) & 31); }
/* Widening before the multiplication keeps the upper half: 0x80000000 times 4 gives 2. */
static uint32_t op_mulhi(uint32_t a, uint32_t b) { return (uint32_t)(((uint64_t)a * b) >> 32); }
static uint32_t op_andc(uint32_t a, uint32_t b) { return a & ~b; }
static uint32_t op_divu(uint32_t a, uint32_t b) { return b ? a / b : a; }
static WordOp const word_ops[] = {op_add, op_rotate, op_mulhi, op_andc, op_divu};

/* --- Many live values: the prologue saves a run of registers ------------ */

static uint32_t __attribute__((noinline)) register_pressure(const uint32_t* v, int n) {
  /* Each update feeds later ones, so all twelve values stay live across the loop and the statement
     order determines the result. */
  uint32_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i = 9, j = 10, k = 11, l = 12;
  for (int x = 0; x < n; ++x) {
    const uint32_t w = v[x];
    a += w; b ^= a; c += b << 1; d ^= c >> 3; e += d * 3; f ^= e;
    g += f >> 2; h ^= g << 5; i += h; j ^= i >> 7; k += j * 5; l ^= k + a;
    a = op_rotate(a, l & 7);
  }
  return a ^ b ^ c ^ d ^ e ^ f ^ g ^ h ^ i ^ j ^ k ^ l;
}

/* --- The kernels ---------------------------------------------------------- */

enum { kWords = 512 };
static uint32_t words[kWords];
static int32_t sorted[kWords];

void run_integer_kernels(void) {
  uint32_t seed = 0x2545F491u;
  for (int n = 0; n < kWords; ++n) words[n] = title_random(&seed);
  /* Hashing the words as bytes makes the checksums depend on the machine's byte order. */
  const uint8_t* bytes = (const uint8_t*)words;

  crc32_init();
  con_printf("int crc32: %08x adler32: %08x\n", crc32(bytes, sizeof words), adler32(bytes, sizeof words));

  /* Sorts a copy, because the later kernels take their inputs from words in its drawn order. */
  for (int n = 0; n < kWords; ++n) sorted[n] = (int32_t)words[n];
  quicksort(sorted, 0, kWords - 1);
  /* The check and checksum must come before insertion_sort, which reorders the first 64 elements. */
  const int quick_ok = is_sorted(sorted, kWords, ascending);
  const uint32_t quick_crc = crc32((const uint8_t*)sorted, sizeof sorted);
  insertion_sort(sorted, 64, descending_unsigned);
  con_printf("int sort: quick %s %08x, insertion %s %08x\n", quick_ok ? "sorted" : "UNSORTED", quick_crc,
             is_sorted(sorted, 64, descending_unsigned) ? "sorted" : "UNSORTED",
             crc32((const uint8_t*)sorted, 64 * sizeof sorted[0]));

  /* 12! is 479001600, the largest factorial an int32_t holds. The gcd remainders run 147, 21, 0,
     leaving 21. */
  con_printf("int interpreter: 12! = %d, gcd = %d\n", interpret(factorial_program), interpret(gcd_program));
  con_printf("int recursion: ackermann(2,3) = %u, fibonacci(20) = %u\n", ackermann(2, 3), fibonacci(20));

  uint32_t acc = 0x12345678u;
  /* The modulus must match the number of entries in word_ops. */
  for (int n = 0; n < 64; ++n) acc = word_ops[words[n] % 5](acc, words[n + 64]);
  con_printf("int pointers: %08x\n", acc);

  uint64_t p = 0xFEDCBA9876543210ull;
  uint64_t q = 0;
  for (int n = 0; n < 32; ++n) {
    const uint64_t w = (uint64_t)words[2 * n] << 32 | words[2 * n + 1];
    p = p * 0x9E3779B97F4A7C15ull + w;
    /* Setting bit 0 keeps the second divisor from being zero; unsigned sums and products wrap
       modulo 2^64. */
    q += (w | 1) % 0x100000001ull + p / ((w >> 20) | 1) + ((int64_t)w >> (n & 31));
  }
  con_printf("int64: %08x%08x %08x%08x\n", (uint32_t)(p >> 32), (uint32_t)p, (uint32_t)(q >> 32), (uint32_t)q);

  uint32_t div_acc = 0;
  for (int n = 0; n < 64; ++n) {
    const int32_t a = (int32_t)words[n];
    /* The forced low bit rules out zero. Only at n = 0, 24 and 48 is the shift 0, so only there
       can the divisor be negative. */
    const int32_t b = (int32_t)(words[n + 1] >> (n % 24)) | 1;
    div_acc = div_acc * 31 + (uint32_t)(a / b) + (uint32_t)(a % b) + words[n] / (words[n + 2] >> 8 | 1);
  }
  con_printf("int division: %08x\n", div_acc);

  uint32_t bits = 0;
  for (int n = 0; n < 64; ++n) {
    const uint32_t w = words[n];
    /* __builtin_clz is undefined for 0; with bit 0 set, a zero word counts 31 and other words keep
       their count. */
    bits += (uint32_t)__builtin_clz(w | 1) + (uint32_t)__builtin_popcount(w) * 7;
    bits ^= (w >> 3 & 0x1FF) | (uint32_t)((int32_t)w >> 11);
    bits = op_rotate(bits, w & 31);
  }
  con_printf("int bits: %08x\n", bits);
  con_printf("int registers: %08x\n", register_pressure(words, 200));
}
