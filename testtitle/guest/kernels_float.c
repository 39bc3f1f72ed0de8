/* Floating-point kernels in double and single precision: matrix products
   and determinants, vector math, Newton square roots, polynomials, series
   and conversions. Results are printed as bit patterns. */
#include "title.h"

/* Evaluates the same numeric kernels in double and in single precision and prints the raw bits of
   the results, so even a last-bit rounding difference shows. DEFINE_KERNELS generates one set of
   functions per element type, and run_float_kernels feeds both sets from the same random data. One
   seed is passed by pointer through every draw, so reordering the fills changes all later values.
   The closing conversion loop reads a, af, r and seeds again, so it depends on the matrix report
   having filled r. */
static uint32_t f32_bits(float f) {
  union { float f; uint32_t u; } v = {f};
  return v.u;
}
static uint64_t f64_bits(double d) {
  union { double d; uint64_t u; } v = {d};
  return v.u;
}
/* An empty label prints nothing, not even its space, which lets the vector loops list bare values. */
static void print_label(const char* label) {
  if (*label) con_printf(" %s", label);
}
/* Shifting the integer puts the high word first whatever the byte order in memory: 1.0 prints as
   3ff0000000000000. */
static void print_f64(const char* label, double d) {
  const uint64_t u = f64_bits(d);
  print_label(label);
  con_printf(" %08x%08x", (uint32_t)(u >> 32), (uint32_t)u);
}
static void print_f32(const char* label, float f) {
  print_label(label);
  con_printf(" %08x", f32_bits(f));
}

/* One definition serves both precisions: FLOAT is the element type, PRINT
   its printer. */
