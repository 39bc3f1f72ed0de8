// libFuzzer target: the disc reader (header, apploader, DOL extent, file
// table) on an image held in memory, and the file table reader alone.
#include <cstddef>
#include <cstdint>

#include "formats/byte_source.h"
#include "formats/disc.h"
#include "formats/fst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  formats::Result<formats::DiscInfo> info = formats::read_disc(formats::MemorySource(bytes));
  if (info) {
    for (uint32_t i = 0; i < info->fst.size(); ++i) (void)formats::fst_path(info->fst, i);
  }
  formats::Result<std::vector<formats::FstEntry>> fst = formats::read_fst(bytes);
  if (fst) {
    for (uint32_t i = 0; i < fst->size(); ++i) (void)formats::fst_path(*fst, i);
  }
  return 0;
}
