// Bench tool: the launcher's peak working set while it hashes and extracts
// a disc image whose file table holds one large file, to show that both
// stream through their fixed buffers. Prints "phase <name> <MiB>" lines.
//   setup_memory_probe <work folder> <MiB of file data>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "setup/disc_extract.h"
#include "setup/sha256.h"
#include "test_disc.h"

namespace {

void report(const char* phase) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("phase %s %.1f\n", phase, counters.PeakWorkingSetSize / 1048576.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring work = argv[1];
  const uint32_t bytes = static_cast<uint32_t>(_wtoi(argv[2])) << 20;
  const std::wstring image = work + L"\\big.iso", staging = work + L"\\staging";
  write_image(image, with_tree(TestImage{}, {{"big.bin", "", false, bytes}}));
  report("start");

  SetupProgress progress;
  if (sha256_file_streamed(image, progress).empty()) return 1;
  report("hashed");
  if (!extract_disc(image, staging, progress, progress.bytes_done).empty()) return 1;
  report("extracted");
  std::error_code ec;
  std::filesystem::remove_all(staging, ec);
  std::filesystem::remove(image, ec);
  return 0;
}
