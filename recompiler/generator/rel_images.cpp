#include "generator/rel_images.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "interface/game_layout.h"

namespace recomp {

namespace {

namespace fs = std::filesystem;

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check_against_layout(const formats::RelFile& rel, const layout::RelModule& place, const fs::path& path) {
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(path.string() + ": module " + std::to_string(place.id) + " " + what);
  };
  if (rel.header.version != layout::kRelFormatVersion) fail("has header version " + std::to_string(rel.header.version));
  if (rel.header.section_count != place.section_count) {
    fail("has " + std::to_string(rel.header.section_count) + " sections, the layout " +
         std::to_string(place.section_count));
  }
  if (rel.header.section_table_offset != layout::kRelSectionTableOffset) fail("has its section table elsewhere");
  const formats::RelSectionEntry& code = rel.section_table[layout::kRelCodeSection];
  if (!code.executable || code.size != place.code_size || code.offset != place.code_link - place.base) {
    fail("has a code section other than the layout's (" + hex(code.size) + " bytes at file offset " +
         hex(code.offset) + ")");
  }
}

// The bytes as string literal pieces of 32 bytes a line: compiles far faster
// than a brace list of numbers.
void emit_bytes(std::string& out, const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < bytes.size(); i += 32) {
    out += "    \"";
    for (size_t j = i; j < std::min(bytes.size(), i + 32); ++j) {
      out += "\\x";
      out += digits[bytes[j] >> 4];
      out += digits[bytes[j] & 15];
    }
    out += "\"\n";
  }
}

std::string section_record(uint32_t link, uint32_t size, bool executable, const std::string& bytes,
                           const std::string& relocs, size_t reloc_count) {
  return "    {" + hex(link) + ", " + hex(size) + ", " + (executable ? "1" : "0") + ", 0, " + bytes + ", " + relocs +
         ", " + std::to_string(reloc_count) + ", 0},\n";
}

void emit_module(std::string& out, const layout::RelModule& place, const formats::RelModule* module) {
  const std::string prefix = "rel" + std::to_string(place.id) + "_";
  std::string code_bytes = "nullptr", code_relocs = "nullptr";
  size_t reloc_count = 0;
  out += "// Module " + std::to_string(place.id) + "\n";
  if (module != nullptr) {
    code_bytes = prefix + "code";
    out += "const uint8_t " + code_bytes + "[] =\n";
    emit_bytes(out, module->sections[layout::kRelCodeSection].bytes);
    out += ";\n";
    std::string rows;
    for (const formats::Relocation& r : module->relocations) {
      if (r.section != layout::kRelCodeSection) continue;
      rows += "    {" + hex(r.offset) + ", " + std::to_string(r.type) + ", " + std::to_string(r.target_module) + ", " +
              std::to_string(r.target_section) + ", " + hex(r.addend) + "},\n";
      ++reloc_count;
    }
    if (reloc_count != 0) {
      code_relocs = prefix + "relocs";
      out += "const RelReloc " + code_relocs + "[] = {\n" + rows + "};\n";
    }
  }
  out += "const RelSectionImage " + prefix + "sections[" + std::to_string(place.section_count) + "] = {\n";
  for (uint32_t n = 0; n < place.section_count; ++n) {
    if (n == layout::kRelCodeSection) {
      out += section_record(place.code_link, place.code_size, true, code_bytes, code_relocs, reloc_count);
    } else if (module != nullptr) {
      const formats::RelSection& s = module->sections[n];
      out += section_record(0, s.size(), s.executable, "nullptr", "nullptr", 0);
    } else {
      out += section_record(0, 0, false, "nullptr", "nullptr", 0);
    }
  }
  out += "};\n\n";
}

}  // namespace

RelTree read_rel_tree(const fs::path& dll_dir) {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(dll_dir)) {
    if (e.is_regular_file() && e.path().extension() == ".rel") paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<formats::RelFile> read(layout::kRelModules.size());
  std::vector<bool> seen(layout::kRelModules.size());
  for (const fs::path& path : paths) {
    formats::Result<formats::RelFile> rel = formats::read_rel(read_file(path));
    if (!rel) throw std::runtime_error(path.string() + ": " + rel.error());
    const int index = layout::rel_module_index(rel->header.id);
    if (index < 0) throw std::runtime_error(path.string() + ": module id " + std::to_string(rel->header.id) + " is not the game's");
    if (seen[index]) throw std::runtime_error(path.string() + ": a second file of module " + std::to_string(rel->header.id));
    check_against_layout(*rel, layout::kRelModules[index], path);
    seen[index] = true;
    read[index] = std::move(*rel);
  }
  RelTree tree;
  tree.files = paths;
  for (size_t i = 0; i < read.size(); ++i) {
    if (!seen[i]) {
      throw std::runtime_error(dll_dir.string() + ": no file of module " + std::to_string(layout::kRelModules[i].id));
    }
    tree.modules.push_back(std::move(read[i].module));
  }
  return tree;
}

std::string emit_rel_images(const RelTree* tree) {
  std::string out =
      "// The relocatable modules' records: section sizes and executable flags, the\n"
      "// code sections' unrelocated bytes and relocations. Generated; do not edit.\n"
      "#include \"interface/rel_modules.h\"\n\n"
      "namespace {\n\n";
  for (size_t i = 0; i < layout::kRelModules.size(); ++i) {
    emit_module(out, layout::kRelModules[i], tree != nullptr ? &tree->modules[i] : nullptr);
  }
  out += "}  // namespace\n\nextern \"C\" {\n\nconst RelModuleImage rel_module_images[kRelModuleCount] = {\n";
  for (const layout::RelModule& m : layout::kRelModules) {
    out += "    {" + std::to_string(m.id) + ", " + std::to_string(layout::kRelFormatVersion) + ", " +
           std::to_string(m.section_count) + ", " + hex(layout::kRelSectionTableOffset) + ", " + hex(m.recorded_size) +
           ", 0, rel" + std::to_string(m.id) + "_sections},\n";
  }
  out += "};\n\nconst RelModuleImage* const rel_module_by_id[kRelModuleCount] = {\n";
  for (uint32_t id = 1; id <= layout::kRelModules.size(); ++id) {
    out += "    &rel_module_images[" + std::to_string(layout::rel_module_index(id)) + "],\n";
  }
  out += "};\n\n}  // extern \"C\"\n";
  return out;
}

}  // namespace recomp
