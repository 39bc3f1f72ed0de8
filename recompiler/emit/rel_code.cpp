/*
 * Places a relocatable module's code in the guest image and notes which instructions hold
 * addresses. Branches are resolved at once in a copy of the section, while 16-bit address halves
 * go into a table keyed by instruction address. An entry of that table later yields C++ text: a
 * constant when the address is known, otherwise a run-time symbol lookup.
 */
#include "emit/rel_code.h"

#include <cstdio>
#include <stdexcept>

#include "formats/big_endian.h"

namespace recomp {

namespace {

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", v);
  return text;
}

constexpr uint32_t kRel24Field = 0x03FFFFFC;
// A signed 26-bit byte displacement: -0x2000000 up to 0x1FFFFFC.
constexpr int64_t kRel24Reach = 0x2000000;

}  // namespace

std::string RelSymbolUse::value() const {
  if (constant) return hex(addend);
  return "ostrel_rel_symbol(ctx, " + std::to_string(target_module) + ", " + std::to_string(target_section) + ", " +
         hex(addend) + ")";
}

std::string RelSymbolUse::immediate(bool signed_low) const {
  if (type == formats::rel_type::kAddr16Ha) {
    // Adding 0x8000 makes up for the sign extension of the low half: 0x80128000 gives 0x80130000,
    // and adding the low half 0xFFFF8000 leads back to 0x80128000.
    if (constant) return hex((addend + 0x8000) & 0xFFFF0000u);
    return "((" + value() + " + 0x8000u) & 0xFFFF0000u)";
  }
  if (constant) {
    const uint32_t low = addend & 0xFFFF;
    return hex(signed_low ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low))) : low);
  }
  if (signed_low) return "static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(" + value() + ")))";
  return "(" + value() + " & 0xFFFFu)";
}

RelCode add_rel_code(GuestImage& image, const formats::RelModule& module, const layout::RelModule& place) {
  RelCode code{place.id, place.code_link, place.code_size, {}};
  std::vector<uint8_t> bytes = module.sections[layout::kRelCodeSection].bytes;
  const auto fail = [&](uint32_t offset, const std::string& what) {
    char text[32];
    std::snprintf(text, sizeof text, " at code offset 0x%X", offset);
    throw std::runtime_error("module " + std::to_string(place.id) + ": " + what + text);
  };
  for (const formats::Relocation& r : module.relocations) {
    if (r.section != layout::kRelCodeSection) continue;
    const uint32_t p = place.code_link + r.offset;
    switch (r.type) {
      case formats::rel_type::kRel24: {
        uint32_t target = 0;
        if (r.target_module == 0) {
          // For module 0 the addend is already the absolute address.
          target = r.addend;
        } else if (r.target_module == place.id && r.target_section == layout::kRelCodeSection) {
          target = place.code_link + r.addend;
        } else {
          fail(r.offset, "a branch to module " + std::to_string(r.target_module) + " section " +
                             std::to_string(r.target_section));
        }
        // The unsigned difference wraps and the cast restores its sign: target 0x1000 from 0x1010
        // is -16.
        const int64_t d = static_cast<int32_t>(target - p);
        if ((d & 3) != 0 || d < -kRel24Reach || d >= kRel24Reach) fail(r.offset, "a branch that cannot reach its target");
        uint8_t* at = &bytes[r.offset];
        // The opcode and the two low bits (AA and LK) are kept.
        formats::put_be32(at, (formats::be32(at) & ~kRel24Field) | (static_cast<uint32_t>(d) & kRel24Field));
        break;
      }
      case formats::rel_type::kAddr16Lo:
      case formats::rel_type::kAddr16Ha: {
        // In a big-endian instruction word the immediate is the last two bytes, so its offset is 2
        // past a word boundary; the key below rounds down to the instruction.
        if ((r.offset & 3) != 2) fail(r.offset, "a 16-bit relocation that is no immediate");
        const bool no_bytes = r.target_module == place.id && r.target_section < module.sections.size() &&
                              module.sections[r.target_section].size() == 0;
        code.symbols[p & ~3u] = {r.type, r.target_module, r.target_section, r.addend, r.target_module == 0 || no_bytes};
        break;
      }
      default:
        // Data inside the code (ADDR32): filled in by the loader, never
        // executed as an instruction the translation depends on.
        break;
    }
  }
  image.add(place.code_link, std::move(bytes));
  return code;
}

}  // namespace recomp
