// Writes the console text the test title must print: the Linux build's
// output of the portable kernels (run under qemu-ppc), then the lines of the
// console-only parts, which the host knows: the paired-single results from
// the host model and the texts of the checks that only report success.
//
//   expected_output <qemu output> <expected output>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "expected_lines.h"
#include "paired_reference.h"
#include "tool_io.h"

int main(int argc, char** argv) {
  return testtitle::run_tool("expected_output", "<qemu output> <expected output>", argc, 3, [&] {
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream portable;
    portable << in.rdbuf();
    const std::string text = portable.str();
    if (!in || text.rfind(LINE_START "\n", 0) != 0 || text.back() != '\n') {
      throw std::runtime_error(std::string(argv[1]) + " is not a complete run of the kernels");
    }
    std::ostringstream out;
    out << text;
    const auto words = testtitle::paired_kernel_reference(paired_inputs);
    for (unsigned line = 0; line < PAIRED_OUT_WORDS / PAIRED_WORDS_PER_LINE; ++line) {
      char buf[32];
      std::snprintf(buf, sizeof buf, FORMAT_PAIRED, line);
      out << buf;
      for (unsigned n = 0; n < PAIRED_WORDS_PER_LINE; ++n) {
        std::snprintf(buf, sizeof buf, " %08x", words[line * PAIRED_WORDS_PER_LINE + n]);
        out << buf;
      }
      out << '\n';
    }
    out << LINE_SYSCALL_OK "\n" LINE_REALMODE_OK "\n" LINE_PROGRAM_OK "\n" LINE_DONE "\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  });
}
