/*
 * Runs the same code in the module and in the emulator, compares what each one leaves behind, and
 * puts memory back for the next run. The constructor keeps a reference copy of both memory areas,
 * from which restore() copies. run() loads one register state into both sides, then compares the
 * requested ranges, the ranges either side stored to, and the whole second window. The comparison
 * has to finish before the restore, which overwrites the results.
 */
#include "harness.h"

#include <algorithm>
#include <cstring>

#include "formats/big_endian.h"

namespace differential {

namespace {

constexpr uint32_t kRamBase = 0x80000000;
constexpr uint32_t kWindow2Base = 0x90000000;

// Sorted, overlapping and touching ranges joined.
std::vector<fuzz::CodeRange> merged(std::vector<fuzz::CodeRange> r) {
  std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  std::vector<fuzz::CodeRange> out;
  for (const fuzz::CodeRange& x : r) {
    // Keeps the larger end, because a range can lie inside the one before it: 0x10-0x20 followed
    // by 0x14-0x18 must stay 0x10-0x20. Without joining, shared bytes would be reported twice.
    if (!out.empty() && x.start <= out.back().end) {
      out.back().end = std::max(out.back().end, x.end);
    } else {
      out.push_back(x);
    }
  }
  return out;
}

}  // namespace

Harness::Harness(const std::filesystem::path& module_file, const std::filesystem::path& game_dir, uint64_t seed)
    : module_(module_file, game_dir, fuzz::kWindow2Size),
      pristine_ram_(module_.machine().ram().begin(), module_.machine().ram().end()),
      pristine_window2_(fuzz::kWindow2Size),
      emulator_ram_(pristine_ram_),
      emulator_window2_(fuzz::kWindow2Size),
      emulator_(emulator_ram_, emulator_window2_) {
  ppc::Rng rng(seed);
  fuzz::fill_data(rng, pristine_window2_.data(), fuzz::kWindow2Size);
  // No RAM ranges are needed here, as the emulator's RAM was just copied from the module's; this
  // call only puts the seeded second window into both machines.
  restore({});
}

uint32_t Harness::read_word(uint32_t address) const {
  // Clearing bit 30 folds the uncached mirror onto the cached one: 0xC0001234 becomes 0x80001234,
  // offset 0x1234. An address below RAM wraps to a huge offset, so the one upper check rejects it
  // too.
  const uint32_t off = (address & 0xBFFFFFFF) - kRamBase;
  return off <= emulator_ram_.size() - 4 ? formats::be32(&emulator_ram_[off]) : 0;
}

std::vector<fuzz::CodeRange> Harness::stored_ram() const {
  std::vector<fuzz::CodeRange> r;
  // Drops offsets past main RAM and clips the end to it; the sum is done in size_t so that it
  // cannot wrap at 32 bits.
  const auto add = [&](uint32_t off, uint32_t size) {
    if (off < pristine_ram_.size()) {
      const uint32_t end = static_cast<uint32_t>(std::min<size_t>(pristine_ram_.size(), size_t{off} + size));
      r.push_back({kRamBase + off, kRamBase + end});
    }
  };
  for (const Store& s : emulator_.stores()) add((s.address & 0xBFFFFFFF) - kRamBase, s.size);
  for (const vorrek::JournalEntry& j : module_.journal()) add(j.ram_offset, j.size);
  return r;
}

void Harness::restore(const std::vector<fuzz::CodeRange>& ram) {
  const std::span<uint8_t> module_ram = module_.machine().ram();
  for (const fuzz::CodeRange& r : ram) {
    const uint32_t off = r.start - kRamBase, size = r.end - r.start;
    std::memcpy(module_ram.data() + off, pristine_ram_.data() + off, size);
    std::memcpy(emulator_ram_.data() + off, pristine_ram_.data() + off, size);
  }
  std::memcpy(module_.machine().window2().data(), pristine_window2_.data(), fuzz::kWindow2Size);
  std::memcpy(emulator_window2_.data(), pristine_window2_.data(), fuzz::kWindow2Size);
}

std::optional<Mismatch> Harness::run(const RunSpec& program) {
  ++runs_;
  module_.clear_journal();
  emulator_.clear_stores();
  // Both console texts keep growing from run to run, so the lengths at the start mark where this
  // run's output begins.
  const size_t emulator_console = emulator_.console().size(), module_console = module_.console().size();
  emulator_.load(program.state);
  module_.load(program.state);

  Mismatch m;
  m.what = program.what;
  m.start = program.start;
  m.end = program.end;
  m.budget = program.budget;
  m.code = program.code;
  m.start_state = program.state;
  m.compared_fprs = program.compared_fprs;
  m.emulator_stop = emulator_.run(program.start, program.end, kMaxInstructions);
  m.module_stop = module_.run(program.start, program.end, program.budget, kMaxDispatches);
  m.emulator_state = emulator_.save();
  m.module_state = module_.save();
  m.emulator_console = emulator_.console().substr(emulator_console);
  m.module_console = module_.console().substr(module_console);
  last_console_ = m.module_console;

  std::vector<fuzz::CodeRange> ram = program.ram;
  // Taking the stores of both machines catches a byte that only one of them wrote, even outside
  // the requested ranges.
  const std::vector<fuzz::CodeRange> stored = stored_ram();
  ram.insert(ram.end(), stored.begin(), stored.end());
  ram = merged(std::move(ram));
  const std::span<uint8_t> module_ram = module_.machine().ram();
  for (const fuzz::CodeRange& r : ram) {
    const uint32_t off = r.start - kRamBase;
    for (ByteRun& b : byte_differences(&emulator_ram_[off], &module_ram[off], r.end - r.start, r.start)) {
      m.memory.push_back(std::move(b));
    }
  }
  for (ByteRun& b : byte_differences(emulator_window2_.data(), module_.machine().window2().data(), fuzz::kWindow2Size,
                                     kWindow2Base)) {
    m.memory.push_back(std::move(b));
  }
  restore(ram);

  // A stop on either side counts as a mismatch, even if both machines stopped for the same reason.
  const bool agree = m.emulator_stop.empty() && m.module_stop.empty() && m.memory.empty() &&
                     register_differences(m.emulator_state, m.module_state, m.compared_fprs).empty() &&
                     m.emulator_console == m.module_console;
  if (agree) return std::nullopt;
  return m;
}

std::string Harness::report(const Mismatch& m) const {
  return format_mismatch(m, [this](uint32_t pc) { return read_word(pc); });
}

}  // namespace differential
