/*
 * Interprets a single PowerPC instruction word against the guest's register record and the machine
 * that owns it. The word is split into fields, run() chooses a case by opcode, and moves to and
 * from special registers look first in the record, then in the runner's SystemRegisters. On
 * success pc moves to the next instruction and the result is 1. A refusal asks the machine to
 * stop, with a message naming the word and its pc, and returns 0 with pc untouched.
 */
#include "core/system_instructions.h"

#include <cstdio>
#include <cstring>

#include "core/guest_machine.h"

namespace vorrek {

namespace {

// Extended opcodes (bits 21-30) of primary opcode 31, and isync's of 19.
enum : uint32_t {
  kDcbst = 54,
  kMfmsr = 83,
  kDcbf = 86,
  kMtmsr = 146,
  kMtsr = 210,
  kMtsrin = 242,
  kDcbtst = 246,
  kDcbt = 278,
  kTlbie = 306,
  kMfspr = 339,
  kMftb = 371,
  kMtspr = 467,
  kDcbi = 470,
  kTlbsync = 566,
  kMfsr = 595,
  kSync = 598,
  kMfsrin = 659,
  kEieio = 854,
  kIcbi = 982,
  kDcbz = 1014,
  kIsync = 150,
};

// Special registers by number.
enum : uint32_t {
  kXer = 1,
  kLr = 8,
  kCtr = 9,
  kDec = 22,
  kSrr0 = 26,
  kSrr1 = 27,
  kTbl = 268,
  kTbu = 269,
  // The time base is written through these two numbers and read through 268 and 269; write_spr()
  // refuses the reading pair.
  kTblWrite = 284,
  kTbuWrite = 285,
  kPvr = 287,
  kGqr0 = 912,
  kHid2 = 920,
  kDmaL = 923,
};

// The processor version the guest reads from PVR.
constexpr uint32_t kGekkoPvr = 0x00083214;
// DMA_L bit that starts a locked-cache transfer.
constexpr uint32_t kDmaTrigger = 0x2;
constexpr uint32_t kCacheBlock = 32;

// The raw bit fields of one word; which of them mean anything depends on the opcode, so all are
// extracted up front.
struct Fields {
  uint32_t primary, xo, d, a, b, spr;
};

// The special register number is encoded with its five-bit halves swapped, so the a position holds
// the low half. For register 920 the word has 24 at a and 28 at b: 28 << 5 | 24 = 920.
Fields decode(uint32_t w) {
  return {w >> 26, (w >> 1) & 0x3FF, (w >> 21) & 31, (w >> 16) & 31, (w >> 11) & 31,
          ((w >> 16) & 31) | ((w >> 11) & 31) << 5};
}

// Special registers the runner holds for the guest, by number.
bool held_by_runner(uint32_t spr) {
  const auto in = [spr](uint32_t lo, uint32_t hi) { return spr >= lo && spr <= hi; };
  return spr == 18 || spr == 19 || spr == 25 ||  // DSISR, DAR, SDR1
         in(272, 275) ||                         // SPRG0-3
         spr == 282 ||                           // EAR
         in(528, 543) || in(560, 575) ||         // IBAT/DBAT 0-3 and 4-7
         in(921, 923) ||                         // WPAR, DMA_U, DMA_L
         in(952, 959) ||                         // MMCR0/1, PMC1-4, SIA, SDA
         in(1008, 1011) ||                       // HID0, HID1, IABR, HID4
         spr == 1013 || spr == 1017 ||           // DABR, L2CR
         in(1019, 1022);                         // ICTC, THRM1-3
}

// Special registers the guest state record holds.
uint32_t* record_field(PpcContext* ctx, uint32_t spr) {
  switch (spr) {
    case kXer: return &ctx->xer;
    case kLr: return &ctx->lr;
    case kCtr: return &ctx->ctr;
    case kSrr0: return &ctx->srr0;
    case kSrr1: return &ctx->srr1;
    case kHid2: return &ctx->hid2;
    // The subtraction is unsigned: a number below 912 wraps to a huge value and fails the test, so
    // 912 to 919 map to gqr[0] to gqr[7] and the rest give null.
    default: return spr - kGqr0 < 8 ? &ctx->gqr[spr - kGqr0] : nullptr;
  }
}

std::string describe(uint32_t word, uint32_t pc, const char* why) {
  // snprintf cuts text that does not fit. The longest reason used here has 33 characters and makes
  // a message of 74.
  char text[96];
  std::snprintf(text, sizeof text, "%s: instruction 0x%08X at pc 0x%08X", why, word, pc);
  return text;
}

class Handler {
 public:
  Handler(PpcContext* ctx, uint32_t word, uint32_t pc)
      : ctx_(ctx), m_(GuestMachine::of(ctx)), word_(word), pc_(pc), f_(decode(word)) {}

