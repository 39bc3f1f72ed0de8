// A run set up from a game tree and the built module: boot state, the main
// program in RAM, what makes a game tree unusable, and the system-call
// window run through the real module and the runner's handler.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/dol_loader.h"
#include "core/runner.h"
#include "formats/big_endian.h"
#include "formats/dol.h"

namespace {

namespace fs = std::filesystem;
using vorrek::Runner;
using vorrek::RunnerOptions;
using vorrek::SetupError;

// A DOL with the given text and data sections.
std::vector<uint8_t> make_dol(std::vector<formats::DolSection> text, std::vector<formats::DolSection> data,
                              uint32_t bss, uint32_t bss_size, uint32_t entry) {
  // The result is unwrapped at once, so the arguments must form a layout write_dol accepts.
  // Sections and BSS beyond main RAM pass here and are refused only when a Runner is built.
  return formats::write_dol({std::move(text), std::move(data), bss, bss_size, entry}).value();
}

// DOL contents are big-endian: 0x7C0802A6 becomes the bytes 7C 08 02 A6, and word i starts at byte
// 4 * i.
std::vector<uint8_t> words(std::initializer_list<uint32_t> ws) {
  std::vector<uint8_t> b(4 * ws.size());
  size_t i = 0;
  for (uint32_t w : ws) formats::put_be32(&b[4 * i++], w);
  return b;
}

// disc_id must have at least six characters, since exactly six are copied. The rest stays zero
// except the word at 0x1C, which the setup carries over to 0x8000001C.
std::vector<uint8_t> boot_bin(const char* disc_id) {
  std::vector<uint8_t> b(0x440);
  std::copy(disc_id, disc_id + 6, b.begin());
  formats::put_be32(&b[0x1C], 0xC2339F3D);
  return b;
}

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, closed when the statement ends, so a Runner built next reads the
  // whole file. An existing file is truncated, which lets a test replace one.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// SetUp leaves a usable tree and options but builds no Runner, so a test can spoil files or set
// options first.
class RunnerSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vorrek-runner-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    options.game_dir = dir / "game";
    options.module_file = QV_MODULE_FILE;
    write_file(options.game_dir / "sys" / "boot.bin", boot_bin("GQZE7K"));
    write_dol(kEntry);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The second data section lies inside the BSS range 0x80300000-0x803000FF, so clearing the BSS
  // after copying it would lose 0x22222222.
  void write_dol(uint32_t entry) {
    write_file(options.game_dir / "sys" / "main.dol",
               make_dol({{0x80003100, words({0x7C0802A6, 0x4E800020})}},
                        {{0x80200000, words({0x11111111})}, {0x80300010, words({0x22222222})}},
                        0x80300000, 0x100, entry));
  }

  // Builds and drops a Runner without running it. An empty string means the setup succeeded; an
  // exception other than SetupError passes through and fails the test.
  std::string setup_error() {
    try {
      Runner r(options);
    } catch (const SetupError& e) {
      return e.what();
    }
    return "";
  }

  static constexpr uint32_t kEntry = 0x80005304;
  fs::path dir;
  RunnerOptions options;
};

TEST_F(RunnerSetup, MachineAtTheEntryPoint) {
  Runner r(options);
  vorrek::GuestMachine& m = r.machine();
  const PpcContext* ctx = m.ctx();
  EXPECT_EQ(ctx->pc, 0x80005304u);
  EXPECT_EQ(ctx->msr, 0x00002032u);
  // Sixteen bytes below 0x81800000, the end of the 24 MiB of main RAM.
  EXPECT_EQ(ctx->gpr[1], 0x817FFFF0u);
  EXPECT_EQ(ctx->ram_size, 24u << 20);
  EXPECT_NE(ctx->sys_insn_handler, nullptr);
  EXPECT_EQ(ctx->code_hook, nullptr);
  EXPECT_EQ(m.config().context_size, r.descriptor().context_size);
  // What the boot leaves in low memory.
  EXPECT_EQ(m.read32(0x80000000), 0x47515A45u);  // "GQZE"
  EXPECT_EQ(m.read32(0x8000001C), 0xC2339F3Du);
  EXPECT_EQ(m.read32(0x80000020), 0x0D15EA5Eu);
  EXPECT_EQ(m.read32(0x80000028), 0x01800000u);
  EXPECT_EQ(m.read32(0x800000F8), 162000000u);
  EXPECT_EQ(m.read32(0x800000FC), 486000000u);
  // The main program: sections in place, a data section inside the BSS range kept.
  EXPECT_EQ(m.read32(0x80003100), 0x7C0802A6u);
  EXPECT_EQ(m.read32(0x80003104), 0x4E800020u);
  EXPECT_EQ(m.read32(0x80200000), 0x11111111u);
  EXPECT_EQ(m.read32(0x80300010), 0x22222222u);
}

