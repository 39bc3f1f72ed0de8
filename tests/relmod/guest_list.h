// A guest main RAM holding the guest operating system's list of loaded
// modules, built word by word: headers, section tables and the links
// between them, placed where a test wants them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "interface/game_layout.h"
#include "interface/rel_modules.h"
#include "runtime/ppc_context.h"

namespace relmod_test {

inline constexpr uint32_t kHeaderVersion = 0x1C;
inline constexpr uint32_t kHeaderSectionCount = 0x0C;
inline constexpr uint32_t kHeaderSectionInfo = 0x10;

class GuestList {
 public:
  // The buffer holds at least the low 64 KiB, so the list head can be
  // written even where the guest is told its RAM ends before it.
  explicit GuestList(uint32_t ram_size = 0x400000) : ram_(std::max<uint32_t>(ram_size, 0x10000)) {
    std::memset(&ctx_, 0, sizeof ctx_);
    ctx_.ram_base = ram_.data();
    ctx_.ram_size = ram_size;
  }

  GuestList(const GuestList&) = delete;
  GuestList& operator=(const GuestList&) = delete;

  PpcContext* ctx() { return &ctx_; }

  void put32(uint32_t address, uint32_t v) {
    uint8_t* p = ram_.data() + (address & 0x7FFFFFFF);
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
  }

  // A header at h with the record's id, section count and version 2, its
  // section table right behind it, linked after the last one added.
  void add_header(uint32_t h, uint32_t id, uint32_t section_count) {
    put32(h, id);
    put32(h + 4, 0);
    put32(h + kHeaderSectionCount, section_count);
    put32(h + kHeaderSectionInfo, h + layout::kRelSectionTableOffset);
    put32(h + kHeaderVersion, layout::kRelFormatVersion);
    put32(last_ == 0 ? layout::kModuleListHead : last_ + 4, h);
    last_ = h;
  }

  void set_section(uint32_t h, uint32_t n, uint32_t address_word, uint32_t size) {
    const uint32_t entry = h + layout::kRelSectionTableOffset + 8 * n;
    put32(entry, address_word);
    put32(entry + 4, size);
  }

  // The record's module as the guest OS leaves it: header at h, every
  // section with a size placed from `sections` on (256-byte steps), the
  // code section at code_base, each with its executable flag.
  void place(const RelModuleImage& r, uint32_t h, uint32_t code_base, uint32_t sections) {
    add_header(h, r.id, r.section_count);
    for (uint32_t n = 0; n < r.section_count; ++n) {
      const RelSectionImage& s = r.sections[n];
      if (s.size == 0) continue;
      uint32_t at = code_base;
      if (n != layout::kRelCodeSection) {
        at = sections;
        sections += (s.size + 0xFF) & ~0xFFu;
      }
      set_section(h, n, at | s.executable, s.size);
    }
  }

 private:
  std::vector<uint8_t> ram_;
  PpcContext ctx_;
  uint32_t last_ = 0;
};

}  // namespace relmod_test
