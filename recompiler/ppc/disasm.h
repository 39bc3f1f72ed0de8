// Disassembly in the text the GNU disassembler prints for the Gekko
// ("-M gekko"): simplified mnemonics where it uses them, registers as r3, f1,
// cr1, immediates in decimal, branch targets as absolute hex addresses.
// Mnemonic and operands are separated by one space.
#pragma once

#include <cstdint>
#include <string>

#include "ppc/insn.h"

namespace ppc {

// Text of the instruction at guest address pc; an undecodable word is
// ".long 0x...".
std::string disassemble(const Insn& insn, uint32_t pc);
inline std::string disassemble(uint32_t word, uint32_t pc) { return disassemble(decode(word), pc); }

}  // namespace ppc