// The tree is changed step by step and not rebuilt, so a case has to undo whatever would also make
// a later one fail.
TEST_F(RunnerSetup, UnusableGameTrees) {
  EXPECT_EQ(setup_error(), "");

  fs::remove(options.game_dir / "sys" / "boot.bin");  // a bare program tree names no disc
  EXPECT_EQ(setup_error(), "");

  write_file(options.game_dir / "sys" / "boot.bin", boot_bin("GQZP7K"));
  EXPECT_NE(setup_error().find("made for disc GQZE7K, the game is GQZP7K"), std::string::npos);
  write_file(options.game_dir / "sys" / "boot.bin", std::vector<uint8_t>(0x10));
  EXPECT_NE(setup_error().find("too short"), std::string::npos);
  write_file(options.game_dir / "sys" / "boot.bin", boot_bin("GQZE7K"));

  // This address is the start of the text section, yet it is refused: the entry point has to equal
  // the module's, not just lie in code.
  write_dol(0x80003100);
  EXPECT_NE(setup_error().find("entry point 0x80003100 is not the module's 0x80005304"),
            std::string::npos);

  fs::remove(options.game_dir / "sys" / "main.dol");
  EXPECT_NE(setup_error().find("cannot open"), std::string::npos);

  // Eight bytes from 0x817FFFFC end at 0x81800004, so the section starts in RAM and only its end
  // is four bytes outside.
  write_file(options.game_dir / "sys" / "main.dol",
             make_dol({{0x817FFFFC, words({1, 2})}}, {}, 0, 0, kEntry));
  EXPECT_NE(setup_error().find("section outside main RAM at 0x817FFFFC"), std::string::npos);

  write_file(options.game_dir / "sys" / "main.dol", make_dol({}, {}, 0x81800000, 4, kEntry));
  EXPECT_NE(setup_error().find("BSS outside main RAM at 0x81800000"), std::string::npos);

  // The header still promises twelve bytes of text while the file now holds eleven of them.
  std::vector<uint8_t> truncated = make_dol({{0x80003100, words({1, 2, 3})}}, {}, 0, 0, kEntry);
  truncated.resize(truncated.size() - 1);
  write_file(options.game_dir / "sys" / "main.dol", truncated);
  EXPECT_NE(setup_error().find("main program: DOL text 0 lies outside the file"), std::string::npos);

  write_file(options.game_dir / "sys" / "main.dol", std::vector<uint8_t>(0xFF));
  EXPECT_NE(setup_error().find("main program: DOL file shorter than"), std::string::npos);
}

TEST_F(RunnerSetup, VectorImageIsInstalledFromTheFirstVector) {
  // The 0xEE filler would show up at 0x80000020 if the bytes below 0x100 were installed too. An
  // image offset is also the offset from 0x80000000, so 0x17FC is the last word written.
  std::vector<uint8_t> image(0x1800, 0xEE);
  formats::put_be32(&image[0x100], 0x7C9043A6);
  formats::put_be32(&image[0x17FC], 0x4C000064);
  options.vector_image = dir / "vectors.bin";
  write_file(options.vector_image, image);
  Runner r(options);
  EXPECT_EQ(r.machine().read32(0x80000100), 0x7C9043A6u);
  EXPECT_EQ(r.machine().read32(0x800017FC), 0x4C000064u);
  EXPECT_EQ(r.machine().read32(0x80000020), 0x0D15EA5Eu);  // boot values below stay
  EXPECT_EQ(r.machine().read32(0x80001800), 0u);
}

// The system-call window lives in the module's dispatcher; the HID0 moves
// it hands over are the runner's.
TEST_F(RunnerSetup, SystemCallWindowThroughTheModule) {
  // Five dispatches are expected; the limit only ends a run that fails to stop by itself.
  options.max_dispatches = 10;
  Runner r(options);
  PpcContext* ctx = r.machine().ctx();
  r.machine().system_registers().spr[1008] = 0x00110C64;  // HID0
  // Overrides the boot state with what a system call leaves: the vector address, translation off,
  // and the return state in SRR0 and SRR1.
  ctx->pc = 0xC00;
  ctx->msr = 0x00000000;
  ctx->srr0 = 0x80001000;  // no translated code there
  ctx->srr1 = 0x0000B032;
  const vorrek::RunResult result = r.run();
  EXPECT_EQ(ctx->gpr[9], 0x00110C64u);
  // The window sets bit 0x8 in the value it read, 0x00110C64 | 0x8 = 0x00110C6C, and writes HID0
  // twice: first this value, then the one kept in r9.
  EXPECT_EQ(ctx->gpr[10], 0x00110C6Cu);
  EXPECT_EQ(r.machine().system_registers().spr[1008], 0x00110C64u);
  EXPECT_EQ(ctx->msr, 0x0000B032u);
  // 0xC00, 0xC04 (to the mtspr), 0xC0C (to the mtspr), 0xC18 (rfi), then nothing.
  EXPECT_EQ(result.dispatches, 5u);
  // The failed lookup at 0x80001000 is itself the fifth dispatch, and the run ends on it well
  // before the limit.
  EXPECT_EQ(result.stop.kind, vorrek::StopKind::NoTranslatedCode);
  EXPECT_EQ(result.stop.pc, 0x80001000u);
  EXPECT_EQ(result.exceptions.program, 0u);
}

}  // namespace
