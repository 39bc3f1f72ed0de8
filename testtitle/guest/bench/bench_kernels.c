/* The benchmark kernels: integer checksums, a sort, a jump-table
   interpreter, double and single floating point, a paired-single vertex
   transform, memory copy and fill, and recursion. Only exact operations
   (no library calls, no fused operations) so the three builds agree bit
   for bit. */
#include "bench/bench.h"
#include "quicksort.h"

/* Multiplier 1 mod 4 and an odd increment walk all 2^32 states before repeating, but the low bits
   cycle quickly: bit 0 just alternates. Callers therefore shift the low bits away before using a
   value. */
static uint32_t next_random(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state;
}

/* Order matters: mixing v then w differs from w then v. The final shift folds high bits into the
   low half, which the multiply alone cannot do. A zero v into a zero h returns zero, so such
   leading words leave no trace. */
static uint32_t mix(uint32_t h, uint32_t v) {
  h ^= v;
  h *= 0x01000193u;
  return h ^ (h >> 15);
}

/* Reads the bits through a union, which C allows; a cast pointer would break the aliasing rules. */
static uint32_t f32_bits(float f) {
  union { float f; uint32_t u; } v = {f};
  return v.u;
}

static float f32_from(uint32_t u) {
  union { uint32_t u; float f; } v = {u};
  return v.f;
}

/* Splits the bits with shifts, high word first, so big-endian and little-endian builds hash the
   same two words in the same order. */
static uint32_t f64_mix(uint32_t h, double d) {
  union { double d; uint64_t u; } v = {d};
  return mix(mix(h, (uint32_t)(v.u >> 32)), (uint32_t)v.u);
}

/* --- integer ------------------------------------------------------------ */

#define CHECK_BYTES 8192
static uint8_t check_buffer[CHECK_BYTES];

/* Adler-style sums and FNV-1a over a byte buffer. */
static uint32_t bench_checksum(uint32_t reps) {
  uint32_t seed = 1, h = 0x811C9DC5u;
  /* Filled once from a fixed seed; the rounds below only read it. */
  for (uint32_t n = 0; n < CHECK_BYTES; ++n) check_buffer[n] = (uint8_t)(next_random(&seed) >> 24);
  for (uint32_t r = 0; r < reps; ++r) {
    /* Starting a at 1 + r makes each round's sums differ over the same bytes. */
    uint32_t a = 1 + r, b = 0;
    for (uint32_t n = 0; n < CHECK_BYTES; ++n) {
      const uint32_t c = check_buffer[n];
      a += c;
      /* b may wrap within a round, since 8192 bytes of 255 would sum to about 8.6e9. Unsigned wrap
         is defined, so the builds still agree. */
      b += a;
      h = (h ^ c) * 0x01000193u;
    }
    /* Both remainders are below 65521 and so fit in 16 bits; the two halves cannot overlap. */
    h = mix(h, (b % 65521u) << 16 | (a % 65521u));
  }
  return h;
}

#define SORT_COUNT 1024
static int32_t sort_buffer[SORT_COUNT];

/* The seed runs on between rounds, so each round sorts fresh data instead of an already sorted
   buffer. */
static uint32_t bench_sort(uint32_t reps) {
  uint32_t seed = 7, h = 0;
  for (uint32_t r = 0; r < reps; ++r) {
    /* The cast binds before the shift, so the shift works on a signed value and the keys have both
       signs, within -2^27 to 2^27 - 1. */
    for (int n = 0; n < SORT_COUNT; ++n) sort_buffer[n] = (int32_t)next_random(&seed) >> 4;
    quicksort(sort_buffer, 0, SORT_COUNT - 1);
    h = mix(h, (uint32_t)sort_buffer[r % SORT_COUNT]);
  }
  /* A stride of 37 samples 28 elements (0 to 999) of the last sorted buffer. */
  for (int n = 0; n < SORT_COUNT; n += 37) h = mix(h, (uint32_t)sort_buffer[n]);
  return h;
}

/* A register machine: op in the top byte, then three operand bytes. */
enum { OP_LI, OP_ADD, OP_SUB, OP_MUL, OP_XOR, OP_AND, OP_OR, OP_SHR, OP_SHL, OP_ADDI, OP_MULI, OP_MOV,
       OP_BLT, OP_JMP, OP_NOP, OP_HALT };
/* Fields are not masked, so each operand must fit in a byte. INSN(OP_ADDI, 0, 0, 1) gives
   0x09000001. */
#define INSN(op, a, b, c) ((uint32_t)(op) << 24 | (uint32_t)(a) << 16 | (uint32_t)(b) << 8 | (uint32_t)(c))

/* Branch targets are absolute indices: adding an instruction before index 4 means changing the BLT
   operand too. The test sits at the bottom, so the body runs at least once. With a limit of 1000
   it executes 4 + 14 * 1000 + 3 = 14007 instructions. */
