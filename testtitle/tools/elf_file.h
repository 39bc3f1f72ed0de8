// Read-only view of a 32-bit big-endian PowerPC ELF file (an executable or a
// relocatable object), read through libelf. Every malformed or unexpected
// input throws std::runtime_error naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testtitle {

struct ElfSegment {
  uint32_t type;
  uint32_t flags;  // PF_X, PF_W, PF_R
  uint32_t vaddr;
  uint32_t paddr;
  uint32_t memsz;
  std::vector<uint8_t> bytes;  // the p_filesz bytes in the file
};

struct ElfSection {
  size_t index;
  std::string name;
  uint32_t type;
  uint32_t flags;  // SHF_ALLOC, SHF_EXECINSTR, SHF_WRITE
  uint32_t addr;
  uint32_t size;
  uint32_t align;
  uint32_t info;  // for relocation sections: the section they patch
  std::vector<uint8_t> bytes;  // empty for SHT_NOBITS
};

struct ElfSymbol {
  std::string name;
  uint32_t value;
  uint32_t size;
  uint8_t bind;   // STB_*
  uint8_t type;   // STT_*
  uint16_t shndx;
};

struct ElfRela {
  uint32_t offset;
  uint32_t type;
  uint32_t symbol;  // index into symbols()
  int32_t addend;
};

class ElfFile {
 public:
  explicit ElfFile(const std::string& path);

  const std::string& path() const { return path_; }
  uint16_t type() const { return type_; }  // ET_EXEC or ET_REL
  uint32_t entry() const { return entry_; }
  const std::vector<ElfSegment>& segments() const { return segments_; }
  const std::vector<ElfSection>& sections() const { return sections_; }
  const std::vector<ElfSymbol>& symbols() const { return symbols_; }
  // The relocations that patch the given section (from its SHT_RELA section).
  std::vector<ElfRela> relocations_for(size_t section_index) const;

  const ElfSymbol* find_symbol(std::string_view name) const;
  // The value of a defined symbol; throws when it is missing.
  uint32_t symbol_value(std::string_view name) const;
  // Bytes of the loaded image at [address, address + size), taken from the
  // allocated sections by their addresses; throws when not wholly covered.
  std::vector<uint8_t> bytes_at(uint32_t address, uint32_t size) const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string path_;
  uint16_t type_ = 0;
  uint32_t entry_ = 0;
  std::vector<ElfSegment> segments_;
  std::vector<ElfSection> sections_;
  std::vector<ElfSymbol> symbols_;
  std::vector<std::pair<size_t, std::vector<ElfRela>>> relocations_;
};

}  // namespace testtitle
