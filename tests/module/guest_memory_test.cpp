// The guest memory access path: window choice, bounds, mirrors, slow
// callbacks, reservation clearing and the write journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "generated/guest_memory.h"

namespace {

constexpr uint32_t kRamSize = 0x10000;
constexpr uint32_t kWindow2Size = 0x2000;
// All eight bytes differ, so a wrong width or a byte swap shows in the result: two bytes must read
// 0x7788.
constexpr uint64_t kSlowValue = 0x1122334455667788ull;

// One call that reached a slow callback. Reads record 0 as the value.
struct SlowCall {
  uint32_t address;
  uint8_t size;
  uint64_t value;
};

// One journal call, with a copy of the affected RAM bytes taken while the callback runs, which
// shows whether the store had already happened.
struct JournalCall {
  uint32_t offset;
  uint32_t size;
  void* context;
  std::vector<uint8_t> ram_before;
};

// A guest state record with both windows filled with distinct patterns and
// slow callbacks that record what reached them.
class GuestMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&ctx, 0, sizeof ctx);
    // The two patterns differ at equal offsets, so reading the wrong window is noticed: at offset
    // 0x10 RAM holds 0x71 and the second window 0xD5.
    for (uint32_t i = 0; i < kRamSize; ++i) ram[i] = static_cast<uint8_t>(i * 7 + 1);
    for (uint32_t i = 0; i < kWindow2Size; ++i) window2[i] = static_cast<uint8_t>(i * 13 + 5);
    ctx.ram_base = ram.data();
    ctx.ram_size = kRamSize;
    ctx.window2_base = window2.data();
    ctx.window2_size = kWindow2Size;
    ctx.slow_read = &GuestMemory::slow_read;
    ctx.slow_write = &GuestMemory::slow_write;
    // The callbacks are static functions, and the slow ones get no user pointer, so they find the
    // running fixture through this. It must be set before the first access that can go slow.
    current = this;
  }
  void TearDown() override {
    // The journal is registered globally, not in ctx. Left in place, it would be called by stores
    // in later tests, after this fixture is gone.
    ppc_set_mem_write_journal(nullptr, nullptr);
    current = nullptr;
  }

  static uint64_t slow_read(PpcContext*, uint32_t address, uint8_t size) {
    current->slow_reads.push_back({address, size, 0});
    return kSlowValue;
  }
  static void slow_write(PpcContext*, uint32_t address, uint64_t value, uint8_t size) {
    current->slow_writes.push_back({address, size, value});
  }
  static int journal(uint32_t offset, uint32_t size, void* context) {
    JournalCall call{offset, size, context, {}};
    // The copy is made only when the range lies inside RAM; otherwise ram_before stays empty and
    // the call is still recorded.
    if (offset + size <= kRamSize) call.ram_before.assign(&current->ram[offset], &current->ram[offset] + size);
    current->journal_calls.push_back(call);
    return 0;
  }

  // Puts the first byte at the top, so 0x12 0x34 reads as 0x1234. It is the expected value for the
  // loads and stores, worked out without the code under test.
  static uint64_t big_endian(const uint8_t* p, unsigned n) {
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
  }

  static inline GuestMemory* current = nullptr;
  PpcContext ctx;
  std::vector<uint8_t> ram = std::vector<uint8_t>(kRamSize);
  std::vector<uint8_t> window2 = std::vector<uint8_t>(kWindow2Size);
  std::vector<SlowCall> slow_reads, slow_writes;
  std::vector<JournalCall> journal_calls;
};

enum class Where { Ram, Window2, Slow };

// One access and the place that must serve it. The offset is not looked at for slow cases, which
// give 0.
struct AccessCase {
  const char* what;
  uint32_t ea;
  unsigned n;
  Where where;
  uint32_t offset;  // into the window that serves it
};

