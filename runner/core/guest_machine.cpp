/*
 * Owns guest memory and the state record that translated code works on. The constructor puts
 * memory bases, slow-access callbacks and a pointer to the machine into the record. Static
 * callbacks receive only the record and get back to the machine through of. Slow accesses try
 * devices, then physical RAM, and are otherwise logged as unmapped.
 */
#include "core/guest_machine.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "formats/big_endian.h"

namespace vorrek {

namespace {

// The runner keeps its own pointer in a byte range of the record that the
// module never touches.
constexpr size_t kOwnerOffset = offsetof(PpcContext, runner_d58);

}  // namespace

GuestMachine::GuestMachine(const MachineConfig& config)
    : config_(config), ram_(config.ram_size), window2_(config.window2_size) {
  if (config_.context_size < sizeof(PpcContext)) {
    throw std::invalid_argument("guest state record smaller than the runner's layout");
  }
  // Rounds up to whole 64-byte units: 100 becomes 128. The size comes from the module, whose
  // record may extend past the runner's layout, and all of it is zeroed.
  const size_t alloc = (config_.context_size + 63) / 64 * 64;
  void* memory = ::operator new(alloc, std::align_val_t{64});
  std::memset(memory, 0, alloc);
  ctx_ = static_cast<PpcContext*>(memory);
  GuestMachine* self = this;
  std::memcpy(reinterpret_cast<uint8_t*>(ctx_) + kOwnerOffset, &self, sizeof(self));

  // The record holds raw pointers into the vectors, so neither may be resized after this.
  ctx_->ram_base = ram_.empty() ? nullptr : ram_.data();
  ctx_->ram_size = config_.ram_size;
  ctx_->window2_base = window2_.empty() ? nullptr : window2_.data();
  ctx_->window2_size = config_.window2_size;
  ctx_->slow_read = &GuestMachine::on_slow_read;
  ctx_->slow_write = &GuestMachine::on_slow_write;
  ctx_->downcount = config_.budget;
}

// The record came from the aligned operator new, so it must be freed with the same alignment.
GuestMachine::~GuestMachine() { ::operator delete(ctx_, std::align_val_t{64}); }

// Valid only for a record set up by the constructor.
GuestMachine& GuestMachine::of(PpcContext* ctx) {
  GuestMachine* self;
  std::memcpy(&self, reinterpret_cast<uint8_t*>(ctx) + kOwnerOffset, sizeof(self));
  return *self;
}

void GuestMachine::add_device(Device device) { devices_.push_back(std::move(device)); }

const Device* GuestMachine::find_device(uint32_t address) const {
  for (const Device& d : devices_) {
    // Unsigned subtraction makes an address below start wrap to a large value and fail. Where
    // devices overlap, the first one added answers.
    if (address - d.start < d.size) return &d;
  }
  return nullptr;
}

uint64_t GuestMachine::on_slow_read(PpcContext* ctx, uint32_t address, uint8_t size) {
  GuestMachine& m = of(ctx);
  if (const Device* d = m.find_device(address); d && d->read) return d->read(address, size);
  if (const uint8_t* p = m.physical_bytes(address, size)) {
    uint64_t v = 0;
    // Guest memory is big-endian: bytes 12 34 read as 0x1234.
    for (uint8_t i = 0; i < size; ++i) v = v << 8 | p[i];
    return v;
  }
  m.unmapped_.push_back({address, size, false, 0, ctx->pc});
  return 0;
}

void GuestMachine::on_slow_write(PpcContext* ctx, uint32_t address, uint64_t value, uint8_t size) {
  GuestMachine& m = of(ctx);
  if (const Device* d = m.find_device(address); d && d->write) {
    d->write(address, value, size);
    return;
  }
  if (uint8_t* p = m.physical_bytes(address, size)) {
    // Stores the low byte last in memory, the reverse of the read loop.
    for (int i = size - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<uint8_t>(value);
    return;
  }
  m.unmapped_.push_back({address, size, true, value, ctx->pc});
}

uint8_t* GuestMachine::ram_at(uint32_t guest_address, uint32_t length) {
  // Clearing bit 0x40000000 folds the mirrors together: 0xC0001000 and 0x80001000 both give offset
  // 0x1000. Lower addresses wrap past the RAM size and throw.
  const uint32_t off = (guest_address & 0xBFFFFFFF) - 0x80000000u;
  // Comparing length with the space left avoids overflow in off + length.
  if (off > ram_.size() || length > ram_.size() - off) {
    throw std::out_of_range("guest address outside main RAM");
  }
  return ram_.data() + off;
}

uint32_t GuestMachine::read32(uint32_t guest_address) { return formats::be32(ram_at(guest_address, 4)); }

void GuestMachine::write32(uint32_t guest_address, uint32_t value) {
  formats::put_be32(ram_at(guest_address, 4), value);
}

void GuestMachine::write_bytes(uint32_t guest_address, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  std::memcpy(ram_at(guest_address, static_cast<uint32_t>(bytes.size())), bytes.data(), bytes.size());
}

uint64_t GuestMachine::time_base() const { return uint64_t{ctx_->tbu} << 32 | ctx_->tbl; }

void GuestMachine::advance_time(int64_t cycles) {
  if (cycles <= 0) return;
  // Cycles short of a tick carry over: two calls with 20 cycles give 1 tick with 8 left, then 2
  // ticks with 4 left.
  time_remainder_ += cycles;
  const uint64_t tb = time_base() + static_cast<uint64_t>(time_remainder_ / kCyclesPerTimeBaseTick);
  time_remainder_ %= kCyclesPerTimeBaseTick;
  ctx_->tbl = static_cast<uint32_t>(tb);
  ctx_->tbu = static_cast<uint32_t>(tb >> 32);
}

void GuestMachine::request_stop(Stop stop) {
  if (!stop_) stop_ = std::move(stop);
}

namespace {
// The size test must come first, as size - n would wrap for a range larger than the memory.
bool fits(uint32_t off, uint32_t n, size_t size) { return size >= n && off <= size - n; }
}  // namespace

uint8_t* GuestMachine::physical_bytes(uint32_t address, uint32_t n) {
  return config_.physical_ram && fits(address, n, ram_.size()) ? ram_.data() + address : nullptr;
}

uint8_t* GuestMachine::host_bytes(uint32_t ea, uint32_t n) {
  const uint32_t a = ea & 0xBFFFFFFF;
  // Adding 0x70000000 subtracts 0x90000000 modulo 2^32, so 0xD0000010 masks to 0x90000010 and
  // gives offset 0x10. The RAM line does the same for 0x80000000.
  if (fits(a + 0x70000000u, n, window2_.size())) return window2_.data() + (a + 0x70000000u);
  if (fits(a + 0x80000000u, n, ram_.size())) return ram_.data() + (a + 0x80000000u);
  return physical_bytes(ea, n);
}

int GuestMachine::on_journal(uint32_t ram_offset, uint32_t size, void* self) {
  auto& m = *static_cast<GuestMachine*>(self);
  JournalEntry e{ram_offset, size, {}};
  // A range outside RAM is still journaled, with bytes_before left empty.
  if (ram_offset <= m.ram_.size() && size <= m.ram_.size() - ram_offset) {
    e.bytes_before.assign(m.ram_.begin() + ram_offset, m.ram_.begin() + ram_offset + size);
  }
  m.journal_.push_back(std::move(e));
  return 0;
}

void GuestMachine::record_journal(SetJournalFn set_journal) {
  journal_.clear();
  set_journal(&GuestMachine::on_journal, this);
}

// Recorded entries stay readable until the next record_journal clears them.
void GuestMachine::stop_journal(SetJournalFn set_journal) { set_journal(nullptr, nullptr); }

}  // namespace vorrek