#define DEFINE_KERNELS(FLOAT, SUFFIX, PRINT)                                                    \
  static void mat4_mul_##SUFFIX(FLOAT r[16], const FLOAT a[16], const FLOAT b[16]) {     \
    for (int i = 0; i < 4; ++i)                                                          \
      for (int j = 0; j < 4; ++j) {                                                      \
        FLOAT s = 0;                                                                     \
        for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];                    \
        r[4 * i + j] = s;                                                                \
      }                                                                                  \
  }                                                                                      \
  static FLOAT det3_##SUFFIX(const FLOAT m[16], int r0, int r1, int r2, int c0, int c1,   \
                             int c2) {                                                   \
    return m[4 * r0 + c0] * (m[4 * r1 + c1] * m[4 * r2 + c2] - m[4 * r1 + c2] * m[4 * r2 + c1]) - \
           m[4 * r0 + c1] * (m[4 * r1 + c0] * m[4 * r2 + c2] - m[4 * r1 + c2] * m[4 * r2 + c0]) + \
           m[4 * r0 + c2] * (m[4 * r1 + c0] * m[4 * r2 + c1] - m[4 * r1 + c1] * m[4 * r2 + c0]);  \
  }                                                                                      \
  static FLOAT det4_##SUFFIX(const FLOAT m[16]) {                                        \
    return m[0] * det3_##SUFFIX(m, 1, 2, 3, 1, 2, 3) - m[1] * det3_##SUFFIX(m, 1, 2, 3, 0, 2, 3) + \
           m[2] * det3_##SUFFIX(m, 1, 2, 3, 0, 1, 3) - m[3] * det3_##SUFFIX(m, 1, 2, 3, 0, 1, 2);  \
  }                                                                                      \
  static FLOAT sqrt_##SUFFIX(FLOAT x) {                                                  \
    if (x <= 0) return 0;                                                                \
    FLOAT r = x > 1 ? x : 1;                                                             \
    for (int n = 0; n < 30; ++n) r = (r + x / r) * (FLOAT)0.5;                           \
    return r;                                                                            \
  }                                                                                      \
  static FLOAT horner_##SUFFIX(FLOAT x) {                                                \
    static const FLOAT c[] = {(FLOAT)1, (FLOAT)-0.5, (FLOAT)0.041666666666666664,         \
                              (FLOAT)-0.001388888888888889, (FLOAT)2.48015873015873e-05}; \
    const FLOAT x2 = x * x;                                                              \
    FLOAT s = c[4];                                                                      \
    for (int n = 3; n >= 0; --n) s = s * x2 + c[n];                                      \
    return s;                                                                            \
  }                                                                                      \
  static void vector_kernels_##SUFFIX(const uint32_t* seeds, FLOAT out[6]) {             \
    FLOAT a[3], b[3];                                                                    \
    for (int n = 0; n < 3; ++n) {                                                        \
      a[n] = (FLOAT)(int32_t)(seeds[n] >> 12) / (FLOAT)1024;                              \
      b[n] = (FLOAT)(seeds[n + 3] & 0xFFFF) / (FLOAT)256 - (FLOAT)100;                    \
    }                                                                                    \
    const FLOAT cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2],          \
                cz = a[0] * b[1] - a[1] * b[0];                                          \
    const FLOAT dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];                           \
    const FLOAT len = sqrt_##SUFFIX(cx * cx + cy * cy + cz * cz);                        \
    out[0] = cx / len; out[1] = cy / len; out[2] = cz / len;                             \
    out[3] = dot;                                                                        \
    out[4] = len;                                                                        \
    FLOAT lerp = 0;                                                                      \
    for (int n = 0; n < 16; ++n) {                                                       \
      const FLOAT t = (FLOAT)n / (FLOAT)15;                                              \
      lerp += a[n % 3] + (b[n % 3] - a[n % 3]) * t;                                      \
    }                                                                                    \
    out[5] = lerp;                                                                       \
  }                                                                                      \
  static void matrix_report_##SUFFIX(const FLOAT a[16], const FLOAT b[16], FLOAT r[16]) { \
    mat4_mul_##SUFFIX(r, a, b);                                                          \
    con_puts(#SUFFIX " matrix:");                                                        \
    PRINT("r00", r[0]);                                                                  \
    PRINT("r13", r[7]);                                                                  \
    PRINT("r33", r[15]);                                                                 \
    PRINT("det", det4_##SUFFIX(r));                                                      \
    con_puts("\n");                                                                      \
  }

/* The square root starts at the larger of x and 1, never below the root, and averages r with x /
   r. Far from the root a step only about halves r, so large inputs use up many of the 30 steps:
   the squared lengths here stay below 2^38, about 19 halvings, which leaves the rest to converge.
   The FLOAT casts on constants keep the float expansion from being computed in double. */
DEFINE_KERNELS(double, f64, print_f64)
DEFINE_KERNELS(float, f32, print_f32)

static void fill_matrix_f64(double m[16], uint32_t* seed) {
  /* Reading the word as signed before dividing by 2^31 gives a range from -8 up to but not
     including 8: 0x40000000 becomes 4.0 and 0x80000000 becomes -8.0. Scaling by powers of two is
     exact in double. */
  for (int n = 0; n < 16; ++n) m[n] = (double)(int32_t)title_random(seed) / 2147483648.0 * 8.0;
}

void run_float_kernels(void) {
  uint32_t seed = 0x9E3779B9u;
  double a[16], b[16], r[16];
  float af[16], bf[16], rf[16];
  fill_matrix_f64(a, &seed);
  fill_matrix_f64(b, &seed);
  for (int n = 0; n < 16; ++n) {
    /* The single-precision matrices are rounded copies, not new draws, so both products start from
       the same values and the seed advances equally for both. */
    af[n] = (float)a[n];
    bf[n] = (float)b[n];
  }
  uint32_t seeds[6];
  /* The first three words become vector a, from 0 to just under 1024; the last three become b,
     from -100 to just under 156. */
  for (int n = 0; n < 6; ++n) seeds[n] = title_random(&seed);

  /* This call also leaves the product in r for the conversion loop below. */
  matrix_report_f64(a, b, r);
  matrix_report_f32(af, bf, rf);

  double v[6];
  float vf[6];
  vector_kernels_f64(seeds, v);
  vector_kernels_f32(seeds, vf);
  con_puts("f64 vector:");
  /* The order is the unit cross product in three values, then the dot product, the cross product's
     length and the interpolation sum. */
  for (int n = 0; n < 6; ++n) print_f64("", v[n]);
  con_puts("\nf32 vector:");
  for (int n = 0; n < 6; ++n) print_f32("", vf[n]);
  con_puts("\n");

  con_puts("f64 scalar:");
  /* The iteration runs 2, 1.5, 1.41667 and settles long before its 30 steps are over. */
  print_f64("sqrt2", sqrt_f64(2.0));
  /* Five terms of the cosine series in x squared, here 0.49, give about 0.764842; the first
     omitted term is below 1e-8. */
  print_f64("cos", horner_f64(0.7));
  double pi = 0;
  /* Alternating series 4 - 4/3 + 4/5 and so on. After 2000 terms the last one was subtracted, so
     the sum ends about 0.0005 below pi. */
  for (int n = 0; n < 2000; ++n) pi += (n & 1 ? -4.0 : 4.0) / (2 * n + 1);
  print_f64("pi", pi);
  /* A finite value minus itself is +0, so IEEE division gives positive infinity, printed as
     7ff0000000000000. */
  print_f64("div0", 1.0 / (pi - pi));
  con_puts("\nf32 scalar:");
  print_f32("sqrt2", sqrt_f32(2.0f));
  print_f32("cos", horner_f32(0.7f));
  float harmonic = 0;
  /* Terms are added from largest to smallest; another order rounds differently and can change the
     printed bits. */
  for (int n = 1; n <= 1000; ++n) harmonic += 1.0f / (float)n;
  print_f32("harmonic", harmonic);
  /* The division is done in double and rounded to single once, at the cast. */
  print_f32("narrow", (float)(pi / 3.0));
  con_puts("\n");

  int32_t ints = 0;
  uint32_t uints = 0;
  for (int n = 0; n < 16; ++n) {
    /* Both casts truncate toward zero, and the exclusive or is evaluated before the addition. For
       1.5 the operands are 1500 and -150, which adds -1354. */
    ints += (int32_t)(a[n] * 1000.0) ^ (int32_t)(af[n] * -100.0f);
    /* Negative elements are negated first because converting a negative floating value to unsigned
       is undefined: 3.7 contributes 37, -3.7 contributes 3. The halved seed stays below 2^31 and
       fits a double exactly, so its round trip must return the same integer. */
    uints = uints * 3 + (uint32_t)(r[n] > 0 ? r[n] * 10.0 : -r[n]) + (uint32_t)(double)(seeds[n % 6] >> 1);
  }
  con_printf("fp conversions: %08x %08x\n", (uint32_t)ints, uints);
}
