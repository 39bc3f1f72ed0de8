// The guest machine of the stand-in runner: one guest state record, main RAM,
// an optional second memory window, a map of devices that serve the accesses
// outside both windows, and an optional write journal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/ppc_context.h"

namespace vorrek {

struct MachineConfig {
  uint32_t ram_size = 24u << 20;     // guest 0x80000000 / 0xC0000000
  uint32_t window2_size = 0;         // guest 0x90000000 / 0xD0000000; 0 = absent
  uint32_t context_size = PPC_CONTEXT_SIZE;  // as the module's descriptor states
  int64_t budget = 20000;            // downcount given before each dispatch
  bool physical_ram = true;          // untranslated addresses below ram_size reach RAM
};

// A device answers slow accesses whose (unmasked) address lies in
// [start, start + size).
struct Device {
  std::string name;
  uint32_t start = 0;
  uint32_t size = 0;
  std::function<uint64_t(uint32_t address, uint8_t size)> read;
  std::function<void(uint32_t address, uint64_t value, uint8_t size)> write;
};

// A slow access that no device served (reads give 0, writes are dropped).
struct UnmappedAccess {
  uint32_t address;
  uint8_t size;
  bool is_write;
  uint64_t value;
  uint32_t pc;
};

// One write journal call, with the RAM bytes as they were when it was made.
struct JournalEntry {
  uint32_t ram_offset;
  uint32_t size;
  std::vector<uint8_t> bytes_before;
};

using SetJournalFn = void (*)(MemWriteJournalFn fn, void* context);

class GuestMachine {
 public:
  explicit GuestMachine(const MachineConfig& config = {});
  ~GuestMachine();
  GuestMachine(const GuestMachine&) = delete;
  GuestMachine& operator=(const GuestMachine&) = delete;

  // The machine that owns a guest state record (kept in a runner range of it).
  static GuestMachine& of(PpcContext* ctx);

  PpcContext* ctx() { return ctx_; }
  const MachineConfig& config() const { return config_; }
  std::span<uint8_t> ram() { return ram_; }
  std::span<uint8_t> window2() { return window2_; }

  void add_device(Device device);
  void set_sys_insn_handler(SysInsnHandlerFn fn) { ctx_->sys_insn_handler = fn; }
  void set_code_hook(CodeHookFn fn) { ctx_->code_hook = fn; }
  void refill_budget() { ctx_->downcount = config_.budget; }

  // Host views of guest main RAM by guest address (either mirror).
  uint8_t* ram_at(uint32_t guest_address, uint32_t length);
  uint32_t read32(uint32_t guest_address);
  void write32(uint32_t guest_address, uint32_t value);
  void write_bytes(uint32_t guest_address, std::span<const uint8_t> bytes);

  // Installs a journal recorder through the module's installer (or removes it).
  void record_journal(SetJournalFn set_journal);
  void stop_journal(SetJournalFn set_journal);
  const std::vector<JournalEntry>& journal() const { return journal_; }

  const std::vector<UnmappedAccess>& unmapped() const { return unmapped_; }

 private:
  static uint64_t on_slow_read(PpcContext* ctx, uint32_t address, uint8_t size);
  static void on_slow_write(PpcContext* ctx, uint32_t address, uint64_t value, uint8_t size);
  static int on_journal(uint32_t ram_offset, uint32_t size, void* self);
  const Device* find_device(uint32_t address) const;

  MachineConfig config_;
  PpcContext* ctx_ = nullptr;
  std::vector<uint8_t> ram_;
  std::vector<uint8_t> window2_;
  std::vector<Device> devices_;
  std::vector<UnmappedAccess> unmapped_;
  std::vector<JournalEntry> journal_;
};

}  // namespace vorrek
