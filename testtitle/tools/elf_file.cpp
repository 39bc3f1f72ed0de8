/*
 * Reads a whole ELF file into plain vectors in the constructor, so later queries need neither
 * libelf nor the open file. The constructor checks class, byte order and machine first, then
 * copies segments, sections, symbols and relocations, and finally checks the symbol index of every
 * relocation. The query methods search those vectors from front to back and change nothing. Errors
 * go through fail(), which puts the path before the message and throws, so a failed load leaves no
 * object behind.
 */
#include "elf_file.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace testtitle {

namespace {

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) close(fd);
  }
};

struct ElfCloser {
  void operator()(Elf* e) const { elf_end(e); }
};

// Missing data or a null buffer gives an empty vector. The copy is needed because libelf owns the
// buffer and frees it in elf_end.
std::vector<uint8_t> copy_data(Elf_Data* data) {
  if (!data || !data->d_buf) return {};
  const auto* p = static_cast<const uint8_t*>(data->d_buf);
  return {p, p + data->d_size};
}

}  // namespace

void ElfFile::fail(const std::string& what) const { throw std::runtime_error(path_ + ": " + what); }

ElfFile::ElfFile(const std::string& path) : path_(path) {
  // libelf requires this call before elf_begin.
  if (elf_version(EV_CURRENT) == EV_NONE) fail("libelf is unusable");
  // Declared before the Elf handle so that it is destroyed after it: elf_end runs while the
  // descriptor is still open, also when fail() throws.
  FileCloser file{open(path.c_str(), O_RDONLY)};
  if (file.fd < 0) fail("cannot open");
  std::unique_ptr<Elf, ElfCloser> elf(elf_begin(file.fd, ELF_C_READ, nullptr));
  if (!elf || elf_kind(elf.get()) != ELF_K_ELF) fail("not an ELF file");

  GElf_Ehdr ehdr;
  if (!gelf_getehdr(elf.get(), &ehdr)) fail(elf_errmsg(-1));
  // Because only 32-bit files pass, the casts of gelf's 64-bit addresses and sizes to uint32_t
  // below lose nothing.
  if (ehdr.e_ident[EI_CLASS] != ELFCLASS32 || ehdr.e_ident[EI_DATA] != ELFDATA2MSB ||
      ehdr.e_machine != EM_PPC) {
    fail("not a 32-bit big-endian PowerPC ELF file");
  }
  type_ = ehdr.e_type;
  entry_ = static_cast<uint32_t>(ehdr.e_entry);

  // Segments, with the file bytes of each (the data elf_rawfile maps).
  size_t phnum = 0;
  if (elf_getphdrnum(elf.get(), &phnum) != 0) fail(elf_errmsg(-1));
  size_t raw_size = 0;
  const auto* raw = reinterpret_cast<const uint8_t*>(elf_rawfile(elf.get(), &raw_size));
  for (size_t i = 0; i < phnum; ++i) {
    GElf_Phdr ph;
    if (!gelf_getphdr(elf.get(), static_cast<int>(i), &ph)) fail(elf_errmsg(-1));
    // Written as a subtraction so that a huge offset plus size cannot wrap; the first test keeps
    // the subtraction itself from going below zero. In a file of 0x1000 bytes, offset 0xF00 with
    // size 0x200 fails, as only 0x100 bytes remain.
    if (ph.p_offset > raw_size || ph.p_filesz > raw_size - ph.p_offset) fail("segment outside the file");
    // Callers rely on this when they compute a bss size as memsz minus the number of file bytes.
    if (ph.p_filesz > ph.p_memsz) fail("segment with more file bytes than memory");
    segments_.push_back({ph.p_type, ph.p_flags, static_cast<uint32_t>(ph.p_vaddr),
                         static_cast<uint32_t>(ph.p_paddr), static_cast<uint32_t>(ph.p_memsz),
                         {raw + ph.p_offset, raw + ph.p_offset + ph.p_filesz}});
  }

  size_t shstrndx = 0;
  if (elf_getshdrstrndx(elf.get(), &shstrndx) != 0) fail(elf_errmsg(-1));
  // elf_nextscn starts after the null section, so sections_[0] has ELF index 1. Look sections up
  // by their index field, not by their position in the vector.
  for (Elf_Scn* scn = elf_nextscn(elf.get(), nullptr); scn; scn = elf_nextscn(elf.get(), scn)) {
    GElf_Shdr sh;
    if (!gelf_getshdr(scn, &sh)) fail(elf_errmsg(-1));
    const char* name = elf_strptr(elf.get(), shstrndx, sh.sh_name);
    ElfSection s{elf_ndxscn(scn),
                 name ? name : "",
                 sh.sh_type,
                 static_cast<uint32_t>(sh.sh_flags),
                 static_cast<uint32_t>(sh.sh_addr),
                 static_cast<uint32_t>(sh.sh_size),
                 static_cast<uint32_t>(sh.sh_addralign),
                 sh.sh_info,
                 {}};
    // elf_getdata converts structured sections such as symbol tables to the host's form, so their
    // bytes here can differ from those in the file.
    if (sh.sh_type != SHT_NOBITS) s.bytes = copy_data(elf_getdata(scn, nullptr));

    if (sh.sh_type == SHT_SYMTAB) {
      Elf_Data* data = elf_getdata(scn, nullptr);
      // An entry size of zero counts as an empty table and avoids a division by zero.
      const size_t count = sh.sh_entsize ? sh.sh_size / sh.sh_entsize : 0;
      for (size_t k = 0; k < count; ++k) {
        GElf_Sym sym;
        if (!gelf_getsym(data, static_cast<int>(k), &sym)) fail(elf_errmsg(-1));
        const char* sname = elf_strptr(elf.get(), sh.sh_link, sym.st_name);
        // The null symbol at index 0 is kept, since relocations use their symbol number directly
        // as an index into symbols_.
        symbols_.push_back({sname ? sname : "", static_cast<uint32_t>(sym.st_value),
                            static_cast<uint32_t>(sym.st_size),
                            static_cast<uint8_t>(GELF_ST_BIND(sym.st_info)),
                            static_cast<uint8_t>(GELF_ST_TYPE(sym.st_info)), sym.st_shndx});
      }
    } else if (sh.sh_type == SHT_RELA) {
      Elf_Data* data = elf_getdata(scn, nullptr);
      const size_t count = sh.sh_entsize ? sh.sh_size / sh.sh_entsize : 0;
      std::vector<ElfRela> list;
      for (size_t k = 0; k < count; ++k) {
        GElf_Rela r;
        if (!gelf_getrela(data, static_cast<int>(k), &r)) fail(elf_errmsg(-1));
        list.push_back({static_cast<uint32_t>(r.r_offset), static_cast<uint32_t>(GELF_R_TYPE(r.r_info)),
                        static_cast<uint32_t>(GELF_R_SYM(r.r_info)), static_cast<int32_t>(r.r_addend)});
      }
      relocations_.emplace_back(sh.sh_info, std::move(list));
    } else if (sh.sh_type == SHT_REL) {
      // These keep their addends in the patched bytes, where ElfRela has no way to show them, so
      // they are refused rather than read as zero.
      fail("REL relocations (without addends) are not supported");
    }
    sections_.push_back(std::move(s));
  }
  // Done after the loop because a relocation section may come before the symbol table. Users can
  // then index symbols() with r.symbol without a check of their own.
  for (const auto& [target, list] : relocations_) {
    for (const ElfRela& r : list) {
      if (r.symbol >= symbols_.size()) fail("relocation with a bad symbol index");
    }
    (void)target;
  }
}

