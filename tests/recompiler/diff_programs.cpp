// Writes the differential test's programs as a raw big-endian image.
#include <cstdio>
#include <fstream>

#include "diff_programs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s programs.bin\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (uint32_t w : diff::program_words()) {
    const char be[4] = {static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
                        static_cast<char>(w)};
    out.write(be, 4);
  }
  return out ? 0 : 1;
}
