// The guest runtime library: the routines translated code calls for the
// PowerPC instructions it does not carry out inline. Every routine takes the
// guest state record first; register operands are register numbers.
// Routines that may leave their target unchanged return a flag and write the
// result through a pointer: false means "do not write the target".
//
// Nothing here allocates, locks, or reads or changes the host rounding mode.
//
// Translated code that carries an operation inline uses the same steps these
// routines are built from: runtime/fp_common.h (FPSCR bookkeeping, the
// single/double bit conversions, single rounding, the multiplier rounding),
// runtime/quantized.h (GQR fields, element conversions) and
// runtime/exception_entry.h (exception entry, sc, rfi).
#pragma once

#include <cstdint>

#include "runtime/ppc_context.h"

extern "C" {

// --- fpscr.cpp: FPSCR bookkeeping --------------------------------------------
uint32_t ppc_fpscr_set_exception(PpcContext* ctx, uint32_t bits);
uint32_t ppc_update_fpscr_summary(PpcContext* ctx);

// --- fp_arith.cpp: scalar add, subtract, multiply, divide, round to single ---
void ppc_fadds(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_fsubs(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_fmuls(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC);
void ppc_fdivs(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_fadd(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_fsub(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_fmul(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC);
void ppc_fdiv(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_frsp(PpcContext* ctx, uint8_t frD, uint8_t frB);

// --- fp_fma.cpp: fused multiply-add family and compares ----------------------
bool ppc_fmadd_core(PpcContext* ctx, double a, double c, double b, bool single, bool subtract,
                    bool negate, double* out);
void ppc_fcmp(PpcContext* ctx, uint8_t crfD, double a, double b, bool ordered);

// --- exceptions.cpp: exception entry and system instructions -----------------
void ppc_raise_program(PpcContext* ctx, uint32_t reason, uint32_t pc);
int ppc_raise_fp_unavailable(PpcContext* ctx, uint32_t pc);  // always 0
void ppc_rfi(PpcContext* ctx, uint32_t pc);
int ppc_system_instruction(PpcContext* ctx, uint32_t insn_word, uint32_t pc);
uint32_t ppc_mfspr_timebase(PpcContext* ctx, uint32_t spr, uint32_t pc);
void ppc_sync();
bool ppc_trap_condition(uint32_t to, int32_t a, int32_t b);

// --- conversions.cpp: single/double bit conversions, fctiw, estimates --------
uint64_t ppc_single_to_double(uint32_t single_bits);
uint32_t ppc_double_to_single(double value);
uint32_t ppc_fprf_of_single(uint32_t single_bits);  // 5-bit class code, unshifted
bool ppc_fctiw(PpcContext* ctx, double x, bool toward_zero, uint64_t* out);
bool ppc_frsqrte(PpcContext* ctx, double x, double* out);
bool ppc_fres(PpcContext* ctx, double x, double* out);

struct FpEstimateRow {
  int32_t base;
  int32_t dec;
};
// Rows 0-31 serve frsqrte, rows 32-63 fres.
extern const FpEstimateRow fp_estimate_table[64];

// --- paired_single.cpp: paired-single arithmetic (always writes both slots) --
void ppc_ps_add(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_ps_sub(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_ps_mul(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC);
void ppc_ps_muls0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC);
void ppc_ps_madd_core(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB,
                      bool subtract, bool negate);
void ppc_ps_madds0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB);
void ppc_ps_madds1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB);
void ppc_ps_sum0(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB);
// The remaining paired forms, by the same per-slot procedure.
void ppc_ps_muls1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC);
void ppc_ps_sum1(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frC, uint8_t frB);
void ppc_ps_div(PpcContext* ctx, uint8_t frD, uint8_t frA, uint8_t frB);
void ppc_ps_res(PpcContext* ctx, uint8_t frD, uint8_t frB);
void ppc_ps_rsqrte(PpcContext* ctx, uint8_t frD, uint8_t frB);

// --- quantized.cpp: psq_l / psq_st through the GQRs --------------------------
void ppc_psq_l(PpcContext* ctx, uint8_t frD, uint32_t ea, bool w, uint8_t gqr_index, uint32_t pc);
bool ppc_psq_l_general(PpcContext* ctx, uint8_t frD, uint32_t ea, bool w, uint8_t gqr_index,
                       bool skip_lsqe_check, uint32_t pc);
double ppc_psq_load_element(PpcContext* ctx, uint32_t ea, uint8_t type, int8_t scale);
void ppc_psq_st(PpcContext* ctx, uint8_t frS, uint32_t ea, bool w, uint8_t gqr_index, uint32_t pc);
int ppc_psq_st_general(PpcContext* ctx, uint8_t frS, uint32_t ea, bool w, uint8_t gqr_index,
                       bool skip_lsqe_check, uint32_t pc);
void ppc_psq_store_element(PpcContext* ctx, uint32_t ea, uint8_t type, int8_t scale, double value);
int32_t ppc_quantize_clamp(double x, int32_t lo, int32_t hi, int32_t scale);

}  // extern "C"
