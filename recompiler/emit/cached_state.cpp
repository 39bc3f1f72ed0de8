/*
 * Turns a set of slots into C++ source text that moves guest state between the record and the
 * locals. Flushes, reloads and declarations walk the set in ascending slot order and share the
 * same naming helpers, so their texts agree on each local. CR fields need extra work because eight
 * locals share the one word ctx->cr.
 */
#include "emit/cached_state.h"

#include <cstdio>

namespace recomp {
namespace {

constexpr StateSet kGprs = 0xFFFFFFFFull;
constexpr StateSet kCrFields = 0xFFull << kCrSlot;

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}

// Field 0 is the top nibble: cr0 shifts by 28, cr7 by 0.
unsigned cr_shift(unsigned field) { return 28 - 4 * field; }

// The record's field of a slot other than a CR field.
std::string record_field(unsigned slot) {
  // A CR slot must not get here: it would fall to the default and name the downcount.
  if (slot < 32) return "ctx->gpr[" + std::to_string(slot) + "]";
  switch (slot) {
    case kXerSlot: return "ctx->xer";
    case kCtrSlot: return "ctx->ctr";
    case kLrSlot: return "ctx->lr";
    default: return "ctx->downcount";
  }
}

std::string cr_field_of_record(unsigned field) {
  const unsigned shift = cr_shift(field);
  // In the emitted text >> binds tighter than &, so no parentheses are needed.
  return shift ? "ctx->cr >> " + std::to_string(shift) + " & 0xFu" : "ctx->cr & 0xFu";
}

template <typename Fn>
void for_each_slot(StateSet s, Fn fn) {
  // Bits above the budget slot are ignored.
  for (unsigned slot = 0; slot <= kBudgetSlot; ++slot) {
    if (s & slot_bit(slot)) fn(slot);
  }
}

bool is_cr(unsigned slot) { return slot >= kCrSlot && slot < kCrSlot + 8; }

}  // namespace

std::string local_name(unsigned slot) {
  if (slot < 32) return "r" + std::to_string(slot);
  if (is_cr(slot)) return "cr" + std::to_string(slot - kCrSlot);
  switch (slot) {
    case kXerSlot: return "xer";
    case kCtrSlot: return "ctr";
    case kLrSlot: return "lr";
    default: return "budget";
  }
}

std::string flush_text(StateSet s) {
  std::string out;
  auto add = [&](const std::string& statement) {
    if (!out.empty()) out += ' ';
    out += statement;
  };
  for_each_slot(s & kGprs, [&](unsigned slot) { add(record_field(slot) + " = " + local_name(slot) + ";"); });
  if (s & kCrFields) {
    uint32_t mask = 0;
    std::string fields;
    for_each_slot(s & kCrFields, [&](unsigned slot) {
      // Each local must hold 0 to 15, since a larger value would spill into the neighbouring
      // field.
      const unsigned field = slot - kCrSlot, shift = cr_shift(field);
      mask |= 0xFu << shift;
      fields += " | " + local_name(slot) + (shift ? " << " + std::to_string(shift) : "");
    });
    // With all eight fields present the old word is not read, and substr(3) drops the leading " |
    // ". Otherwise the other fields are kept: cr0 alone gives ctx->cr = (ctx->cr & 0x0FFFFFFFu) |
    // cr0 << 28;
    add(mask == 0xFFFFFFFFu ? "ctx->cr = " + fields.substr(3) + ";"
                            : "ctx->cr = (ctx->cr & " + hex(~mask) + ")" + fields + ";");
  }
  for_each_slot(s & ~(kGprs | kCrFields), [&](unsigned slot) {
    add(record_field(slot) + " = " + local_name(slot) + ";");
  });
  return out;
}

std::string reload_text(StateSet s) {
  std::string out;
  for_each_slot(s, [&](unsigned slot) {
    if (!out.empty()) out += ' ';
    // Plain assignments, so the locals must already be declared.
    out += local_name(slot) + " = " + (is_cr(slot) ? cr_field_of_record(slot - kCrSlot) : record_field(slot)) + ";";
  });
  return out;
}

std::vector<std::string> declare_lines(StateSet s) {
  std::vector<std::string> lines;
  auto group = [&](StateSet part, const char* type) {
    std::string line;
    for_each_slot(s & part, [&](unsigned slot) {
      line += line.empty() ? std::string(type) + " " : ", ";
      line += local_name(slot) + " = " + (is_cr(slot) ? cr_field_of_record(slot - kCrSlot) : record_field(slot));
    });
    if (!line.empty()) lines.push_back(line + ";");
  };
  group(kGprs, "uint32_t");
  group(kCrFields, "uint32_t");
  group(slot_bit(kXerSlot) | slot_bit(kCtrSlot) | slot_bit(kLrSlot), "uint32_t");
  // The budget is signed and 64 bits wide, so it cannot share a uint32_t declaration.
  group(slot_bit(kBudgetSlot), "int64_t");
  return lines;
}

}  // namespace recomp
