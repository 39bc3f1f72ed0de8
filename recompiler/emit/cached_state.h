// Guest state that translated code keeps in host locals while it runs: the
// GPRs, the eight CR fields (one 4-bit value each, so a compare and the
// branch on it fold into one host compare), XER, CTR, LR and the cycle
// budget. A translated function loads what it uses when it starts; the
// record is brought up to date (flushed) before anything that can observe
// it and read back (reloaded) after anything that can change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recomp {

// One bit per cached element.
using StateSet = uint64_t;

inline constexpr unsigned kCrSlot = 32;  // cr0..cr7
inline constexpr unsigned kXerSlot = 40;
inline constexpr unsigned kCtrSlot = 41;
inline constexpr unsigned kLrSlot = 42;
inline constexpr unsigned kBudgetSlot = 43;

constexpr StateSet slot_bit(unsigned slot) { return StateSet{1} << slot; }
constexpr StateSet gpr_bit(unsigned n) { return slot_bit(n); }
constexpr StateSet cr_field_bit(unsigned field) { return slot_bit(kCrSlot + field); }

// The local's name: r3, cr0, xer, ctr, lr, budget.
std::string local_name(unsigned slot);

// Statements that write the locals of `s` to the record and that read them
// back, separated by spaces (empty text for an empty set), and the
// declarations that load them when a function starts, one per line.
std::string flush_text(StateSet s);
std::string reload_text(StateSet s);
std::vector<std::string> declare_lines(StateSet s);

}  // namespace recomp
