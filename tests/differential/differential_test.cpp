// The translated code against the emulator: every program of the fuzz
// title, the test title's kernels, and proof that a wrong translation is
// caught and reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "elf_file.h"
#include "fuzz/form_policy.h"
#include "fuzz_run.h"
#include "harness.h"

namespace {

using differential::Harness;
using differential::RunSpec;

// Every fuzz program runs from this many start states.
constexpr uint32_t kStatesPerProgram = 3;

TEST(Differential, EveryFuzzProgramAgreesWithTheEmulator) {
  std::fputs(fuzz::comparison_notes().c_str(), stdout);
  differential::FuzzRunOptions options;
  options.module_file = QV_FUZZ_MODULE;
  options.game_dir = QV_FUZZ_GAME;
  options.states_per_program = kStatesPerProgram;
  const differential::FuzzRunResult r = differential::run_fuzz_title(options);
  std::printf("%llu programs, %llu runs, %llu mismatches\n", static_cast<unsigned long long>(r.programs),
              static_cast<unsigned long long>(r.runs), static_cast<unsigned long long>(r.mismatches));
  EXPECT_GT(r.programs, 500u);
  EXPECT_EQ(r.mismatches, 0u) << r.reports;
}

// A kernel returns to LR; no code runs there.
constexpr uint32_t kReturnMarker = 0x80000100;
constexpr uint32_t kKernelStack = 0x81700000;

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each kernel prints its part of the test title's expected output; both
// machines must print it alike and end with the same registers and memory.
TEST(Differential, TestTitleKernelsAgreeWithTheEmulator) {
  const testtitle::ElfFile elf(QV_TITLE_ELF);
  const std::string expected = read_text(QV_TITLE_EXPECTED);
  Harness harness(QV_TITLE_MODULE, QV_TITLE_GAME);
  for (const char* name : {"run_integer_kernels", "run_float_kernels", "run_assembly_kernels"}) {
    const testtitle::ElfSymbol* symbol = elf.find_symbol(name);
    ASSERT_NE(symbol, nullptr) << name;
    RunSpec program;
    program.what = std::string("kernel ") + name;
    program.start = symbol->value;
    program.end = kReturnMarker;
    program.code = {{symbol->value, symbol->value + symbol->size}};
    program.state.gpr[1] = kKernelStack;
    program.state.lr = kReturnMarker;
    program.ram = {{0x80000000, 0x80000000 + fuzz::kRamSize}};
    // f0-f13 are scratch registers at a return and may hold fctiw results,
    // whose upper words are undefined (see the fctiw note).
    program.compared_fprs = 0xFFFFC000;
    const std::optional<differential::Mismatch> m = harness.run(program);
    EXPECT_FALSE(m) << harness.report(*m);
    EXPECT_FALSE(harness.last_console().empty()) << name;
    EXPECT_NE(expected.find(harness.last_console()), std::string::npos)
        << name << " printed:\n" << harness.last_console();
  }
}

bool contains(const fuzz::ProgramInfo& p, const Harness& h, ppc::Op op) {
  for (const fuzz::CodeRange& r : p.code) {
    for (uint32_t pc = r.start; pc < r.end; pc += 4) {
      if (ppc::decode(h.read_word(pc)).op == op) return true;
    }
  }
  return false;
}

// The fault module's generator translates subfe with its result's bit 0
// flipped. A flipped result that is overwritten before the end leaves no
// trace, so each program runs from several start states: programs with a
// subfe must be caught, all others must agree every time.
TEST(Differential, AWrongTranslationIsCaughtAndReported) {
  constexpr int kStates = 12;
  const std::vector<fuzz::ProgramInfo> programs = fuzz::read_manifest(QV_FAULT_GAME);
  Harness harness(QV_FAULT_MODULE, QV_FAULT_GAME);
  ppc::Rng rng(1);
  int with_fault = 0, caught = 0;
  std::string first_report;
  for (size_t i = 0; i < programs.size(); ++i) {
    const bool faulty = contains(programs[i], harness, ppc::Op::subfe);
    with_fault += faulty;
    bool seen = false;
    for (int k = 0; k < kStates; ++k) {
      const std::optional<differential::Mismatch> m =
          harness.run(differential::fuzz_spec(programs[i], i, fuzz::random_state(rng)));
      if (!m) continue;
      EXPECT_TRUE(faulty) << "a program without the faulty form disagrees:\n" << harness.report(*m);
      const bool registers_differ = !differential::register_differences(m->emulator_state, m->module_state).empty();
      if (first_report.empty() && !m->memory.empty() && registers_differ) {
        first_report = harness.report(*m);
      }
      seen = true;
    }
    caught += faulty && seen;
  }
  std::printf("%d of %d programs with a subfe caught\n", caught, with_fault);
  ASSERT_GT(with_fault, 5);
  EXPECT_GE(caught, with_fault / 3);  // a subfe that is dead on every path leaves no trace
  // A report names the program, its first difference, the registers and
  // the memory that differ, and lists the faulty instruction.
  ASSERT_FALSE(first_report.empty()) << "no mismatch changed both registers and memory";
  for (const char* part : {"MISMATCH: fuzz program", "first difference: ", "  <<", "differing runs", "subfe"}) {
    EXPECT_NE(first_report.find(part), std::string::npos) << part << " missing from:\n" << first_report;
  }
  std::fputs(first_report.c_str(), stdout);
}

}  // namespace
