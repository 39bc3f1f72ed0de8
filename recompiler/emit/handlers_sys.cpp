// System, cache, special-register and trap instructions. What the record
// holds is moved inline; everything else is handed to the runner as the
// instruction's last act.
#include "emit/emitter.h"
#include "interface/game_layout.h"

namespace recomp {
namespace {

std::string n(uint32_t v) { return std::to_string(v); }

// The record field of an SPR that translated code moves itself, or "".
std::string spr_field(uint32_t spr, bool read) {
  switch (spr) {
    case 1: return "ctx->xer";
    case 8: return "ctx->lr";
    case 9: return "ctx->ctr";
    case 26: return "ctx->srr0";
    case 27: return "ctx->srr1";
    case 920: return "ctx->hid2";
    case layout::kExtraSpr: return "ctx->extra_spr";
    case 268: return read ? "ctx->tbl" : "";  // the time base is the runner's to set
    case 269: return read ? "ctx->tbu" : "";
    default: break;
  }
  if (spr >= 912 && spr < 920) return "ctx->gqr[" + n(spr - 912) + "]";
  return "";
}

void trap(Emitter& e, const std::string& b) {
  e.store_pc();
  e.line("if (ppc_trap_condition(" + n(e.in.TO()) + ", static_cast<int32_t>(" + Emitter::r(e.in.rA()) + "), " + b +
         ")) { ppc_raise_program(ctx, guest::kReasonTrap, " + e.here() + "); return; }");
}

}  // namespace

void emit_sc(Emitter& e) { e.line("{ guest::system_call(ctx, " + e.here() + "); return; }"); }
void emit_rfi(Emitter& e) { e.line("{ guest::return_from_interrupt(ctx, " + e.here() + "); return; }"); }
void emit_sync(Emitter& e) { e.line("guest::full_fence();"); }
void emit_isync(Emitter& e) { e.line("guest::full_fence();"); }
void emit_eieio(Emitter& e) { e.line("guest::full_fence();"); }
void emit_mfmsr(Emitter& e) { e.line(Emitter::r(e.in.rD()) + " = ctx->msr;"); }
void emit_mtmsr(Emitter& e) { e.line("ctx->msr = " + Emitter::r(e.in.rS()) + ";"); }

void emit_mfspr(Emitter& e) {
  const std::string field = spr_field(e.in.SPR(), true);
  if (field.empty()) return e.hand_over();
  e.line(Emitter::r(e.in.rD()) + " = " + field + ";");
}
void emit_mtspr(Emitter& e) {
  const std::string field = spr_field(e.in.SPR(), false);
  if (field.empty()) return e.hand_over();
  e.line(field + " = " + Emitter::r(e.in.rS()) + ";");
}
void emit_mftb(Emitter& e) {
  const uint32_t tbr = e.in.SPR();
  if (tbr == 268 || tbr == 269) {
    e.line(Emitter::r(e.in.rD()) + " = " + spr_field(tbr, true) + ";");
    return;
  }
  e.store_pc();
  e.line(Emitter::r(e.in.rD()) + " = ppc_mfspr_timebase(ctx, " + n(tbr) + ", " + e.here() + ");");
  e.pending_test();
}
void emit_mfsr(Emitter& e) { e.line(Emitter::r(e.in.rD()) + " = ctx->sr[" + n(e.in.SR()) + "];"); }
void emit_mtsr(Emitter& e) { e.line("ctx->sr[" + n(e.in.SR()) + "] = " + Emitter::r(e.in.rS()) + ";"); }
void emit_mfsrin(Emitter& e) { e.line(Emitter::r(e.in.rD()) + " = ctx->sr[" + Emitter::r(e.in.rB()) + " >> 28];"); }
void emit_mtsrin(Emitter& e) { e.line("ctx->sr[" + Emitter::r(e.in.rB()) + " >> 28] = " + Emitter::r(e.in.rS()) + ";"); }

void emit_tw(Emitter& e) { trap(e, "static_cast<int32_t>(" + Emitter::r(e.in.rB()) + ")"); }
void emit_twi(Emitter& e) { trap(e, std::to_string(e.in.SIMM())); }

// Cache hints do nothing; dcbz clears its block through the store path.
void emit_dcbt(Emitter& e) { e.comment("cache hint: nothing to do"); }
void emit_dcbtst(Emitter& e) { e.comment("cache hint: nothing to do"); }
void emit_dcbz(Emitter& e) {
  e.store_pc();
  e.line("guest::zero_block(ctx, " + e.ea_x() + ");");
}

// Cache maintenance, the locked cache, TLB, external control and the load
// reservation are the runner's.
void emit_dcbf(Emitter& e) { e.hand_over(); }
void emit_dcbi(Emitter& e) { e.hand_over(); }
void emit_dcbst(Emitter& e) { e.hand_over(); }
void emit_icbi(Emitter& e) { e.hand_over(); }
void emit_dcbz_l(Emitter& e) { e.hand_over(); }
void emit_tlbie(Emitter& e) { e.hand_over(); }
void emit_tlbsync(Emitter& e) { e.hand_over(); }
void emit_eciwx(Emitter& e) { e.hand_over(); }
void emit_ecowx(Emitter& e) { e.hand_over(); }
void emit_lwarx(Emitter& e) { e.hand_over(); }
void emit_stwcx_rc(Emitter& e) { e.hand_over(); }

}  // namespace recomp
