// The static module descriptor and its tables, all built at compile time
// from the game layout (constinit: nothing runs when the module loads).
#include <array>

#include "generated/generated_symbols.h"
#include "interface/dispatcher.h"
#include "interface/game_layout.h"
#include "interface/module_descriptor.h"
#include "runtime/runtime.h"

namespace {

constexpr uint32_t kVersionWord1 = 3;
constexpr uint32_t kVersionWord2 = 4;

// Converts element by element, since an array of layout::Range does not convert to an array of
// GuestRange. N is deduced from the source, so a table declared with another length fails to
// compile.
template <size_t N>
constexpr std::array<GuestRange, N> guest_ranges(const std::array<layout::Range, N>& from) {
  std::array<GuestRange, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {from[i].start, from[i].end};
  return out;
}

constexpr std::array<GuestRange, layout::kMarked.size()> marked_ranges() {
  std::array<GuestRange, layout::kMarked.size()> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    // The layout counts instructions while a range ends at an exclusive address, so the count is
    // scaled by 4 bytes: {0x80191018, 5} becomes 0x80191018 up to 0x8019102C.
    out[i] = {layout::kMarked[i].start, layout::kMarked[i].start + 4 * layout::kMarked[i].count};
  }
  return out;
}

// Yields one entry per module, in kRelModules order; rel_module_infos relies on that order when it
// pairs the tables by index.
constexpr std::array<RelCodeSection, layout::kRelModules.size()> rel_code_sections() {
  std::array<RelCodeSection, layout::kRelModules.size()> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const layout::RelModule& m = layout::kRelModules[i];
    out[i] = {m.id, layout::kRelCodeSection, m.code_link, m.code_size};
  }
  return out;
}

constinit const std::array<GuestRange, layout::kCodeRangeCount> kCodeRangeTable =
    guest_ranges(layout::kCodeRanges);
constinit const std::array<GuestRange, layout::kMarked.size()> kMarkedRangeTable = marked_ranges();
// A code range longer than 0x4000 bytes takes several entries here: module 5, with 0x78DC bytes of
// code, gives 0x805100F8 to 0x805140F8 and 0x805140F8 to 0x805179D4.
constinit const std::array<GuestRange, layout::kChunkRangeCount> kChunkRangeTable =
    guest_ranges(layout::kChunkRanges);
constinit const std::array<RelCodeSection, layout::kRelModules.size()> kRelCodeSectionTable =
    rel_code_sections();

constexpr std::array<RelModuleInfo, layout::kRelModules.size()> rel_module_infos() {
  std::array<RelModuleInfo, layout::kRelModules.size()> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const layout::RelModule& m = layout::kRelModules[i];
    // Stores the address of the module's entry in kRelCodeSectionTable, not a copy, so that table
    // must have static storage and be declared above.
    out[i] = {m.id, layout::kRelFormatVersion, m.section_count, layout::kRelSectionTableOffset,
              m.recorded_size, 0, &kRelCodeSectionTable[i], 1};
  }
  return out;
}

constinit const std::array<RelModuleInfo, layout::kRelModules.size()> kRelModuleTable =
    rel_module_infos();

// The table pointers stay valid as long as the module is loaded, because the arrays are static.
// The disc id is six characters followed by two zero bytes.
constinit const ModuleDescriptor kDescriptor = {
    .version_word_1 = kVersionWord1,
    .version_word_2 = kVersionWord2,
    .context_size = PPC_CONTEXT_SIZE,
    .disc_id = {layout::kDiscId[0], layout::kDiscId[1], layout::kDiscId[2], layout::kDiscId[3],
                layout::kDiscId[4], layout::kDiscId[5], 0, 0},
    .entry_point = layout::kEntryPoint,
    .dispatch = &dispatch_guest_pc,
    .fpscr_summary = &ppc_update_fpscr_summary,
    .code_ranges = kCodeRangeTable.data(),
    .code_range_count = kCodeRangeTable.size(),
    .marked_ranges = kMarkedRangeTable.data(),
    .marked_range_count = kMarkedRangeTable.size(),
    .chunk_ranges = kChunkRangeTable.data(),
    .chunk_range_count = kChunkRangeTable.size(),
    .chunk_hashes = expected_chunk_hashes,
    .rel_modules = kRelModuleTable.data(),
    .rel_module_count = kRelModuleTable.size(),
};

}  // namespace

// Every call returns the same static object, which the caller must not free.
QV_EXPORT const ModuleDescriptor* staticrecomp_get_module() { return &kDescriptor; }

QV_EXPORT int ostrel_runtime_pc_module() { return 1; }
