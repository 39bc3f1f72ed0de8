// Quantized paired-single loads and stores (psq_l, psq_st and their update
// and indexed forms) through the GQRs and the guest memory access path.
#include "generated/guest_memory.h"
#include "runtime/quantized.h"
#include "runtime/exception_entry.h"
#include "runtime/runtime.h"

using namespace quantized;

namespace {

bool lsqe(const PpcContext* ctx) { return (ctx->hid2 & HID2_LSQE) != 0; }

double load_float(PpcContext* ctx, uint32_t ea) {
  return fp::widen_single(static_cast<uint32_t>(guest_load(ctx, ea, 4)));
}

void store_float(PpcContext* ctx, uint32_t ea, double value) {
  guest_store(ctx, ea, 4, float_element_bits(value));
}

}  // namespace

// Float elements, with LSQE set, are handled here without the scale, which applies only to integer
// types; everything else, including the illegal-instruction case, goes to the general routine,
// whose result is dropped.
void ppc_psq_l(PpcContext* ctx, uint8_t frD, uint32_t ea, bool w, uint8_t gqr_index, uint32_t pc) {
  if (!lsqe(ctx) || load_type(ctx->gqr[gqr_index & 7]) != FLOAT) {
    ppc_psq_l_general(ctx, frD, ea, w, gqr_index, false, pc);
    return;
  }
  const double first = load_float(ctx, ea);
  // With w set, no second read takes place and slot 1 becomes 1.0.
  const double second = w ? 1.0 : load_float(ctx, ea + 4);
  ctx->ps0[frD] = first;
  ctx->ps1[frD] = second;
}

// False means a program exception was raised and frD is untouched; a reserved type still returns
// true.
bool ppc_psq_l_general(PpcContext* ctx, uint8_t frD, uint32_t ea, bool w, uint8_t gqr_index,
                       bool skip_lsqe_check, uint32_t pc) {
  if (!skip_lsqe_check && !lsqe(ctx)) {
    ppc_raise_program(ctx, guest_exception::REASON_ILLEGAL, pc);
    return false;
  }
  const uint32_t gqr = ctx->gqr[gqr_index & 7];
  const uint8_t type = load_type(gqr);
  const int8_t scale = load_scale(gqr);
  // This comes before the w test, so a reserved type puts 0.0 in slot 1 even when w is set.
  if (is_reserved(type)) {
    ctx->ps0[frD] = ctx->ps1[frD] = 0.0;
    return true;
  }
  const double first = ppc_psq_load_element(ctx, ea, type, scale);
  // The second element follows directly: for a GQR of 0x02050000 (U16, scale 2) it is at ea + 2,
  // and a raw 10 loads as 10 * 2^-2 = 2.5.
  const double second = w ? 1.0 : ppc_psq_load_element(ctx, ea + element_size(type), type, scale);
  ctx->ps0[frD] = first;
  ctx->ps1[frD] = second;
  return true;
}

double ppc_psq_load_element(PpcContext* ctx, uint32_t ea, uint8_t type, int8_t scale) {
  if (type == FLOAT) return load_float(ctx, ea);
  if (is_reserved(type)) return 0.0;  // nothing is read for a reserved type
  return dequantize(type, scale, guest_load(ctx, ea, element_size(type)));
}

void ppc_psq_st(PpcContext* ctx, uint8_t frS, uint32_t ea, bool w, uint8_t gqr_index, uint32_t pc) {
  if (!lsqe(ctx) || store_type(ctx->gqr[gqr_index & 7]) != FLOAT) {
    ppc_psq_st_general(ctx, frS, ea, w, gqr_index, false, pc);
    return;
  }
  store_float(ctx, ea, ctx->ps0[frS]);
  if (!w) store_float(ctx, ea + 4, ctx->ps1[frS]);
}

// Returns 0 only after raising the program exception; a reserved type stores nothing and returns
// 1.
int ppc_psq_st_general(PpcContext* ctx, uint8_t frS, uint32_t ea, bool w, uint8_t gqr_index,
                       bool skip_lsqe_check, uint32_t pc) {
  if (!skip_lsqe_check && !lsqe(ctx)) {
    ppc_raise_program(ctx, guest_exception::REASON_ILLEGAL, pc);
    return 0;
  }
  const uint32_t gqr = ctx->gqr[gqr_index & 7];
  const uint8_t type = store_type(gqr);
  const int8_t scale = store_scale(gqr);
  if (is_reserved(type)) return 1;
  ppc_psq_store_element(ctx, ea, type, scale, ctx->ps0[frS]);
  if (!w) ppc_psq_store_element(ctx, ea + element_size(type), type, scale, ctx->ps1[frS]);
  return 1;
}

void ppc_psq_store_element(PpcContext* ctx, uint32_t ea, uint8_t type, int8_t scale, double value) {
  // Without this test, element_size and quantize would fall to their defaults and write a
  // four-byte float.
  if (is_reserved(type)) return;
  // For S8 with scale 1, -3.75 becomes -7.5, truncates to -7 and is stored as 0xF9.
  guest_store(ctx, ea, element_size(type), quantize(type, scale, value));
}

// The bounds are tested before the integer conversion, so a huge or infinite x yields lo or hi.
int32_t ppc_quantize_clamp(double x, int32_t lo, int32_t hi, int32_t scale) {
  return clamp(x, lo, hi, scale);
}
