// Writes an assembler listing of every instruction form (several random
// instances each) and our own expectation of it: one line per instance with
// the word, the disassembly and the form. Branches go in as .long words, since
// the assembler would choose its own prediction bits for a written hint, and so
// does mftb, which the assembler's Gekko table lacks.
#include <cstdio>
#include <fstream>

#include "ppc/disasm.h"
#include "ppc/random_insn.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s listing.s expected.txt\n", argv[0]);
    return 2;
  }
  std::ofstream listing(argv[1]), expected(argv[2]);
  constexpr int kInstances = 8;
  ppc::Rng rng(2024);
  uint32_t pc = 0;
  listing << "\t.text\n";
  for (const ppc::Form& f : ppc::kForms) {
    for (int i = 0; i < kInstances; ++i, pc += 4) {
      const uint32_t word = ppc::random_instance(f.op, rng);
      const std::string text = ppc::disassemble(word, pc);
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", word);
      if (f.unit == ppc::Unit::Branch || f.op == ppc::Op::mftb) {
        listing << "\t.long " << hex << "\n";
      } else {
        listing << "\t" << text << "\n";
      }
      expected << hex << "\t" << text << "\t" << f.mnemonic << "\n";
    }
  }
  return listing && expected ? 0 : 1;
}
