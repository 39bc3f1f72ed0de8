// Converts one relocatable module, linked into a relocatable ELF object, into
// a REL file on the module's place in the game layout: its id and section
// count, the code section as section 3 padded to its exact size, the data
// sections, and the relocations against the module itself and against the
// main program, whose symbols come from the main program's ELF executable.
// The file is padded to the module's recorded size. Anything the format or
// the layout cannot hold is an error.
//
//   elf2rel <module id> <module.o> <program.elf> <module.rel>

#include <elf.h>

#include <array>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "elf_file.h"
#include "formats/rel.h"
#include "interface/game_layout.h"
#include "tool_io.h"

namespace {

// Which ELF section becomes which module section. Section 2 has no bytes:
// a relocation against it resolves to its bare addend.
struct SectionMap {
  std::string_view name;
  uint32_t index;
};
// Names must match exactly, so an allocated, non-empty .rodata.str1.4 is an error in map_section,
// not part of .rodata. The link of the module has to merge such pieces first.
constexpr std::array<SectionMap, 7> kSectionMap = {{
    {".absolute", 2},
    {".text", layout::kRelCodeSection},
    {".ctors", 4},
    {".dtors", 5},
    {".rodata", 6},
    {".data", 7},
    {".bss", 8},
}};

// Builds the module in module_, using module_index_ to translate ELF section numbers. It keeps
// references to its three inputs, so they must outlive it. Call convert() only once per object:
// another call would append every relocation again.
class Converter {
 public:
  Converter(const layout::RelModule& place, const testtitle::ElfFile& object, const testtitle::ElfFile& program)
      : place_(place), object_(object), program_(program) {
    if (object.type() != ET_REL) object.fail("not a relocatable object");
    if (program.type() != ET_EXEC) program.fail("not an executable");
    module_.id = place.id;
    // Sections with no ELF counterpart stay as default entries, so the module keeps its full
    // section count.
    module_.sections.resize(place.section_count);
  }

  formats::RelModule convert() {
    // Map every section before any relocation or entry point is handled, since a relocation in an
    // early section may refer to a later one.
    for (const testtitle::ElfSection& s : object_.sections()) map_section(s);
    if (module_index_.empty()) object_.fail("no sections");
    formats::RelSection& code = module_.sections[layout::kRelCodeSection];
    // The size check must come before resize, which would otherwise cut off the end of oversized
    // code silently. For a code size of 0x200, 0x1F0 bytes of code gain 16 zero bytes.
    if (code.bytes.size() > place_.code_size) object_.fail("code larger than the module's code section");
    code.bytes.resize(place_.code_size, 0);
    code.executable = true;
    // Replaces the alignment that map_section took from the ELF section.
    code.align = 4;  // right after the section table
    for (const testtitle::ElfSection& s : object_.sections()) {
      const uint32_t target = mapped(s.index);
      // Sections left out of the module, such as debug information, drop out together with their
      // relocations, so unsupported types there do no harm.
      if (target == kUnmapped) continue;
      for (const testtitle::ElfRela& r : object_.relocations_for(s.index)) add_relocation(target, r);
    }
    set_entry("_prolog", module_.prolog_section, module_.prolog);
    set_entry("_epilog", module_.epilog_section, module_.epilog);
    set_entry("_unresolved", module_.unresolved_section, module_.unresolved);
    return module_;
  }

 private:
  // Cannot clash with a real target, as the highest index in kSectionMap is 8.
  static constexpr uint32_t kUnmapped = ~0u;

  void map_section(const testtitle::ElfSection& s) {
    if (!(s.flags & SHF_ALLOC)) return;
    const SectionMap* m = nullptr;
    for (const SectionMap& candidate : kSectionMap) {
      if (candidate.name == s.name) m = &candidate;
    }
    if (!m) {
      // An empty section without a place is ignored but not entered in module_index_, so a
      // relocation against a symbol in it still fails.
      if (s.size == 0) return;
      object_.fail("section " + s.name + " has no place in a module");
    }
    if (m->index >= place_.section_count) object_.fail("section " + s.name + " beyond the module's sections");
    if (m->index == 2 && s.size != 0) object_.fail(".absolute must be empty");
    // Fails in both directions: code without the executable flag, and any other mapped section
    // with it.
    if ((m->index == layout::kRelCodeSection) != ((s.flags & SHF_EXECINSTR) != 0)) {
      object_.fail("section " + s.name + " has the wrong executable flag");
    }
    formats::RelSection& out = module_.sections[m->index];
    // The section type decides here, not the name. Sections without file bytes only record a size,
    // and bss_align ends as the largest alignment among them.
    if (s.type == SHT_NOBITS) {
      out.bss_size = s.size;
      module_.bss_align = std::max<uint32_t>(module_.bss_align, s.align);
    } else {
      out.bytes = s.bytes;
      // An alignment of 1 is raised to 4, while 8 stays 8.
      out.align = std::max<uint32_t>(4, s.align);
    }
    // Empty sections are recorded too, so that symbols in them, including those in .absolute, can
    // be relocation targets.
    module_index_.push_back({s.index, m->index});
  }

