// The guest state record is a binary interface with the runner: the layout
// is pinned at compile time (static_asserts beside the record) and here at
// run time on each toolchain, so a mingw build that packs differently fails.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "runtime/ppc_context.h"

namespace {

struct Field {
  const char* name;
  size_t offset;
  size_t width;
};

// Expands to two Field values, first what the compiler laid out and then what is expected, which
// together fill one row of the table below.
#define FIELD(f, off, w) Field{#f, offsetof(PpcContext, f), sizeof(PpcContext::f)}, Field{#f, off, w}

TEST(ContextLayout, EveryNamedFieldAtItsOffsetAndWidth) {
  const Field table[][2] = {
      {FIELD(gpr, 0x000, 128)},          {FIELD(ps0, 0x080, 256)},
      {FIELD(ps1, 0x180, 256)},          {FIELD(pc, 0x280, 4)},
      {FIELD(lr, 0x284, 4)},             {FIELD(ctr, 0x288, 4)},
      {FIELD(cr, 0x28C, 4)},             {FIELD(xer, 0x290, 4)},
      {FIELD(fpscr, 0x294, 4)},          {FIELD(msr, 0x298, 4)},
      {FIELD(srr0, 0x29C, 4)},           {FIELD(srr1, 0x2A0, 4)},
      {FIELD(extra_spr, 0x2AC, 4)},      {FIELD(hid2, 0x2B0, 4)},
      {FIELD(tbl, 0x2B8, 4)},            {FIELD(tbu, 0x2BC, 4)},
      {FIELD(sr, 0x2C0, 64)},            {FIELD(gqr, 0x300, 32)},
      {FIELD(exception_pending, 0x320, 4)}, {FIELD(program_reasons, 0x324, 4)},
      {FIELD(reservation_addr, 0x340, 4)},  {FIELD(reservation_valid, 0x344, 1)},
      {FIELD(slow_read, 0xD48, 8)},      {FIELD(slow_write, 0xD50, 8)},
      {FIELD(sys_insn_handler, 0xD68, 8)}, {FIELD(code_hook, 0xD70, 8)},
      {FIELD(ram_base, 0xD80, 8)},       {FIELD(ram_size, 0xD88, 4)},
      {FIELD(downcount, 0xD98, 8)},      {FIELD(window2_base, 0xDA8, 8)},
      {FIELD(window2_size, 0xDB0, 4)},
  };
  for (const auto& row : table) {
    // The name comes from the actual half of the row; both halves carry the same one.
    EXPECT_EQ(row[0].offset, row[1].offset) << row[0].name;
    EXPECT_EQ(row[0].width, row[1].width) << row[0].name;
  }
  EXPECT_EQ(sizeof(PpcContext), 0xDD0u);
}

TEST(ContextLayout, RunnerRangesAreTheBytesNoFieldNames) {
  // Mark every byte that a named field covers; what is left must be exactly
  // the runner's ranges.
  bool named[0xDD0] = {};
  // Neighbouring fields are merged into one span where they touch. "regs" is the nine words from
  // pc to srr1, 0x280 up to 0x2A4, and the time base span runs from tbl through program_reasons,
  // 0x2B8 up to 0x328. A field added to the record needs its bytes here and taken out of
  // runner_ranges.
  const Field fields[] = {
      {"gpr", 0x000, 128}, {"ps0", 0x080, 256}, {"ps1", 0x180, 256}, {"regs", 0x280, 0x24},
      {"extra_spr", 0x2AC, 4}, {"hid2", 0x2B0, 4}, {"tb+sr+gqr+pending", 0x2B8, 0x70},
      {"reservation_addr", 0x340, 4}, {"reservation_valid", 0x344, 1},
      {"slow", 0xD48, 16}, {"handlers", 0xD68, 16}, {"ram_base", 0xD80, 8},
      {"ram_size", 0xD88, 4}, {"downcount", 0xD98, 8}, {"window2_base", 0xDA8, 8},
      {"window2_size", 0xDB0, 4},
  };
  for (const Field& f : fields) {
    for (size_t i = 0; i < f.width; ++i) named[f.offset + i] = true;
  }
  // Both ends are inclusive, so {0x2A4, 0x2AB} is eight bytes.
  const std::pair<size_t, size_t> runner_ranges[] = {
      {0x2A4, 0x2AB}, {0x2B4, 0x2B7}, {0x328, 0x33F}, {0x345, 0xD47}, {0xD58, 0xD67},
      {0xD78, 0xD7F}, {0xD8C, 0xD97}, {0xDA0, 0xDA7}, {0xDB4, 0xDCF},
  };
  bool runner[0xDD0] = {};
  for (auto [first, last] : runner_ranges) {
    for (size_t i = first; i <= last; ++i) runner[i] = true;
  }
  for (size_t i = 0; i < 0xDD0; ++i) {
    // Each byte must be in exactly one of the two maps, so this fails for a gap (both false) as
    // well as for an overlap (both true).
    EXPECT_NE(named[i], runner[i]) << "byte 0x" << std::hex << i;
  }
  EXPECT_EQ(offsetof(PpcContext, runner_2a4), 0x2A4u);
  EXPECT_EQ(offsetof(PpcContext, runner_345), 0x345u);
  // The last runner member must reach the end of the record, leaving no unnamed padding behind it.
  EXPECT_EQ(offsetof(PpcContext, runner_db4) + sizeof(PpcContext::runner_db4), 0xDD0u);
}

TEST(ContextLayout, PendingBits) {
  // Each is a single, separate bit, so the values can be combined in one word without hiding each
  // other.
  EXPECT_EQ(PENDING_PROGRAM, 0x01u);
  EXPECT_EQ(PENDING_SYSCALL, 0x08u);
  EXPECT_EQ(PENDING_FP_UNAVAILABLE, 0x20u);
}

TEST(ContextLayout, CrFieldZeroIsTheByteAt0x28F) {
  PpcContext ctx;
  std::memset(&ctx, 0, sizeof ctx);
  ctx.cr = 0xA0000000;  // CR0 = LT|EQ
  // On a little-endian host the top byte of a word is stored last: cr starts at 0x28C, so 0xA0 is
  // found at 0x28F.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&ctx)[0x28F], 0xA0);
  ctx.msr = 0x2000;  // FP is bit 0x20 of the byte at 0x299
  // The same order puts bits 8 to 15 of msr, which starts at 0x298, in its second byte.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&ctx)[0x299], 0x20);
}

}  // namespace
