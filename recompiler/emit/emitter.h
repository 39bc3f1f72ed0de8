// The generator interface: one method per kind of thing the translation
// scheme emits (pc stores, the FP and pending tests, exits, in-window jumps
// with their budget checks, hand-overs). The per-mnemonic handlers describe
// what an instruction does in terms of these and of C++ expressions on the
// guest state record; the scheme's rules live here and in chunk.cpp only.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/window.h"

namespace recomp {

struct RelSymbolUse;

// The value a guest pc takes when stored, and the pc the window's entry and
// return-site switches compare (ctx->pc, or its link-time address in code
// translated at one); rel_emit.cpp.
std::string window_guest_pc(const WindowAnalysis& w, uint32_t at);
std::string window_entry_pc(const WindowAnalysis& w);

class Emitter {
 public:
  // Writes into out. The same handlers serve chunk code and loop bodies:
  // a loop body holds only instructions that never leave.
  Emitter(const WindowAnalysis& window, std::string& out) : w(window), out_(out) {}

  const WindowAnalysis& w;
  ppc::Insn in;
  uint32_t pc = 0;
  size_t index = 0;

  void at(size_t i) {
    index = i;
    in = w.insns[i];
    pc = w.pc(i);
  }
  // The segment being written: in-window targets outside it are reached
  // through the window function's loop.
  void set_segment(size_t segment) { segment_ = segment; }
  bool in_segment(uint32_t target) const { return w.contains(target) && w.segment_of(w.index(target)) == segment_; }
  // Leaves the segment to continue at ctx->pc inside the window.
  void continue_in_window();

  void line(const std::string& code);
  void comment(const std::string& text);

  // --- the scheme ----------------------------------------------------------------
  void store_pc();                               // before anything that can fault or leave
  void fp_test();                                // store pc, MSR[FP] test, return when clear
  void pending_test();                           // after a routine that can raise
  void leave(const std::string& pc_value);       // pc = value; return
  void leave_at(uint32_t target);
  // Continue at target: inside the window a goto (after the budget check
  // when asked), outside an exit with pc = target.
  void jump(uint32_t target, bool check_budget);
  void illegal();                                // program exception 0x80000, return
  void hand_over();                              // runner's handler as the last act
  uint32_t next_pc() const { return pc + 4; }
  // The value a guest pc takes when it is stored in the record or handed to
  // a routine: for fixed-address code the address itself; code translated
  // at a link-time address stores its run-time address (rel_emit.cpp).
  std::string guest_pc(uint32_t at) const { return window_guest_pc(w, at); }
  std::string here() const { return guest_pc(pc); }

  // --- immediates (rel_emit.cpp) ----------------------------------------------------
  // As the instruction holds them, or, where the loader of a relocatable
  // module fills them, the symbol's value at run time. A filled immediate
  // that no handler asked for fails the translation.
  std::string simm() const;          // SIMM sign-extended, as u32 text
  std::string uimm() const;          // UIMM
  std::string uimm_shifted() const;  // UIMM << 16
  std::string disp() const;          // d of a D-form access, signed
  void check_symbol_used() const;

  // --- operand text --------------------------------------------------------------
  static std::string r(uint32_t n);
  static std::string ps0(uint32_t n);
  static std::string ps1(uint32_t n);
  std::string rA0() const;                       // rA or 0 for the (rA|0) forms
  std::string ea_d() const;                      // (rA|0) + d
  std::string ea_du() const;                     // rA + d
  std::string ea_x() const;                      // (rA|0) + rB
  std::string ea_xu() const;                     // rA + rB
  static std::string hex(uint32_t v);
  static std::string label_block(uint32_t pc);
  static std::string label_insn(uint32_t pc);

 private:
  const RelSymbolUse* symbol() const;

  mutable bool symbol_used_ = false;
  std::string& out_;
  size_t segment_ = 0;
};

// One handler per form (ppc/forms.h), grouped by unit in the handlers_*.cpp
// files; a form without a handler does not link.
#define QV_DECLARE_HANDLER(id, mn, pat, syn, unit) void emit_##id(Emitter& e);
QV_PPC_FORMS(QV_DECLARE_HANDLER)
#undef QV_DECLARE_HANDLER

void emit_instruction(Emitter& e);

#ifdef QUORVALE_TEST_FAULT
// Test-only, compiled into a separate generator that never builds the
// module: every instance of this integer form is translated wrongly (its
// result register gets bit 0 flipped), so that a test can show the
// differential harness catching a wrong translation. Returns false for a
// form without a general-register result.
bool set_test_fault(ppc::Op op);
#endif

}  // namespace recomp
