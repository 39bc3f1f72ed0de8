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
  WindowSpec spec{"", r.start, r.end, r.start, true};
  if (i < layout::kVectors.size()) {
    spec.loops = false;
    if (r.start != layout::kSyscallVector) spec.function = name("vector_stub_%04x", r.start);
  } else if (r.start == layout::kRealModeRoutine.start) {
    spec.loops = false;
    spec.function = name("realmode_%08x", r.start);
    spec.code_address = layout::kRealModeLinkAddress;
  } else if (r.start == layout::kInitSection.start) {
    spec.function = "init_chunk";
  } else {
    spec.function = name("chunk_%08x", r.start);
  }
  return spec;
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
    const WindowSpec spec = game_window(i);
    std::string content;
    if (spec.function.empty()) {
      content = "// The system-call vector window runs inside the dispatcher; no function.\n";
    } else {
      content = emit_window(analyse_window(spec, image));
    }
    files.push_back({name("window_%03u.cpp", static_cast<uint32_t>(i)), content});
    if (i >= layout::kMainFirstChunk) {
      table += "extern \"C\" void " + spec.function + "(PpcContext* ctx);\n";
      slots += "    " + spec.function + ",\n";
    }
    char h[40];
    std::snprintf(h, sizeof h, "    0x%016llXull,\n",
                  static_cast<unsigned long long>(fnv1a64(image, spec.code_address, spec.end - spec.start)));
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
