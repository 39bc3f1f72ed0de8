// System, cache, special-register and trap instructions. What the record
// holds is moved inline; everything else is handed to the runner as the
// instruction's last act.
#include "emit/emitter.h"
#include "interface/game_layout.h"

namespace recomp {
namespace {

std::string n(uint32_t v) { return std::to_string(v); }

// The record field of an SPR that translated code moves itself and does not
// cache, or "" (handed to the runner). XER, LR and CTR are cached registers.
std::string spr_field(uint32_t spr, bool read) {
  switch (spr) {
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
  e.line("if (ppc_trap_condition(" + n(e.in.TO()) + ", static_cast<int32_t>(" + e.gpr(e.in.rA()) + "), " + b + ")) { " +
         e.flush() + "ppc_raise_program(ctx, guest::kReasonTrap, " + e.here() + "); " + e.leave_statement(false) + " }");
}

}  // namespace

void emit_sc(Emitter& e) {
  e.line("{ " + e.flush() + "guest::system_call(ctx, " + e.here() + "); " + e.leave_statement(false) + " }");
}
void emit_rfi(Emitter& e) {
  e.line("{ " + e.flush() + "guest::return_from_interrupt(ctx, " + e.here() + "); " + e.leave_statement(false) + " }");
}
void emit_sync(Emitter& e) { e.line("guest::full_fence();"); }
void emit_isync(Emitter& e) { e.line("guest::full_fence();"); }
void emit_eieio(Emitter& e) { e.line("guest::full_fence();"); }
void emit_mfmsr(Emitter& e) { e.set_gpr(e.in.rD(), "ctx->msr"); }
void emit_mtmsr(Emitter& e) { e.line("ctx->msr = " + e.gpr(e.in.rS()) + ";"); }

void emit_mfspr(Emitter& e) {
  const uint32_t spr = e.in.SPR(), d = e.in.rD();
  if (spr == 1) return e.set_gpr(d, e.xer());
  if (spr == 8) return e.set_gpr(d, e.lr());
  if (spr == 9) return e.set_gpr(d, e.ctr());
  const std::string field = spr_field(spr, true);
  if (field.empty()) return e.hand_over();
  e.set_gpr(d, field);
}
void emit_mtspr(Emitter& e) {
  const uint32_t spr = e.in.SPR();
  if (spr == 1) return e.set_xer(e.gpr(e.in.rS()));
  if (spr == 8) return e.set_lr(e.gpr(e.in.rS()));
  if (spr == 9) return e.set_ctr(e.gpr(e.in.rS()));
  const std::string field = spr_field(spr, false);
  if (field.empty()) return e.hand_over();
  e.line(field + " = " + e.gpr(e.in.rS()) + ";");
}
void emit_mftb(Emitter& e) {
  const uint32_t tbr = e.in.SPR();
  if (tbr == 268 || tbr == 269) return e.set_gpr(e.in.rD(), spr_field(tbr, true));
  e.store_pc();
  e.set_gpr(e.in.rD(), "ppc_mfspr_timebase(ctx, " + n(tbr) + ", " + e.here() + ")");
  e.pending_test();
}
void emit_mfsr(Emitter& e) { e.set_gpr(e.in.rD(), "ctx->sr[" + n(e.in.SR()) + "]"); }
void emit_mtsr(Emitter& e) { e.line("ctx->sr[" + n(e.in.SR()) + "] = " + e.gpr(e.in.rS()) + ";"); }
void emit_mfsrin(Emitter& e) { e.set_gpr(e.in.rD(), "ctx->sr[" + e.gpr(e.in.rB()) + " >> 28]"); }
void emit_mtsrin(Emitter& e) { e.line("ctx->sr[" + e.gpr(e.in.rB()) + " >> 28] = " + e.gpr(e.in.rS()) + ";"); }

void emit_tw(Emitter& e) { trap(e, "static_cast<int32_t>(" + e.gpr(e.in.rB()) + ")"); }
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