static const uint32_t interp_program[] = {
    INSN(OP_LI, 0, 0, 0),     /* 0: r0 = 0 (counter) */
    INSN(OP_LI, 2, 0, 5),     /* r2 = 5 */
    INSN(OP_LI, 3, 0, 0),     /* r3 = 0 */
    INSN(OP_LI, 4, 0, 0),     /* r4 = 0 */
    INSN(OP_MULI, 2, 2, 33),  /* 4: r2 = r2 * 33 */
    INSN(OP_ADD, 2, 2, 0),    /* r2 += r0 */
    INSN(OP_SHR, 5, 2, 3),    /* r5 = r2 >> 3 */
    INSN(OP_XOR, 3, 3, 5),    /* r3 ^= r5 */
    INSN(OP_LI, 6, 0, 0xFF),  /* r6 = 0xFF */
    INSN(OP_AND, 6, 3, 6),    /* r6 = r3 & 0xFF */
    INSN(OP_ADD, 4, 4, 6),    /* r4 += r6 */
    INSN(OP_SHL, 7, 4, 1),    /* r7 = r4 << 1 */
    INSN(OP_OR, 7, 7, 0),     /* r7 |= r0 */
    INSN(OP_SUB, 3, 3, 7),    /* r3 -= r7 */
    INSN(OP_NOP, 0, 0, 0),
    INSN(OP_MOV, 5, 4, 0),    /* r5 = r4 */
    INSN(OP_ADDI, 0, 0, 1),   /* r0 += 1 */
    INSN(OP_BLT, 0, 1, 4),    /* if r0 < r1 goto 4 */
    INSN(OP_XOR, 2, 2, 3),
    INSN(OP_XOR, 2, 2, 4),
    INSN(OP_HALT, 2, 0, 0),
};

/* r1 carries the limit in and the HALT operand names the register returned. Nothing checks pc
   against a length, so the code must reach a HALT. */
static uint32_t interpret(const uint32_t* code, uint32_t limit) {
  uint32_t r[8] = {0};
  r[1] = limit;
  uint32_t pc = 0;
  for (;;) {
    const uint32_t insn = code[pc++];
    /* a is always a register and is masked here. b and c keep all eight bits because they may be
       immediates or a branch target; the cases mask them where they name registers. */
    const uint32_t a = insn >> 16 & 7, b = insn >> 8 & 0xFF, c = insn & 0xFF;
    switch (insn >> 24) {
      case OP_LI: r[a] = b << 8 | c; break;
      case OP_ADD: r[a] = r[b & 7] + r[c & 7]; break;
      case OP_SUB: r[a] = r[b & 7] - r[c & 7]; break;
      case OP_MUL: r[a] = r[b & 7] * r[c & 7]; break;
      case OP_XOR: r[a] = r[b & 7] ^ r[c & 7]; break;
      case OP_AND: r[a] = r[b & 7] & r[c & 7]; break;
      case OP_OR: r[a] = r[b & 7] | r[c & 7]; break;
      /* Masking to 0-31 keeps the shift defined in C, where shifting a 32-bit value by 32 or more
         is not. */
      case OP_SHR: r[a] = r[b & 7] >> (c & 31); break;
      case OP_SHL: r[a] = r[b & 7] << (c & 31); break;
      case OP_ADDI: r[a] = r[b & 7] + c; break;
      case OP_MULI: r[a] = r[b & 7] * c; break;
      case OP_MOV: r[a] = r[b & 7]; break;
      /* pc already points at the next instruction, so a branch not taken simply falls through. */
      case OP_BLT: if (r[a] < r[b & 7]) pc = c; break;
      case OP_JMP: pc = c; break;
      case OP_NOP: break;
      default: return r[a];
    }
  }
}

static uint32_t bench_interp(uint32_t reps) {
  uint32_t h = 0;
  /* Raising the limit each round gives each call a different loop count, so the calls cannot be
     folded into one. */
  for (uint32_t r = 0; r < reps; ++r) h = mix(h, interpret(interp_program, 1000 + r));
  return h;
}

/* --- floating point ----------------------------------------------------- */

#define MAT 8
static double mat_a[MAT * MAT], mat_b[MAT * MAT], mat_c[MAT * MAT];

