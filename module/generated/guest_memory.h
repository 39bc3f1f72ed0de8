// The one guest memory access path of translated code, runtime routines and
// enhancement hooks.
//
// An access of n bytes at effective address ea: mask off the uncached mirror
// bit, try the second window (guest 0x90000000 at offset 0), then main RAM
// (guest 0x80000000 at offset 0); an access lies in a window only when its
// base is set and all n bytes fit. Anything else goes whole to the runner's
// slow callbacks with the unmasked address. Guest data is big-endian.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/write_journal.h"
#include "runtime/ppc_context.h"

#if defined(__GNUC__)
#define QV_ALWAYS_INLINE inline __attribute__((always_inline))
#define QV_COLD __attribute__((cold, noinline))
#define QV_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define QV_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define QV_ALWAYS_INLINE inline
#define QV_COLD
#define QV_UNLIKELY(x) (x)
#define QV_LIKELY(x) (x)
#endif

inline constexpr uint32_t GUEST_MIRROR_MASK = 0xBFFFFFFF;
inline constexpr uint32_t GUEST_WINDOW2_BIAS = 0x70000000;
inline constexpr uint32_t GUEST_RAM_BIAS = 0x80000000;
inline constexpr uint32_t GUEST_RESERVATION_GRANULE_MASK = 0xBFFFFFE0;
inline constexpr uint32_t GUEST_JOURNAL_NONE = 0xFFFFFFFF;

namespace guest_memory_detail {

// Whether n bytes at off fit into a window of the given size. The bound is
// taken without wrap-around: a window smaller than n holds nothing.
QV_ALWAYS_INLINE bool fits(uint32_t off, uint32_t size, unsigned n) {
  return size >= n && off <= size - n;
}

// Guest memory is read and written through one union type. Every guest
// access then aliases every other (the members overlap), while the
// compiler can tell that none of them touches the guest state record:
// registers the translated code holds in host registers stay there across
// guest stores instead of being reloaded from the record after each.
// Packed: guest accesses need not be aligned, so neither is the cell.
union __attribute__((packed)) HostCell {
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
};

QV_ALWAYS_INLINE uint64_t load_be(const uint8_t* p, unsigned n) {
  const HostCell* c = reinterpret_cast<const HostCell*>(p);
  switch (n) {
    case 1: return c->u8;
    case 2: return __builtin_bswap16(c->u16);
    case 4: return __builtin_bswap32(c->u32);
    default: return __builtin_bswap64(c->u64);
  }
}

QV_ALWAYS_INLINE void store_be(uint8_t* p, uint64_t value, unsigned n) {
  HostCell* c = reinterpret_cast<HostCell*>(p);
  switch (n) {
    case 1: c->u8 = static_cast<uint8_t>(value); break;
    case 2: c->u16 = __builtin_bswap16(static_cast<uint16_t>(value)); break;
    case 4: c->u32 = __builtin_bswap32(static_cast<uint32_t>(value)); break;
    default: c->u64 = __builtin_bswap64(value); break;
  }
}

QV_ALWAYS_INLINE uint64_t low_bytes(uint64_t value, unsigned n) {
  return n >= 8 ? value : value & ((uint64_t{1} << (8 * n)) - 1);
}

// The slow paths live out of line so the inline fast path stays small.
QV_COLD inline uint64_t slow_load(PpcContext* ctx, uint32_t ea, unsigned n) {
  if (!ctx->slow_read) return 0;
  return low_bytes(ctx->slow_read(ctx, ea, static_cast<uint8_t>(n)), n);
}

QV_COLD inline void slow_store(PpcContext* ctx, uint32_t ea, uint64_t value, unsigned n) {
  if (ctx->slow_write) ctx->slow_write(ctx, ea, low_bytes(value, n), static_cast<uint8_t>(n));
}

QV_COLD inline void journal(uint32_t off, unsigned n) {
  mem_write_journal(off, n, mem_write_journal_context);
}

}  // namespace guest_memory_detail

// Loads n (1, 2, 4 or 8) bytes; the value in host order, zero-extended.
QV_ALWAYS_INLINE uint64_t guest_load(PpcContext* ctx, uint32_t ea, unsigned n) {
  using namespace guest_memory_detail;
  const uint32_t a = ea & GUEST_MIRROR_MASK;
  if (uint8_t* w2 = ctx->window2_base) {
    const uint32_t off2 = a + GUEST_WINDOW2_BIAS;
    if (fits(off2, ctx->window2_size, n)) return load_be(w2 + off2, n);
  }
  const uint32_t off = a + GUEST_RAM_BIAS;
  if (ctx->ram_base && fits(off, ctx->ram_size, n)) return load_be(ctx->ram_base + off, n);
  return slow_load(ctx, ea, n);
}

