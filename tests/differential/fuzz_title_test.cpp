// The fuzz title before any translation: its instruction words, its
// programs in the emulator alone and the game tree it writes; and what the
// harness counts as a difference.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/dol_loader.h"
#include "core/guest_machine.h"
#include "fuzz/assembler.h"
#include "fuzz/form_policy.h"
#include "fuzz/fuzz_layout.h"
#include "fuzz/fuzz_title.h"
#include "ppc/disasm.h"
#include "report.h"
#include "unicorn_cpu.h"

namespace {

using fuzz::Treatment;
using ppc::Op;

std::vector<uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes running side by side out of each other's trees. Leftovers
// under the same name are removed, and the directory itself is not created here.
std::filesystem::path temp_dir(const std::string& name) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quorvale-fuzz-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// The word at a guest address of the title's main text.
uint32_t text_word(const fuzz::FuzzTitle& t, uint32_t pc) {
  // pc is a guest address, not an offset, and must lie within this section.
  const formats::DolSection& text = t.dol.text[1];
  const uint8_t* p = &text.bytes[pc - text.address];
  // The first byte is widened before the shift because as a promoted int a byte of 0x80 or more
  // would not fit when moved up by 24.
  return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

TEST(FuzzAssembler, WordsReadBackAsTheInstructionsMeant) {
  struct Case {
    uint32_t word;
    const char* text;
  };
  // The expected text is in the disassembler's own style: it prefers simplified names, so rlwinm
  // with shift 0 and mask 18 to 31 reads clrlwi, and it prints immediates signed, so 0x8031 reads
  // 0x8031 - 0x10000 = -32719 and 0xFFF8 reads -8.
  const Case cases[] = {
      {fuzz::as::li(3, -1), "li r3,-1"},
      {fuzz::as::addis(5, 5, fuzz::kRamHigh), "addis r5,r5,-32719"},
      {fuzz::as::ori(4, 6, 0x10), "ori r4,r6,16"},
      {fuzz::as::rlwinm(7, 14, 0, 18, 31), "clrlwi r7,r14,18"},
      {fuzz::as::rlwinm(2, 9, 2, 28, 29), "rlwinm r2,r9,2,28,29"},
      {fuzz::as::rlwimi(3, 4, 0, 25, 31), "rlwimi r3,r4,0,25,31"},
      {fuzz::as::addic_rc(5, 5, -1), "addic. r5,r5,-1"},
      {fuzz::as::mtspr(9, 3), "mtctr r3"},
      {fuzz::as::mfspr(4, 8), "mflr r4"},
      {fuzz::as::mtspr(273, 2), "mtsprg 1,r2"},
      {fuzz::as::bclr(20, 0), "blr"},
      {fuzz::as::bcctr(20, 0, true), "bctrl"},
      {fuzz::as::mtfsfi(7, 3), "mtfsfi 7,3"},
      {fuzz::encode(Op::lwzx, {{'d', 8}, {'a', 11}, {'b', 8}}), "lwzx r8,r11,r8"},
      {fuzz::encode(Op::lmw, {{'d', 20}, {'a', 3}, {'i', 0xFFF8}}), "lmw r20,-8(r3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ppc::disassemble(c.word, 0x80000000), c.text) << std::hex << c.word;
}

// Branches are recorded against labels while the pieces have no address yet; place gives the
// addresses and resolve then fills in the displacements. Labels may be bound before or after the
// branches that use them.
TEST(FuzzAssembler, BranchesReachTheirLabelsOnceThePiecesArePlaced) {
  fuzz::Assembly a;
  const int here = a.new_piece(), there = a.new_piece();
  const fuzz::Label head = a.new_label(), ahead = a.new_label(), callee = a.new_label();
  a.bind(head, here);
  a.word(here, fuzz::as::li(3, 1));
  a.branch(here, fuzz::encode(Op::bc, {{'B', 16}}), head);       // bdnz back to the first word
  a.branch(here, fuzz::encode(Op::b, {{'k', 1}}), callee);       // bl into the other piece
  a.branch(here, fuzz::encode(Op::bc, {{'B', 12}, {'I', 2}}), ahead);
  a.load_address(here, 4, callee);
  a.bind(ahead, here);
  a.bind(callee, there);
  a.word(there, fuzz::as::kBlr);
  // The piece holds six words, as load_address takes two, so ahead, bound after them, lands at
  // 0x8002FFF0 + 0x18 = 0x80030008.
  a.place(here, 0x8002FFF0);
  a.place(there, 0x80040000);
  a.resolve();
  const std::vector<uint32_t>& w = a.words(here);
  // The sign after the mnemonic is the static prediction: with the hint bit clear, a backward bc
  // is predicted taken (+) and a forward one not taken (-).
  EXPECT_EQ(ppc::disassemble(w[1], 0x8002FFF4), "bdnz+ 0x8002fff0");
  EXPECT_EQ(ppc::disassemble(w[2], 0x8002FFF8), "bl 0x80040000");
  EXPECT_EQ(ppc::disassemble(w[3], 0x8002FFFC), "beq- 0x80030008");
  EXPECT_EQ(w[4], fuzz::as::addis(4, 0, 0x8004));
  // The low half of 0x80040000 is zero, yet the ori is still emitted.
  EXPECT_EQ(w[5], fuzz::as::ori(4, 4, 0));

  // A bc holds a signed 16-bit byte displacement, at most 0x7FFC forward, and these pieces lie
  // 0x10000 apart. resolve must throw rather than emit a truncated branch.
  fuzz::Assembly far;
  const int p = far.new_piece(), q = far.new_piece();
  const fuzz::Label l = far.new_label();
  far.branch(p, fuzz::encode(Op::bc, {{'B', 20}}), l);
  far.bind(l, q);
  far.place(p, 0x80030000);
  far.place(q, 0x80040000);
  EXPECT_THROW(far.resolve(), std::logic_error) << "a bc cannot reach 64 KiB away";
}

TEST(FuzzFormPolicy, EveryFormHasATreatmentAndEveryOmissionAReason) {
  const std::string notes = fuzz::comparison_notes();
  for (const ppc::Form& f : ppc::kForms) {
    const fuzz::FormPolicy& p = fuzz::form_policy(f.op);
    // A missing note passes here; only an excluded form must have one, which the branch below
    // checks.
    EXPECT_NE(p.note ? std::string(p.note) : "", "not classified") << f.mnemonic;
    if (p.treatment == Treatment::Excluded) {
      ASSERT_NE(p.note, nullptr) << f.mnemonic;
      // The leading space keeps a mnemonic from matching the tail of a longer one, such as add
      // within fadd.
      const std::string name = " " + std::string(f.mnemonic);
      // The notes may follow a name with a colon or a space. Here 0 only means that the colon form
      // was found; npos means neither was.
      const size_t at = notes.find(name + ":") != std::string::npos ? 0 : notes.find(name + " ");
      EXPECT_NE(at, std::string::npos) << f.mnemonic << " is left out without being listed";
    }
  }
}

TEST(FuzzTitle, OneSeedOneTreeAndTheListReadsBack) {
  const fuzz::TitleOptions options{7, 2, 0};
  const fuzz::FuzzTitle title = fuzz::build_title(options);
  ASSERT_GT(title.programs.size(), 5u);
  const std::filesystem::path a = temp_dir("a"), b = temp_dir("b");
  fuzz::write_title(title, a);
  fuzz::write_title(fuzz::build_title(options), b);
  // Two separate builds from equal options must give identical bytes, so a failing program can be
  // generated again from its options.
  EXPECT_EQ(read_file(a / "sys" / "main.dol"), read_file(b / "sys" / "main.dol"));
  EXPECT_EQ(fuzz::read_manifest(a), title.programs);
  EXPECT_NE(fuzz::build_title({8, 2, 0}).dol, title.dol);

  // The temporary stream closes at the end of this statement, so the malformed line is on disk
  // before read_manifest opens the file. Tree b has already been compared by then and can be
  // spoiled.
  std::ofstream(b / fuzz::kManifestName, std::ios::app) << "0x80030000 zz 1\n";
  EXPECT_THROW(fuzz::read_manifest(b), std::runtime_error);
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

TEST(FuzzTitle, UsesEveryComparedFormAndEveryConstruct) {
  const fuzz::FuzzTitle title = fuzz::build_title({3, 24, 0});
  std::map<Op, int> seen;
  std::set<std::string> constructs;
  // Window number of an address, counted from the start of the main text; two addresses share a
  // window when the integer division gives the same number.
  const auto window = [](uint32_t pc) { return (pc - layout::kMainText.start) / layout::kWindowSize; };
  for (const fuzz::ProgramInfo& p : title.programs) {
    if (window(p.start) != window(p.end)) constructs.insert("program across windows");
    for (const fuzz::CodeRange& r : p.code) {
      for (uint32_t pc = r.start; pc < r.end; pc += 4) {
        const ppc::Insn in = ppc::decode(text_word(title, pc));
        ++seen[in.op];
        // A negative displacement means the branch goes to a lower address, as a loop does.
        if (in.op == Op::bc && in.BD() < 0) constructs.insert("backward bc");
        if (in.op == Op::b && in.LK() && window(in.branch_target(pc)) != window(pc)) {
          constructs.insert("bl to another window");
        }
        if (in.op == Op::bcctr) constructs.insert(in.LK() ? "bctrl" : "bctr");
        // BO 20 means branch always, which makes bclr a plain return; other values test a
        // condition or the count register.
        if (in.op == Op::bclr && in.BO() == 20) constructs.insert("blr");
        if (in.op == Op::bclr && in.BO() != 20) constructs.insert("conditional return");
      }
    }
  }
  // The policy is checked both ways: excluded forms must not appear, and every other form must
  // appear at least once. Indexing the map gives 0 for a form that was never seen.
  for (const ppc::Form& f : ppc::kForms) {
    const Treatment t = fuzz::form_policy(f.op).treatment;
    if (t == Treatment::Excluded) {
      EXPECT_EQ(seen[f.op], 0) << f.mnemonic << " is left out but generated";
    } else {
      EXPECT_GT(seen[f.op], 0) << f.mnemonic << " never generated";
    }
  }
  for (const char* c : {"program across windows", "backward bc", "bl to another window", "bctrl", "bctr", "blr",
                        "conditional return"}) {
    EXPECT_TRUE(constructs.count(c)) << c;
  }
}

// The module runs enhancement hooks at the game's fixed pcs; code there
// would not be the program the emulator runs.
TEST(FuzzTitle, LeavesEveryEnhancementSiteEmpty) {
  const fuzz::FuzzTitle title = fuzz::build_title({4, 98, 0});
  const std::vector<fuzz::CodeRange> sites = fuzz::enhancement_ranges();
  ASSERT_GT(sites.size(), 40u);
  for (const fuzz::CodeRange& s : sites) {
    // Sites not wholly inside the generated code range are skipped here, since text_word can only
    // read addresses in the main text. The overlap check below still covers them.
    if (s.start < fuzz::kCodeStart || s.end > fuzz::kCodeEnd) continue;
    // Zero words show that nothing was placed at the site, including anything the manifest does
    // not list.
    for (uint32_t pc = s.start; pc < s.end; pc += 4) EXPECT_EQ(text_word(title, pc), 0u) << std::hex << pc;
  }
  for (const fuzz::ProgramInfo& p : title.programs) {
    for (const fuzz::CodeRange& r : p.code) {
      for (const fuzz::CodeRange& s : sites) {
        // Half-open ranges overlap when each starts before the other ends: code ending at
        // 0x80030010 does not touch a site starting there.
        EXPECT_FALSE(r.start < s.end && s.start < r.end) << std::hex << "code " << r.start << " at site " << s.start;
      }
    }
  }
}

TEST(FuzzTitle, EveryProgramEndsInTheEmulatorStoringOnlyToScratch) {
  const fuzz::FuzzTitle title = fuzz::build_title({11, 8, 0});
  // The title is written out as a DOL and loaded back, so the emulator runs what a game tree would
  // contain, not the in-memory form.
  const formats::Result<std::vector<uint8_t>> dol = formats::write_dol(title.dol);
  ASSERT_TRUE(dol.ok());
  vorrek::MachineConfig config;
  config.ram_size = fuzz::kRamSize;
  vorrek::GuestMachine machine(config);
  vorrek::load_dol(machine, *dol);
  std::vector<uint8_t> window2(fuzz::kWindow2Size);
  differential::UnicornCpu cpu(machine.ram(), window2);
  const auto in_scratch = [](const differential::Store& s) {
    // Clearing bit 0x40000000 folds the uncached mirror onto the cached address, so a store to
    // 0xC0310000 is judged as one to 0x80310000.
    const uint32_t a = s.address & 0xBFFFFFFF;
    // The whole store must fit: a 4-byte store two bytes before hi starts inside but fails.
    const auto inside = [&](uint32_t lo, uint32_t hi) { return a >= lo && a + s.size <= hi; };
    return inside(fuzz::kRamScratch, fuzz::kRamScratchEnd) || inside(fuzz::kWindow2Scratch, fuzz::kWindow2ScratchEnd);
  };
  ppc::Rng rng(5);
  for (const fuzz::ProgramInfo& p : title.programs) {
    // Without this, a stray store by an earlier program would be blamed on the current one.
    cpu.clear_stores();
    cpu.load(fuzz::random_state(rng));
    ASSERT_EQ(cpu.run(p.start, p.end, 1'000'000), "") << "program at " << std::hex << p.start;
    for (const differential::Store& s : cpu.stores()) {
      ASSERT_TRUE(in_scratch(s)) << "program at " << std::hex << p.start << " stored to " << s.address;
    }
  }
}

TEST(DifferentialReport, ComparesEveryRegisterButTheBitsTheMachinesMayDisagreeOn) {
  fuzz::CpuState a, b;
  EXPECT_TRUE(differential::register_differences(a, b).empty());
  // The inverted masks set exactly the bits that are not compared, so these two registers differ
  // as much as they may without counting.
  b.fpscr = ~fuzz::kComparedFpscr;  // FX, XX, FR, FI, OX, UX, ZX, C
  b.xer = ~fuzz::kXerMask;
  b.fpr[3] = 1;
  // Bit n of the mask stands for fn, so clearing bit 3 hides the only difference that would count.
  EXPECT_TRUE(differential::register_differences(a, b, ~(1u << 3)).empty()) << "f3 is not compared";
  // With the default mask f3 shows up, and it alone, which also proves that the fpscr and xer bits
  // stay ignored.
  const auto d = differential::register_differences(a, b);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].name, "f3");
  // Starting again from a drops the earlier changes, so just the two set below can be reported.
  b = a;
  b.fpscr = 0x00800000;  // VXISI
  b.sprg[2] = 5;
  const auto e = differential::register_differences(a, b);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "fpscr");
  EXPECT_EQ(e[1].name, "sprg2");
}

TEST(DifferentialReport, DifferingBytesComeInRunsOfAtMostSixteen) {
  std::vector<uint8_t> a(64), b(64);
  for (int i = 4; i < 24; ++i) b[i] = 1;  // 20 bytes: runs of 16 and 4
  b[40] = 2;
  // Offsets 4 to 23 differ, so the first run starts at 0x80310004 and the second 16 bytes on, at
  // 0x80310014. Equal bytes 24 to 39 end that run, and offset 40 gives 0x80310028.
  const auto runs = differential::byte_differences(a.data(), b.data(), 64, 0x80310000);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].address, 0x80310004u);
  EXPECT_EQ(runs[0].module.size(), 16u);
  EXPECT_EQ(runs[1].address, 0x80310014u);
  EXPECT_EQ(runs[1].emulator, std::vector<uint8_t>(4, 0));
  EXPECT_EQ(runs[2].address, 0x80310028u);
  EXPECT_EQ(runs[2].module, std::vector<uint8_t>{2});
}

}  // namespace
