#include "generator/game.h"

#include <cstdio>

#include "emit/scheme.h"

namespace recomp {

namespace {

std::string name(const char* format, uint32_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

WindowSpec game_window(size_t i) {
  const layout::Range r = layout::kChunkRanges[i];
  WindowSpec window{"", r.start, r.end, r.start, true};
  if (i < layout::kVectors.size()) {
    window.loops = false;
    if (r.start != layout::kSyscallVector) window.function = name("vector_stub_%04x", r.start);
  } else if (r.start == layout::kRealModeRoutine.start) {
    window.loops = false;
    window.function = name("realmode_%08x", r.start);
    window.code_address = layout::kRealModeLinkAddress;
  } else if (r.start == layout::kInitSection.start) {
    window.function = "init_chunk";
  } else {
    window.function = name("chunk_%08x", r.start);
  }
  return window;
}

uint64_t fnv1a64(const GuestImage& image, uint32_t address, uint32_t size) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint32_t i = 0; i < size; ++i) hash = (hash ^ image.byte(address + i)) * 0x100000001B3ull;
  return hash;
}

std::vector<OutputFile> generate_game(const GuestImage& image) {
  std::vector<OutputFile> files;
  std::string table = "// The main chunk table and the expected chunk hashes. Generated; do not edit.\n";
  table += "#include \"generated/guest_code.h\"\n\n";
  std::string slots, hashes;
  for (size_t i = 0; i < layout::kFixedChunkCount; ++i) {
    const WindowSpec window = game_window(i);
    std::string content;
    if (window.function.empty()) {
      content = "// The system-call vector window runs inside the dispatcher; no function.\n";
    } else {
      content = emit_window(analyse_window(window, image));
    }
    files.push_back({name("window_%03u.cpp", static_cast<uint32_t>(i)), content});
    if (i >= layout::kMainFirstChunk) {
      table += "extern \"C\" void " + window.function + "(PpcContext* ctx);\n";
      slots += "    " + window.function + ",\n";
    }
    char h[40];
    std::snprintf(h, sizeof h, "    0x%016llXull,\n",
                  static_cast<unsigned long long>(fnv1a64(image, window.code_address, window.end - window.start)));
    hashes += h;
  }
  for (size_t i = layout::kFixedChunkCount; i < layout::kChunkRangeCount; ++i) hashes += "    0,\n";
  table += "\nextern \"C\" constinit const ChunkFn main_chunk_table[layout::kMainWindowCount] = {\n" + slots + "};\n\n";
  table += "// FNV-1a 64 of each fixed-address window's code bytes; relocatable-module\n";
  table += "// windows depend on their load address and hold 0.\n";
  table += "extern \"C\" constinit const uint64_t expected_chunk_hashes[layout::kChunkRangeCount] = {\n" + hashes + "};\n";
  files.push_back({"tables.cpp", table});
  return files;
}

}  // namespace recomp
