// Integer and floating-point loads and stores, multiple and string forms.
// Every access goes through guest_load/guest_store (the translated code's
// form with the function's window view for single accesses); update forms
// write rA after the access.
#include "emit/emitter.h"

namespace recomp {
namespace {

enum class Ea { D, DU, X, XU };

std::string s(int64_t v) { return std::to_string(v); }

std::string address(const Emitter& e, Ea ea) {
  switch (ea) {
    case Ea::D: return e.ea_d();
    case Ea::DU: return e.ea_du();
    case Ea::X: return e.ea_x();
    default: return e.ea_xu();
  }
}

// The pc an access hands the slow path: code at fixed addresses stores its
// constant there only when the access leaves the fast path; FP accesses have
// stored it with the MSR[FP] test, relocatable code stores it up front (the
// run-time address is a module-list walk, which must run as often as before).
std::string access_pc(Emitter& e, bool fp) {
  if (fp) return "ctx->pc";
  if (e.w.spec.rel != nullptr) {
    e.store_pc();
    return "ctx->pc";
  }
  return e.here();
}

// One access at the form's effective address; `body(pc)` uses the name ea.
template <typename Body>
void access(Emitter& e, Ea ea, Body body, bool fp = false) {
  if (fp) e.fp_test();
  const std::string pc = access_pc(e, fp);
  const bool update = ea == Ea::DU || ea == Ea::XU;
  e.line("{ const uint32_t ea = " + address(e, ea) + "; " + body(pc) + (update ? " " + Emitter::r(e.in.rA()) + " = ea;" : "") + " }");
}
// The same for the multiple and string forms, whose transfers use the
// record's fields directly: pc is stored up front.
void access_whole(Emitter& e, Ea ea, const std::string& body) {
  e.store_pc();
  e.line("{ const uint32_t ea = " + address(e, ea) + "; " + body + " }");
}

std::string load(unsigned n, const std::string& pc) { return "guest_load(ctx, view, ea, " + s(n) + ", " + pc + ")"; }
std::string store(unsigned n, const std::string& value, const std::string& pc) {
  return "guest_store(ctx, view, ea, " + s(n) + ", " + value + ", " + pc + ");";
}

void load_int(Emitter& e, Ea ea, unsigned n, const std::string& extend = "") {
  access(e, ea, [&](const std::string& pc) {
    const std::string value = extend.empty() ? "static_cast<uint32_t>(" + load(n, pc) + ")"
                                             : "static_cast<uint32_t>(static_cast<" + extend + ">(" + load(n, pc) + "))";
    return Emitter::r(e.in.rD()) + " = " + value + ";";
  });
}
void store_int(Emitter& e, Ea ea, unsigned n, const std::string& value = "") {
  access(e, ea, [&](const std::string& pc) { return store(n, value.empty() ? Emitter::r(e.in.rS()) : value, pc); });
}
void load_single(Emitter& e, Ea ea) {
  access(e, ea, [&](const std::string& pc) {
    return "guest::set_single(ctx, " + s(e.in.rD()) + ", guest::widen(static_cast<uint32_t>(" + load(4, pc) + ")));";
  }, true);
}
void load_double(Emitter& e, Ea ea) {
  access(e, ea, [&](const std::string& pc) { return Emitter::ps0(e.in.rD()) + " = guest::from_bits(" + load(8, pc) + ");"; },
         true);
}
void store_single(Emitter& e, Ea ea) {
  access(e, ea, [&](const std::string& pc) {
    return store(4, "guest::single_bits(" + Emitter::ps0(e.in.rS()) + ")", pc);
  }, true);
}
void store_double(Emitter& e, Ea ea) {
  access(e, ea, [&](const std::string& pc) { return store(8, "guest::bits_of(" + Emitter::ps0(e.in.rS()) + ")", pc); },
         true);
}

}  // namespace

void emit_lbz(Emitter& e) { load_int(e, Ea::D, 1); }
void emit_lbzu(Emitter& e) { load_int(e, Ea::DU, 1); }
void emit_lbzx(Emitter& e) { load_int(e, Ea::X, 1); }
void emit_lbzux(Emitter& e) { load_int(e, Ea::XU, 1); }
void emit_lhz(Emitter& e) { load_int(e, Ea::D, 2); }
void emit_lhzu(Emitter& e) { load_int(e, Ea::DU, 2); }
void emit_lhzx(Emitter& e) { load_int(e, Ea::X, 2); }
void emit_lhzux(Emitter& e) { load_int(e, Ea::XU, 2); }
void emit_lha(Emitter& e) { load_int(e, Ea::D, 2, "int16_t"); }
void emit_lhau(Emitter& e) { load_int(e, Ea::DU, 2, "int16_t"); }
void emit_lhax(Emitter& e) { load_int(e, Ea::X, 2, "int16_t"); }
void emit_lhaux(Emitter& e) { load_int(e, Ea::XU, 2, "int16_t"); }
void emit_lwz(Emitter& e) { load_int(e, Ea::D, 4); }
void emit_lwzu(Emitter& e) { load_int(e, Ea::DU, 4); }
void emit_lwzx(Emitter& e) { load_int(e, Ea::X, 4); }
void emit_lwzux(Emitter& e) { load_int(e, Ea::XU, 4); }
void emit_stb(Emitter& e) { store_int(e, Ea::D, 1); }
void emit_stbu(Emitter& e) { store_int(e, Ea::DU, 1); }
void emit_stbx(Emitter& e) { store_int(e, Ea::X, 1); }
void emit_stbux(Emitter& e) { store_int(e, Ea::XU, 1); }
void emit_sth(Emitter& e) { store_int(e, Ea::D, 2); }
void emit_sthu(Emitter& e) { store_int(e, Ea::DU, 2); }
void emit_sthx(Emitter& e) { store_int(e, Ea::X, 2); }
void emit_sthux(Emitter& e) { store_int(e, Ea::XU, 2); }
void emit_stw(Emitter& e) { store_int(e, Ea::D, 4); }
void emit_stwu(Emitter& e) { store_int(e, Ea::DU, 4); }
void emit_stwx(Emitter& e) { store_int(e, Ea::X, 4); }
void emit_stwux(Emitter& e) { store_int(e, Ea::XU, 4); }

void emit_lhbrx(Emitter& e) {
  access(e, Ea::X, [&](const std::string& pc) {
    return Emitter::r(e.in.rD()) + " = __builtin_bswap16(static_cast<uint16_t>(" + load(2, pc) + "));";
  });
}
void emit_lwbrx(Emitter& e) {
  access(e, Ea::X, [&](const std::string& pc) {
    return Emitter::r(e.in.rD()) + " = __builtin_bswap32(static_cast<uint32_t>(" + load(4, pc) + "));";
  });
}
void emit_sthbrx(Emitter& e) {
  store_int(e, Ea::X, 2, "__builtin_bswap16(static_cast<uint16_t>(" + Emitter::r(e.in.rS()) + "))");
}
void emit_stwbrx(Emitter& e) { store_int(e, Ea::X, 4, "__builtin_bswap32(" + Emitter::r(e.in.rS()) + ")"); }

void emit_lmw(Emitter& e) { access_whole(e, Ea::D, "guest::load_multiple(ctx, " + s(e.in.rD()) + ", ea);"); }
void emit_stmw(Emitter& e) { access_whole(e, Ea::D, "guest::store_multiple(ctx, " + s(e.in.rS()) + ", ea);"); }
void emit_lswi(Emitter& e) {
  e.store_pc();
  e.line("guest::load_string(ctx, " + s(e.in.rD()) + ", " + e.rA0() + ", " + s(e.in.NB() ? e.in.NB() : 32) + ");");
}
void emit_lswx(Emitter& e) {
  access_whole(e, Ea::X, "guest::load_string(ctx, " + s(e.in.rD()) + ", ea, guest::xer_byte_count(ctx));");
}
void emit_stswi(Emitter& e) {
  e.store_pc();
  e.line("guest::store_string(ctx, " + s(e.in.rS()) + ", " + e.rA0() + ", " + s(e.in.NB() ? e.in.NB() : 32) + ");");
}
void emit_stswx(Emitter& e) {
  access_whole(e, Ea::X, "guest::store_string(ctx, " + s(e.in.rS()) + ", ea, guest::xer_byte_count(ctx));");
}

void emit_lfs(Emitter& e) { load_single(e, Ea::D); }
void emit_lfsu(Emitter& e) { load_single(e, Ea::DU); }
void emit_lfsx(Emitter& e) { load_single(e, Ea::X); }
void emit_lfsux(Emitter& e) { load_single(e, Ea::XU); }
void emit_lfd(Emitter& e) { load_double(e, Ea::D); }
void emit_lfdu(Emitter& e) { load_double(e, Ea::DU); }
void emit_lfdx(Emitter& e) { load_double(e, Ea::X); }
void emit_lfdux(Emitter& e) { load_double(e, Ea::XU); }
void emit_stfs(Emitter& e) { store_single(e, Ea::D); }
void emit_stfsu(Emitter& e) { store_single(e, Ea::DU); }
void emit_stfsx(Emitter& e) { store_single(e, Ea::X); }
void emit_stfsux(Emitter& e) { store_single(e, Ea::XU); }
void emit_stfd(Emitter& e) { store_double(e, Ea::D); }
void emit_stfdu(Emitter& e) { store_double(e, Ea::DU); }
void emit_stfdx(Emitter& e) { store_double(e, Ea::X); }
void emit_stfdux(Emitter& e) { store_double(e, Ea::XU); }
void emit_stfiwx(Emitter& e) {
  access(e, Ea::X, [&](const std::string& pc) {
    return store(4, "static_cast<uint32_t>(guest::bits_of(" + Emitter::ps0(e.in.rS()) + "))", pc);
  }, true);
}

}  // namespace recomp