  // True when carried out.
  bool run() {
    // Tested apart from the switch because extended opcodes repeat between primaries: 150 under 31
    // is a different instruction. isync itself needs no work.
    if (f_.primary == 19) return f_.xo == kIsync;
    if (f_.primary != 31) return false;
    // The d field names the target of a move from a special register and the source of a move to
    // one, so one reference serves both directions.
    uint32_t& rd = ctx_->gpr[f_.d];
    switch (f_.xo) {
      case kMfspr: return read_spr(f_.spr, rd);
      case kMtspr: return write_spr(f_.spr, rd);
      case kMftb:
        if (f_.spr != kTbl && f_.spr != kTbu) return false;
        rd = f_.spr == kTbl ? ctx_->tbl : ctx_->tbu;
        return true;
      case kMfmsr: rd = ctx_->msr; return true;
      case kMtmsr: ctx_->msr = rd; return true;
      // The field is five bits wide but there are 16 segment registers, so the top bit is dropped.
      case kMfsr: rd = ctx_->sr[f_.a & 15]; return true;
      case kMtsr: ctx_->sr[f_.a & 15] = rd; return true;
      // The top four bits of the address in rB select the segment register: 0x80001234 selects
      // sr[8].
      case kMfsrin: rd = ctx_->sr[ctx_->gpr[f_.b] >> 28]; return true;
      case kMtsrin: ctx_->sr[ctx_->gpr[f_.b] >> 28] = rd; return true;
      // Guest memory is coherent and the translated code fixed: cache
      // maintenance, fences and TLB invalidation have nothing to do.
      case kDcbst: case kDcbf: case kDcbi: case kDcbt: case kDcbtst: case kIcbi:
      case kSync: case kEieio: case kTlbie: case kTlbsync:
        return true;
      case kDcbz: return zero_block();
      default: return false;
    }
  }

  uint32_t word() const { return word_; }
  uint32_t pc() const { return pc_; }
  const char* refusal() const { return refusal_; }

 private:
  bool read_spr(uint32_t spr, uint32_t& rd) {
    if (uint32_t* field = record_field(ctx_, spr)) {
      rd = *field;
    } else if (spr == kDec) {
      const SystemRegisters& s = m_.system_registers();
      // The elapsed ticks are cut to 32 bits and the subtraction wraps, so the count runs on below
      // zero: 100 written and 130 ticks gone reads as 0xFFFFFFE2, which is -30.
      rd = s.dec_written - static_cast<uint32_t>(m_.time_base() - s.dec_written_at);
    } else if (spr == kTbl || spr == kTbu) {
      rd = spr == kTbl ? ctx_->tbl : ctx_->tbu;
    } else if (spr == kPvr) {
      rd = kGekkoPvr;
    } else if (spr >= 936 && spr <= 943) {  // user-level copies of the monitor registers
      // Register 936 reads the slot of 952, and so on up to 943 and 959. write_spr() has no such
      // case, so these copies are read-only.
      rd = m_.system_registers().spr[spr + 16];
    } else if (held_by_runner(spr)) {
      rd = m_.system_registers().spr[spr];
    } else {
      return false;
    }
    return true;
  }

  bool write_spr(uint32_t spr, uint32_t value) {
    SystemRegisters& s = m_.system_registers();
    if (uint32_t* field = record_field(ctx_, spr)) {
      *field = value;
    } else if (spr == kDec) {
      s.dec_written = value;
      s.dec_written_at = m_.time_base();
    } else if (spr == kTblWrite) {
      ctx_->tbl = value;
    } else if (spr == kTbuWrite) {
      ctx_->tbu = value;
    } else if (spr == kDmaL && (value & kDmaTrigger)) {
      // DMA_L also passes held_by_runner(), so this case must come before that one. A value
      // without the trigger bit is stored like other held registers.
      refusal_ = "locked-cache DMA is not supported";
      return false;
    } else if (held_by_runner(spr)) {
      s.spr[spr] = value;
    } else {
      return false;
    }
    return true;
  }

  bool zero_block() {
    // An a field of 0 means the number zero, not the contents of r0. The sum is rounded down to
    // its 32-byte block: 0x80001237 becomes 0x80001220.
    const uint32_t ea = ((f_.a ? ctx_->gpr[f_.a] : 0) + ctx_->gpr[f_.b]) & ~(kCacheBlock - 1);
    uint8_t* block = m_.host_bytes(ea, kCacheBlock);
    if (!block) {
      refusal_ = "dcbz outside guest memory";
      return false;
    }
    // The mask ignores the offset within the block and address bit 0x40000000, so 0x80001220 and
    // 0xC0001220 count as the same block. A reservation must not outlive a change to the memory it
    // covers.
    if (ctx_->reservation_valid && ((ea ^ ctx_->reservation_addr) & 0xBFFFFFE0) == 0) {
      ctx_->reservation_valid = 0;
    }
    std::memset(block, 0, kCacheBlock);
    return true;
  }

  PpcContext* ctx_;
  GuestMachine& m_;
  uint32_t word_, pc_;
  Fields f_;
  // Stands unless a case that recognises the instruction puts a more exact reason here.
  const char* refusal_ = "unknown system instruction";
};

}  // namespace

int carry_out_system_instruction(PpcContext* ctx, uint32_t word, uint32_t pc) {
  Handler h(ctx, word, pc);
  // run() refuses before it changes a register or memory, so the stop reports the state from just
  // before the instruction.
  if (!h.run()) {
    GuestMachine::of(ctx).request_stop(
        {StopKind::UnknownInstruction, pc, 0, describe(word, pc, h.refusal())});
    return 0;
  }
  ctx->pc = pc + 4;
  return 1;
}

}  // namespace vorrek
