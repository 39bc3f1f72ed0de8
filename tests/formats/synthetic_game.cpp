/*
 * Builds a main program and relocatable modules in memory from the layout's constants, then stores
 * them as files. main_dol and rel_module only fill in the format structures; write_game_tree turns
 * those into bytes with write_dol and write_rel. Section contents are a fixed pattern of size and
 * seed, so two runs give equal trees.
 */
#include "synthetic_game.h"

#include <fstream>

#include "module_files.h"

namespace synthetic {
namespace {

std::vector<uint8_t> filled(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  // Without the i >> 8 term the pattern would repeat every 256 bytes. With seed 1, byte 0 is 7 and
  // byte 256 is 8.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed * 7 + i * 13 + (i >> 8));
  return v;
}

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

formats::Dol main_dol() {
  formats::Dol dol;
  const layout::Range init = layout::kInitSection, text = layout::kMainText;
  dol.text = {{init.start, filled(init.end - init.start, 1)}, {text.start, filled(text.end - text.start, 2)}};
  dol.data = {{0x801C5820, filled(0x400, 3)}};
  dol.bss_address = 0x801D0000;
  dol.bss_size = 0x1000;
  dol.entry = layout::kEntryPoint;
  return dol;
}

formats::RelModule rel_module(const layout::RelModule& lm) {
  formats::RelModule m;
  m.id = lm.id;
  m.sections.resize(lm.section_count);
  // Sections below the code section keep the empty value resize gave them.
  m.sections[layout::kRelCodeSection] = {filled(lm.code_size, lm.id), 0, true, 4};
  for (uint32_t i = layout::kRelCodeSection + 1; i < lm.section_count; ++i) {
    m.sections[i] = {filled(0x20 + 8 * i, lm.id + i), 0, false, 8};
  }
  // The Ha and Lo entries patch the halves of one address, so both carry the same target and
  // addend.
  m.relocations = {
      {3, 0x2A, formats::rel_type::kAddr16Ha, lm.id, 2, lm.section2_addend},
      {3, 0x32, formats::rel_type::kAddr16Lo, lm.id, 2, lm.section2_addend},
      {3, 0x40, formats::rel_type::kRel24, 0, 0, layout::kMainText.start},
      {3, lm.code_size - 4, formats::rel_type::kAddr32, lm.id, 4, 0x10},
  };
  return m;
}

void write_game_tree(const std::filesystem::path& tree) {
  write(tree / "sys" / "main.dol", *formats::write_dol(main_dol()));
  for (const testtitle::ModuleFile& f : testtitle::kModuleFiles) {
    const layout::RelModule& lm = layout::kRelModules[layout::rel_module_index(f.id)];
    write(tree / "files" / "dll" / f.name, *formats::write_rel(rel_module(lm), lm.recorded_size));
  }
}

}  // namespace synthetic
