#include "unicorn_cpu.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "core/test_devices.h"
#include "formats/big_endian.h"
#include "report.h"

namespace differential {

namespace {

constexpr uint32_t kMsrFp = 0x2000;
constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kConsolePage = VORREK_CONSOLE_PUTC & ~(kPage - 1);

// The library's register interface reads and writes XER without its SO, OV
// and CA bits (which the CPU model keeps apart), writes FPSCR without the
// rounding mode taking effect and has no SRR0, SRR1 or SPRGs, so these go
// through guest code on a page of the emulator's own, outside guest memory:
// r3-r8 and f0 carry the values.
constexpr uint32_t kStubPage = 0x7FFFF000;
constexpr uint32_t kSetRegisters = kStubPage;
constexpr uint32_t kGetRegisters = kStubPage + 0x40;
constexpr uint32_t kStub[] = {
    0x7C6103A6, 0xFDFE058E, 0x7C9A03A6, 0x7CBB03A6,  // mtxer r3; mtfsf 0xFF,f0; mtsrr0 r4; mtsrr1 r5
    0x7CD043A6, 0x7CF143A6, 0x7D1243A6, 0x7D3343A6,  // mtsprg 0-3, r6-r9
    0, 0, 0, 0, 0, 0, 0, 0,
    0x7C6102A6, 0x7C9A02A6, 0x7CBB02A6,              // mfxer r3; mfsrr0 r4; mfsrr1 r5
    0x7CD042A6, 0x7CF142A6, 0x7D1242A6, 0x7D3342A6,  // mfsprg r6-r9, 0-3
};
constexpr uint32_t kSetWords = 8, kGetWords = 7;

}  // namespace

void UnicornCpu::check(int err, const char* what) const {
  if (err != UC_ERR_OK) {
    throw std::runtime_error(std::string("unicorn: ") + what + ": " + uc_strerror(static_cast<uc_err>(err)));
  }
}

UnicornCpu::UnicornCpu(std::span<uint8_t> ram, std::span<uint8_t> window2) {
  check(uc_open(UC_ARCH_PPC, static_cast<uc_mode>(UC_MODE_PPC32 | UC_MODE_BIG_ENDIAN), &uc_), "open");
  // The closest model to the Gekko the library offers.
  check(uc_ctl_set_cpu_model(uc_, UC_CPU_PPC32_750CL_V2_0), "cpu model 750CL");
  // Address translation stays off: guest effective addresses are the
  // emulator's physical ones, each window mapped at both mirrors.
  for (const uint32_t base : {0x80000000u, 0xC0000000u}) {
    check(uc_mem_map_ptr(uc_, base, ram.size(), UC_PROT_ALL, ram.data()), "map main RAM");
  }
  if (!window2.empty()) {
    for (const uint32_t base : {0x90000000u, 0xD0000000u}) {
      check(uc_mem_map_ptr(uc_, base, window2.size(), UC_PROT_ALL, window2.data()), "map the second window");
    }
  }
  for (size_t i = 0; i < std::size(kStub); ++i) formats::put_be32(&stub_[4 * i], kStub[i]);
  check(uc_mem_map_ptr(uc_, kStubPage, kPage, UC_PROT_ALL, stub_.data()), "map the register stubs");
  check(uc_mmio_map(uc_, kConsolePage, kPage, &on_console_read, this,
                    &on_console, this),
        "map the console port");
  uc_hook hook;
  check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&on_interrupt), this, 1, 0), "interrupt hook");
  check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&on_store), this, 1, 0), "store hook");
}

UnicornCpu::~UnicornCpu() { uc_close(uc_); }

void UnicornCpu::on_interrupt(uc_struct* uc, uint32_t number, void* self) {
  auto* cpu = static_cast<UnicornCpu*>(self);
  cpu->interrupt_ = static_cast<int>(number);
  uc_reg_read(uc, UC_PPC_REG_PC, &cpu->interrupt_pc_);
  uc_emu_stop(uc);
}

void UnicornCpu::on_store(uc_struct*, int, uint64_t address, int size, int64_t, void* self) {
  static_cast<UnicornCpu*>(self)->stores_.push_back({static_cast<uint32_t>(address), static_cast<uint32_t>(size)});
}

