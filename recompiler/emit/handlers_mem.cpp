// Integer and floating-point loads and stores, multiple and string forms.
// A single access runs inline through the function's window view; what the
// view does not serve goes to the full rule out of line, with the cached
// registers written back before it and read again after it. Update forms
// write rA after the access. The multiple and string forms run on the record.
#include "emit/emitter.h"

namespace recomp {
namespace {

enum class Ea { D, DU, X, XU };

std::string s(int64_t v) { return std::to_string(v); }

std::string address(Emitter& e, Ea ea) {
  switch (ea) {
    case Ea::D: return e.ea_d();
    case Ea::DU: return e.ea_du();
    case Ea::X: return e.ea_x();
    default: return e.ea_xu();
  }
}

bool updates(Ea ea) { return ea == Ea::DU || ea == Ea::XU; }

// The pc an access hands the slow path: code at fixed addresses stores its
// constant there only when the access leaves the fast path; FP accesses have
// stored it with the MSR[FP] test, relocatable code stores it up front (the
// run-time address is a module-list walk, which must run as often as before).
std::string access_pc(Emitter& e, bool fp) {
  if (fp) return "ctx->pc";
  if (e.w.def.rel != nullptr) {
    e.store_pc();
    return "ctx->pc";
  }
  return e.here();
}

// A load of n bytes; `use` turns the value v (u64) into the instruction's
// result and writes it.
template <typename Use>
void load(Emitter& e, Ea ea, unsigned n, Use use, bool fp = false) {
  if (fp) e.fp_test();
  const std::string pc = access_pc(e, fp);
  const std::string size = s(n);
  e.line("{ const uint32_t ea = " + address(e, ea) + "; uint64_t v;");
  e.line("  if (view.loads(ea, " + size + ")) v = guest_load_host(view.at(ea), " + size + ");");
  e.line("  else { " + e.flush() + "v = GuestView::load(ctx, ea, " + size + ", " + pc + ");" + e.reload() + " }");
  use();
  if (updates(ea)) e.set_gpr(e.in.rA(), "ea");
  e.line("}");
}

// A store of n bytes of `value` (an expression of the instruction's operands).
void store(Emitter& e, Ea ea, unsigned n, const std::string& value, bool fp = false) {
  if (fp) e.fp_test();
  const std::string pc = access_pc(e, fp);
  const std::string size = s(n);
  e.line("{ const uint32_t ea = " + address(e, ea) + "; const uint64_t v = " + value + ";");
  e.line("  if (view.stores(ea, " + size + ")) guest_store_host(view.at(ea), " + size + ", v);");
  e.line("  else { " + e.flush() + "GuestView::store(ctx, ea, " + size + ", v, " + pc + ");" + e.reload() + " }");
  if (updates(ea)) e.set_gpr(e.in.rA(), "ea");
  e.line("}");
}

void load_int(Emitter& e, Ea ea, unsigned n, const std::string& extend = "") {
  load(e, ea, n, [&] {
    e.set_gpr(e.in.rD(), extend.empty() ? "static_cast<uint32_t>(v)"
                                        : "static_cast<uint32_t>(static_cast<" + extend + ">(v))");
  });
}
void store_int(Emitter& e, Ea ea, unsigned n) { store(e, ea, n, e.gpr(e.in.rS())); }
void load_single(Emitter& e, Ea ea) {
  load(e, ea, 4, [&] { e.line("guest::set_single(ctx, " + s(e.in.rD()) + ", guest::widen(static_cast<uint32_t>(v)));"); },
       true);
}
void load_double(Emitter& e, Ea ea) {
  load(e, ea, 8, [&] { e.line(Emitter::ps0(e.in.rD()) + " = guest::from_bits(v);"); }, true);
}
void store_single(Emitter& e, Ea ea) { store(e, ea, 4, "guest::single_bits(" + Emitter::ps0(e.in.rS()) + ")", true); }
void store_double(Emitter& e, Ea ea) { store(e, ea, 8, "guest::bits_of(" + Emitter::ps0(e.in.rS()) + ")", true); }

// The multiple and string forms (on the record): pc is stored up front.
void access_whole(Emitter& e, Ea ea, const std::string& body) {
  e.store_pc();
  e.line("{ const uint32_t ea = " + address(e, ea) + "; " + body + " }");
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
  load(e, Ea::X, 2, [&] { e.set_gpr(e.in.rD(), "__builtin_bswap16(static_cast<uint16_t>(v))"); });
}
void emit_lwbrx(Emitter& e) {
  load(e, Ea::X, 4, [&] { e.set_gpr(e.in.rD(), "__builtin_bswap32(static_cast<uint32_t>(v))"); });
}
void emit_sthbrx(Emitter& e) {
  store(e, Ea::X, 2, "__builtin_bswap16(static_cast<uint16_t>(" + e.gpr(e.in.rS()) + "))");
}
void emit_stwbrx(Emitter& e) { store(e, Ea::X, 4, "__builtin_bswap32(" + e.gpr(e.in.rS()) + ")"); }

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
  store(e, Ea::X, 4, "static_cast<uint32_t>(guest::bits_of(" + Emitter::ps0(e.in.rS()) + "))", true);
}

}  // namespace recomp
