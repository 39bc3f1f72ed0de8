// The guest machine of the stand-in runner: one guest state record, main RAM,
// an optional second memory window, a map of devices that serve the accesses
// outside both windows, and an optional write journal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/system_registers.h"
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

// Why the machine stopped running guest code.
enum class StopKind {
  Exited,              // the title wrote its status to the console's exit port
  NoTranslatedCode,    // the dispatcher found nothing at pc (there is no interpreter)
  UnknownInstruction,  // a handed-over instruction the runner does not carry out
  ExceptionInVector,   // an exception raised by the vector code it enters
  StepLimit,           // the caller's bound on dispatcher calls was reached
};

struct Stop {
  StopKind kind = StopKind::Exited;
  uint32_t pc = 0;
  uint32_t status = 0;  // Exited: the title's status
  std::string message;
};

// The CPU clock runs 12 times faster than the time base (bus clock / 4).
inline constexpr int64_t kCyclesPerTimeBaseTick = 12;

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

  SystemRegisters& system_registers() { return sys_; }
  // The time base of the record, as one 64-bit count.
  uint64_t time_base() const;
  // Advances the time base by the cycles the guest spent.
  void advance_time(int64_t cycles);

  // The first request holds; later ones are ignored.
  void request_stop(Stop stop);
  const std::optional<Stop>& stop() const { return stop_; }

  // Host bytes of n guest bytes at ea by the memory rule (second window
  // first, then main RAM, mirrors masked; physical addresses reach RAM when
  // configured), or null when they do not lie in guest memory.
  uint8_t* host_bytes(uint32_t ea, uint32_t n);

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
  // RAM at a physical (untranslated) address, when configured.
  uint8_t* physical_bytes(uint32_t address, uint32_t n);

  MachineConfig config_;
  PpcContext* ctx_ = nullptr;
  std::vector<uint8_t> ram_;
  std::vector<uint8_t> window2_;
  std::vector<Device> devices_;
  std::vector<UnmappedAccess> unmapped_;
  std::vector<JournalEntry> journal_;
  SystemRegisters sys_;
  int64_t time_remainder_ = 0;
  std::optional<Stop> stop_;
};

}  // namespace vorrek
