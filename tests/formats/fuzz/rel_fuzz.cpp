// libFuzzer target: the REL reader. A module it accepts and the writer can
// write must read back with the same sections and relocations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "formats/rel.h"

namespace {

void sort(std::vector<formats::Relocation>& v) {
  std::sort(v.begin(), v.end(), [](const formats::Relocation& a, const formats::Relocation& b) {
    return std::tie(a.target_module, a.section, a.offset, a.type, a.target_section, a.addend) <
           std::tie(b.target_module, b.section, b.offset, b.type, b.target_section, b.addend);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Result<formats::RelFile> rel = formats::read_rel({data, size});
  if (!rel) return 0;
  formats::Result<std::vector<uint8_t>> again = formats::write_rel(rel->module);
  if (!again) return 0;
  formats::Result<formats::RelFile> back = formats::read_rel(*again);
  if (!back) std::abort();
  sort(rel->module.relocations);
  sort(back->module.relocations);
  if (back->module.sections != rel->module.sections || back->module.relocations != rel->module.relocations) {
    std::abort();
  }
  return 0;
}
