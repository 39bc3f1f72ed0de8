// The guest CPU state record shared with the runner.
//
// The runner allocates it, fills it and owns it; every translated function,
// runtime routine, dispatcher entry and enhancement hook works on it in place.
// Its layout is a binary interface: every named field sits at a fixed offset,
// and the byte ranges named runner_* belong to the runner alone (the module
// never reads or writes them).
#pragma once

#include <cstddef>
#include <cstdint>

struct PpcContext;

// Slow read for loads outside both memory windows: value in host byte order,
// zero-extended; size is 1, 2, 4 or 8.
using SlowPathReadFn = uint64_t (*)(PpcContext* ctx, uint32_t address, uint8_t size);
// Slow write for stores outside both memory windows; value in host byte order.
using SlowPathWriteFn = void (*)(PpcContext* ctx, uint32_t address, uint64_t value, uint8_t size);
// Carries out an instruction the translated code leaves to the runner and
// leaves in pc the address to continue at. Its result is not used by
// translated code.
using SysInsnHandlerFn = int (*)(PpcContext* ctx, uint32_t insn_word, uint32_t pc);
// Offered each pc before translated code runs for it; true when the runner
// handled the pc itself.
using CodeHookFn = bool (*)(PpcContext* ctx, uint32_t pc);
// Process-wide write journal, called before a translated store changes main
// RAM; its result is ignored.
using MemWriteJournalFn = int (*)(uint32_t ram_offset, uint32_t size, void* context);

// Bits of exception_pending.
inline constexpr uint32_t PENDING_PROGRAM = 0x01;
inline constexpr uint32_t PENDING_SYSCALL = 0x08;
inline constexpr uint32_t PENDING_FP_UNAVAILABLE = 0x20;

struct PpcContext {
  uint32_t gpr[32];            // 0x000 r0-r31
  double ps0[32];              // 0x080 f0-f31, paired-single slot 0
  double ps1[32];              // 0x180 paired-single slot 1
  uint32_t pc;                 // 0x280
  uint32_t lr;                 // 0x284
  uint32_t ctr;                // 0x288
  uint32_t cr;                 // 0x28C PowerPC bit order, CR0 in bits 31-28
  uint32_t xer;                // 0x290 SO 0x80000000, OV 0x40000000, CA 0x20000000
  uint32_t fpscr;              // 0x294
  uint32_t msr;                // 0x298
  uint32_t srr0;               // 0x29C
  uint32_t srr1;               // 0x2A0
  uint8_t runner_2a4[0x8];     // 0x2A4-0x2AB
  uint32_t extra_spr;          // 0x2AC
  uint32_t hid2;               // 0x2B0 bit 31 LSQE
  uint8_t runner_2b4[0x4];     // 0x2B4-0x2B7
  uint32_t tbl;                // 0x2B8 time base, lower word
  uint32_t tbu;                // 0x2BC time base, upper word
  uint32_t sr[16];             // 0x2C0 segment registers
  uint32_t gqr[8];             // 0x300 graphics quantization registers
  uint32_t exception_pending;  // 0x320 PENDING_* bits
  uint32_t program_reasons;    // 0x324 accumulated SRR1 reason bits
  uint8_t runner_328[0x18];    // 0x328-0x33F
  uint32_t reservation_addr;   // 0x340
  uint8_t reservation_valid;   // 0x344 1 while a reservation is held
  uint8_t runner_345[0xD48 - 0x345];  // 0x345-0xD47
  SlowPathReadFn slow_read;           // 0xD48
  SlowPathWriteFn slow_write;         // 0xD50
  uint8_t runner_d58[0x10];           // 0xD58-0xD67
  SysInsnHandlerFn sys_insn_handler;  // 0xD68
  CodeHookFn code_hook;               // 0xD70
  uint8_t runner_d78[0x8];            // 0xD78-0xD7F
  uint8_t* ram_base;                  // 0xD80 guest 0x80000000 / 0xC0000000 at offset 0
  uint32_t ram_size;                  // 0xD88
  uint8_t runner_d8c[0xC];            // 0xD8C-0xD97
  int64_t downcount;                  // 0xD98 cycle budget
  uint8_t runner_da0[0x8];            // 0xDA0-0xDA7
  uint8_t* window2_base;              // 0xDA8 guest 0x90000000 / 0xD0000000 at offset 0
  uint32_t window2_size;              // 0xDB0
  uint8_t runner_db4[0x1C];           // 0xDB4-0xDCF
};

inline constexpr uint32_t PPC_CONTEXT_SIZE = 0xDD0;

static_assert(sizeof(void*) == 8, "the record's layout assumes 8-byte pointers");
static_assert(sizeof(PpcContext) == PPC_CONTEXT_SIZE);
static_assert(offsetof(PpcContext, gpr) == 0x000 && sizeof(PpcContext::gpr) == 4 * 32);
static_assert(offsetof(PpcContext, ps0) == 0x080 && sizeof(PpcContext::ps0) == 8 * 32);
static_assert(offsetof(PpcContext, ps1) == 0x180 && sizeof(PpcContext::ps1) == 8 * 32);
static_assert(offsetof(PpcContext, pc) == 0x280);
static_assert(offsetof(PpcContext, lr) == 0x284);
static_assert(offsetof(PpcContext, ctr) == 0x288);
static_assert(offsetof(PpcContext, cr) == 0x28C);
static_assert(offsetof(PpcContext, xer) == 0x290);
static_assert(offsetof(PpcContext, fpscr) == 0x294);
static_assert(offsetof(PpcContext, msr) == 0x298);
static_assert(offsetof(PpcContext, srr0) == 0x29C);
static_assert(offsetof(PpcContext, srr1) == 0x2A0);
static_assert(offsetof(PpcContext, extra_spr) == 0x2AC);
static_assert(offsetof(PpcContext, hid2) == 0x2B0);
static_assert(offsetof(PpcContext, tbl) == 0x2B8);
static_assert(offsetof(PpcContext, tbu) == 0x2BC);
static_assert(offsetof(PpcContext, sr) == 0x2C0 && sizeof(PpcContext::sr) == 4 * 16);
static_assert(offsetof(PpcContext, gqr) == 0x300 && sizeof(PpcContext::gqr) == 4 * 8);
static_assert(offsetof(PpcContext, exception_pending) == 0x320);
static_assert(offsetof(PpcContext, program_reasons) == 0x324);
static_assert(offsetof(PpcContext, reservation_addr) == 0x340);
static_assert(offsetof(PpcContext, reservation_valid) == 0x344 && sizeof(PpcContext::reservation_valid) == 1);
static_assert(offsetof(PpcContext, slow_read) == 0xD48 && sizeof(SlowPathReadFn) == 8);
static_assert(offsetof(PpcContext, slow_write) == 0xD50);
static_assert(offsetof(PpcContext, sys_insn_handler) == 0xD68);
static_assert(offsetof(PpcContext, code_hook) == 0xD70);
static_assert(offsetof(PpcContext, ram_base) == 0xD80);
static_assert(offsetof(PpcContext, ram_size) == 0xD88 && sizeof(PpcContext::ram_size) == 4);
static_assert(offsetof(PpcContext, downcount) == 0xD98 && sizeof(PpcContext::downcount) == 8);
static_assert(offsetof(PpcContext, window2_base) == 0xDA8);
static_assert(offsetof(PpcContext, window2_size) == 0xDB0 && sizeof(PpcContext::window2_size) == 4);
