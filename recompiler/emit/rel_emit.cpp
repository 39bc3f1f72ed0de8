// What is different in code translated at the link-time address of a
// relocatable module: the record holds run-time pcs, so every stored pc goes
// through rel_to_runtime_address and every pc the window compares through
// rel_to_link_address; immediates the module's loader fills come from
// ostrel_rel_symbol at run time. A pc outside the module's code (the main
// program) is fixed and stored as it is.
#include <stdexcept>

#include "emit/emitter.h"
#include "emit/rel_code.h"
#include "formats/rel.h"
#include "ppc/disasm.h"

namespace recomp {

std::string window_guest_pc(const WindowAnalysis& w, uint32_t at) {
  const RelCode* rel = w.def.rel;
  // The section end is a pc too: falling through past the last instruction.
  if (rel == nullptr || at - rel->link > rel->size) return Emitter::hex(at);
  return "rel_to_runtime_address(ctx, " + std::to_string(rel->module_id) + ", " + Emitter::hex(at) + ")";
}

std::string window_entry_pc(const WindowAnalysis& w) {
  if (w.def.rel == nullptr) return "ctx->pc";
  return "rel_to_link_address(ctx, " + std::to_string(w.def.rel->module_id) + ", ctx->pc)";
}

const RelSymbolUse* Emitter::symbol() const {
  if (w.def.rel == nullptr) return nullptr;
  const auto it = w.def.rel->symbols.find(pc);
  if (it == w.def.rel->symbols.end()) return nullptr;
  symbol_used_ = true;
  return &it->second;
}

namespace {

bool high_adjusted(const RelSymbolUse& s) { return s.type == formats::rel_type::kAddr16Ha; }

[[noreturn]] void unsupported(const Emitter& e) {
  throw std::runtime_error("a loader-filled immediate in " + ppc::disassemble(e.in, e.pc) + " at " + Emitter::hex(e.pc) +
                           " that the translation does not take from a symbol");
}

}  // namespace

std::string Emitter::simm() const {
  const RelSymbolUse* s = symbol();
  if (s == nullptr) return hex(static_cast<uint32_t>(in.SIMM()));
  if (high_adjusted(*s)) unsupported(*this);
  return s->immediate(true);
}

std::string Emitter::uimm() const {
  const RelSymbolUse* s = symbol();
  if (s == nullptr) return hex(in.UIMM());
  if (high_adjusted(*s)) unsupported(*this);
  return s->immediate(false);
}

std::string Emitter::uimm_shifted() const {
  const RelSymbolUse* s = symbol();
  if (s == nullptr) return hex(in.UIMM() << 16);
  if (!high_adjusted(*s)) unsupported(*this);
  return s->immediate(false);
}

std::string Emitter::disp() const {
  const RelSymbolUse* s = symbol();
  if (s == nullptr) return std::to_string(in.d());
  if (high_adjusted(*s)) unsupported(*this);
  return s->immediate(true);
}

void Emitter::check_symbol_used() const {
  const bool used = symbol_used_;
  symbol_used_ = false;
  if (!used && symbol() != nullptr) unsupported(*this);
  symbol_used_ = false;
}

}  // namespace recomp