// Joins the lists in file order if several relocation sections patch the same section; the result
// is empty if none does.
std::vector<ElfRela> ElfFile::relocations_for(size_t section_index) const {
  std::vector<ElfRela> out;
  for (const auto& [target, list] : relocations_) {
    if (target == section_index) out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

// Returns the first defined symbol of that name, local or global, or null. The pointer refers into
// symbols_ and is valid only while this object lives.
const ElfSymbol* ElfFile::find_symbol(std::string_view name) const {
  for (const ElfSymbol& s : symbols_) {
    if (s.name == name && s.shndx != SHN_UNDEF) return &s;
  }
  return nullptr;
}

uint32_t ElfFile::symbol_value(std::string_view name) const {
  const ElfSymbol* s = find_symbol(name);
  if (!s) fail("symbol " + std::string(name) + " is not defined");
  return s->value;
}

std::vector<uint8_t> ElfFile::bytes_at(uint32_t address, uint32_t size) const {
  for (const ElfSection& s : sections_) {
    // Sections without file bytes are skipped, so asking for bss fails instead of returning zeros.
    if (!(s.flags & SHF_ALLOC) || s.type == SHT_NOBITS) continue;
    // The range must fit in a single section; neighbours are not joined. The tests avoid overflow:
    // in a section at 0x80003000 of size 0x100, 0x20 bytes at 0x800030F0 fail because 0xF0 exceeds
    // 0xE0.
    if (address >= s.addr && size <= s.size && address - s.addr <= s.size - size) {
      const auto first = s.bytes.begin() + (address - s.addr);
      return {first, first + size};
    }
  }
  fail("no section holds the bytes at " + std::to_string(address));
}

}  // namespace testtitle
