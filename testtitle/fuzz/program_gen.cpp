/*
 * Builds one random PowerPC program at a time as pieces of code: a main piece, side pieces for
 * callees and far jump cases, and address tables. Generation is recursive: body() picks
 * constructs, and each construct emits its own frame and calls body() again for its inside. A
 * Scope passed by value tells the inside what it must leave alone: reserved registers, a running
 * CTR, a needed LR, and how deep it already is. Across all of this, single_ records which
 * floating-point registers hold single-precision values at the point being emitted, so it has to
 * follow control flow and be merged wherever paths join. Choices are drawn from rng_, so adding or
 * reordering a draw changes the program a seed yields.
 */
#include "fuzz/program_gen.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string_view>

#include "fuzz/form_policy.h"
#include "fuzz/fuzz_layout.h"

namespace fuzz {

namespace {

using ppc::Op;
using T = Treatment;

// The weights are relative, not percentages: they sum to 109, so IntResult comes up 30 times in
// 109.
struct Weighted {
  Treatment treatment;
  uint32_t weight;
};

// How often each kind of instruction appears in straight-line code.
constexpr Weighted kMix[] = {
    {T::IntResult, 30}, {T::Divide, 2},     {T::Compare, 6},   {T::CrLogic, 5},  {T::Load, 10},
    {T::Store, 10},     {T::Multiple, 2},   {T::String, 2},    {T::FpLoad, 5},   {T::FpStore, 5},
    {T::FpDouble, 8},   {T::FpSingle, 8},   {T::FpMove, 2},    {T::FpSelect, 1}, {T::FpRound, 2},
    {T::FpConvert, 2},  {T::FpCompare, 3},  {T::SprMove, 3},   {T::CacheBlock, 2}, {T::Fence, 1},
};

constexpr uint32_t kMixTotal = [] {
  uint32_t n = 0;
  for (const Weighted& w : kMix) n += w.weight;
  return n;
}();

// BO encodings compilers emit; the first five leave CTR alone.
constexpr uint32_t kBo[] = {4, 5, 12, 13, 20, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19};
// Length of the CTR-preserving prefix of kBo, so the order of that list matters. The first four
// entries are also used on their own, as the conditional BO values valid for bcctr, which may not
// decrement CTR.
constexpr uint32_t kBoKeepingCtr = 5;

// Special registers both machines hold as plain registers.
constexpr uint32_t kSprs[] = {as::kXer, as::kLr, as::kCtr, 26, 27, 272, 273, 274, 275};

// Programs get budgets that make the translated code leave and re-enter at
// every kind of exit, and budgets that let it run through.
constexpr int64_t kBudgets[] = {1, 8, 64, 300, 20000, 20000};

// The table is built on the first call, one row per Treatment value up to Fence. A treatment
// numbered after Fence would index past its end, so the loop bound must move if one is added.
const std::vector<Op>& forms(Treatment t) {
  static const auto table = [] {
    std::vector<std::vector<Op>> v;
    for (int i = 0; i <= static_cast<int>(T::Fence); ++i) v.push_back(forms_with(static_cast<T>(i)));
    return v;
  }();
  return table[static_cast<size_t>(t)];
}

bool has_field(Op op, char letter) { return ppc::form_of(op).pattern.find(letter) != std::string_view::npos; }

// The letter of the general register a form writes, or 0.
char written_gpr(Op op) {
  const std::string_view operands = ppc::form_of(op).operands;
  if (operands.starts_with("rD")) return 'd';
  if (operands.starts_with("rA")) return 'a';
  return 0;
}

bool is_update(Op op) {
  const std::string_view m = ppc::form_of(op).mnemonic;
  return m.ends_with("u") || m.ends_with("ux");
}

// Bytes one access of a load or store form moves.
uint32_t access_size(Op op) {
  const std::string_view m = ppc::form_of(op).mnemonic;
  if (m.find("fd") != std::string_view::npos) return 8;
  if (m.find("fs") != std::string_view::npos || m == "stfiwx") return 4;
  // The first width letter decides, which keeps byte-reversed forms right: in lhbrx the h is found
  // before the b, giving 2.
  const size_t width = m.find_first_of("bhw", m.starts_with("st") ? 2 : 1);
  if (width == std::string_view::npos) return 1;  // cache-block forms
  return m[width] == 'b' ? 1 : m[width] == 'h' ? 2 : 4;
}

uint32_t bit(uint32_t r) { return 1u << r; }

}  // namespace

// program_ lets the nested constructs add their side and table pieces to p, and is valid only
// during this call. The end label is bound after the main body, on the idle word, so running off
// the end of the body arrives there.
GeneratedProgram ProgramGenerator::generate() {
  GeneratedProgram p;
  program_ = &p;
  for (int r = 0; r < 32; ++r) single_[r] = r < kSingleFprCount;
  p.main_piece = a_.new_piece();
  body(p.main_piece, Scope{}, 1 + rng_.below(3));
  p.end = a_.new_label();
  a_.bind(p.end, p.main_piece);
  a_.word(p.main_piece, as::kIdle);
  p.budget = kBudgets[rng_.below(std::size(kBudgets))];
  program_ = nullptr;
  return p;
}

// Each construct hands its inside a greater depth, which bounds the recursion. At depth 3 the draw
// stops at 54, leaving straight code and if_skip, and from depth 4 on only straight code is left.
// When CTR is taken, draws 55 to 64 fall through to gpr_loop instead of being lost.
void ProgramGenerator::body(int piece, const Scope& s, int items) {
  for (int i = 0; i < items; ++i) {
    const uint32_t r = s.depth >= 3 ? rng_.below(55) : rng_.below(100);
    if (r < 40 || s.depth >= 4) {
      straight(piece, s, 1 + rng_.below(5));
    } else if (r < 55) {
      if_skip(piece, s);
    } else if (r < 65 && !s.ctr_busy) {
      ctr_loop(piece, s);
    } else if (r < 73) {
      gpr_loop(piece, s);
    } else if (r < 90) {
      call(piece, s);
    } else {
      jump_table(piece, s);
    }
  }
}

void ProgramGenerator::straight(int piece, const Scope& s, int count) {
  for (int i = 0; i < count; ++i) simple(piece, s);
}

void ProgramGenerator::simple(int piece, const Scope& s) {
  // Walks the weights until the pick falls inside one. A pick of 31 passes IntResult (30), leaves
  // 1, and stops at Divide, whose weight is 2.
  uint32_t pick = rng_.below(kMixTotal);
  const Weighted* w = kMix;
  while (pick >= w->weight) pick -= (w++)->weight;
  const std::vector<Op>& candidates = forms(w->treatment);
  const Op op = candidates[rng_.below(static_cast<uint32_t>(candidates.size()))];
  switch (w->treatment) {
    case T::IntResult:
    case T::Compare:
    case T::CrLogic: integer(piece, s, op); break;
    case T::Divide: divide(piece, s, op); break;
    case T::Load:
    case T::Store:
    case T::FpLoad:
    case T::FpStore:
    case T::CacheBlock: memory(piece, s, op); break;
    case T::Multiple: multiple(piece, s, op); break;
    case T::String: string(piece, s, op); break;
    case T::FpConvert: convert(piece, s, op); break;
    case T::SprMove: spr_move(piece, s); break;
    case T::Fence: a_.word(piece, ppc::form_of(op).match); break;
    default: float_arith(piece, op); break;
  }
}

// --- Straight-line instructions ------------------------------------------------

void ProgramGenerator::integer(int piece, const Scope& s, Op op) {
  uint32_t w = ppc::random_instance(op, rng_);
  if (has_field(op, 'l')) w = with_field(op, w, 'l', 0);
  // Reserved registers may be read but not written, so a destination that hits one is moved to a
  // free register. Forms whose first operand is not a general register, such as compares, pass
  // unchanged.
  if (const char letter = written_gpr(op)) {
    const uint32_t shift = letter == 'd' ? 21 : 16;
    if (s.reserved & bit(w >> shift & 31)) w = with_field(op, w, letter, free_gpr(s));
  }
  a_.word(piece, w);
}

// Division by zero, and for divw also 0x80000000 / -1, leave an undefined result, so the divisor
// is first altered in a guard register. For divw, 0 becomes 2 and 0xFFFFFFFF becomes 0xFFFFFFFE
// (-2). An unsigned divide only needs a nonzero divisor, so setting the low bit is enough. The
// guard is a separate free register because rB may be reserved.
void ProgramGenerator::divide(int piece, const Scope& s, Op op) {
  const ppc::Insn in{ppc::random_instance(op, rng_), op};
  const uint32_t guard = free_gpr(s);
  if (op == Op::divw) {  // divisor = 2 mod 4: never 0, never -1
    a_.word(piece, as::rlwinm(guard, in.rB(), 0, 0, 29));
    a_.word(piece, as::ori(guard, guard, 2));
  } else {
    a_.word(piece, as::ori(guard, in.rB(), 1));
  }
  uint32_t w = with_field(op, in.word, 'b', guard);
  if (s.reserved & bit(in.rD())) w = with_field(op, w, 'd', free_gpr(s));
  a_.word(piece, w);
}

void ProgramGenerator::memory(int piece, const Scope& s, Op op) {
  const ppc::Form& f = ppc::form_of(op);
  const bool loads_gpr = f.unit == ppc::Unit::Load;
  uint32_t rd = loads_gpr ? free_gpr(s) : rng_.below(32);
  // A single-precision store takes its value from a register known to hold a single, or one time
  // in four from the constant pool. Entry 0 is left out, being the bound that convert() uses.
  if (f.unit == ppc::Unit::FpStore && op != Op::stfiwx && access_size(op) == 4) {  // stfs and its forms
    const uint32_t k = 1 + rng_.below(std::size(kConstants) - 1);
    rd = rng_.below(4) ? single_fpr(piece) : pool_constant(piece, s, k);
  }
  const bool update = is_update(op);
  const uint32_t align = f.unit == ppc::Unit::Sys ? 1 : access_alignment(access_size(op));
  // An update load may not write its own address register.
  const uint32_t avoid = loads_gpr && update ? bit(rd) : 0;
  const uint32_t rt = base_register(piece, s, avoid, align);
  uint32_t w;
  if (f.operands.find("d(") != std::string_view::npos) {
    w = encode(op, {{'d', rd}, {'a', rt}, {'i', static_cast<uint32_t>(displacement(align))}});
  } else {
    // The index must avoid the base register, since computing it comes second and would overwrite
    // the finished address.
    const uint32_t ri = index_register(piece, s, avoid | bit(rt), align);
    w = encode(op, {{'d', rd}, {'a', rt}, {'b', ri}});
  }
  a_.word(piece, w);
  // lfs leaves a single in the register and lfd does not, so later users of single_ must see the
  // change either way.
  if (f.unit == ppc::Unit::FpLoad) single_[rd] = access_size(op) == 4;
}

void ProgramGenerator::multiple(int piece, const Scope& s, Op op) {
  const int32_t d = displacement(4);
  if (op == Op::stmw) {
    const uint32_t rt = base_register(piece, s, 0, 4);
    a_.word(piece, encode(op, {{'d', rng_.below(32)}, {'a', rt}, {'i', static_cast<uint32_t>(d)}}));
    return;
  }
  // lmw fills rD-r31: none of them reserved, and its address register below rD.
  const uint32_t low = std::max(2, 32 - std::countl_zero(s.reserved));
  // low is one above the highest reserved register: with only r9 reserved it is 10, and rD falls
  // in r10 to r31. The minimum of 2 keeps r1 below rD as a possible address register, since r0
  // cannot be a base.
  const uint32_t rd = low + rng_.below(32 - low);
  const uint32_t above = ~(bit(rd) - 1);
  const uint32_t rt = base_register(piece, s, above, 4);
  a_.word(piece, encode(op, {{'d', rd}, {'a', rt}, {'i', static_cast<uint32_t>(d)}}));
}

void ProgramGenerator::string(int piece, const Scope& s, Op op) {
  const bool indexed = op == Op::lswx || op == Op::stswx;
  uint32_t bytes = 1 + rng_.below(32);
  if (indexed) {  // the byte count comes from XER
    const uint32_t t = free_gpr(s);
    a_.word(piece, as::mfspr(t, as::kXer));
    // Clears the seven-bit byte count in the low end of XER and keeps the flags above it, so that
    // the OR below sets exactly the wanted count.
    a_.word(piece, as::rlwinm(t, t, 0, 0, 24));
    a_.word(piece, as::ori(t, t, bytes));
    a_.word(piece, as::mtspr(as::kXer, t));
  }
  const uint32_t rt = base_register(piece, s, 0, 4);
  const uint32_t ri = indexed ? index_register(piece, s, bit(rt), 4) : 0;
  const uint32_t sources = bit(rt) | (indexed ? bit(ri) : 0);
  uint32_t rd = rng_.below(32);
  if (op == Op::lswi || op == Op::lswx) {
    // The registers filled, wrapping after r31, may hold neither an address
    // operand nor a reserved value.
    const uint32_t count = (bytes + 3) / 4;
    // Tries all 32 starting registers in turn. Ten bytes fill three registers, so a start at r30
    // covers r30, r31 and r0. If no start fits, the string load is dropped, while the address
    // setup already emitted stays in the program.
    bool found = false;
    for (int attempt = 0; attempt < 32 && !found; ++attempt, rd = (rd + 1) % 32) {
      uint32_t filled = 0;
      for (uint32_t k = 0; k < count; ++k) filled |= bit((rd + k) % 32);
      found = (filled & (sources | s.reserved)) == 0;
    }
    if (!found) return;
    rd = (rd + 31) % 32;  // the loop stepped past the one it found
  }
  // The immediate forms encode a length of 32 as 0, hence the modulo.
  const uint32_t w = indexed ? encode(op, {{'d', rd}, {'a', rt}, {'b', ri}})
                             : encode(op, {{'d', rd}, {'a', rt}, {'n', bytes % 32}});
  a_.word(piece, w);
}

void ProgramGenerator::float_arith(int piece, Op op) {
  uint32_t w = with_field(op, ppc::random_instance(op, rng_), 'r', 0);
  const Treatment t = form_policy(op).treatment;
  // Single-precision arithmetic takes only single operands. single_fpr() may emit a frsp, which is
  // why w itself is placed afterwards; that can happen only for the first operand, so it cannot
  // disturb one already chosen.
  if (t == T::FpSingle) {
    for (const char letter : {'a', 'b', 'c'}) {
      if (has_field(op, letter)) w = with_field(op, w, letter, single_fpr(piece));
    }
  }
  const ppc::Insn in{w, op};
  bool result_single = false;
  // Works out whether the result is a single. A move passes on the state of its source, and a
  // select can return either rB or rC, so both must be singles. Compares write no floating-point
  // register and leave single_ alone.
  switch (t) {
    case T::FpSingle:
    case T::FpRound: result_single = true; break;
    case T::FpMove: result_single = single_[in.rB()]; break;
    case T::FpSelect: result_single = single_[in.rB()] && single_[in.rC()]; break;
    case T::FpCompare: a_.word(piece, w); return;
    default: break;
  }
  a_.word(piece, w);
  single_[in.rD()] = result_single;
  // Having both a b and a c operand tells the fused forms from add (a, b) and multiply (a, c).
  // FPSCR bits 8 and 11 are the invalid-operation flags VXISI and VXIMZ.
  if (t == T::FpDouble && has_field(op, 'c') && has_field(op, 'b')) {  // fused multiply-add: see its policy
    for (const uint32_t fpscr_bit : {8u, 11u}) a_.word(piece, encode(Op::mtfsb0, {{'d', fpscr_bit}}));
  }
}

void ProgramGenerator::convert(int piece, const Scope& s, Op op) {
  // Operands from the bound up take the bound: t = b - bound >= 0 ? bound : b.
  const uint32_t b = rng_.below(32);
  // The bound must not land in b, and t must differ from both, because the fsel still reads b and
  // the bound after the fsub has written t.
  const uint32_t bound = pool_constant(piece, s, 0, bit(b));
  uint32_t t = rng_.below(32);
  while (t == b || t == bound) t = (t + 1) % 32;
  a_.word(piece, encode(Op::fsub, {{'d', t}, {'a', b}, {'b', bound}}));
  a_.word(piece, encode(Op::fsel, {{'d', t}, {'a', t}, {'c', bound}, {'b', b}}));
  single_[t] = false;

  // Only fctiw obeys the rounding mode, so only it is sometimes run with a mode of 1 to 3. The
  // mode goes back to 0, round to nearest, right after, so that later arithmetic is not affected.
  const uint32_t rn = op == Op::fctiw && rng_.below(2) ? 1 + rng_.below(3) : 0;
  const uint32_t d = rng_.below(32);
  if (rn) a_.word(piece, as::mtfsfi(7, rn));
  a_.word(piece, encode(op, {{'d', d}, {'b', t}}));
  if (rn) a_.word(piece, as::mtfsfi(7, 0));
  // Only the low word is defined: store it, then overwrite the register and
  // FPRF.
  const uint32_t align = access_alignment(4);
  const uint32_t rt = base_register(piece, s, 0, align);
  const uint32_t ri = index_register(piece, s, bit(rt), align);
  a_.word(piece, encode(Op::stfiwx, {{'d', d}, {'a', rt}, {'b', ri}}));
  // The added offset is 1 to 31, so x is never d: for d = 31 and a draw of 30, x is 30. Reading d
  // here would carry its undefined upper word onward.
  const uint32_t x = (d + 1 + rng_.below(31)) % 32;
  a_.word(piece, encode(Op::frsp, {{'d', d}, {'b', x}}));
  single_[d] = true;
}

void ProgramGenerator::spr_move(int piece, const Scope& s) {
  uint32_t spr = kSprs[rng_.below(std::size(kSprs))];
  if (rng_.below(2)) {
    a_.word(piece, as::mfspr(free_gpr(s), spr));
    return;
  }
  // A write that would destroy a return address or a running loop count goes to XER instead.
  if ((spr == as::kLr && s.keep_lr) || (spr == as::kCtr && s.ctr_busy)) spr = as::kXer;
  uint32_t source = rng_.below(32);
  if (spr == as::kXer) {  // SO, OV, CA and the byte count only
    const uint32_t t = free_gpr(s);
    // The mask wraps around from bit 25 to bit 2, keeping 0xE000007F.
    a_.word(piece, as::rlwinm(t, source, 0, 25, 2));
    source = t;
  }
  a_.word(piece, as::mtspr(spr, source));
}

// --- Control constructs ----------------------------------------------------------

void ProgramGenerator::if_skip(int piece, const Scope& s) {
  Scope in = s;
  ++in.depth;
  if (rng_.below(2)) {
    const std::vector<Op>& compares = forms(T::Compare);
    integer(piece, s, compares[rng_.below(static_cast<uint32_t>(compares.size()))]);
  }
  const Label skip = a_.new_label();
  if (rng_.below(8) == 0) {
    // Jump over words that are never run: an illegal word must cost nothing.
    a_.branch(piece, encode(Op::b, {}), skip);
    // The words skipped have primary opcode 0, which is illegal, and the last is always zero.
    for (uint32_t k = 1 + rng_.below(3); k > 0; --k) a_.word(piece, k == 1 ? 0 : rng_.next() & 0x03FFFFFF);
    a_.bind(skip, piece);
    return;
  }
  // The skip label is reached both by the branch and from the end of the arm, so single_ there
  // must hold for both. With an else arm, the second arm starts again from the state before the
  // branch and the two ends are merged at the join.
  const Classes before = single_;
  a_.branch(piece, encode(Op::bc, {{'B', branch_bo(s)}, {'I', rng_.below(32)}}), skip);
  body(piece, in, 1 + rng_.below(2));
  if (rng_.below(3) == 0) {  // an else arm
    const Label join = a_.new_label();
    a_.branch(piece, encode(Op::b, {}), join);
    const Classes then_arm = single_;
    single_ = before;
    a_.bind(skip, piece);
    body(piece, in, 1 + rng_.below(2));
    meet(then_arm);
    a_.bind(join, piece);
    return;
  }
  a_.bind(skip, piece);
  meet(before);
}

// The loop head is also entered from the bottom, and the body was generated trusting the singles
// known at the head. Each of those lost on the way is rounded back: if f3 was single at the head
// and a double result went into it, frsp f3,f3 ends the body. Registers that became single need
// nothing, as the head never relied on them.
void ProgramGenerator::loop_body(int piece, const Scope& s) {
  const Classes at_head = single_;
  if (rng_.below(2)) {
    straight(piece, s, 1 + rng_.below(6));  // one block: a loop function
  } else {
    body(piece, s, 1 + rng_.below(3));
  }
  for (uint32_t r = 0; r < 32; ++r) {
    if (at_head[r] && !single_[r]) {
      a_.word(piece, encode(Op::frsp, {{'d', r}, {'b', r}}));
      single_[r] = true;
    }
  }
}

void ProgramGenerator::ctr_loop(int piece, const Scope& s) {
  Scope in = s;
  in.ctr_busy = true;
  ++in.depth;
  // t needs no reservation, since the count lives in CTR from the mtspr on; ctr_busy protects that
  // for the body and for its callees. The count starts at 1 because bdnz on a zero CTR would wrap
  // and run 2^32 times.
  const uint32_t t = free_gpr(s);
  a_.word(piece, as::li(t, 1 + rng_.below(6)));
  a_.word(piece, as::mtspr(as::kCtr, t));
  const Label head = a_.new_label();
  a_.bind(head, piece);
  loop_body(piece, in);
  // bdnz mostly; bdnzf/bdnzt may leave early, bdz loops at most twice.
  constexpr uint32_t kLoopBo[] = {16, 16, 16, 17, 0, 8, 18};
  // With bdz, a count of 1 reaches 0 and branches back, then wraps to 0xFFFFFFFF and leaves after
  // two passes; a higher count leaves after one.
  a_.branch(piece, encode(Op::bc, {{'B', kLoopBo[rng_.below(std::size(kLoopBo))]}, {'I', rng_.below(32)}}),
            head);
}

void ProgramGenerator::gpr_loop(int piece, const Scope& s) {
  const int c = counter_gpr(s);
  if (c < 0) return straight(piece, s, 2);
  const uint32_t rc = static_cast<uint32_t>(c);
  Scope in = s;
  // Reserving the counter stops the body and its callees from overwriting it, which is what
  // guarantees that the loop ends.
  in.reserved |= bit(rc);
  ++in.depth;
  a_.word(piece, as::li(rc, 1 + rng_.below(5)));
  const Label head = a_.new_label();
  a_.bind(head, piece);
  loop_body(piece, in);
  uint32_t field = 0;
  if (rng_.below(2)) {
    a_.word(piece, as::addic_rc(rc, rc, -1));
  } else {
    field = rng_.below(8);
    a_.word(piece, encode(Op::addi, {{'d', rc}, {'a', rc}, {'i', 0xFFFF}}));
    a_.word(piece, encode(Op::cmpi, {{'f', field}, {'a', rc}, {'i', 0}}));
  }
  // Tests the EQ bit of the field just set: field 3 gives CR bit 14, and addic. always sets field
  // 0. The decrement comes right before the branch, so the body may use the condition register
  // freely.
  a_.branch(piece, encode(Op::bc, {{'B', 4}, {'I', 4 * field + 2}}), head);  // bne
}

// The callee is generated first, into its own piece, with single_ flowing in from the call site
// and back out at the return. A call made inside a callee saves LR in a reserved register and
// restores it afterwards, as the call overwrites LR. If no such register is free, straight code is
// emitted instead.
void ProgramGenerator::call(int piece, const Scope& s) {
  if (s.depth >= 3) return straight(piece, s, 2);
  Scope cs = s;
  cs.keep_lr = true;
  ++cs.depth;
  Scope site = s;  // the call site's own registers may not clobber a saved LR
  int saved_lr = -1;
  if (s.keep_lr) {  // a call from a callee keeps its return address
    saved_lr = counter_gpr(s);
    if (saved_lr < 0) return straight(piece, s, 2);
    site.reserved |= bit(static_cast<uint32_t>(saved_lr));
    cs.reserved = site.reserved;
    a_.word(piece, as::mfspr(static_cast<uint32_t>(saved_lr), as::kLr));
  }
  const bool far = rng_.below(2);
  const int callee = new_side_piece(far);
  const Label entry = a_.new_label();
  a_.bind(entry, callee);
  const Classes before = single_;
  body(callee, cs, 1 + rng_.below(3));
  if (rng_.below(3) == 0) {  // a conditional return before the end
    a_.word(callee, as::bclr(branch_bo(cs), rng_.below(32)));
    const Classes at_return = single_;
    body(callee, cs, 1);
    meet(at_return);
  }
  a_.word(callee, as::kBlr);

  bool conditional = false;
  switch (rng_.below(4)) {
    case 0:
      // A conditional branch reaches only 32 KB either way, so it is used just from the main piece
      // to a near callee. Other calls take the longer reach of bl or go through CTR.
      if (!far && piece == program_->main_piece) {
        conditional = true;
        a_.branch(piece, encode(Op::bc, {{'B', branch_bo(s)}, {'I', rng_.below(32)}, {'k', 1}}), entry);
        break;
      }
      [[fallthrough]];
    case 1:
    case 2: a_.branch(piece, encode(Op::b, {{'k', 1}}), entry); break;
    default: {
      if (s.ctr_busy) {
        a_.branch(piece, encode(Op::b, {{'k', 1}}), entry);
        break;
      }
      // Drawn from site rather than s, so that loading the address cannot overwrite the saved LR.
      const uint32_t t = free_gpr(site);
      a_.load_address(piece, t, entry);
      a_.word(piece, as::mtspr(as::kCtr, t));
      conditional = rng_.below(4) == 0;
      a_.word(piece, as::bcctr(conditional ? kBo[rng_.below(4)] : 20, rng_.below(32), true));
    }
  }
  // A conditional call may not be taken, so only singles that hold with and without the callee's
  // effects survive.
  if (conditional) meet(before);
  if (saved_lr >= 0) a_.word(piece, as::mtspr(as::kLr, static_cast<uint32_t>(saved_lr)));
}

// Dispatches through CTR to one of four cases, so it gives way to straight code while a loop owns
// CTR.
void ProgramGenerator::jump_table(int piece, const Scope& s) {
  if (s.ctr_busy || s.depth >= 3) return straight(piece, s, 2);
  Scope in = s;
  ++in.depth;
  const int table = a_.new_piece();
  program_->table_pieces.push_back(table);
  const Label table_label = a_.new_label();
  a_.bind(table_label, table);
  const Label join = a_.new_label();

  const uint32_t ri = free_gpr(s, 0, false);
  const uint32_t ru = free_gpr(s, bit(ri), false);
  // Turns the low two bits of a random register into a table offset of 0, 4, 8 or 12: a value
  // ending in binary 10 gives 8, the third entry. The index is computed before ru is loaded, so
  // its source may be any register.
  a_.word(piece, as::rlwinm(ri, rng_.below(32), 2, 28, 29));
  a_.load_address(piece, ru, table_label);
  a_.word(piece, encode(Op::lwzx, {{'d', ri}, {'a', ru}, {'b', ri}}));
  a_.word(piece, as::mtspr(as::kCtr, ri));
  const Classes before = single_;
  // Starts with every register single and is narrowed by each path that reaches the join.
  Classes after;
  after.fill(true);
  if (rng_.below(4) == 0) {  // bcctr that may fall through
    a_.word(piece, as::bcctr(kBo[rng_.below(4)], rng_.below(32)));
    straight(piece, in, 1);
    for (int r = 0; r < 32; ++r) after[r] = after[r] && single_[r];
    a_.branch(piece, encode(Op::b, {}), join);
  } else {
    a_.word(piece, as::bcctr(20, 0));
  }
  const bool far = rng_.below(4) == 0;
  const int cases = far ? new_side_piece(true) : piece;
  for (int k = 0; k < 4; ++k) {
    single_ = before;
    const Label c = a_.new_label();
    a_.bind(c, cases);
    a_.address_word(table, c);
    body(cases, in, 1);
    for (int r = 0; r < 32; ++r) after[r] = after[r] && single_[r];
    // Near cases sit in line, so the last one simply runs on into the join. In a far piece it has
    // to branch back like the others.
    if (k < 3 || far) a_.branch(cases, encode(Op::b, {}), join);
  }
  single_ = after;
  a_.bind(join, piece);
}

// --- Operands --------------------------------------------------------------------

uint32_t ProgramGenerator::access_alignment(uint32_t size) {
  // A result of 1 leaves the address unmasked, so about one in eight wider accesses may be
  // misaligned.
  return size == 1 || rng_.below(8) == 0 ? 1 : size;
}

int32_t ProgramGenerator::displacement(uint32_t align) {
  // Ranges from -0x8000 to kMaxDisplacement. The mask rounds down, so -5 aligned to 4 becomes -8;
  // it cannot pass -0x8000, which is already a multiple of every access size.
  const int32_t d = static_cast<int32_t>(rng_.below(kMaxDisplacement + 0x8001)) - 0x8000;
  return d & ~static_cast<int32_t>(align - 1);
}

uint32_t ProgramGenerator::base_register(int piece, const Scope& s, uint32_t avoid, uint32_t align) {
  constexpr uint16_t kHighs[] = {kRamHigh, kRamHigh, kRamHigh, kRamMirrorHigh, kWindow2High, kWindow2MirrorHigh};
  const uint32_t rt = free_gpr(s, avoid, false);
  // Cuts an arbitrary register value down to an offset below 0x4000, with the low bits cleared for
  // the alignment: align 4 keeps 0x3FFC. The addis then moves it into one of the memory windows,
  // main RAM in half of the picks. r0 is ruled out because addis reads it as the constant 0.
  a_.word(piece, as::rlwinm(rt, rng_.below(32), 0, 18, 31 - std::countr_zero(align)));
  a_.word(piece, as::addis(rt, rt, kHighs[rng_.below(std::size(kHighs))]));
  return rt;
}

uint32_t ProgramGenerator::index_register(int piece, const Scope& s, uint32_t avoid, uint32_t align) {
  const uint32_t ri = free_gpr(s, avoid, false);
  // Keeps the index below 0x200; align 4 gives the mask 0x1FC.
  a_.word(piece, as::rlwinm(ri, rng_.below(32), 0, 23, 31 - std::countr_zero(align)));
  return ri;
}

uint32_t ProgramGenerator::free_gpr(const Scope& s, uint32_t avoid, bool allow_r0) {
  // Picks evenly among the set bits: with r1, r3 and r4 free, a draw of 1 returns r3. Callers
  // forbid r0 when the register will serve as an address base.
  const uint32_t candidates = ~(s.reserved | avoid | (allow_r0 ? 0u : 1u));
  if (candidates == 0) throw std::logic_error("no free register");
  uint32_t n = rng_.below(static_cast<uint32_t>(std::popcount(candidates)));
  for (uint32_t r = 0;; ++r) {
    if ((candidates & bit(r)) && n-- == 0) return r;
  }
}

int ProgramGenerator::counter_gpr(const Scope& s) {
  // Counters and saved LRs come from r2 to r15 only, so r16 to r31 are never taken by them and lmw
  // keeps registers to fill. A result of -1 means the pool is used up, and callers must check for
  // it.
  const uint32_t pool = 0x0000FFFC & ~s.reserved;
  if (pool == 0) return -1;
  uint32_t n = rng_.below(static_cast<uint32_t>(std::popcount(pool)));
  for (int r = 0;; ++r) {
    if ((pool & bit(r)) && n-- == 0) return r;
  }
}

uint32_t ProgramGenerator::single_fpr(int piece) {
  uint32_t count = 0;
  for (bool b : single_) count += b;
  // With no single left, one is made by rounding a random register, so this always returns a
  // usable register but may emit a word first.
  if (count == 0) {
    const uint32_t x = rng_.below(32);
    a_.word(piece, encode(Op::frsp, {{'d', x}, {'b', rng_.below(32)}}));
    single_[x] = true;
    return x;
  }
  uint32_t n = rng_.below(count);
  for (uint32_t r = 0;; ++r) {
    if (single_[r] && n-- == 0) return r;
  }
}

uint32_t ProgramGenerator::pool_constant(int piece, const Scope& s, uint32_t k, uint32_t avoid_fprs) {
  const uint32_t ru = free_gpr(s, 0, false);
  a_.word(piece, as::addis(ru, 0, kConstantPool >> 16));
  // ori does not sign-extend, so the high half needs no adjustment when bit 15 of the low half is
  // set.
  a_.word(piece, as::ori(ru, ru, kConstantPool & 0xFFFF));
  uint32_t f = rng_.below(32);
  while (avoid_fprs & bit(f)) f = (f + 1) % 32;
  a_.word(piece, encode(Op::lfd, {{'d', f}, {'a', ru}, {'i', 8 * k}}));
  single_[f] = false;
  return f;
}

uint32_t ProgramGenerator::branch_bo(const Scope& s) {
  return kBo[rng_.below(s.ctr_busy ? kBoKeepingCtr : std::size(kBo))];
}

int ProgramGenerator::new_side_piece(bool far) {
  const int piece = a_.new_piece();
  (far ? program_->far_pieces : program_->near_pieces).push_back(piece);
  return piece;
}

void ProgramGenerator::meet(const Classes& other) {
  // A register counts as single after a join only if it was single on both paths.
  for (int r = 0; r < 32; ++r) single_[r] = single_[r] && other[r];
}

}  // namespace fuzz
