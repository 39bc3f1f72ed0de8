// libFuzzer target: the disc reader (header, apploader, DOL extent, file
// table) on an image held in memory, and the file table reader alone.
#include <cstddef>
#include <cstdint>

#include "formats/byte_source.h"
#include "formats/disc.h"
#include "formats/fst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // A path costs its depth, so a few entries' paths are enough to walk the
  // parent links without making the run quadratic.
  auto paths = [](const std::vector<formats::FstEntry>& fst) {
    for (uint32_t i : {uint32_t{0}, static_cast<uint32_t>(fst.size() / 2), static_cast<uint32_t>(fst.size() - 1)}) {
      (void)formats::fst_path(fst, i);
    }
  };
  formats::Result<formats::DiscInfo> info = formats::read_disc(formats::MemorySource(bytes));
  if (info) paths(info->fst);
  formats::Result<std::vector<formats::FstEntry>> fst = formats::read_fst(bytes);
  if (fst) paths(*fst);
  return 0;
}
