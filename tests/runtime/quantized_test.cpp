// Quantized paired-single loads and stores: GQR types and scales, W, the
// LSQE test, and the memory path they go through.
#include <cmath>
#include <cstring>
#include <vector>

#include "interface/write_journal.h"
#include "runtime_test_support.h"

using namespace rt;

namespace {

// Guest address of ram[0], so kRam + 0x20 reaches ram[0x20].
constexpr uint32_t kRam = 0x80000000;
constexpr uint32_t kDevice = 0xCC008000;  // outside both windows: the slow callbacks
// The instruction address handed to the routines; it is read back from srr0 when an exception is
// raised.
constexpr uint32_t kPc = 0x80004321;
// The HID2 bit that must be set for quantized loads and stores to run; without it they raise a
// program exception.
constexpr uint32_t LSQE = 0x80000000;

// The load half of a GQR: type from bit 16 up, scale as six bits of two's complement from bit 24
// up. Type 4 with scale -1 gives 0x3F040000. The mask keeps a negative scale from spilling past
// its field.
uint32_t load_gqr(uint32_t type, int scale) { return type << 16 | (static_cast<uint32_t>(scale) & 0x3F) << 24; }
// The same layout in the low half, for stores: type 6 with scale -1 gives 0x3F06.
uint32_t store_gqr(uint32_t type, int scale) { return type | (static_cast<uint32_t>(scale) & 0x3F) << 8; }

// One logged callback. For slow reads and writes the address is a guest address; for journal calls
// it is an offset into ram, and value is the first byte found there at that moment.
struct Access {
  uint32_t address;
  uint8_t size;
  uint64_t value;
};

// The runtime takes plain function pointers, so the callbacks are static and find the running test
// through current. They use it without a check, so it must be set before the first access.
class Quantized : public ::testing::Test {
 protected:
  // ram_base points into the vector's storage, so a test must not resize ram.
  void SetUp() override {
    ctx.ram_base = ram.data();
    ctx.ram_size = static_cast<uint32_t>(ram.size());
    ctx.slow_read = &Quantized::slow_read;
    ctx.slow_write = &Quantized::slow_write;
    ctx.hid2 = LSQE;
    ctx.ps0[1] = ctx.ps1[1] = d(kSentinel);
    current = this;
  }
  // The journal is registered without a context, so it would outlive this fixture and later be
  // called with current null.
  void TearDown() override {
    ppc_set_mem_write_journal(nullptr, nullptr);
    current = nullptr;
  }

  // Gives the same value for any address or size, so both elements of a pair read alike.
  static uint64_t slow_read(PpcContext*, uint32_t address, uint8_t size) {
    current->reads.push_back({address, size, 0});
    return current->slow_value;
  }
  static void slow_write(PpcContext*, uint32_t address, uint64_t value, uint8_t size) {
    current->writes.push_back({address, size, value});
  }
  // Captures the byte during the call, which lets a test tell whether the journal ran before or
  // after the store changed memory.
  static int journal(uint32_t offset, uint32_t size, void*) {
    current->journal_calls.push_back({offset, static_cast<uint8_t>(size), current->ram[offset]});
    return 0;
  }

  void put(uint32_t offset, std::vector<uint8_t> bytes) { std::memcpy(&ram[offset], bytes.data(), bytes.size()); }
  // Returns a copy, so a snapshot stays as it was when ram changes later.
  std::vector<uint8_t> bytes(uint32_t offset, size_t n) { return {&ram[offset], &ram[offset] + n}; }

  static inline Quantized* current = nullptr;
  Context ctx;
  // Filled with 0xEE so that bytes a store left alone can be recognized.
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x100, 0xEE);
  uint64_t slow_value = 0;
  std::vector<Access> reads, writes, journal_calls;
};

