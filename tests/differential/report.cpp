/*
 * Finds the differences between two register states or two memory copies and prints them as a text
 * report. Each state is flattened into a list of rows in one fixed order, so the same index means
 * the same register in every list; both the comparison and the printed table rely on that. The
 * report works out the register differences again from the saved states, while the memory
 * differences arrive ready made in the mismatch.
 */
#include "report.h"

#include <cinttypes>
#include <cstdio>

#include "fuzz/form_policy.h"
#include "ppc/disasm.h"

namespace differential {

namespace {

constexpr size_t kRunLimit = 16;
constexpr size_t kReportedRuns = 12;
// Shared by all code ranges of one report, not granted to each.
constexpr uint32_t kReportedCodeWords = 400;

// The result is cut at 255 characters, so text of unknown length, such as stop reasons and console
// output, is better appended to the report directly. A memory line with two full runs of 16 bytes
// needs about 115.
std::string format(const char* f, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, f, args...);
  return text;
}

// Every compared register as (name, value, is 64-bit).
template <class Visit>
void each_register(const fuzz::CpuState& s, Visit visit) {
  // The order matters: compared() takes rows 0-31 as GPRs and rows 32-63 as FPRs. The masks for
  // XER and FPSCR are applied here, so the printed table shows masked values too.
  for (int i = 0; i < 32; ++i) visit("r" + std::to_string(i), s.gpr[i], false);
  for (int i = 0; i < 32; ++i) visit("f" + std::to_string(i), s.fpr[i], true);
  visit("cr", s.cr, false);
  visit("xer", s.xer & fuzz::kXerMask, false);
  visit("lr", s.lr, false);
  visit("ctr", s.ctr, false);
  visit("fpscr", s.fpscr & fuzz::kComparedFpscr, false);
  visit("srr0", s.srr0, false);
  visit("srr1", s.srr1, false);
  for (int i = 0; i < 4; ++i) visit("sprg" + std::to_string(i), s.sprg[i], false);
}

struct Row {
  std::string name;
  uint64_t value;
  bool wide;
};

std::vector<Row> rows(const fuzz::CpuState& s) {
  std::vector<Row> r;
  each_register(s, [&](std::string name, uint64_t v, bool wide) { r.push_back({std::move(name), v, wide}); });
  return r;
}

// Whether row i (numbered as rows() gives them) is compared.
bool compared(size_t i, uint32_t compared_fprs) { return i < 32 || i >= 64 || (compared_fprs >> (i - 32) & 1); }

// Both forms are 18 characters wide, which keeps the table's columns aligned: 2 + 16 digits, or 2
// + 8 digits and 8 blanks.
std::string value(uint64_t v, bool wide) {
  return wide ? format("0x%016" PRIX64, v) : format("0x%08" PRIX32 "        ", static_cast<uint32_t>(v));
}

// Every byte is followed by a blank, the last one included, which is why the callers' formats put
// "|" straight after the text.
std::string bytes(const std::vector<uint8_t>& b) {
  std::string s;
  for (uint8_t x : b) s += format("%02X ", x);
  return s;
}

}  // namespace

std::string hex32(uint32_t v) { return format("0x%08X", v); }

std::vector<RegisterDifference> register_differences(const fuzz::CpuState& emulator, const fuzz::CpuState& module,
                                                     uint32_t compared_fprs) {
  const std::vector<Row> a = rows(emulator), b = rows(module);
  std::vector<RegisterDifference> d;
  for (size_t i = 0; i < a.size(); ++i) {
    // Row 35 is f3, for example, and counts only if bit 3 of compared_fprs is set.
    if (a[i].value != b[i].value && compared(i, compared_fprs)) d.push_back({a[i].name, a[i].value, b[i].value});
  }
  return d;
}

std::vector<ByteRun> byte_differences(const uint8_t* emulator, const uint8_t* module, uint32_t size, uint32_t base) {
  std::vector<ByteRun> runs;
  for (uint32_t i = 0; i < size;) {
    if (emulator[i] == module[i]) {
      ++i;
      continue;
    }
    ByteRun run{base + i, {}, {}};
    // Takes at least the byte that was just found to differ, so the outer loop always advances. A
    // stretch of 20 differing bytes at 0x80000000 gives a run of 16 there and a run of 4 at
    // 0x80000010.
    for (; i < size && emulator[i] != module[i] && run.emulator.size() < kRunLimit; ++i) {
      run.emulator.push_back(emulator[i]);
      run.module.push_back(module[i]);
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

std::string format_mismatch(const Mismatch& m, const std::function<uint32_t(uint32_t)>& read_word) {
  std::string out = format("MISMATCH: %s (start 0x%08X, end 0x%08X, budget %" PRId64 ")\n", m.what.c_str(), m.start,
                           m.end, m.budget);
  if (!m.emulator_stop.empty()) out += "  emulator: " + m.emulator_stop + "\n";
  if (!m.module_stop.empty()) out += "  module:   " + m.module_stop + "\n";
  const std::vector<RegisterDifference> regs = register_differences(m.emulator_state, m.module_state, m.compared_fprs);
  // "First" means first in row order, with memory named only if no compared register differs; it
  // does not tell which difference arose first during the run.
  if (!regs.empty()) {
    const bool wide = regs[0].name[0] == 'f';
    out += "  first difference: " + regs[0].name + ": emulator " + value(regs[0].emulator, wide) + " module " +
           value(regs[0].module, wide) + "\n";
  } else if (!m.memory.empty()) {
    out += format("  first difference: memory at 0x%08X: emulator %s| module %s\n", m.memory[0].address,
                  bytes(m.memory[0].emulator).c_str(), bytes(m.memory[0].module).c_str());
  }
  if (m.emulator_console != m.module_console) {
    out += "  console output differs:\n    emulator: " + m.emulator_console + "\n    module:   " + m.module_console +
           "\n";
  }

  out += "  registers      start               emulator            module\n";
  const std::vector<Row> s = rows(m.start_state), e = rows(m.emulator_state), d = rows(m.module_state);
  for (size_t i = 0; i < s.size(); ++i) {
    // A register left out of the comparison is labelled so even when its values differ, and never
    // gets the "<<" mark.
    const char* mark = !compared(i, m.compared_fprs) ? "  (not compared)" : e[i].value != d[i].value ? "  <<" : "";
    out += format("    %-6s %s  %s  %s%s\n", s[i].name.c_str(), value(s[i].value, s[i].wide).c_str(),
                  value(e[i].value, e[i].wide).c_str(), value(d[i].value, d[i].wide).c_str(), mark);
  }
  if (!m.memory.empty()) {
    // The heading gives the full number of runs, though only the first kReportedRuns are listed.
    out += format("  memory: %zu differing runs (emulator | module)\n", m.memory.size());
    for (size_t i = 0; i < m.memory.size() && i < kReportedRuns; ++i) {
      out += format("    0x%08X: %s| %s\n", m.memory[i].address, bytes(m.memory[i].emulator).c_str(),
                    bytes(m.memory[i].module).c_str());
    }
  }
  out += "  program:\n";
  uint32_t shown = 0;
  for (const fuzz::CodeRange& r : m.code) {
    // The count carries over from range to range: after a range of 300 words, a second one of 200
    // shows only its first 100.
    for (uint32_t pc = r.start; pc < r.end && shown < kReportedCodeWords; pc += 4, ++shown) {
      const uint32_t w = read_word(pc);
      out += format("    %08X  %08X  %s\n", pc, w, ppc::disassemble(w, pc).c_str());
    }
    out += "    ...\n";
  }
  return out;
}

}  // namespace differential
