/*
 * Places relocatable module files in guest RAM, patches them for their run-time addresses and
 * compares the result with what the game module expects. load_rel_modules feeds the files to one
 * RelLinker, whose link copies an image, makes its offsets absolute, joins it to the guest's list
 * and applies its relocations. modules_ and end_ carry over between links: the first supplies
 * targets for later modules, the second the next free address. check_rel_window_hashes has to come
 * after linking, because it hashes the bytes with the relocations in them.
 */
#include "core/rel_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/big_endian.h"
#include "formats/rel.h"
#include "interface/game_layout.h"

namespace vorrek {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMinAlign = 32;
constexpr uint32_t kSectionEntrySize = 8;
constexpr uint32_t kExecutableBit = 1;

// Header fields the guest operating system rewrites when it links a module.
constexpr uint32_t kNext = 0x04;
constexpr uint32_t kPrev = 0x08;
constexpr uint32_t kSectionTable = 0x10;
constexpr uint32_t kRelocationOffset = 0x24;
constexpr uint32_t kImportOffset = 0x28;
constexpr uint32_t kBssSection = 0x33;

// A branch displacement reaches 32 MiB either way.
constexpr int64_t kRel24Reach = 0x2000000;
constexpr uint32_t kRel24Field = 0x03FFFFFC;

// The sum is taken in 64 bits so that it cannot wrap before the division, and the floor of 32 also
// covers an alignment of zero. 0x80003021 becomes 0x80003040.
uint32_t align_up(uint32_t v, uint32_t align) {
  const uint64_t a = std::max(align, kMinAlign);
  return static_cast<uint32_t>((uint64_t{v} + a - 1) / a * a);
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

}  // namespace

// self is passed in because link adds a module to modules_ only after relocating it. With section
// 2 at 0x80500100, an addend of 0x10 gives 0x80500110.
uint32_t RelLinker::target_address(const LoadedModule& self, uint32_t module_id, uint32_t section, uint32_t addend,
                                   bool& resolvable) const {
  resolvable = true;
  if (module_id == 0) return addend;  // the main program: addends are addresses
  const LoadedModule* target = module_id == self.id ? &self : nullptr;
  for (const LoadedModule& m : modules_) {
    if (target == nullptr && m.id == module_id) target = &m;
  }
  if (target == nullptr) {
    resolvable = false;  // a module not linked yet
    return 0;
  }
  if (section >= target->sections.size()) throw std::runtime_error("relocation against a missing section");
  return target->sections[section] + addend;
}

const LoadedModule& RelLinker::link(std::span<const uint8_t> file, uint32_t address, const std::string& name) {
  const formats::Result<formats::RelFile> parsed = formats::read_rel(file);
  if (!parsed) throw std::runtime_error(name + ": " + parsed.error());
  const formats::RelFile& rel = *parsed;
  const auto fail = [&](const std::string& what) { throw std::runtime_error(name + ": " + what); };

  LoadedModule m;
  m.name = name;
  m.id = rel.header.id;
  m.header = align_up(address, rel.header.align);
  m.file_size = static_cast<uint32_t>(file.size());
  m.bss_size = rel.header.bss_size;
  try {
    machine_.write_bytes(m.header, file);
    end_ = m.header + m.file_size;
    if (m.bss_size != 0) {
      m.bss = align_up(end_, rel.header.bss_align);
      std::memset(machine_.ram_at(m.bss, m.bss_size), 0, m.bss_size);
      end_ = m.bss + m.bss_size;
    }
  } catch (const std::out_of_range&) {
    // std::out_of_range is not a std::runtime_error, so it is turned into one here for callers
    // that catch only the latter.
    fail("does not fit into main RAM at " + hex(m.header));
  }

  // Offsets become addresses; the BSS section gets the BSS. The load
  // address is aligned, so the executable bit survives the addition.
  const uint32_t h = m.header;
  const uint32_t table = h + rel.header.section_table_offset;
  // An offset marks a section stored in the file, a size without an offset the BSS, and neither an
  // unused slot, whose table entry stays untouched. m.sections keeps the plain address for the
  // relocations, while the guest's table also carries the executable bit: offset 0x100 in an image
  // at 0x80500000 gives 0x80500100 and 0x80500101.
  for (size_t i = 0; i < rel.section_table.size(); ++i) {
    const formats::RelSectionEntry& e = rel.section_table[i];
    uint32_t placed = 0;
    if (e.offset != 0) {
      placed = h + e.offset;
    } else if (e.size != 0) {
      placed = m.bss;
      machine_.ram_at(h + kBssSection, 1)[0] = static_cast<uint8_t>(i);
    }
    m.sections.push_back(placed);
    if (placed != 0) machine_.write32(table + kSectionEntrySize * static_cast<uint32_t>(i), placed | (e.executable ? kExecutableBit : 0));
  }
  machine_.write32(h + kSectionTable, table);
  machine_.write32(h + kRelocationOffset, h + rel.header.relocation_offset);
  machine_.write32(h + kImportOffset, h + rel.header.import_offset);
  for (size_t i = 0; i < rel.imports.size(); ++i) {
    const uint32_t entry = h + rel.header.import_offset + static_cast<uint32_t>(i) * kSectionEntrySize;
    // An import entry is eight bytes long like a section entry; only its second word, the offset,
    // is rebased.
    machine_.write32(entry + 4, h + rel.imports[i].offset);
  }

  // Appended to the list.
  const uint32_t tail = machine_.read32(layout::kModuleListTail);
  machine_.write32(h + kNext, 0);
  machine_.write32(h + kPrev, tail);
  machine_.write32(tail == 0 ? layout::kModuleListHead : tail + kNext, h);
  machine_.write32(layout::kModuleListTail, h);

  for (const formats::Relocation& r : rel.module.relocations) {
    bool resolvable = false;
    const uint32_t x = target_address(m, r.target_module, r.target_section, r.addend, resolvable);
    // The field keeps the file's bytes, and linking the target later does not return to it.
    if (!resolvable) continue;
    const uint32_t p = m.sections[r.section] + r.offset;
    uint8_t* at = machine_.ram_at(p, formats::relocation_width(r.type));
    switch (r.type) {
      case formats::rel_type::kAddr32:
        formats::put_be32(at, x);
        break;
      case formats::rel_type::kAddr16Lo:
        formats::put_be16(at, static_cast<uint16_t>(x));
        break;
      case formats::rel_type::kAddr16Ha:
        // The low half is added as a signed number, so the high half goes up by one when bit 15 is
        // set: 0x80128000 splits into 0x8013 and 0x8000, and 0x80130000 - 0x8000 gives the address
        // back.
        formats::put_be16(at, static_cast<uint16_t>((x + 0x8000) >> 16));
        break;
      case formats::rel_type::kRel24: {
        // The unsigned difference wraps and is then read as signed: from 0x80500000 to 0x80003100
        // it is -0x4FCF00. The mask replaces only the displacement and keeps the opcode and the
        // two lowest bits, so 0x48000001 becomes 0x4BB03101.
        const int64_t d = static_cast<int32_t>(x - p);
        if (d < -kRel24Reach || d >= kRel24Reach) fail("branch at " + hex(p) + " cannot reach " + hex(x));
        formats::put_be32(at, (formats::be32(at) & ~kRel24Field) | (static_cast<uint32_t>(d) & kRel24Field));
        break;
      }
      default:
        fail("relocation type " + std::to_string(r.type) + " at " + hex(p) + " is not supported");
    }
  }
  // The guest would flush the data cache and invalidate the instruction
  // cache over the code here; this machine has no caches, and translated
  // code is checked against RAM through the window hashes instead.
  modules_.push_back(std::move(m));
  // The reference goes stale when a later link makes the vector grow.
  return modules_.back();
}

std::vector<LoadedModule> load_rel_modules(GuestMachine& machine, const fs::path& dll_dir, uint32_t address) {
  if (!fs::is_directory(dll_dir)) return {};
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(dll_dir)) {
    if (e.is_regular_file() && e.path().extension() == ".rel") paths.push_back(e.path());
  }
  // Directory order is unspecified; sorting fixes both the load addresses and which modules are
  // already present when another is relocated.
  std::sort(paths.begin(), paths.end());
  RelLinker linker(machine);
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in || in.bad()) throw std::runtime_error("cannot read " + path.string());
    linker.link(bytes, linker.modules().empty() ? address : linker.end(), path.filename().string());
  }
  return linker.modules();
}