// Integers are multiplied by 2^-scale: u8 0xFF gives 255 / 2 = 127.5 with scale 1 and 255 * 2 =
// 510 with scale -1. Floats ignore the scale, which is why the first row sets it to 5.
TEST_F(Quantized, LoadsDequantizeEachType) {
  const struct {
    const char* what;
    uint32_t type;
    int scale;
    std::vector<uint8_t> memory;
    double slot0, slot1;
  } cases[] = {
      {"float", 0, 5, {0x3F, 0x80, 0, 0, 0x40, 0, 0, 0}, 1.0, 2.0},
      {"float denormal is exact", 0, 0, {0, 0, 0, 1, 0x80, 0, 0, 0}, std::ldexp(1.0, -149), -0.0},
      {"u8 0xFF, scale 1", 4, 1, {0xFF, 0x80}, 127.5, 64.0},
      {"u8 0xFF, scale -1", 4, -1, {0xFF, 0x01}, 510.0, 2.0},
      {"u16", 5, 0, {0xFF, 0xFF, 0x00, 0x02}, 65535.0, 2.0},
      {"u16, scale 8", 5, 8, {0xFF, 0xFF, 0x01, 0x00}, 255.99609375, 1.0},
      {"s8", 6, 0, {0x80, 0x7F}, -128.0, 127.0},
      {"s8, scale -32", 6, -32, {0xFF, 0x01}, -4294967296.0, 4294967296.0},
      {"s16", 7, 0, {0x80, 0x00, 0xFF, 0xFF}, -32768.0, -1.0},
      {"s16, scale 31", 7, 31, {0x40, 0x00, 0x00, 0x01}, 16384.0 / 2147483648.0, 1.0 / 2147483648.0},
  };
  for (const auto& c : cases) {
    put(0x20, c.memory);
    // The unary plus turns the lambda into a function pointer, so both list entries have the same
    // type. The lambda adapts the general form, which has one more flag and reports success.
    for (auto* load : {&ppc_psq_l, +[](PpcContext* x, uint8_t frD, uint32_t ea, bool w, uint8_t i, uint32_t pc) {
                         EXPECT_TRUE(ppc_psq_l_general(x, frD, ea, w, i, false, pc));
                       }}) {
      ctx.gqr[3] = load_gqr(c.type, c.scale);
      load(&ctx, 1, kRam + 0x20, false, 3, kPc);
      EXPECT_EQ(hex(b(ctx.ps0[1])), hex(b(c.slot0))) << c.what;
      EXPECT_EQ(hex(b(ctx.ps1[1])), hex(b(c.slot1))) << c.what;
    }
  }
  EXPECT_EQ(ctx.exception_pending, 0u);
}

// Widening must move the payload without setting the quiet bit: 0x7F800001 becomes
// 0x7FF0000020000000. An ordinary float to double conversion may quiet it. GQR 0 is still zero
// here, meaning float with scale 0.
TEST_F(Quantized, FloatLoadKeepsASignallingNaN) {
  put(0, {0x7F, 0x80, 0x00, 0x01, 0xFF, 0xC0, 0x00, 0x00});
  ppc_psq_l(&ctx, 1, kRam, false, 0, kPc);
  EXPECT_EQ(hex(b(ctx.ps0[1])), hex(0x7FF0000020000000));
  EXPECT_EQ(hex(b(ctx.ps1[1])), hex(0xFFF8000000000000));
}

TEST_F(Quantized, WLoadsOneElementAndSetsSlot1ToOne) {
  for (uint32_t type : {0u, 4u, 7u}) {
    reads.clear();
    slow_value = 0x40;
    ctx.gqr[1] = load_gqr(type, 0);
    ppc_psq_l(&ctx, 1, kDevice, true, 1, kPc);
    ASSERT_EQ(reads.size(), 1u) << type;
    EXPECT_EQ(reads[0].address, kDevice);
    EXPECT_EQ(ctx.ps1[1], 1.0) << type;
  }
  // reads is cleared in each round, so this entry belongs to the last type, 7.
  EXPECT_EQ(reads[0].size, 2u);  // s16 element
}

TEST_F(Quantized, ElementsGoToTheSlowReadWithTheirSize) {
  ctx.gqr[0] = load_gqr(5, 0);
  slow_value = 0x1234;
  ppc_psq_l(&ctx, 1, kDevice, false, 0, kPc);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].address, kDevice);
  EXPECT_EQ(reads[1].address, kDevice + 2);
  EXPECT_EQ(reads[1].size, 2u);
  // Type 5 with scale 0, so the callback's value arrives unchanged as 4660.0, with no byte swap.
  EXPECT_EQ(ctx.ps0[1], 0x1234);

  ctx.slow_read = nullptr;  // a missing slow read yields 0
  ppc_psq_l(&ctx, 1, kDevice, false, 0, kPc);
  EXPECT_EQ(ctx.ps0[1], 0.0);
  EXPECT_EQ(ctx.ps1[1], 0.0);
}

TEST_F(Quantized, ReservedLoadTypeGivesZerosAndReadsNothing) {
  // The sentinel is set again in each round because the round before left zeros. The device
  // address makes any read show up in reads.
  for (uint32_t type : {1u, 2u, 3u}) {
    ctx.gqr[7] = load_gqr(type, 0);
    ctx.ps0[1] = ctx.ps1[1] = d(kSentinel);
    ppc_psq_l(&ctx, 1, kDevice, false, 7, kPc);
    EXPECT_EQ(hex(b(ctx.ps0[1])), hex(0));
    EXPECT_EQ(hex(b(ctx.ps1[1])), hex(0));
  }
  EXPECT_TRUE(reads.empty());
}

