/*
 * Prepares a guest machine from a game folder and a game module, then drives it through the
 * module's dispatch function. The constructor does the whole setup in a fixed order: module and
 * settings, descriptor check, machine and devices, low memory, main program, vectors, relocatable
 * modules, and the start registers last. Afterwards run hands over to the dispatch loop until that
 * ends, while run_cycles advances the same machine in slices. A std::runtime_error from the
 * program and module loaders is passed on as SetupError.
 */
#include "core/runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/descriptor_check.h"
#include "core/dol_loader.h"
#include "core/system_instructions.h"
#include "formats/big_endian.h"
#include "formats/dol.h"

namespace vorrek {

namespace {

namespace fs = std::filesystem;

constexpr size_t kDiscIdLength = 6;

// What the console's boot leaves in low memory for the game's start-up code.
constexpr uint32_t kDiscHeaderCopy = 0x20;  // first bytes of the disc header at 0x80000000
constexpr uint32_t kBootMagicAt = 0x80000020;
constexpr uint32_t kBootMagic = 0x0D15EA5E;
constexpr uint32_t kMemorySizeAt = 0x80000028;
constexpr uint32_t kBusClockAt = 0x800000F8;
constexpr uint32_t kBusClock = 162'000'000;
constexpr uint32_t kCpuClockAt = 0x800000FC;
constexpr uint32_t kCpuClock = 486'000'000;

// Exception vectors start at physical 0x100; below lie the boot values.
constexpr uint32_t kFirstVector = 0x100;

std::string utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SetupError("cannot open " + utf8(path));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw SetupError("cannot read " + utf8(path));
  return bytes;
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// The first address after the main program's sections and BSS.
uint32_t main_program_end(std::span<const uint8_t> dol_file) {
  const formats::Result<formats::Dol> dol = formats::read_dol(dol_file);
  if (!dol) return 0;
  uint64_t end = uint64_t{dol->bss_address} + dol->bss_size;
  for (const auto* sections : {&dol->text, &dol->data}) {
    for (const formats::DolSection& s : *sections) end = std::max(end, uint64_t{s.address} + s.bytes.size());
  }
  return static_cast<uint32_t>(end);
}

}  // namespace

Runner::Runner(const RunnerOptions& options) : options_(options) {
  module_ = std::make_unique<ModuleLibrary>(options.module_file);
  // The descriptor is kept as the pointer the module returned, not as a copy, so module_ has to
  // stay loaded while it is used.
  descriptor_ = module_->exports().get_module();
  if (descriptor_ == nullptr) throw SetupError("the module returned no descriptor");
  settings_ = bind_module_settings(*module_);
  if (const std::string error = settings_.apply(options.module_settings); !error.empty()) throw SetupError(error);

  std::vector<uint8_t> boot_bin;
  std::optional<std::string> disc_id;
  if (const fs::path path = options.game_dir / "sys" / "boot.bin"; fs::exists(path)) {
    boot_bin = read_file(path);
    // One test covers both uses: the 0x20 bytes copied to low memory and the six-byte id. Without
    // boot.bin the id stays unset and no header is copied.
    if (boot_bin.size() < kDiscHeaderCopy) throw SetupError(utf8(path) + " is too short");
    disc_id.emplace(boot_bin.begin(), boot_bin.begin() + kDiscIdLength);
  }
  if (const std::string error = check_descriptor(*descriptor_, disc_id); !error.empty()) {
    throw SetupError(error);
  }

  MachineConfig config;
  config.context_size = descriptor_->context_size;
  config.budget = options.budget;
  machine_ = std::make_unique<GuestMachine>(config);
  machine_->set_sys_insn_handler(&carry_out_system_instruction);
  console_ = std::make_unique<Console>(*machine_, options.console_echo, options.on_title_exit);
  // The port's write callback holds the address of the GxFifo, so the object sits on the heap and
  // must stay where it is.
  fifo_ = std::make_unique<GxFifo>(*machine_);

  boot_low_memory(boot_bin);
  uint32_t entry = 0;
  const std::vector<uint8_t> main_dol = read_file(options.game_dir / "sys" / "main.dol");
  try {
    entry = load_dol(*machine_, main_dol);
  } catch (const SetupError&) {
    // SetupError is itself a runtime_error and would otherwise be caught and rebuilt by the next
    // handler.
    throw;
  } catch (const std::runtime_error& e) {
    throw SetupError(e.what());
  }
  // Execution starts at the module's entry point, so a main program with another one does not
  // belong to this module.
  if (entry != descriptor_->entry_point) {
    throw SetupError("main program entry point " + hex(entry) + " is not the module's " +
                     hex(descriptor_->entry_point));
  }
  if (!options.vector_image.empty()) {
    const std::vector<uint8_t> image = read_file(options.vector_image);
    const std::span<uint8_t> ram = machine_->ram();
    if (image.size() > kFirstVector) {
      // An image of 0x3000 bytes leaves 0x2F00 to copy; one larger than RAM is cut at the end of
      // RAM. The bytes below the vectors are left out so that the values from boot_low_memory
      // survive.
      const size_t n = std::min(image.size(), ram.size()) - kFirstVector;
      std::memcpy(ram.data() + kFirstVector, image.data() + kFirstVector, n);
    }
  }

  // The guest operating system would load the modules wherever it finds
  // room; right after the main program is never where they were linked.
  link_rel_modules(main_program_end(main_dol));

  PpcContext* ctx = machine_->ctx();
  ctx->pc = descriptor_->entry_point;
  ctx->msr = kEntryMsr;
  // With 24 MiB of RAM, 0x01800000, the stack pointer becomes 0x817FFFF0.
  ctx->gpr[1] = 0x80000000u + config.ram_size - kStackBelowTop;
}

void Runner::boot_low_memory(const std::vector<uint8_t>& boot_bin) {
  GuestMachine& m = *machine_;
  if (!boot_bin.empty()) m.write_bytes(0x80000000, std::span(boot_bin).first(kDiscHeaderCopy));
  m.write32(kBootMagicAt, kBootMagic);
  m.write32(kMemorySizeAt, m.config().ram_size);
  m.write32(kBusClockAt, kBusClock);
  m.write32(kCpuClockAt, kCpuClock);
}

void Runner::link_rel_modules(uint32_t address) {
  try {
    rel_modules_ = load_rel_modules(*machine_, options_.game_dir / "files" / "dll", address);
  } catch (const std::runtime_error& e) {
    throw SetupError(std::string("relocatable module ") + e.what());
  }
  // Differences are kept for rel_hash_mismatches() and reported one by one, but they do not stop
  // the setup.
  rel_hash_mismatches_ =
      check_rel_window_hashes(*machine_, *descriptor_, module_->exports().expected_chunk_hash, rel_modules_);
  for (const WindowHashMismatch& m : rel_hash_mismatches_) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "relocatable module %u window 0x%08X-0x%08X: expected hash %016llX, RAM holds %016llX", m.module_id,
                  m.start, m.end, static_cast<unsigned long long>(m.expected),
                  static_cast<unsigned long long>(m.in_ram));
    if (options_.warn) {
      options_.warn(text);
    } else {
      std::fprintf(stderr, "vorrek-run: %s\n", text);
    }
  }
}

// The exception log returned here is the loop's own; exceptions_ is filled by run_cycles alone.
RunResult Runner::run() {
  const LoopResult r = run_dispatch_loop(*machine_, descriptor_->dispatch, options_.max_dispatches);
  return {r.stop, console_->text(), r.dispatches, r.exceptions};
}

// The last dispatch may overshoot: asking for 100 cycles when each call spends 60 makes two calls,
// 120 in all, and the surplus is not carried into the next request. A count of zero or less
// dispatches nothing.
bool Runner::run_cycles(int64_t cycles) {
  // Every call counts as at least one cycle, so a run of calls that spend
  // nothing still ends.
  while (cycles > 0 && !machine_->stop())
    cycles -= std::max<int64_t>(1, dispatch_once(*machine_, descriptor_->dispatch, exceptions_));
  return !machine_->stop();
}

}  // namespace vorrek