  uint32_t mapped(size_t elf_index) const {
    for (const auto& [from, to] : module_index_) {
      if (from == elf_index) return to;
    }
    return kUnmapped;
  }

  // Translates one ELF relocation that patches the given module section. The offset carries over
  // unchanged because map_section copies each section's bytes from their start.
  void add_relocation(uint32_t section, const testtitle::ElfRela& r) {
    uint8_t type = 0;
    switch (r.type) {
      case R_PPC_ADDR32: type = formats::rel_type::kAddr32; break;
      case R_PPC_ADDR16_LO: type = formats::rel_type::kAddr16Lo; break;
      case R_PPC_ADDR16_HA: type = formats::rel_type::kAddr16Ha; break;
      case R_PPC_REL24: type = formats::rel_type::kRel24; break;
      default:
        object_.fail("relocation type " + std::to_string(r.type) + " at offset " + std::to_string(r.offset) +
                     " is not supported");
    }
    const testtitle::ElfSymbol& sym = object_.symbols()[r.symbol];
    formats::Relocation out{section, r.offset, type, 0, 0, 0};
    // A symbol the object leaves undefined must come from the main program. Its final address is
    // already known, so the addend holds the whole address and the target fields stay zero.
    if (sym.shndx == SHN_UNDEF) {
      // The signed addend is added modulo 2^32: 0x80001000 with an addend of -4 gives 0x80000FFC.
      out.addend = main_symbol(sym.name) + static_cast<uint32_t>(r.addend);
    } else {
      // Indices from SHN_LORESERVE up, such as SHN_ABS and SHN_COMMON, name no real section, so
      // they count as unmapped and are rejected.
      const uint32_t target = sym.shndx < SHN_LORESERVE ? mapped(sym.shndx) : kUnmapped;
      if (target == kUnmapped) object_.fail("relocation against " + sym.name + " outside the module's sections");
      out.target_module = place_.id;
      out.target_section = target;
      // In a relocatable object a symbol's value is its offset in its section, so value 0x40 with
      // addend 8 gives 0x48 within the target section.
      out.addend = sym.value + static_cast<uint32_t>(r.addend);
    }
    module_.relocations.push_back(out);
  }

  uint32_t main_symbol(const std::string& name) const {
    for (const testtitle::ElfSymbol& s : program_.symbols()) {
      // Local symbols are skipped because a name private to one source file must not satisfy a
      // module's reference. The first match in table order wins.
      if (s.name == name && s.shndx != SHN_UNDEF && (s.bind == STB_GLOBAL || s.bind == STB_WEAK)) return s.value;
    }
    object_.fail("symbol " + name + " is neither in the module nor in the main program");
  }

  // Fills in one entry point. If the object does not define the symbol, both outputs keep their
  // earlier values; if it is defined anywhere but in the code section, the conversion fails.
  void set_entry(std::string_view name, uint8_t& section, uint32_t& offset) const {
    const testtitle::ElfSymbol* s = object_.find_symbol(name);
    if (!s) return;
    if (mapped(s->shndx) != layout::kRelCodeSection) object_.fail(std::string(name) + " is not in the code");
    section = static_cast<uint8_t>(layout::kRelCodeSection);
    offset = s->value;
  }

  const layout::RelModule& place_;
  const testtitle::ElfFile& object_;
  const testtitle::ElfFile& program_;
  formats::RelModule module_;
  std::vector<std::pair<size_t, uint32_t>> module_index_;  // ELF section -> module section
};

}  // namespace

int main(int argc, char** argv) {
  return testtitle::run_tool("elf2rel", "<module id> <module.o> <program.elf> <module.rel>", argc, 5, [&] {
    // std::stoul throws on text that does not start with a number; a well-formed but unknown id
    // shows up as a negative index.
    const int index = layout::rel_module_index(static_cast<uint32_t>(std::stoul(argv[1])));
    if (index < 0) throw std::runtime_error(std::string("no module with id ") + argv[1]);
    const layout::RelModule& place = layout::kRelModules[index];
    const testtitle::ElfFile object(argv[2]);
    const testtitle::ElfFile program(argv[3]);
    // The converter is a temporary, which is fine because convert() returns the module by value.
    const formats::RelModule module = Converter(place, object, program).convert();
    const formats::Result<std::vector<uint8_t>> file = formats::write_rel(module, place.recorded_size);
    // The output is written only after conversion and serialization have both succeeded.
    if (!file) object.fail(file.error());
    testtitle::write_binary(argv[4], *file);
  });
}