void UnicornCpu::on_console(uc_struct*, uint64_t offset, unsigned size, uint64_t value, void* self) {
  if (kConsolePage + offset == VORREK_CONSOLE_PUTC && size == 1) {
    static_cast<UnicornCpu*>(self)->console_ += static_cast<char>(value);
  }
}

uint64_t UnicornCpu::on_console_read(uc_struct*, uint64_t, unsigned, void*) { return 0; }

void UnicornCpu::write_gpr(int n, uint32_t v) { check(uc_reg_write(uc_, UC_PPC_REG_0 + n, &v), "write GPR"); }
void UnicornCpu::write_fpr(int n, uint64_t v) { check(uc_reg_write(uc_, UC_PPC_REG_FPR0 + n, &v), "write FPR"); }

void UnicornCpu::load(const fuzz::CpuState& s) {
  const uint32_t msr = kMsrFp;
  check(uc_reg_write(uc_, UC_PPC_REG_MSR, &msr), "write MSR");
  const uint32_t carried[] = {s.xer, s.srr0, s.srr1, s.sprg[0], s.sprg[1], s.sprg[2], s.sprg[3]};
  for (int i = 0; i < 7; ++i) write_gpr(3 + i, carried[i]);
  write_fpr(0, s.fpscr);
  check(uc_emu_start(uc_, kSetRegisters, kSetRegisters + 4 * kSetWords, 0, kSetWords), "set special registers");
  for (int i = 0; i < 32; ++i) {
    write_gpr(i, s.gpr[i]);
    write_fpr(i, s.fpr[i]);
  }
  const std::pair<int, uint32_t> sprs[] = {{UC_PPC_REG_CR, s.cr}, {UC_PPC_REG_LR, s.lr}, {UC_PPC_REG_CTR, s.ctr}};
  for (auto [reg, value] : sprs) check(uc_reg_write(uc_, reg, &value), "write SPR");
}

fuzz::CpuState UnicornCpu::save() {
  fuzz::CpuState s;
  for (int i = 0; i < 32; ++i) {
    check(uc_reg_read(uc_, UC_PPC_REG_0 + i, &s.gpr[i]), "read GPR");
    check(uc_reg_read(uc_, UC_PPC_REG_FPR0 + i, &s.fpr[i]), "read FPR");
  }
  check(uc_reg_read(uc_, UC_PPC_REG_CR, &s.cr), "read CR");
  check(uc_reg_read(uc_, UC_PPC_REG_LR, &s.lr), "read LR");
  check(uc_reg_read(uc_, UC_PPC_REG_CTR, &s.ctr), "read CTR");
  check(uc_reg_read(uc_, UC_PPC_REG_FPSCR, &s.fpscr), "read FPSCR");
  // The stub clobbers r3-r9, which are saved already; the emulator's state
  // is not used again before the next load.
  check(uc_emu_start(uc_, kGetRegisters, kGetRegisters + 4 * kGetWords, 0, kGetWords), "read special registers");
  uint32_t* carried[] = {&s.xer, &s.srr0, &s.srr1, &s.sprg[0], &s.sprg[1], &s.sprg[2], &s.sprg[3]};
  for (int i = 0; i < 7; ++i) check(uc_reg_read(uc_, UC_PPC_REG_3 + i, carried[i]), "read special registers");
  return s;
}

std::string UnicornCpu::run(uint32_t pc, uint32_t end, uint64_t max_instructions) {
  interrupt_ = -1;
  const uc_err err = uc_emu_start(uc_, pc, end, 0, max_instructions);
  uint32_t at = 0;
  uc_reg_read(uc_, UC_PPC_REG_PC, &at);
  if (interrupt_ >= 0) {
    return "the emulator took exception " + std::to_string(interrupt_) + " at pc " + hex32(interrupt_pc_);
  }
  if (err != UC_ERR_OK) return std::string("the emulator stopped: ") + uc_strerror(err) + " at pc " + hex32(at);
  if (at != end) {
    return "the emulator ran " + std::to_string(max_instructions) + " instructions without reaching the end (pc " +
           hex32(at) + ")";
  }
  return "";
}

}  // namespace differential
