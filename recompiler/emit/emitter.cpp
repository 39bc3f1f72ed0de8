/*
 * Builds the C++ text for guest register accesses, exits and jumps, and picks the handler for an
 * instruction. In the first pass fx_ is set and flow_ is null, so the accessors record what they
 * touch; in the second it is the other way round, and the same calls take their write-backs from
 * the solved flow. Code on the record bypasses the locals and names ctx fields instead. at() must
 * have selected the instruction before emit_instruction() runs, since the handlers read it from
 * the shared emitter.
 */
#include "emit/emitter.h"

#include "emit/scheme.h"

#include <cstdio>
#include <stdexcept>

namespace recomp {

std::string Emitter::hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}
// The b_ prefix keeps this label apart from the i_ label of the same address, so both can stand in
// one function.
std::string Emitter::label_block(uint32_t at) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "b_%08x", at);
  return buf;
}
std::string Emitter::label_insn(uint32_t at) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "i_%08x", at);
  return buf;
}
std::string Emitter::ps0(uint32_t n) { return "ctx->ps0[" + std::to_string(n) + "]"; }
std::string Emitter::ps1(uint32_t n) { return "ctx->ps1[" + std::to_string(n) + "]"; }
// A register field of 0 means the constant zero here, not r0, so no use of r0 is noted either. The
// update forms, ea_du and ea_xu, read rA whatever its number.
std::string Emitter::rA0() { return in.rA() ? gpr(in.rA()) : "0u"; }
std::string Emitter::ea_d() { return "static_cast<uint32_t>(" + rA0() + " + " + disp() + ")"; }
std::string Emitter::ea_du() { return "static_cast<uint32_t>(" + gpr(in.rA()) + " + " + disp() + ")"; }
std::string Emitter::ea_x() { return "static_cast<uint32_t>(" + rA0() + " + " + gpr(in.rB()) + ")"; }
std::string Emitter::ea_xu() { return "static_cast<uint32_t>(" + gpr(in.rA()) + " + " + gpr(in.rB()) + ")"; }

void Emitter::line(const std::string& code) {
  out_ += "  ";
  out_ += code;
  out_ += '\n';
}
void Emitter::comment(const std::string& text) { line("// " + text); }

namespace {
// An outside call may have changed the windows, the reservation or the
// journal: the function's view of them is taken again with the registers.
constexpr const char* kRetakeView = "view = GuestView(ctx);";

// Only an empty a is dropped. With no register to read again the result is still b, so reload()
// retakes the view even then.
std::string join(const std::string& a, const std::string& b) { return a.empty() ? b : a + " " + b; }
}  // namespace

// --- the two passes ------------------------------------------------------------------
void Emitter::track(Effects* fx, bool on_record) {
  fx_ = fx;
  flow_ = nullptr;
  node_ = nullptr;
  // Cleared for each tracked instruction, so that flush() can tell whether a reload came earlier
  // in this same instruction.
  called_ = false;
  on_record_ = on_record;
  fx_->on_record = on_record;
}

void Emitter::emit(const Flow* flow, const FlowNode* node, size_t node_index) {
  fx_ = nullptr;
  flow_ = flow;
  node_ = node;
  node_index_ = node_index;
  // Taken from the first pass, so both passes write the instruction in the same mode.
  on_record_ = node->fx.on_record;
}

void Emitter::note_use(StateSet s) {
  if (fx_) fx_->uses |= s;
}
void Emitter::note_def(StateSet s) {
  if (fx_) fx_->defs |= s;
}

std::string Emitter::flush() {
  if (fx_) {
    // A flush that follows a reload writes back locals the call made stale, so reload_set() must
    // include them. For the sequence flush, reload, flush, the flag turns true at the second
    // flush.
    fx_->flushes_after_call |= called_;
    fx_->calls_out = true;
  }
  // On the record the locals were already written back by enter_record(); in the first pass there
  // is no solved flow to ask yet.
  if (on_record_ || !flow_) return "";
  const std::string text = flush_text(flow_->flush_set(node_index_, *node_));
  return text.empty() ? text : text + " ";
}

std::string Emitter::reload() {
  if (fx_) fx_->calls_out = true;
  called_ = true;
  if (on_record_ || !flow_) return "";
  return " " + join(reload_text(flow_->reload_set(node_index_, *node_)), kRetakeView);
}

std::string Emitter::enter_record() const {
  return flow_ ? flush_text(flow_->flush_set(node_index_, *node_)) : "";
}
std::string Emitter::leave_record() const {
  // Uses needed_out alone, not reload_set(): the instruction worked on the record's fields, so
  // only what later instructions want has to be read.
  return flow_ ? join(reload_text(flow_->needed_out[node_index_] & flow_->cached), kRetakeView) : "";
}