TEST_F(Quantized, LsqeClearRaisesAProgramExceptionAndTouchesNothing) {
  ctx.hid2 = 0;
  ctx.msr = 0x2032;
  // The reservation covers the address used below, so a store that got through would clear it.
  ctx.reservation_addr = kRam;
  ctx.reservation_valid = 1;
  ppc_set_mem_write_journal(&Quantized::journal, nullptr);
  const std::vector<uint8_t> before = bytes(0, 0x10);

  ppc_psq_l(&ctx, 1, kRam, false, 0, kPc);
  EXPECT_EQ(hex(b(ctx.ps0[1])), hex(kSentinel));
  EXPECT_EQ(hex(b(ctx.ps1[1])), hex(kSentinel));
  EXPECT_EQ(ctx.exception_pending, PENDING_PROGRAM);
  EXPECT_EQ(hex32(ctx.program_reasons), hex32(0x80000));
  // srr0 holds the address of the refused instruction itself, and pc the program exception vector.
  EXPECT_EQ(hex32(ctx.srr0), hex32(kPc));
  EXPECT_EQ(hex32(ctx.pc), hex32(0x700));

  // The general forms report the refusal through their result, false for the load and 0 for the
  // store.
  EXPECT_FALSE(ppc_psq_l_general(&ctx, 1, kRam, false, 0, false, kPc));
  // As a float, 1.0 begins with 0x3F, so a stray store would differ from the 0xEE fill.
  ctx.ps0[2] = 1.0;
  ppc_psq_st(&ctx, 2, kRam, false, 0, kPc);
  EXPECT_EQ(ppc_psq_st_general(&ctx, 2, kRam, false, 0, false, kPc), 0);

  EXPECT_EQ(bytes(0, 0x10), before);
  EXPECT_EQ(ctx.reservation_valid, 1);
  EXPECT_TRUE(journal_calls.empty());
  EXPECT_TRUE(reads.empty());
  EXPECT_TRUE(writes.empty());
}