// Loads and stores share these cases. The edges come in pairs: a word at 0x8000FFFC ends exactly
// at the RAM size 0x10000 and is served, while one at 0x8000FFFD needs one byte more and goes slow
// as a whole. The mirrors differ from the plain addresses in bit 30 only.
const AccessCase kAccessCases[] = {
    {"main RAM word", 0x80001234, 4, Where::Ram, 0x1234},
    {"uncached mirror of main RAM", 0xC0001234, 4, Where::Ram, 0x1234},
    {"second window", 0x90000010, 4, Where::Window2, 0x10},
    {"uncached mirror of the second window", 0xD0000010, 2, Where::Window2, 0x10},
    {"byte at offset 0", 0x80000000, 1, Where::Ram, 0},
    {"word ending exactly at the RAM end", 0x80000000 + kRamSize - 4, 4, Where::Ram, kRamSize - 4},
    {"word crossing the RAM end is not split", 0x80000000 + kRamSize - 3, 4, Where::Slow, 0},
    {"last byte of RAM", 0x80000000 + kRamSize - 1, 1, Where::Ram, kRamSize - 1},
    {"doubleword ending at the second window's end", 0x90000000 + kWindow2Size - 8, 8, Where::Window2, kWindow2Size - 8},
    {"doubleword crossing the second window's end", 0x90000000 + kWindow2Size - 7, 8, Where::Slow, 0},
    {"misaligned doubleword inside RAM", 0x80000101, 8, Where::Ram, 0x101},
    {"misaligned word inside the second window", 0x90000003, 4, Where::Window2, 3},
    {"physical vector data word", 0x000000D4, 4, Where::Slow, 0},
    {"exception table word", 0x00003018, 4, Where::Slow, 0},
    {"device register", 0xCC008000, 4, Where::Slow, 0},
    {"beyond RAM in the cached range", 0x81000000, 2, Where::Slow, 0},
};

TEST_F(GuestMemory, LoadsChooseTheWindowOrTheSlowRead) {
  for (const AccessCase& c : kAccessCases) {
    slow_reads.clear();
    const uint64_t got = guest_load(&ctx, c.ea, c.n);
    switch (c.where) {
      case Where::Ram:
        EXPECT_EQ(got, big_endian(&ram[c.offset], c.n)) << c.what;
        EXPECT_TRUE(slow_reads.empty()) << c.what;
        break;
      case Where::Window2:
        EXPECT_EQ(got, big_endian(&window2[c.offset], c.n)) << c.what;
        EXPECT_TRUE(slow_reads.empty()) << c.what;
        break;
      case Where::Slow: {
        // A shift by 64 is undefined, so eight bytes need their own branch. For four bytes the
        // mask is 0xFFFFFFFF and the expected load 0x55667788.
        const uint64_t mask = c.n == 8 ? ~0ull : (1ull << (8 * c.n)) - 1;
        EXPECT_EQ(got, kSlowValue & mask) << c.what;
        // Must be an ASSERT, because the next lines index the first element.
        ASSERT_EQ(slow_reads.size(), 1u) << c.what;
        EXPECT_EQ(slow_reads[0].address, c.ea) << c.what << ": the slow read gets the unmasked address";
        EXPECT_EQ(slow_reads[0].size, c.n) << c.what;
        break;
      }
    }
  }
}

TEST_F(GuestMemory, StoresChooseTheWindowOrTheSlowWrite) {
  ppc_set_mem_write_journal(&GuestMemory::journal, this);
  for (const AccessCase& c : kAccessCases) {
    slow_writes.clear();
    journal_calls.clear();
    // The value is wider than most accesses, so the masking is tested too: a two-byte store must
    // leave 0x0718. The windows are not refilled between cases, which does no harm as each check
    // reads just the bytes stored a moment before.
    const uint64_t value = 0xA1B2C3D4E5F60718ull;
    guest_store(&ctx, c.ea, c.n, value);
    const uint64_t mask = c.n == 8 ? ~0ull : (1ull << (8 * c.n)) - 1;
    switch (c.where) {
      case Where::Ram:
        EXPECT_EQ(big_endian(&ram[c.offset], c.n), value & mask) << c.what;
        // A RAM store reports once with its offset into RAM, not the guest address, so both
        // mirrors give the same 0x1234.
        ASSERT_EQ(journal_calls.size(), 1u) << c.what;
        EXPECT_EQ(journal_calls[0].offset, c.offset) << c.what;
        EXPECT_EQ(journal_calls[0].size, c.n) << c.what;
        EXPECT_EQ(journal_calls[0].context, this) << c.what;
        EXPECT_TRUE(slow_writes.empty()) << c.what;
        break;
      case Where::Window2:
        EXPECT_EQ(big_endian(&window2[c.offset], c.n), value & mask) << c.what;
        EXPECT_TRUE(journal_calls.empty()) << c.what << ": the second window is never journalled";
        EXPECT_TRUE(slow_writes.empty()) << c.what;
        break;
      case Where::Slow:
        ASSERT_EQ(slow_writes.size(), 1u) << c.what;
        EXPECT_EQ(slow_writes[0].address, c.ea) << c.what;
        EXPECT_EQ(slow_writes[0].size, c.n) << c.what;
        EXPECT_EQ(slow_writes[0].value, value & mask) << c.what << ": low n bytes, zero-extended";
        EXPECT_TRUE(journal_calls.empty()) << c.what;
        break;
    }
  }
}