// --- guest registers -------------------------------------------------------------------
std::string Emitter::read_slot(unsigned slot, const std::string& field) {
  // Returns before noting a use, so an instruction on the record adds nothing to the flow's sets
  // through its register accesses.
  if (on_record_) return field;
  note_use(slot_bit(slot));
  return local_name(slot);
}
void Emitter::write_slot(unsigned slot, const std::string& field, const std::string& value) {
  if (on_record_) return line(field + " = " + value + ";");
  note_def(slot_bit(slot));
  line(local_name(slot) + " = " + value + ";");
}

std::string Emitter::gpr(uint32_t n) { return read_slot(n, "ctx->gpr[" + std::to_string(n) + "]"); }
std::string Emitter::assign_gpr(uint32_t n, const std::string& value) {
  if (on_record_) return "ctx->gpr[" + std::to_string(n) + "] = " + value + ";";
  // Noted when the text is built, not when it is written, so a caller of assign_gpr() must really
  // place the statement on every path that goes on.
  note_def(gpr_bit(n));
  return local_name(n) + " = " + value + ";";
}

std::string Emitter::cr(uint32_t field) {
  if (on_record_) return "guest::cr_field(ctx->cr, " + std::to_string(field) + ")";
  note_use(cr_field_bit(field));
  return local_name(kCrSlot + field);
}
std::string Emitter::cr_bit(uint32_t bit) {
  // CR bits count from the most significant end. Bit 6 lies in field 6 / 4 = 1 at position 6 % 4 =
  // 2, so the shift is 3 - 2 = 1; a shift of 0 is left out.
  const uint32_t shift = 3 - bit % 4;
  return "(" + cr(bit / 4) + (shift ? " >> " + std::to_string(shift) : "") + " & 1u)";
}
std::string Emitter::cr_word() {
  if (on_record_) return "ctx->cr";
  std::string word;
  for (uint32_t f = 0; f < 8; ++f) {
    // Field 0 is the top nibble: it is shifted by 28, field 1 by 24, and field 7 not at all.
    const uint32_t shift = 28 - 4 * f;
    word += (f ? " | " : "") + cr(f) + (shift ? " << " + std::to_string(shift) : "");
  }
  return "(" + word + ")";
}
void Emitter::set_cr(uint32_t field, const std::string& value) {
  if (on_record_) return line("ctx->cr = guest::with_cr_field(ctx->cr, " + std::to_string(field) + ", " + value + ");");
  note_def(cr_field_bit(field));
  line(local_name(kCrSlot + field) + " = " + value + ";");
}

std::string Emitter::xer() { return read_slot(kXerSlot, "ctx->xer"); }
void Emitter::set_xer(const std::string& value) { write_slot(kXerSlot, "ctx->xer", value); }
std::string Emitter::ctr() { return read_slot(kCtrSlot, "ctx->ctr"); }
void Emitter::set_ctr(const std::string& value) { write_slot(kCtrSlot, "ctx->ctr", value); }
std::string Emitter::lr() { return read_slot(kLrSlot, "ctx->lr"); }
void Emitter::set_lr(const std::string& value) { write_slot(kLrSlot, "ctx->lr", value); }

std::string Emitter::budget() { return read_slot(kBudgetSlot, "ctx->downcount"); }
void Emitter::set_budget(const std::string& value) { write_slot(kBudgetSlot, "ctx->downcount", value); }
// Reads and writes the budget, so it is noted as both used and defined; charging 12 yields the old
// value minus 12.
void Emitter::charge(uint32_t cycles) { set_budget(budget() + " - " + std::to_string(cycles)); }
std::string Emitter::budget_spent() { return "guest::budget_spent(" + budget() + ")"; }

// --- the scheme --------------------------------------------------------------------------
std::string Emitter::leave_statement(bool stay_in_window) const {
  // Stops the translation itself, not the translated program: a loop function has no exit, so a
  // return here would have the wrong meaning.
  if (loop_body_) throw std::logic_error("an instruction that leaves in a loop function at " + hex(pc));
  return stay_in_window ? "return true;" : "return false;";
}

void Emitter::store_pc() { line("ctx->pc = " + here() + ";"); }
void Emitter::fp_test() {
  // The write-back sits inside the taken branch, so the usual path pays only for the test and
  // keeps its locals.
  line("if (guest::fp_unavailable(ctx, " + here() + ")) { " + flush() + leave_statement(false) + " }");
}
void Emitter::pending_test() {
  line("if (guest::exception_pending(ctx)) { " + flush() + leave_statement(false) + " }");
}
void Emitter::leave(const std::string& pc_value) {
  line("{ " + flush() + "ctx->pc = " + pc_value + "; " + leave_statement(false) + " }");
}
void Emitter::leave_at(uint32_t target) { leave(guest_pc(target)); }

