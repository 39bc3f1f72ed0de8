// The guest-PC dispatcher: finds the translated function that covers the pc,
// offers the pc to the runner's code hook and runs the function once.
//
// The windows are tested in a fixed order: start-up section, main text,
// exception vectors, the real-mode routine, then the relocatable modules.
// The bounds are the layout's, compiled in as constants.
#include "interface/dispatcher.h"

#include <array>

#include "generated/generated_symbols.h"
#include "interface/game_layout.h"
#include "interface/rel_modules.h"
#include "runtime/runtime.h"

namespace {

// A misaligned pc in a physical window is taken as the cached alias of that
// physical address (translation off: the bare address names RAM).
constexpr uint32_t kCachedAliasBit = 0x80000000;

// The guest operating system's list of loaded modules starts with the word
// at RAM offset 0x30C8; without RAM up to there no module can be found.
constexpr uint32_t kModuleListHeadEnd = 0x30CC;

constexpr bool aligned(uint32_t pc) { return (pc & 3) == 0; }

constexpr bool in_range(uint32_t pc, uint32_t start, uint32_t size) { return pc - start < size; }

int run(PpcContext* ctx, uint32_t pc, ChunkFn fn) {
  ctx->pc = pc;
  fn(ctx);
  return 1;
}

// A misaligned pc in a vector, system-call or real-mode window runs no
// translated code: it is stored as its cached alias and offered to the hook.
int alias_rule(PpcContext* ctx, uint32_t pc) {
  if (pc >= ctx->ram_size) return 0;
  const uint32_t alias = pc | kCachedAliasBit;
  if (alias == pc) return 0;
  ctx->pc = alias;
  return run_code_hook(ctx, alias) ? 1 : 0;
}

// Physical windows that the dispatcher serves itself: hook first, then the
// alias rule for a misaligned pc, else the window's function.
int run_physical_window(PpcContext* ctx, uint32_t pc, ChunkFn fn) {
  if (run_code_hook(ctx, pc)) return 1;
  if (!aligned(pc)) return alias_rule(ctx, pc);
  return run(ctx, pc, fn);
}

int vector_entry(PpcContext* ctx, uint32_t pc, uint32_t vector, ChunkFn stub) {
  ctx->pc = pc;
  if (run_code_hook(ctx, pc)) return 1;
  if (aligned(pc) && in_range(pc, vector, layout::kVectorWindowSize)) return run(ctx, pc, stub);
  return alias_rule(ctx, pc);
}

// --- The system-call vector 0xC00, carried out here -------------------------
// The guest code sets HID0 bit 0x8 around an isync/sync pair and returns with
// rfi; the HID0 moves are the runner's.
constexpr uint32_t kMfsprR9Hid0 = 0x7D30FAA6;   // mfspr r9, HID0
constexpr uint32_t kMtsprHid0R10 = 0x7D50FBA6;  // mtspr HID0, r10
constexpr uint32_t kMtsprHid0R9 = 0x7D30FBA6;   // mtspr HID0, r9

void hand_over(PpcContext* ctx, uint32_t word, uint32_t pc) {
  ctx->pc = pc;
  ppc_system_instruction(ctx, word, pc);
}

void syscall_window(PpcContext* ctx) {
  switch (ctx->pc) {
    case 0xC00:
      hand_over(ctx, kMfsprR9Hid0, 0xC00);
      return;
    case 0xC04:  // ori r10, r9, 8
      ctx->downcount -= 1;
      ctx->gpr[10] = ctx->gpr[9] | 8;
      [[fallthrough]];
    case 0xC08:
      hand_over(ctx, kMtsprHid0R10, 0xC08);
      return;
    case 0xC0C:  // isync
      ctx->downcount -= 4;
      ppc_sync();
      [[fallthrough]];
    case 0xC10:  // sync
      ppc_sync();
      [[fallthrough]];
    case 0xC14:
      hand_over(ctx, kMtsprHid0R9, 0xC14);
      return;
    case 0xC18:  // rfi
      ctx->downcount -= 2;
      ppc_rfi(ctx, 0xC18);
      return;
    default:
      return;
  }
}

// --- Exception vector windows, in the order they are tested -----------------
using VectorEntryFn = int (*)(PpcContext*, uint32_t);

struct VectorWindow {
  uint32_t start;
  uint32_t size;
  VectorEntryFn entry;  // vectors that have an entry of their own
  ChunkFn window_fn;    // the others, run through run_physical_window
};

constexpr uint32_t kStub = layout::kVectorWindowSize;
constexpr std::array<VectorWindow, layout::kVectors.size()> kVectorWindows = {{
    {0x100, kStub, vector_entry_0100, nullptr},
    {0x200, kStub, vector_entry_0200, nullptr},
    {0x300, kStub, vector_entry_0300, nullptr},
    {0x400, kStub, vector_entry_0400, nullptr},
    {0x500, kStub, nullptr, vector_stub_0500},
    {0x600, kStub, vector_entry_0600, nullptr},
    {0x700, kStub, vector_entry_0700, nullptr},
    {0x800, kStub, nullptr, vector_stub_0800},
    {0x900, kStub, nullptr, vector_stub_0900},
    {layout::kSyscallVector, layout::kSyscallWindowSize, nullptr, syscall_window},
    {0xD00, kStub, vector_entry_0d00, nullptr},
    {0xF00, kStub, vector_entry_0f00, nullptr},
    {0x1300, kStub, vector_entry_1300, nullptr},
    {0x1400, kStub, vector_entry_1400, nullptr},
    {0x1700, kStub, vector_entry_1700, nullptr},
}};

constexpr bool matches_layout() {
  for (size_t i = 0; i < kVectorWindows.size(); ++i) {
    if (kVectorWindows[i].start != layout::kVectors[i]) return false;
  }
  return true;
}
static_assert(matches_layout(), "vector windows out of step with the layout");

constexpr uint32_t size_of(layout::Range r) { return r.end - r.start; }

// Relocatable-module code is found by its run-time address through the guest
// module list; modules are tried in layout::kRelModules order, each with the
// chunk table of its link-time windows.
constexpr std::array<const ChunkFn*, layout::kRelModules.size()> kModuleChunkTables = {
    module_chunk_table_6, module_chunk_table_5, module_chunk_table_7, module_chunk_table_1,
    module_chunk_table_2, module_chunk_table_3, module_chunk_table_4, module_chunk_table_8};
static_assert(layout::kRelModules[0].id == 6 && layout::kRelModules[7].id == 8);

// The module's window that holds the run-time pc, by its link-time address.
int rel_range_entry(PpcContext* ctx, size_t index, uint32_t pc) {
  const layout::RelModule& m = layout::kRelModules[index];
  const uint32_t link = rel_to_link_address(ctx, m.id, pc);
  if (link - m.code_link >= m.code_size || !aligned(link)) return 0;
  return run(ctx, pc, kModuleChunkTables[index][(link - m.code_link) / layout::kWindowSize]);
}

int rel_module_entry(PpcContext* ctx, size_t index, uint32_t pc) {
  ctx->pc = pc;
  if (run_code_hook(ctx, pc)) return 1;
  return rel_range_entry(ctx, index, pc);
}

int dispatch_rel_module(PpcContext* ctx, uint32_t pc) {
  if (ctx->ram_base == nullptr || ctx->ram_size < kModuleListHeadEnd) return 0;
  for (size_t i = 0; i < layout::kRelModules.size(); ++i) {
    if (rel_to_link_address(ctx, layout::kRelModules[i].id, pc) != 0) return rel_module_entry(ctx, i, pc);
  }
  return 0;
}

constexpr size_t module_index(uint32_t id) { return static_cast<size_t>(layout::rel_module_index(id)); }

}  // namespace

