// Converts the main program's ELF executable into a DOL: every executable
// load segment becomes a text section, every other one with file bytes a
// data section, and the one segment whose memory extends past its file
// bytes gives the bss range.
//
//   elf2dol <program.elf> <main.dol>

#include <elf.h>

#include <iostream>
#include <stdexcept>

#include "elf_file.h"
#include "formats/dol.h"
#include "tool_io.h"

namespace {

formats::Dol convert(const testtitle::ElfFile& elf) {
  if (elf.type() != ET_EXEC) elf.fail("not an executable");
  formats::Dol dol;
  dol.entry = elf.entry();
  for (const testtitle::ElfSegment& s : elf.segments()) {
    if (s.type != PT_LOAD) {
      if (s.type == PT_DYNAMIC || s.type == PT_INTERP || s.type == PT_TLS) elf.fail("segment type not supported");
      continue;
    }
    if (s.memsz == 0) continue;
    const uint32_t file_size = static_cast<uint32_t>(s.bytes.size());
    if (s.flags & PF_X) {
      if (file_size != s.memsz) elf.fail("an executable segment with bytes beyond the file");
      dol.text.push_back({s.paddr, s.bytes});
      continue;
    }
    if (file_size) dol.data.push_back({s.paddr, s.bytes});
    if (s.memsz > file_size) {
      if (dol.bss_size) elf.fail("more than one segment holds bss");
      dol.bss_address = s.paddr + file_size;
      dol.bss_size = s.memsz - file_size;
    }
  }
  if (dol.text.empty()) elf.fail("no executable segment");
  return dol;
}

}  // namespace

int main(int argc, char** argv) {
  return testtitle::run_tool("elf2dol", "<program.elf> <main.dol>", argc, 3, [&] {
    const testtitle::ElfFile elf(argv[1]);
    const formats::Result<std::vector<uint8_t>> file = formats::write_dol(convert(elf));
    if (!file) elf.fail(file.error());
    testtitle::write_binary(argv[2], *file);
  });
}