std::string Emitter::go(const std::string& label) {
  // Code on the record reads the locals again before it goes anywhere.
  const std::string before = on_record_ ? leave_record() : "";
  // With reads before it the goto becomes a braced block, so the result is one statement either
  // way.
  if (before.empty()) return "goto " + label + ";";
  return "{ " + before + " goto " + label + "; }";
}

void Emitter::continue_in_window() { line("{ " + flush() + leave_statement(true) + " }"); }

std::string Emitter::enter_segment() {
  const size_t first = w.segment_first(segment_), end = w.segment_end(segment_);
  // One unsigned compare covers both ends. For a segment of 16 instructions at 0x80001000 the
  // length is 0x40; a pc of 0x80000FFC gives 0xFFFFFFFC and fails. The goto keeps the locals live,
  // while the way past it flushes them. The text assigns to at, which the surrounding function
  // must have declared.
  return "at = " + window_entry_pc(w) + "; if (at - " + hex(w.pc(first)) + " < " +
         hex(4 * static_cast<uint32_t>(end - first)) + ") goto " + kEntryLabel + "; " + flush() +
         leave_statement(true);
}

void Emitter::jump(uint32_t target, bool check_budget) {
  if (!w.contains(target)) return leave_at(target);
  if (check_budget) {
    // Stores the target, not the current pc, so that execution resumes after the jump and the
    // branch is not done twice.
    line("if (" + budget_spent() + ") { " + flush() + "ctx->pc = " + guest_pc(target) + "; " + leave_statement(false) +
         " }");
  }
  if (in_segment(target)) return line(go(label_block(target)));
  // Another segment is another function with its own locals, so the pc goes through the record and
  // continue_in_window() writes the locals back.
  line("ctx->pc = " + guest_pc(target) + ";");
  continue_in_window();
}

void Emitter::illegal() {
  line("{ " + flush() + "ppc_raise_program(ctx, guest::kReasonIllegal, " + here() + "); " + leave_statement(false) +
       " }");
}

void Emitter::hand_over() {
  line("{ " + flush() + "guest::hand_over(ctx, " + hex(in.word) + ", " + here() + "); " + leave_statement(false) + " }");
}

namespace {
using Handler = void (*)(Emitter&);
// Indexed by the numeric value of the op, so QV_PPC_FORMS must list the forms in the order of
// ppc::Op; the assertion below compares only the counts.
constexpr Handler kHandlers[] = {
#define QV_HANDLER_ROW(id, mn, pat, syn, unit) &emit_##id,
    QV_PPC_FORMS(QV_HANDLER_ROW)
#undef QV_HANDLER_ROW
};
static_assert(std::size(kHandlers) == ppc::kFormCount);
}  // namespace


#ifdef QUORVALE_TEST_FAULT
namespace {
ppc::Op g_test_fault = ppc::Op::illegal;

// The general register an integer form writes: rA for the logic forms, rD otherwise.
uint32_t result_register(const ppc::Insn& in) {
  return in.form().operands.starts_with("rA") ? in.rA() : in.rD();
}
}  // namespace

bool set_test_fault(ppc::Op op) {
  const ppc::Form& f = ppc::form_of(op);
  // A refused form leaves the earlier choice in place.
  if (f.unit != ppc::Unit::Int || !(f.operands.starts_with("rD") || f.operands.starts_with("rA"))) return false;
  g_test_fault = op;
  return true;
}
#endif

void emit_instruction(Emitter& e) {
  // Returns before the table lookup and the symbol check, as no handler runs for it.
  if (!e.in.legal()) return e.illegal();
  kHandlers[static_cast<size_t>(e.in.op)](e);
  // Has to follow the handler, because only the handler's calls mark a loader-filled immediate as
  // used.
  e.check_symbol_used();
#ifdef QUORVALE_TEST_FAULT
  if (e.in.op == g_test_fault) {
    const uint32_t n = result_register(e.in);
    // Applied to the finished result, so a register holding 6 ends up as 7.
    e.set_gpr(n, "(" + e.gpr(n) + " ^ 1u)");  // deliberately wrong: test fault
  }
#endif
}

bool runs_on_record(const ppc::Insn& in) {
  switch (in.op) {
    // lswx and stswx take their byte count from XER at run time, so no fixed set of registers
    // would describe what they write or read.
    case ppc::Op::lmw: case ppc::Op::stmw: case ppc::Op::lswi: case ppc::Op::lswx: case ppc::Op::stswi:
    case ppc::Op::stswx: case ppc::Op::dcbz:
      return true;
    default:
      return false;
  }
}

}  // namespace recomp
