/*
 * Loads a translated module, builds a guest machine to fit it, and runs guest code by calling the
 * module's dispatch function over and over. The machine's context carries everything between the
 * calls: load() fills it, run() sets pc and dispatches until the end address or a reason to stop,
 * and save() reads the registers back. load() must come before each independent run, since it also
 * clears the exception fields that run() checks.
 */
#include "module_cpu.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/descriptor_check.h"
#include "core/dol_loader.h"
#include "core/runner.h"
#include "core/system_instructions.h"
#include "fuzz/fuzz_layout.h"
#include "report.h"

namespace differential {

namespace {

// The runner holds SPRG0-3 (SPR 272-275) for the guest.
constexpr uint32_t kSprg0 = 272;

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ModuleCpu::ModuleCpu(const std::filesystem::path& module_file, const std::filesystem::path& game_dir,
                     uint32_t window2_size) {
  module_ = std::make_unique<vorrek::ModuleLibrary>(module_file);
  // The descriptor is fetched and checked before the machine is built, because the machine's
  // configuration takes the context size from it.
  descriptor_ = module_->exports().get_module();
  if (!descriptor_) throw std::runtime_error(module_file.string() + " returned no descriptor");
  if (const std::string error = vorrek::check_descriptor(*descriptor_, std::nullopt); !error.empty()) {
    throw std::runtime_error(error);
  }
  vorrek::MachineConfig config;
  config.ram_size = fuzz::kRamSize;
  config.window2_size = window2_size;
  config.context_size = descriptor_->context_size;
  config.physical_ram = false;  // the emulator has nothing below 0x80000000 either
  machine_ = std::make_unique<vorrek::GuestMachine>(config);
  machine_->set_sys_insn_handler(&vorrek::carry_out_system_instruction);
  console_ = std::make_unique<vorrek::Console>(*machine_);
  vorrek::load_dol(*machine_, read_file(game_dir / "sys" / "main.dol"));
  machine_->record_journal(module_->exports().set_mem_write_journal);
}

// There is no separate clearing step: recording is started again with the same module export as in
// the constructor.
void ModuleCpu::clear_journal() { machine_->record_journal(module_->exports().set_mem_write_journal); }

void ModuleCpu::load(const fuzz::CpuState& s) {
  PpcContext* ctx = machine_->ctx();
  std::memcpy(ctx->gpr, s.gpr, sizeof s.gpr);
  std::memcpy(ctx->ps0, s.fpr, sizeof s.fpr);
  // The state holds one value per FPR, so both halves of the pair start with it; save() reads back
  // ps0.
  std::memcpy(ctx->ps1, s.fpr, sizeof s.fpr);
  ctx->cr = s.cr;
  ctx->xer = s.xer;
  ctx->lr = s.lr;
  ctx->ctr = s.ctr;
  ctx->fpscr = s.fpscr;
  ctx->srr0 = s.srr0;
  ctx->srr1 = s.srr1;
  for (int i = 0; i < 4; ++i) machine_->system_registers().spr[kSprg0 + i] = s.sprg[i];
  ctx->msr = vorrek::kEntryMsr;
  // A value left from an earlier run would make run() report an exception after its first
  // dispatch.
  ctx->exception_pending = 0;
  ctx->program_reasons = 0;
}

fuzz::CpuState ModuleCpu::save() {
  const PpcContext* ctx = machine_->ctx();
  fuzz::CpuState s;
  std::memcpy(s.gpr, ctx->gpr, sizeof s.gpr);
  std::memcpy(s.fpr, ctx->ps0, sizeof s.fpr);
  s.cr = ctx->cr;
  s.xer = ctx->xer;
  s.lr = ctx->lr;
  s.ctr = ctx->ctr;
  s.fpscr = ctx->fpscr;
  s.srr0 = ctx->srr0;
  s.srr1 = ctx->srr1;
  for (int i = 0; i < 4; ++i) s.sprg[i] = machine_->system_registers().spr[kSprg0 + i];
  return s;
}

std::string ModuleCpu::run(uint32_t pc, uint32_t end, int64_t budget, uint64_t max_dispatches) {
  PpcContext* ctx = machine_->ctx();
  // The list of unmapped accesses outlives a run. With 3 entries at the start, a changed size
  // means that entry 3 is the first one this run added.
  const size_t unmapped_before = machine_->unmapped().size();
  ctx->pc = pc;
  for (uint64_t n = 0; n < max_dispatches; ++n) {
    // The end is tested only between dispatches, so the module has to return with pc exactly
    // there. If pc already equals end, nothing is executed.
    if (ctx->pc == end) return "";
    ctx->downcount = budget;
    // Kept for the message, since dispatch works on the context and may move pc.
    const uint32_t at = ctx->pc;
    if (descriptor_->dispatch(ctx) == 0) return "no translated code at pc " + hex32(at);
    // The checks run in a fixed order and the first that applies gives the reason: an exception
    // hides an unmapped access from the same dispatch, which in turn hides a runner stop.
    if (ctx->exception_pending != 0) {
      return "the module entered an exception (pending " + hex32(ctx->exception_pending) + ", SRR0 " +
             hex32(ctx->srr0) + ", reasons " + hex32(ctx->program_reasons) + ")";
    }
    if (machine_->unmapped().size() != unmapped_before) {
      const vorrek::UnmappedAccess& u = machine_->unmapped()[unmapped_before];
      return std::string("the module ") + (u.is_write ? "stored to " : "loaded from ") + hex32(u.address) +
             " outside guest memory at pc " + hex32(u.pc);
    }
    if (machine_->stop()) return "the runner stopped: " + machine_->stop()->message;
  }
  return "the module made " + std::to_string(max_dispatches) + " dispatches without reaching the end (pc " +
         hex32(ctx->pc) + ")";
}

}  // namespace differential