TEST_F(Quantized, StoresQuantizeEachType) {
  const double nan = d(DNAN);
  const struct {
    const char* what;
    uint32_t type;
    int scale;
    double slot0, slot1;
    std::vector<uint8_t> memory;
  } cases[] = {
      {"float", 0, 3, 1.0, -2.0, {0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}},
      {"float truncates, selects bits", 0, 0, 1.0 + std::ldexp(1.0, -30), std::ldexp(1.0, 128),
       {0x3F, 0x80, 0, 0, 0x7F, 0x80, 0, 0}},
      {"float: no denormals", 0, 0, std::ldexp(1.0, -127), -std::ldexp(1.0, -130), {0, 0, 0, 0, 0x80, 0, 0, 0}},
      {"float: smallest normal kept", 0, 0, std::ldexp(1.0, -126), d(PINF_D), {0x00, 0x80, 0, 0, 0x7F, 0x80, 0, 0}},
      {"u8 clamps", 4, 0, 300.0, -5.0, {0xFF, 0x00}},
      {"u8 scale 2 truncates", 4, 2, 1.9, 63.99, {0x07, 0xFF}},
      {"u16", 5, 0, 65535.5, 1234.9, {0xFF, 0xFF, 0x04, 0xD2}},
      {"s8", 6, 0, -200.0, -1.5, {0x80, 0xFF}},
      {"s8 scale -1", 6, -1, -3.75, 255.0, {0xFF, 0x7F}},
      {"s16 40000 saturates, -1.5 truncates", 7, 0, 40000.0, -1.5, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"s16 NaN stores 0", 7, 0, nan, -40000.0, {0x00, 0x00, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    for (bool general : {false, true}) {
      // Refilled for each form, so the second cannot pass on bytes left by the first.
      std::fill(ram.begin(), ram.end(), 0xEE);
      ctx.gqr[5] = store_gqr(c.type, c.scale);
      ctx.ps0[2] = c.slot0;
      ctx.ps1[2] = c.slot1;
      if (general) {
        EXPECT_EQ(ppc_psq_st_general(&ctx, 2, kRam + 0x40, false, 5, false, kPc), 1);
      } else {
        ppc_psq_st(&ctx, 2, kRam + 0x40, false, 5, kPc);
      }
      EXPECT_EQ(bytes(0x40, c.memory.size()), c.memory) << c.what;
      // The byte just past the pair must be untouched, which catches a store of the wrong width.
      EXPECT_EQ(ram[0x40 + c.memory.size()], 0xEE) << c.what;
    }
  }
}

TEST_F(Quantized, WStoresOneElementAndReservedTypesStoreNothing) {
  ctx.ps0[2] = 1.0;
  ctx.ps1[2] = 2.0;
  ctx.gqr[0] = store_gqr(0, 0);
  ppc_psq_st(&ctx, 2, kRam, true, 0, kPc);
  EXPECT_EQ(bytes(0, 8), (std::vector<uint8_t>{0x3F, 0x80, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
  ctx.gqr[0] = store_gqr(6, 0);
  ppc_psq_st(&ctx, 2, kRam + 0x10, true, 0, kPc);
  EXPECT_EQ(bytes(0x10, 2), (std::vector<uint8_t>{0x01, 0xEE}));
  for (uint32_t type : {1u, 2u, 3u}) {
    ctx.gqr[0] = store_gqr(type, 0);
    // A reserved type still returns 1: the instruction completes without an exception, unlike the
    // case where LSQE is clear.
    EXPECT_EQ(ppc_psq_st_general(&ctx, 2, kRam + 0x20, false, 0, false, kPc), 1);
  }
  EXPECT_EQ(bytes(0x20, 8), std::vector<uint8_t>(8, 0xEE));
  EXPECT_EQ(ctx.exception_pending, 0u);
}

TEST_F(Quantized, StoresFollowTheMemoryRules) {
  ppc_set_mem_write_journal(&Quantized::journal, nullptr);
  ctx.reservation_addr = 0xC0000050;  // the other mirror, same granule
  ctx.reservation_valid = 1;
  ctx.gqr[2] = store_gqr(7, 0);
  ctx.ps0[2] = 0x1234;
  ctx.ps1[2] = -2;
  // The two halfwords at 0x44 and 0x46 fall in the 32-byte granule 0x40 to 0x5F that also holds
  // the reserved 0x50, so the reservation is lost. Each element makes its own journal call.
  ppc_psq_st(&ctx, 2, kRam + 0x44, false, 2, kPc);
  EXPECT_EQ(ctx.reservation_valid, 0);
  ASSERT_EQ(journal_calls.size(), 2u);
  EXPECT_EQ(journal_calls[0].address, 0x44u);
  EXPECT_EQ(journal_calls[0].size, 2u);
  EXPECT_EQ(journal_calls[0].value, 0xEEu);  // called before the bytes change
  EXPECT_EQ(journal_calls[1].address, 0x46u);
  EXPECT_EQ(bytes(0x44, 4), (std::vector<uint8_t>{0x12, 0x34, 0xFF, 0xFE}));

  // Outside the windows: the slow write with the element size, host order.
  journal_calls.clear();
  // Reserved at the very address stored to, yet expected to survive, since a store through the
  // slow write leaves the reservation alone.
  ctx.reservation_addr = kDevice;
  ctx.reservation_valid = 1;
  ctx.gqr[2] = store_gqr(0, 0);
  ppc_psq_st(&ctx, 2, kDevice, false, 2, kPc);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].address, kDevice);
  EXPECT_EQ(writes[0].size, 4u);
  EXPECT_EQ(hex(writes[0].value), hex(0x4591A000));  // 4660.0f
  EXPECT_EQ(writes[1].address, kDevice + 4);
  EXPECT_EQ(hex(writes[1].value), hex(0xC0000000));
  EXPECT_EQ(ctx.reservation_valid, 1);
  EXPECT_TRUE(journal_calls.empty());
}

TEST(QuantizeClamp, ScaledInSinglePrecisionClampedAndTruncated) {
  const struct {
    double x;
    int32_t lo, hi, scale, want;
  } cases[] = {
      {40000.0, -32768, 32767, 0, 32767},
      {-40000.0, -32768, 32767, 0, -32768},
      {-1.5, -32768, 32767, 0, -1},
      {d(DNAN), -32768, 32767, 0, 0},
      {d(DNAN), 5, 255, 0, 0},
      {32766.9995, -32768, 32767, 0, 32767},  // the single product rounds up to the bound
      {32766.99, -32768, 32767, 0, 32766},
      {-3.75, -128, 127, -1, -1},
      {0.5, 0, 255, 31, 255},
      {1.0, 0, 255, -32, 0},
      {255.0, 0, 255, 0, 255},
      {-0.0, 0, 255, 0, 0},
      {d(PINF_D), 0, 65535, 0, 65535},
      {d(NINF_D), 0, 65535, 0, 0},
      {3.0, 0, 255, 4, 48},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ppc_quantize_clamp(c.x, c.lo, c.hi, c.scale), c.want) << c.x << " scale " << c.scale;
  }
}

}  // namespace