/* Double-precision 8x8 matrix products with inputs that change per round. */
static uint32_t bench_matmul(uint32_t reps) {
  uint32_t seed = 3, h = 0;
  for (int n = 0; n < MAT * MAT; ++n) {
    /* The 12-bit values are divided by powers of two, so the inputs are exact: mat_a in 0 to just
       under 16, mat_b in -1.5 to just under 2.5. At the table's repetition count the products and
       sums also fit a double without rounding. */
    mat_a[n] = (double)(int32_t)(next_random(&seed) >> 20) / 256.0;
    mat_b[n] = (double)(int32_t)(next_random(&seed) >> 20) / 1024.0 - 1.5;
  }
  double total = 0;
  for (uint32_t r = 0; r < reps; ++r) {
    mat_a[r % (MAT * MAT)] += 0.25;
    for (int i = 0; i < MAT; ++i)
      for (int j = 0; j < MAT; ++j) {
        double s = 0;
        for (int k = 0; k < MAT; ++k) s += mat_a[i * MAT + k] * mat_b[k * MAT + j];
        mat_c[i * MAT + j] = s;
      }
    /* Feeds two elements of each round's product into the result, so earlier rounds count although
       mat_c is overwritten. */
    total += mat_c[r % (MAT * MAT)] * 0.5 - mat_c[(r * 7) % (MAT * MAT)];
  }
  for (int n = 0; n < MAT * MAT; n += 5) h = f64_mix(h, mat_c[n]);
  return f64_mix(h, total);
}

#define VEC_COUNT 512
static float vec_in[3 * VEC_COUNT], vec_out[3 * VEC_COUNT];

/* Reciprocal square root: a bit-level first guess and Newton steps. */
static float rsqrt(float x) {
  /* x must be positive. Halving and negating the bits roughly halves and negates the exponent. For
     x = 1.0 the guess is 0x3F7759DF, about 0.966, and the first step below brings it to about
     0.998. */
  float y = f32_from(0x5F3759DFu - (f32_bits(x) >> 1));
  const float half = 0.5f * x;
  y = y * (1.5f - half * y * y);
  y = y * (1.5f - half * y * y);
  return y * (1.5f - half * y * y);
}

