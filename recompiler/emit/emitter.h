// The generator interface: one method per kind of thing the translation
// scheme emits (pc stores, the FP and pending tests, exits, in-window jumps
// with their budget checks, hand-overs) and the accessors through which
// handlers read and write guest registers. The per-mnemonic handlers
// describe what an instruction does in terms of these and of C++
// expressions; the scheme's rules live here and in chunk.cpp only.
//
// Guest registers live in host locals (emit/cached_state.h) while a
// function runs. Every function is written twice: a first pass runs the
// handlers to learn what each instruction reads and writes (its text is
// thrown away), the flow over those effects (emit/flow.h) then tells the
// second pass what to write back before each exit and outside call and what
// to read again after it. An instruction may instead run on the record
// (on_record): its code reads and writes the record's fields, with the
// locals flushed before it and reloaded after it.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/window.h"
#include "emit/flow.h"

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
  // Code of a loop function: nothing in it may leave.
  void set_loop_body() { loop_body_ = true; }

  // --- the two passes ------------------------------------------------------------
  // First pass: the accessors note into fx what the code being written does.
  void track(Effects* fx, bool on_record);
  // Second pass: node `node` of the solved flow is being written.
  void emit(const Flow* flow, const FlowNode* node, size_t node_index);
  bool on_record() const { return on_record_; }

  void line(const std::string& code);
  void comment(const std::string& text);

  // --- guest registers ---------------------------------------------------------------
  // Reads give an expression; assignments a statement, and `set_` writes it
  // as a line. An assignment is unconditional on every path that goes on to
  // the next instruction.
  std::string gpr(uint32_t n);
  std::string assign_gpr(uint32_t n, const std::string& value);
  void set_gpr(uint32_t n, const std::string& value) { line(assign_gpr(n, value)); }
  std::string cr(uint32_t field);          // the 4-bit field LT GT EQ SO
  std::string cr_bit(uint32_t bit);        // 0 or 1
  std::string cr_word();                   // the whole CR as the record holds it
  void set_cr(uint32_t field, const std::string& value);
  std::string xer();
  void set_xer(const std::string& value);
  std::string ctr();
  void set_ctr(const std::string& value);
  std::string lr();
  void set_lr(const std::string& value);
  std::string budget();                    // downcount
  void set_budget(const std::string& value);
  void charge(uint32_t cycles);            // the block charge
  std::string budget_spent();              // the budget check's condition

  // Write-back before an exit or an outside call (with its trailing space)
  // and the reads after the call (with its leading space); empty when
  // nothing needs them, and empty inside code on the record.
  std::string flush();
  std::string reload();
  // Around code on the record: the write-back before it and the reads
  // before it goes on to another instruction.
  std::string enter_record() const;
  std::string leave_record() const;

  // --- the scheme ----------------------------------------------------------------
  void store_pc();                               // before anything that can fault or leave
  void fp_test();                                // store pc, MSR[FP] test, return when clear
  void pending_test();                           // after a routine that can raise
  void leave(const std::string& pc_value);       // pc = value; return
  void leave_at(uint32_t target);
  // Continue at target: inside the window a goto (after the budget check
  // when asked), outside an exit with pc = target.
  void jump(uint32_t target, bool check_budget);
  // A goto to a label of this function.
  std::string go(const std::string& label);
  // Leaves the segment to continue at ctx->pc inside the window.
  void continue_in_window();
  // With ctx->pc set: the entry switch of this segment when it holds the
  // pc, else the locals written back and on in the window function's loop.
  std::string enter_segment();
  // The return of a function that leaves the window (or the segment).
  std::string leave_statement(bool stay_in_window) const;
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
  static std::string ps0(uint32_t n);
  static std::string ps1(uint32_t n);
  std::string rA0();                             // rA or 0 for the (rA|0) forms
  std::string ea_d();                            // (rA|0) + d
  std::string ea_du();                           // rA + d
  std::string ea_x();                            // (rA|0) + rB
  std::string ea_xu();                           // rA + rB
  static std::string hex(uint32_t v);
  static std::string label_block(uint32_t pc);
  static std::string label_insn(uint32_t pc);

 private:
  const RelSymbolUse* symbol() const;
  void note_use(StateSet s);
  void note_def(StateSet s);
  std::string read_slot(unsigned slot, const std::string& field);
  void write_slot(unsigned slot, const std::string& field, const std::string& value);

  mutable bool symbol_used_ = false;
  std::string& out_;
  size_t segment_ = 0;
  bool loop_body_ = false;
  bool on_record_ = false;
  Effects* fx_ = nullptr;              // first pass
  bool called_ = false;                // a reload was written for this node
  const Flow* flow_ = nullptr;         // second pass
  const FlowNode* node_ = nullptr;
  size_t node_index_ = 0;
};

// One handler per form (ppc/forms.h), grouped by unit in the handlers_*.cpp
// files; a form without a handler does not link.
#define QV_DECLARE_HANDLER(id, mn, pat, syn, unit) void emit_##id(Emitter& e);
QV_PPC_FORMS(QV_DECLARE_HANDLER)
#undef QV_DECLARE_HANDLER

void emit_instruction(Emitter& e);

// Whether an instruction's code runs on the record (multiple and string
// transfers, dcbz: the helpers they use work on the record's registers).
bool runs_on_record(const ppc::Insn& in);

#ifdef QUORVALE_TEST_FAULT
// Test-only, compiled into a separate generator that never builds the
// module: every instance of this integer form is translated wrongly (its
// result register gets bit 0 flipped), so that a test can show the
// differential harness catching a wrong translation. Returns false for a
// form without a general-register result.
bool set_test_fault(ppc::Op op);
#endif

}  // namespace recomp