extern "C" {

bool run_code_hook(PpcContext* ctx, uint32_t pc) {
  return ctx->code_hook != nullptr && ctx->code_hook(ctx, pc);
}

int dispatch_guest_pc(PpcContext* ctx) {
  const uint32_t pc = ctx->pc;

  if (in_range(pc, layout::kInitSection.start, size_of(layout::kInitSection))) {
    if (!aligned(pc)) return dispatch_rel_module(ctx, pc);
    if (run_code_hook(ctx, pc)) return 1;
    return run(ctx, pc, init_chunk);
  }

  if (in_range(pc, layout::kMainText.start, size_of(layout::kMainText)) && aligned(pc)) {
    if (run_code_hook(ctx, pc)) return 1;
    return run(ctx, pc, main_chunk_table[(pc - layout::kMainText.start) / layout::kWindowSize]);
  }

  for (const VectorWindow& w : kVectorWindows) {
    if (!in_range(pc, w.start, w.size)) continue;
    if (w.entry) return w.entry(ctx, pc);
    return run_physical_window(ctx, pc, w.window_fn);
  }

  if (in_range(pc, layout::kRealModeRoutine.start, size_of(layout::kRealModeRoutine))) {
    return run_physical_window(ctx, pc, realmode_001a146c);
  }

  return dispatch_rel_module(ctx, pc);
}

int vector_entry_0100(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x100, vector_stub_0100); }
int vector_entry_0200(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x200, vector_stub_0200); }
int vector_entry_0300(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x300, vector_stub_0300); }
int vector_entry_0400(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x400, vector_stub_0400); }
int vector_entry_0600(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x600, vector_stub_0600); }
int vector_entry_0700(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x700, vector_stub_0700); }
int vector_entry_0d00(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0xD00, vector_stub_0d00); }
int vector_entry_0f00(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0xF00, vector_stub_0f00); }
int vector_entry_1300(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x1300, vector_stub_1300); }
int vector_entry_1400(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x1400, vector_stub_1400); }
int vector_entry_1700(PpcContext* ctx, uint32_t pc) { return vector_entry(ctx, pc, 0x1700, vector_stub_1700); }

int rel_module_entry_5(PpcContext* ctx, uint32_t pc) { return rel_module_entry(ctx, module_index(5), pc); }
int rel_module_entry_6(PpcContext* ctx, uint32_t pc) { return rel_module_entry(ctx, module_index(6), pc); }
int rel_module_entry_8(PpcContext* ctx, uint32_t pc) { return rel_module_entry(ctx, module_index(8), pc); }
int rel_range_entry_1(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(1), pc); }
int rel_range_entry_2(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(2), pc); }
int rel_range_entry_3(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(3), pc); }
int rel_range_entry_4(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(4), pc); }
int rel_range_entry_5(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(5), pc); }
int rel_range_entry_6(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(6), pc); }
int rel_range_entry_7(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(7), pc); }
int rel_range_entry_8(PpcContext* ctx, uint32_t pc) { return rel_range_entry(ctx, module_index(8), pc); }

}  // extern "C"
