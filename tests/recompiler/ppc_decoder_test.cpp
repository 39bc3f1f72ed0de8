// The decoder and disassembler on selected words, natively and under wine
// (the runner may decode handed-over instructions with them on Windows).
#include <gtest/gtest.h>

#include "ppc/disasm.h"
#include "ppc/insn.h"

namespace {

// Words outside every form, and encodings whose reading is easy to get wrong.
TEST(PpcDecoder, SelectedWords) {
  const struct {
    uint32_t word;
    ppc::Op op;
    const char* text;
  } kCases[] = {
      {0x00000000, ppc::Op::illegal, ".long 0x0"},
      {0x04000000, ppc::Op::illegal, ".long 0x4000000"},   // primary opcode 1
      {0x7C000002, ppc::Op::illegal, ".long 0x7c000002"},  // primary 31, extended opcode 1
      {0x7C6C42E6, ppc::Op::mftb, "mftb r3"},
      {0x7C6D42E6, ppc::Op::mftb, "mftbu r3"},
      {0x7C0004AC, ppc::Op::sync, "sync"},
      {0x4E800020, ppc::Op::bclr, "blr"},
      {0x4E800421, ppc::Op::bcctr, "bctrl"},
      {0x4200FFF0, ppc::Op::bc, "bdnz+ 0xfffffff0"},   // backward, y clear: predicted taken
      {0x4C00012C, ppc::Op::isync, "isync"},
      {0x7C9043A6, ppc::Op::mtspr, "mtsprg 0,r4"},
      {0x7C7042A6, ppc::Op::mfspr, "mfsprg r3,0"},
      {0x7D30FAA6, ppc::Op::mfspr, "mfhid0 r9"},
      {0x7C7D82A6, ppc::Op::mfspr, "mfdbatl r3,2"},
      {0x7C7FFAA6, ppc::Op::mfspr, "mfspr r3,1023"},
      {0x10000004, ppc::Op::illegal, ".long 0x10000004"},  // primary 4, no paired form
      {0x7C0007EC, ppc::Op::dcbz, "dcbz 0,r0"},
      {0x100007EC, ppc::Op::dcbz_l, "dcbz_l r0,r0"},
  };
  for (const auto& c : kCases) {
    const ppc::Insn in = ppc::decode(c.word);
    EXPECT_EQ(in.op, c.op) << std::hex << c.word;
    EXPECT_EQ(ppc::disassemble(in, 0), c.text) << std::hex << c.word;
  }
}

// The 16-bit fields and the branch displacements sign-extend; SPR halves swap.
TEST(PpcDecoder, FieldExtraction) {
  const ppc::Insn stwu = ppc::decode(0x9421FFF0);  // stwu r1,-16(r1)
  EXPECT_EQ(stwu.op, ppc::Op::stwu);
  EXPECT_EQ(stwu.d(), -16);
  const ppc::Insn bl = ppc::decode(0x4BFFFFF1);  // bl .-16
  EXPECT_EQ(bl.branch_target(0x80003100), 0x800030F0u);
  const ppc::Insn psq = ppc::decode(0xF023B7FF);  // psq_st f1,2047(r3),1,3
  EXPECT_EQ(psq.d12(), 2047);
  EXPECT_TRUE(psq.W());
  EXPECT_EQ(psq.I(), 3u);
  const ppc::Insn psqx = ppc::decode(0x102327CE);  // psq_stux f1,r3,r4,1,7
  EXPECT_TRUE(psqx.W());
  EXPECT_EQ(psqx.I(), 7u);
  EXPECT_EQ(ppc::decode(0x7C70E2A6).SPR(), 912u);  // mfgqr r3,0
}

}  // namespace
