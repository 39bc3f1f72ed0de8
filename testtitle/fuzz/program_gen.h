// Random guest programs that always terminate: straight-line blocks of every
// compared form (fuzz/form_policy.h), forward branches, counted loops, calls
// and returns, calls through CTR and jump tables. Each program is a main
// piece ending in an idle branch (its end marker) plus the pieces its calls
// and jump tables need; the caller places them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/assembler.h"
#include "ppc/random_insn.h"

namespace fuzz {

struct GeneratedProgram {
  int main_piece = -1;
  Label end = -1;               // the end marker, in the main piece
  std::vector<int> near_pieces; // placed right after the main piece (bcl reaches them)
  std::vector<int> far_pieces;  // placed anywhere later, usually in another window
  std::vector<int> table_pieces;  // jump tables, placed in the table area
  int64_t budget = 0;           // cycle budget the harness gives each dispatch
};

class ProgramGenerator {
 public:
  ProgramGenerator(Assembly& assembly, ppc::Rng& rng) : a_(assembly), rng_(rng) {}

  GeneratedProgram generate();

 private:
  struct Scope {
    uint32_t reserved = 0;  // bit n: rn holds a loop count or a saved LR
    bool ctr_busy = false;  // CTR holds a loop count
    bool keep_lr = false;   // inside a callee: LR holds the return address
    int depth = 0;
  };
  using Classes = std::array<bool, 32>;  // per FPR: holds a single

  void body(int piece, const Scope& s, int items);
  void straight(int piece, const Scope& s, int count);
  void simple(int piece, const Scope& s);
  void if_skip(int piece, const Scope& s);
  void ctr_loop(int piece, const Scope& s);
  void gpr_loop(int piece, const Scope& s);
  void call(int piece, const Scope& s);
  void jump_table(int piece, const Scope& s);
  // The body of a loop: the FPRs that held singles at the head hold singles
  // again at the back edge.
  void loop_body(int piece, const Scope& s);

  // The pieces of one instruction class.
  void integer(int piece, const Scope& s, ppc::Op op);
  void divide(int piece, const Scope& s, ppc::Op op);
  void memory(int piece, const Scope& s, ppc::Op op);
  void multiple(int piece, const Scope& s, ppc::Op op);
  void string(int piece, const Scope& s, ppc::Op op);
  void float_arith(int piece, ppc::Op op);
  void convert(int piece, const Scope& s, ppc::Op op);
  void spr_move(int piece, const Scope& s);

  // Sets rT to a scratch address (aligned as asked) and returns rT.
  uint32_t base_register(int piece, const Scope& s, uint32_t avoid, uint32_t align);
  // Sets rI to a small index (aligned as asked) and returns rI.
  uint32_t index_register(int piece, const Scope& s, uint32_t avoid, uint32_t align);
  int32_t displacement(uint32_t align);
  uint32_t access_alignment(uint32_t size);
  // A register that is neither reserved nor in avoid (a mask); r0 only when
  // allowed.
  uint32_t free_gpr(const Scope& s, uint32_t avoid = 0, bool allow_r0 = true);
  // A register of r2-r15 to hold a loop count or LR; -1 when none is free.
  int counter_gpr(const Scope& s);
  uint32_t single_fpr(int piece);
  // Loads entry k of the constant pool into a register and returns it.
  uint32_t pool_constant(int piece, const Scope& s, uint32_t k, uint32_t avoid_fprs = 0);
  uint32_t branch_bo(const Scope& s);
  int new_side_piece(bool far);
  void meet(const Classes& other);

  Assembly& a_;
  ppc::Rng& rng_;
  GeneratedProgram* program_ = nullptr;
  Classes single_{};
};

}  // namespace fuzz
