// Writes the console text the test title must print: the Linux build's
// output of the portable kernels (run under qemu-ppc), then the lines of the
// console-only parts, which the host knows: the paired-single results from
// the host model, the texts of the checks that only report success and the
// enhancement checks' lines of a run with default settings.
//
//   expected_output <qemu output> <expected output>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "enhancement_lines.h"
#include "expected_lines.h"
#include "paired_reference.h"
#include "tool_io.h"

namespace {

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// What the enhancement checks print with every setting at its default: the
// game's own values, but for the one sound the module always regroups and
// the mixer gains of full volume.
std::string default_enhancement_lines() {
  std::string s;
  s += format(FORMAT_ENH_CHEATS, ENH_STAGE_FLAGS, 0u, 0u, ENH_PUNCH_POWER, bits(ENH_PUNCH_RADIUS), bits(ENH_JUMP_LAUNCH));
  s += format(FORMAT_ENH_NOCLIP, 3u, 0x3FFu);
  s += format(FORMAT_ENH_AUDIO, bits(1.0f), bits(1.0f), bits(1.0f), ENH_SPECIAL_SOUND_GROUP, ENH_GROUP_VOICE,
              ENH_GROUP_OTHER, ENH_MUSIC_VOLUME);
  uint64_t x;
  const double fx = ENH_FLOAT_X;
  std::memcpy(&x, &fx, 8);
  s += format(FORMAT_ENH_WIDESCREEN, -ENH_SHIFT_X, ENH_SHIFT_X, ENH_EDGE_X, ENH_EDGE_X, static_cast<uint32_t>(x >> 32),
              static_cast<uint32_t>(x), -ENH_QUAD_CORNER, ENH_QUAD_CORNER, 1u);
  for (unsigned k = 0; k < 4; ++k) {
    s += format(FORMAT_ENH_HUD, k, ENH_HUD_X, ENH_HUD_W, bits(ENH_HUD_FX), bits(ENH_HUD_FW));
  }
  s += format(FORMAT_ENH_POS, bits(ENH_HUD_FX), bits(ENH_HUD_FX), bits(ENH_HUD_FX));
  return s;
}

}  // namespace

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
    out << LINE_SYSCALL_OK "\n" LINE_REALMODE_OK "\n" LINE_PROGRAM_OK "\n";
    out << default_enhancement_lines();
    out << LINE_DONE "\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  });
}