// Stores the low n bytes of value (host order). A store inside a window
// first clears a matching reservation, then (main RAM only) calls the write
// journal, then writes; a slow store does neither.
QV_ALWAYS_INLINE void guest_store(PpcContext* ctx, uint32_t ea, unsigned n, uint64_t value) {
  using namespace guest_memory_detail;
  const uint32_t a = ea & GUEST_MIRROR_MASK;
  uint8_t* host = nullptr;
  uint32_t journal_off = GUEST_JOURNAL_NONE;
  if (uint8_t* w2 = ctx->window2_base) {
    const uint32_t off2 = a + GUEST_WINDOW2_BIAS;
    if (fits(off2, ctx->window2_size, n)) host = w2 + off2;
  }
  if (!host) {
    const uint32_t off = a + GUEST_RAM_BIAS;
    if (ctx->ram_base && fits(off, ctx->ram_size, n)) {
      host = ctx->ram_base + off;
      journal_off = off;
    }
  }
  if (QV_UNLIKELY(!host)) {
    slow_store(ctx, ea, value, n);
    return;
  }
  if (QV_UNLIKELY(ctx->reservation_valid == 1) &&
      ((ea ^ ctx->reservation_addr) & GUEST_RESERVATION_GRANULE_MASK) == 0) {
    ctx->reservation_valid = 0;
  }
  if (QV_UNLIKELY(mem_write_journal != nullptr) && journal_off != GUEST_JOURNAL_NONE) {
    journal(journal_off, n);
  }
  store_be(host, value, n);
}

// --- the access path of translated code ------------------------------------------
// Translated functions take a view of the windows when they start: the runner
// changes the window fields, holds a reservation and installs the journal only
// between dispatcher calls (or in a callback, after which the view is taken
// again). When no address of main RAM can also lie in the second window (RAM
// of at most 256 MiB, a second window of at most 0xF0000000 bytes or none),
// the rule above always picks main RAM for an access that fits there, so one
// bound check serves it; a store is that plain only while no reservation is
// held and no journal is installed. Everything else (the second window, the
// slow callbacks, a reservation to clear, the journal) takes the full rule on
// the record's fields, out of line, with pc stored first for the callbacks;
// the translated code writes its registers back to the record around it.
namespace guest_memory_detail {
QV_COLD inline uint64_t full_load(PpcContext* ctx, uint32_t ea, unsigned n) { return guest_load(ctx, ea, n); }
QV_COLD inline void full_store(PpcContext* ctx, uint32_t ea, unsigned n, uint64_t value) {
  guest_store(ctx, ea, n, value);
}
}  // namespace guest_memory_detail

struct GuestView {
  uint8_t* ram = nullptr;
  uint64_t load_size = 0;   // bytes of main RAM the fast path serves, 0 for none
  uint64_t store_size = 0;  // the same for stores

  explicit GuestView(const PpcContext* ctx) : ram(ctx->ram_base) {
    const bool ram_first = ram != nullptr && ctx->ram_size <= 0x10000000u &&
                           (ctx->window2_base == nullptr || ctx->window2_size <= 0xF0000000u);
    load_size = ram_first ? ctx->ram_size : 0;
    store_size = ctx->reservation_valid != 1 && mem_write_journal == nullptr ? load_size : 0;
  }

  static QV_ALWAYS_INLINE uint32_t offset(uint32_t ea) { return (ea & GUEST_MIRROR_MASK) + GUEST_RAM_BIAS; }
  // Whether the fast path serves n bytes at ea, and the host bytes then.
  QV_ALWAYS_INLINE bool loads(uint32_t ea, unsigned n) const { return QV_LIKELY(offset(ea) + uint64_t{n} <= load_size); }
  QV_ALWAYS_INLINE bool stores(uint32_t ea, unsigned n) const {
    return QV_LIKELY(offset(ea) + uint64_t{n} <= store_size);
  }
  QV_ALWAYS_INLINE uint8_t* at(uint32_t ea) const { return ram + offset(ea); }

  // The full rule for the accesses the fast path does not serve; the caller
  // takes the view again afterwards.
  static QV_ALWAYS_INLINE uint64_t load(PpcContext* ctx, uint32_t ea, unsigned n, uint32_t pc) {
    ctx->pc = pc;
    return guest_memory_detail::full_load(ctx, ea, n);
  }
  static QV_ALWAYS_INLINE void store(PpcContext* ctx, uint32_t ea, unsigned n, uint64_t value, uint32_t pc) {
    ctx->pc = pc;
    guest_memory_detail::full_store(ctx, ea, n, value);
  }
};

// The fast path's host access: n bytes byte-swapped.
QV_ALWAYS_INLINE uint64_t guest_load_host(const uint8_t* host, unsigned n) {
  return guest_memory_detail::load_be(host, n);
}
QV_ALWAYS_INLINE void guest_store_host(uint8_t* host, unsigned n, uint64_t value) {
  guest_memory_detail::store_be(host, value, n);
}
