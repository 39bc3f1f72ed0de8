// The stand-in runner's guest machine: the record it fills, its devices and
// its journal recorder, driven through the module's memory access path.
#include <gtest/gtest.h>

#include "core/guest_machine.h"
#include "generated/guest_memory.h"

namespace {

TEST(GuestMachine, FillsTheRecordBeforeTheFirstDispatch) {
  vorrek::MachineConfig config;
  config.ram_size = 0x20000;
  config.window2_size = 0x1000;
  config.budget = 1234;
  vorrek::GuestMachine m(config);
  PpcContext* ctx = m.ctx();
  // The context points straight into the machine's own storage, so both see the same bytes.
  EXPECT_EQ(ctx->ram_base, m.ram().data());
  EXPECT_EQ(ctx->ram_size, 0x20000u);
  EXPECT_EQ(ctx->window2_base, m.window2().data());
  EXPECT_EQ(ctx->window2_size, 0x1000u);
  EXPECT_NE(ctx->slow_read, nullptr);
  EXPECT_NE(ctx->slow_write, nullptr);
  EXPECT_EQ(ctx->downcount, 1234);
  // The slow access callbacks are handed only the context, so the machine has to be found again
  // from it.
  EXPECT_EQ(&vorrek::GuestMachine::of(ctx), &m);
  // The refill sets the budget and does not add to it: from -5 it comes back to 1234, not 1229.
  ctx->downcount = -5;
  m.refill_budget();
  EXPECT_EQ(ctx->downcount, 1234);
}

// The default configuration has 24 MiB of RAM and no second window, which shows as a null base
// together with a zero size.
TEST(GuestMachine, AbsentSecondWindowHasANullBase) {
  vorrek::GuestMachine m;
  EXPECT_EQ(m.ctx()->window2_base, nullptr);
  EXPECT_EQ(m.ctx()->window2_size, 0u);
  EXPECT_EQ(m.ctx()->ram_size, 24u << 20);
}

TEST(GuestMachine, DevicesServeSlowAccessesByUnmaskedAddress) {
  vorrek::GuestMachine m;
  std::vector<std::pair<uint32_t, uint64_t>> writes;
  // Returning address plus size lets one value prove that both arrived intact: 0xCC00F004 + 4 =
  // 0xCC00F008.
  m.add_device({"console", 0xCC00F000, 0x100,
                [](uint32_t address, uint8_t size) { return uint64_t{address} + size; },
                [&](uint32_t address, uint64_t value, uint8_t) { writes.push_back({address, value}); }});
  PpcContext* ctx = m.ctx();
  EXPECT_EQ(guest_load(ctx, 0xCC00F004, 4), 0xCC00F008u);
  // The size comes before the value here, while the device callback receives the value before the
  // size.
  guest_store(ctx, 0xCC00F010, 1, 0x41);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].first, 0xCC00F010u);
  EXPECT_EQ(writes[0].second, 0x41u);
  EXPECT_TRUE(m.unmapped().empty());

  // An access that no device claims reads as 0 and is noted with the current pc, one entry per
  // access in order.
  ctx->pc = 0x80004000;
  EXPECT_EQ(guest_load(ctx, 0xCC100000, 2), 0u);
  guest_store(ctx, 0xCC100000, 4, 9);
  ASSERT_EQ(m.unmapped().size(), 2u);
  EXPECT_FALSE(m.unmapped()[0].is_write);
  EXPECT_TRUE(m.unmapped()[1].is_write);
  EXPECT_EQ(m.unmapped()[1].pc, 0x80004000u);
}

TEST(GuestMachine, UntranslatedLowAddressesReachRam) {
  // The vector code reads physical 0xD4 and 0x3000 + 4n with translation off.
  vorrek::GuestMachine m;
  // 0x800000D4 and 0xD4 name the same RAM offset; the store below checks the opposite direction.
  m.write32(0x800000D4, 0xCAFEF00D);
  EXPECT_EQ(guest_load(m.ctx(), 0xD4, 4), 0xCAFEF00Du);
  guest_store(m.ctx(), 0x3004, 4, 0x80001234);
  EXPECT_EQ(m.read32(0x80003004), 0x80001234u);
}

TEST(GuestMachine, JournalRecorderSeesBytesBeforeTheStore) {
  vorrek::GuestMachine m;
  m.write32(0x80000040, 0x11223344);
  m.record_journal(&ppc_set_mem_write_journal);
  // The uncached address 0xC0000040 reaches the word written above, so the entry must hold offset
  // 0x40 and the old bytes in guest order, 11 22 33 44.
  guest_store(m.ctx(), 0xC0000040, 4, 0xAABBCCDD);
  guest_store(m.ctx(), 0xCC000000, 4, 1);  // slow: not journalled
  m.stop_journal(&ppc_set_mem_write_journal);
  // Comes after the recorder is stopped, so the journal must still hold one entry.
  guest_store(m.ctx(), 0x80000044, 4, 2);
  ASSERT_EQ(m.journal().size(), 1u);
  EXPECT_EQ(m.journal()[0].ram_offset, 0x40u);
  EXPECT_EQ(m.journal()[0].size, 4u);
  EXPECT_EQ(m.journal()[0].bytes_before, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(m.read32(0x80000040), 0xAABBCCDDu);
}

}  // namespace