uint64_t fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
  return hash;
}

std::vector<WindowHashMismatch> check_rel_window_hashes(GuestMachine& machine, const ModuleDescriptor& descriptor,
                                                        ExpectedChunkHashFn expected_chunk_hash,
                                                        const std::vector<LoadedModule>& loaded) {
  std::vector<WindowHashMismatch> mismatches;
  for (uint64_t i = 0; i < descriptor.rel_module_count; ++i) {
    const RelModuleInfo& info = descriptor.rel_modules[i];
    const auto m = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedModule& l) { return l.id == info.id; });
    if (m == loaded.end()) continue;
    for (uint64_t c = 0; c < info.code_section_count; ++c) {
      const RelCodeSection& code = info.code_sections[c];
      if (code.section_index >= m->sections.size()) continue;
      for (uint64_t w = 0; w < descriptor.chunk_range_count; ++w) {
        const GuestRange r = descriptor.chunk_ranges[w];
        // Keeps only windows that lie wholly inside this section. For a section linked at
        // 0x81000000 and loaded at 0x80500100, the window starting at 0x81000040 is read at
        // 0x80500140, while its expected hash is asked for by link-time address.
        if (r.start < code.link_address || r.end - code.link_address > code.size) continue;
        const uint32_t at = m->sections[code.section_index] + (r.start - code.link_address);
        const uint64_t in_ram = fnv1a64({machine.ram_at(at, r.end - r.start), r.end - r.start});
        const uint64_t expected = expected_chunk_hash(machine.ctx(), r.start, r.end);
        if (expected != in_ram) mismatches.push_back({info.id, r.start, r.end, expected, in_ram});
      }
    }
  }
  return mismatches;
}

}  // namespace vorrek