/* Single precision: normalise vectors and sum their dot products. */
static uint32_t bench_normalize(uint32_t reps) {
  uint32_t seed = 11, h = 0;
  /* The 0.5 offset keeps each component positive, and later changes only add, so rsqrt is not
     handed a zero length. */
  for (int n = 0; n < 3 * VEC_COUNT; ++n) vec_in[n] = (float)(int32_t)(next_random(&seed) >> 16) / 64.0f + 0.5f;
  float dots = 0;
  for (uint32_t r = 0; r < reps; ++r) {
    vec_in[r % (3 * VEC_COUNT)] += 1.0f;
    for (int n = 0; n < VEC_COUNT; ++n) {
      const float x = vec_in[3 * n], y = vec_in[3 * n + 1], z = vec_in[3 * n + 2];
      const float s = rsqrt(x * x + y * y + z * z);
      vec_out[3 * n] = x * s;
      vec_out[3 * n + 1] = y * s;
      vec_out[3 * n + 2] = z * s;
    }
    /* Starts at 1 because each vector is paired with the one before it. */
    for (int n = 1; n < VEC_COUNT; ++n) {
      const float* a = vec_out + 3 * (n - 1);
      const float* b = vec_out + 3 * n;
      dots += (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * 0.001f;
    }
  }
  /* The stride of 7 shares no factor with 3, so the samples cover x, y and z components. */
  for (int n = 0; n < 3 * VEC_COUNT; n += 7) h = mix(h, f32_bits(vec_out[n]));
  return mix(h, f32_bits(dots));
}

#define PARTICLES 512
static float px[PARTICLES], py[PARTICLES], pvx[PARTICLES], pvy[PARTICLES];

/* Single precision: particles under gravity bouncing inside a box. */
static uint32_t bench_physics(uint32_t reps) {
  uint32_t seed = 5, h = 0;
  for (int n = 0; n < PARTICLES; ++n) {
    px[n] = (float)(next_random(&seed) >> 25);
    py[n] = (float)(next_random(&seed) >> 25) + 1.0f;
    pvx[n] = (float)(int32_t)(next_random(&seed) >> 22) / 64.0f - 8.0f;
    pvy[n] = (float)(int32_t)(next_random(&seed) >> 22) / 64.0f - 8.0f;
  }
  const float dt = 1.0f / 64.0f, gravity = -9.75f, damping = 0.875f;
  for (uint32_t r = 0; r < reps; ++r) {
    for (int n = 0; n < PARTICLES; ++n) {
      /* Velocity is updated first and the position uses the new value; swapping the two changes
         every result word. */
      float vx = pvx[n], vy = pvy[n] + gravity * dt;
      float x = px[n] + vx * dt, y = py[n] + vy * dt;
      if (y < 0.0f) {
        y = -y;
        vy = -vy * damping;
      }
      if (x < 0.0f || x > 128.0f) {
        vx = -vx * damping;
        /* Mirrors x at the wall it crossed: 128.0625 becomes 127.9375. Speeds in x start at 8 or
           less and only shrink, so a step is at most 0.125 and one reflection is enough. */
        x = x < 0.0f ? -x : 256.0f - x;
      }
      px[n] = x;
      py[n] = y;
      pvx[n] = vx;
      pvy[n] = vy;
    }
  }
  for (int n = 0; n < PARTICLES; n += 3) h = mix(mix(h, f32_bits(px[n])), f32_bits(pvy[n]));
  return h;
}

#define VERTICES 256
static float vert_in[4 * VERTICES], vert_out[4 * VERTICES];
static float transform[12];

/* Paired singles: a 3x4 matrix applied to vertices. */
static uint32_t bench_paired(uint32_t reps) {
  uint32_t seed = 13, h = 0;
  for (int n = 0; n < VERTICES; ++n) {
    for (int k = 0; k < 3; ++k) vert_in[4 * n + k] = (float)(int32_t)(next_random(&seed) >> 18) / 32.0f - 1024.0f;
    /* The fourth word of 1 lets the matrix's last column act as a translation. */
    vert_in[4 * n + 3] = 1.0f;
  }
  for (int k = 0; k < 12; ++k) transform[k] = (float)(int32_t)(next_random(&seed) >> 24) / 128.0f - 1.0f;
  for (uint32_t r = 0; r < reps; ++r) {
    /* Indices 3, 7 and 11 are the translation entries of the three rows, changed in turn so that
       rounds differ. */
    transform[3 + 4 * (r % 3)] += 0.5f;
    bench_transform(transform, vert_in, vert_out, VERTICES);
    h = mix(h, f32_bits(vert_out[r % (4 * VERTICES)]));
  }
  /* A stride of 5 over groups of four reaches every component, including the fourth word. */
  for (int n = 0; n < 4 * VERTICES; n += 5) h = mix(h, f32_bits(vert_out[n]));
  return h;
}

/* --- memory and calls --------------------------------------------------- */

#define COPY_WORDS 8192
static uint32_t copy_src[COPY_WORDS], copy_dst[COPY_WORDS];
static uint8_t copy_bytes_src[4 * COPY_WORDS], copy_bytes_dst[4 * COPY_WORDS];

/* Word fill, word copy and byte copy of 32 KiB buffers. */
static uint32_t bench_memory(uint32_t reps) {
  uint32_t h = 0;
  for (uint32_t r = 0; r < reps; ++r) {
    for (uint32_t n = 0; n < COPY_WORDS; ++n) copy_src[n] = r ^ (n * 0x9E3779B9u);
    /* Copies in reverse word order, unlike the byte copy below. For r = 1 the hash takes
       copy_dst[1], which is copy_src[8190], and byte 13, which is 13 * 7 + 1 = 92. */
    for (uint32_t n = 0; n < COPY_WORDS; ++n) copy_dst[n] = copy_src[COPY_WORDS - 1 - n];
    for (uint32_t n = 0; n < 4 * COPY_WORDS; ++n) copy_bytes_src[n] = (uint8_t)(n * 7 + r);
    for (uint32_t n = 0; n < 4 * COPY_WORDS; ++n) copy_bytes_dst[n] = copy_bytes_src[n];
    h = mix(h, copy_dst[r % COPY_WORDS] ^ copy_bytes_dst[(r * 13) % (4 * COPY_WORDS)]);
  }
  return h;
}

/* A call through memory keeps the compilers from folding the recursion. */
static uint32_t (*volatile fib_entry)(uint32_t);

/* One branch goes through the volatile pointer and the other calls directly, so fib_entry must be
   set before the first call with n of 2 or more. */
static uint32_t fib(uint32_t n) { return n < 2 ? n : fib_entry(n - 1) + fib(n - 2); }

static uint32_t bench_recursion(uint32_t reps) {
  fib_entry = fib;
  uint32_t h = 0;
  /* The argument cycles through 18 to 21; fib(18) = 2584 takes 8361 calls. */
  for (uint32_t r = 0; r < reps; ++r) h = mix(h, fib(18 + (r & 3)));
  return h;
}

/* Position sets the kernel number, counted from 1, so reordering entries renumbers the kernels for
   whoever requests them. */
const struct BenchKernel bench_kernels[] = {
    {"checksum", bench_checksum, 600, 0},
    {"sort", bench_sort, 300, 0},
    {"interp", bench_interp, 300, 0},
    {"matmul_f64", bench_matmul, 6000, 0},
    {"normalize_f32", bench_normalize, 400, 0},
    {"physics_f32", bench_physics, 1000, 0},
    {"paired_xform", bench_paired, 1000, 1},
    {"memory", bench_memory, 100, 0},
    {"recursion", bench_recursion, 100, 0},
};
const unsigned bench_kernel_count = sizeof bench_kernels / sizeof bench_kernels[0];