// Covers windows that are missing or too small. A size of 2 under a four-byte access matters
// because an unsigned "size minus width" would wrap to a huge limit and let the access through;
// with a size of 4 the same access just fits.
TEST_F(GuestMemory, AbsentWindowsAndCallbacks) {
  struct Case {
    const char* what;
    bool ram, window2, slow;
    uint32_t window2_size;
    uint32_t ea;
    unsigned n;
    bool expect_slow;
  } cases[] = {
      {"no second window: 0x90000000 is tried against RAM, then slow", true, false, true, kWindow2Size, 0x90000000, 4, true},
      {"no RAM base: main addresses go slow", false, true, true, kWindow2Size, 0x80000010, 4, true},
      {"second window smaller than the access holds nothing", true, true, true, 2, 0x90000000, 4, true},
      {"second window of exactly the access size", true, true, true, 4, 0x90000000, 4, false},
      {"no windows at all", false, false, true, kWindow2Size, 0x80000010, 1, true},
  };
  for (const Case& c : cases) {
    // Every case sets all three fields again, since the previous one may have left a window
    // removed or shrunk.
    ctx.ram_base = c.ram ? ram.data() : nullptr;
    ctx.window2_base = c.window2 ? window2.data() : nullptr;
    ctx.window2_size = c.window2_size;
    slow_reads.clear();
    guest_load(&ctx, c.ea, c.n);
    EXPECT_EQ(slow_reads.size(), c.expect_slow ? 1u : 0u) << c.what;
    if (c.expect_slow && !slow_reads.empty()) {
      EXPECT_EQ(slow_reads[0].address, c.ea) << c.what;
    }
  }
}

TEST_F(GuestMemory, NullSlowCallbacksReadZeroAndDropStores) {
  ctx.ram_base = nullptr;
  ctx.window2_base = nullptr;
  ctx.slow_read = nullptr;
  ctx.slow_write = nullptr;
  ctx.reservation_valid = 1;
  ctx.reservation_addr = 0x80000010;
  ppc_set_mem_write_journal(&GuestMemory::journal, this);
  EXPECT_EQ(guest_load(&ctx, 0x80000010, 4), 0u);
  EXPECT_EQ(guest_load(&ctx, 0xCC000000, 8), 0u);
  // The vector still exists though ctx no longer points to it, so comparing it shows that the
  // store went nowhere.
  const std::vector<uint8_t> ram_before = ram;
  guest_store(&ctx, 0x80000010, 4, 0xFFFFFFFF);
  EXPECT_EQ(ram, ram_before);
  EXPECT_EQ(ctx.reservation_valid, 1) << "a dropped store leaves the reservation";
  EXPECT_TRUE(journal_calls.empty());
}

