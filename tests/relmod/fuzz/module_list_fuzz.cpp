// libFuzzer target: the walk of the guest's module list and everything built
// on it, over guest RAM of any content. The RAM starts as a valid list (module
// 8 linked at 0x80003100, its code at 0x80004000); the input's first 4 bytes
// give the RAM size the guest is told, the rest is XORed onto RAM from offset
// 0x30C0 on (list head, header, section table). Every result must lie in RAM,
// and the two translations must undo each other.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../fixture_records.h"
#include "../guest_list.h"
#include "interface/module_descriptor.h"

namespace {

constexpr uint32_t kRamBytes = 0x10000;
constexpr uint32_t kFuzzedFrom = 0x30C0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t told;
  std::memcpy(&told, data, 4);
  told = kRamBytes - told % 0x4000;  // at least what the valid list needs, mostly

  relmod_test::GuestList list(kRamBytes);
  list.place(*rel_module_record(8), 0x80003100, 0x80004000, 0x8000E000);
  uint8_t* ram = list.ctx()->ram_base;
  for (size_t i = 4; i < size && kFuzzedFrom + i - 4 < kRamBytes; ++i) ram[kFuzzedFrom + i - 4] ^= data[i];
  // RAM of exactly the size the guest is told, so a read past it is a fault
  // the sanitizer reports.
  std::vector<uint8_t> exact(ram, ram + told);
  PpcContext ctx = *list.ctx();
  ctx.ram_base = exact.data();
  ctx.ram_size = told;
  const uint32_t probe = size > 5 ? (data[4] << 8 | data[5]) : 0;

  relmod_test::fill_fixture_code();
  for (uint32_t id = 0; id <= 9; ++id) {
    const RelModuleImage* record = rel_module_record(id);
    const uint32_t h = rel_find_module(&ctx, record);
    if (h != 0 && ((h & 0x7FFFFFFF) + 0x40 > told || (h & 3) != 0)) std::abort();
    for (uint32_t a : {0x80004000u + probe, 0x80000000u + probe * 4}) {
      const uint32_t link = rel_to_link_address(&ctx, id, a);
      if (link != 0 && rel_to_runtime_address(&ctx, id, link) != a) std::abort();
    }
    if (record == nullptr) continue;
    for (uint32_t n = 0; n <= record->section_count; ++n) {
      const uint32_t base = rel_section_base(&ctx, record, h, n);
      if (base != 0 && (base & 0x7FFFFFFC) + record->sections[n].size > told) std::abort();
      (void)ostrel_rel_symbol(&ctx, id, n, probe);
    }
  }
  (void)ostrel_expected_chunk_hash(&ctx, 0x805000F8 + probe, 0x805000F8 + probe + 0x400);
  return 0;
}
