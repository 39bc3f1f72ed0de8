// Writes the guest's low-memory code as the boot code installs it: a raw
// image of physical 0x0000 up to the end of the last vector window, with the
// stub windows (symbol vector_image) from the first vector on and the
// system-call window (syscall_vector_image) at its vector; zero elsewhere.
// Byte n of the file is the byte at physical address n.
//
//   lowmem_image <program.elf> <vectors.bin>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "elf_file.h"
#include "interface/game_layout.h"
#include "tool_io.h"

namespace {

void place(const testtitle::ElfFile& elf, std::vector<uint8_t>& image, const char* symbol, uint32_t physical) {
  const testtitle::ElfSymbol* s = elf.find_symbol(symbol);
  if (!s) elf.fail(std::string("symbol ") + symbol + " is not defined");
  if (physical > image.size() || s->size > image.size() - physical) elf.fail(std::string(symbol) + " too large");
  const std::vector<uint8_t> bytes = elf.bytes_at(s->value, s->size);
  for (size_t n = 0; n < bytes.size(); ++n) {
    if (bytes[n] && image[physical + n]) elf.fail(std::string(symbol) + " overlaps other vector code");
    image[physical + n] |= bytes[n];
  }
}

}  // namespace

int main(int argc, char** argv) {
  return testtitle::run_tool("lowmem_image", "<program.elf> <vectors.bin>", argc, 3, [&] {
    const testtitle::ElfFile elf(argv[1]);
    std::vector<uint8_t> image(layout::kVectors.back() + 0x100, 0);
    place(elf, image, "vector_image", layout::kVectors.front());
    place(elf, image, "syscall_vector_image", layout::kSyscallVector);
    testtitle::write_binary(argv[2], image);
  });
}