// A reservation covers a 32-byte granule: held at 0x80000100, it is lost by a store anywhere from
// there to 0x8000011F and survives one at 0x80000120. Clearing changes the valid flag only; the
// address stays.
TEST_F(GuestMemory, ReservationClearing) {
  struct Case {
    const char* what;
    uint8_t valid;
    uint32_t reservation;
    uint32_t ea;
    uint8_t valid_after;
  } cases[] = {
      {"same granule through the other mirror", 1, 0x80000100, 0xC0000110, 0},
      {"same address", 1, 0x80000100, 0x80000100, 0},
      {"last byte of the granule", 1, 0x80000100, 0x8000011F, 0},
      {"next granule", 1, 0x80000100, 0x80000120, 1},
      {"second window store in the same granule", 1, 0x90000040, 0xD0000044, 0},
      {"only the value 1 counts as held", 2, 0x80000100, 0x80000100, 2},
      {"slow store never clears", 1, 0xCC000000, 0xCC000000, 1},
      {"RAM store to an address that differs only in bit 30 of the reservation", 1, 0xC0000100, 0x80000104, 0},
  };
  for (const Case& c : cases) {
    // Both fields are set for each case, because a matching store in the case before has cleared
    // the flag.
    ctx.reservation_valid = c.valid;
    ctx.reservation_addr = c.reservation;
    guest_store(&ctx, c.ea, 4, 0x12345678);
    EXPECT_EQ(ctx.reservation_valid, c.valid_after) << c.what;
    EXPECT_EQ(ctx.reservation_addr, c.reservation) << c.what;
  }
}

TEST_F(GuestMemory, ReservationTestUsesTheComputedAddressNotTheMaskedOne) {
  // The granule mask ignores bit 30 (the mirror) but not bit 31.
  ctx.reservation_valid = 1;
  // Both addresses end in the same offset 0x100, so a comparison of window offsets instead of
  // addresses would clear the flag here.
  ctx.reservation_addr = 0x00000100;
  guest_store(&ctx, 0x80000100, 4, 1);
  EXPECT_EQ(ctx.reservation_valid, 1) << "bit 31 differs: no match";
}

TEST_F(GuestMemory, JournalRunsBeforeTheBytesChange) {
  ppc_set_mem_write_journal(&GuestMemory::journal, this);
  // By the fill pattern these bytes are 01 08 0F 16 and so on. They differ from the stored 01 02
  // 03 04 from the second byte on, so a journal that ran too late would be caught.
  const std::vector<uint8_t> before(&ram[0x200], &ram[0x208]);
  guest_store(&ctx, 0x80000200, 8, 0x0102030405060708ull);
  ASSERT_EQ(journal_calls.size(), 1u);
  EXPECT_EQ(journal_calls[0].ram_before, before);
  EXPECT_EQ(big_endian(&ram[0x200], 8), 0x0102030405060708ull);
}

TEST_F(GuestMemory, JournalRemovedWithANullFunction) {
  ppc_set_mem_write_journal(&GuestMemory::journal, this);
  ppc_set_mem_write_journal(nullptr, this);
  guest_store(&ctx, 0x80000200, 4, 7);
  EXPECT_TRUE(journal_calls.empty());
  EXPECT_EQ(mem_write_journal, nullptr);
  EXPECT_EQ(mem_write_journal_context, this) << "the context is stored all the same";
}

// Plain function journals cannot hold state, so the counts live here. Nothing resets them; another
// test using these functions would add to the same numbers.
int first_journal_calls = 0;
int second_journal_calls = 0;
int second_journal(uint32_t, uint32_t, void*) {
  ++second_journal_calls;
  return 0;
}
// Replaces itself: the next store must see the new pair.
int replacing_journal(uint32_t, uint32_t, void*) {
  ++first_journal_calls;
  // Registers a new journal from inside the running one, so a store must cope with the pair
  // changing during its own call.
  ppc_set_mem_write_journal(&second_journal, nullptr);
  return 0;
}

TEST_F(GuestMemory, JournalIsReadAfreshForEveryStore) {
  ppc_set_mem_write_journal(&replacing_journal, nullptr);
  guest_store(&ctx, 0x80000300, 2, 1);
  guest_store(&ctx, 0x80000302, 2, 2);
  // A pair remembered from the first store would give 2 and 0 instead of 1 and 1.
  EXPECT_EQ(first_journal_calls, 1);
  EXPECT_EQ(second_journal_calls, 1);
}

TEST_F(GuestMemory, SlowReadResultTakenAsItComes) {
  // With RAM gone, the main addresses fall through to the slow read. Its result is already a
  // number, not guest bytes, so a swap would wrongly turn 0x7788 into 0x8877.
  ctx.ram_base = nullptr;
  EXPECT_EQ(guest_load(&ctx, 0x80000000, 2), 0x7788u) << "no byte swap, low two bytes";
  EXPECT_EQ(guest_load(&ctx, 0x80000000, 8), kSlowValue);
}

}  // namespace
