// The Linux build of the portable kernels runs to its end under qemu-ppc and
// prints the text the build recorded; the expected console text is that
// text followed by the console-only lines and the final line.
#include <gtest/gtest.h>

#include <sstream>

#include "expected_lines.h"
#include "paired_data.h"
#include "interface/game_layout.h"
#include "testtitle_files.h"

namespace {

using namespace testtitle_test;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(QemuRun, KernelsFinishAndPrintTheRecordedText) {
  const CommandResult r = run(std::string(QEMU_PPC) + " -cpu 750 " + kDir + "/kernels_linux");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, read_text(kDir + "/qemu_output.txt"));
}

TEST(QemuRun, OutputHasEveryKernelAndEveryModuleInDescriptorOrder) {
  const std::vector<std::string> lines = lines_of(read_text(kDir + "/qemu_output.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), LINE_START);
  std::vector<std::string> modules;
  for (const std::string& line : lines) {
    if (line.rfind("rel ", 0) == 0) modules.push_back(line.substr(4, line.find(':') - 4));
    EXPECT_EQ(line.find("UNSORTED"), std::string::npos) << line;
  }
  std::vector<std::string> order;
  for (const layout::RelModule& m : layout::kRelModules) order.push_back(std::to_string(m.id));
  EXPECT_EQ(modules, order);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "asm marked stores: 123"), lines.end());
}

TEST(ExpectedOutput, IsTheQemuTextThenTheConsoleOnlyLines) {
  const std::string qemu = read_text(kDir + "/qemu_output.txt");
  const std::string expected = read_text(kDir + "/expected_output.txt");
  ASSERT_EQ(expected.compare(0, qemu.size(), qemu), 0);
  const std::vector<std::string> rest = lines_of(expected.substr(qemu.size()));
  constexpr size_t kEnhancementLines = 9;  // cheats, noclip, audio, widescreen, four HUD, pos
  const size_t paired = PAIRED_OUT_WORDS / PAIRED_WORDS_PER_LINE;
  ASSERT_EQ(rest.size(), paired + 4 + kEnhancementLines);
  EXPECT_EQ(rest[0].rfind("paired 0:", 0), 0u);
  EXPECT_EQ(rest[paired], LINE_SYSCALL_OK);
  EXPECT_EQ(rest[paired + 1], LINE_REALMODE_OK);
  EXPECT_EQ(rest[paired + 2], LINE_PROGRAM_OK);
  for (size_t i = paired + 3; i < rest.size() - 1; ++i) EXPECT_EQ(rest[i].rfind("enhance ", 0), 0u) << rest[i];
  EXPECT_EQ(rest.back(), LINE_DONE);
}

}  // namespace
