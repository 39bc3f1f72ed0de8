#include "generator/rel_windows.h"

#include <cstdio>

#include "emit/rel_code.h"
#include "emit/scheme.h"

namespace recomp {

namespace {

std::string format(const char* f, uint32_t a, uint32_t b = 0) {
  char text[48];
  std::snprintf(text, sizeof text, f, a, b);
  return text;
}

}  // namespace

std::vector<OutputFile> generate_rel_windows(const RelTree* tree) {
  std::vector<OutputFile> files;
  std::string decls, tables;
  for (size_t m = 0; m < layout::kRelModules.size(); ++m) {
    const layout::RelModule& place = layout::kRelModules[m];
    GuestImage image;
    RelCode code{place.id, place.code_link, place.code_size, {}};
    if (tree != nullptr) code = add_rel_code(image, tree->modules[m], place);
    std::string slots;
    for (uint32_t k = 0; k < place.windows; ++k) {
      const size_t chunk = place.first_chunk + k;
      const layout::Range r = layout::kChunkRanges[chunk];
      WindowSpec window{format("chunk_rel%u_%08x", place.id, r.start), r.start, r.end, r.start, true};
      window.loop_prefix = format("loop_rel%u_", place.id);
      window.rel = &code;
      files.push_back({format("window_%03u.cpp", static_cast<uint32_t>(chunk)), emit_window(analyse_window(window, image))});
      decls += "extern \"C\" void " + window.function + "(PpcContext* ctx);\n";
      slots += "    " + window.function + ",\n";
    }
    tables += "extern \"C\" const ChunkFn module_chunk_table_" + std::to_string(place.id) + "[" +
              std::to_string(place.windows) + "] = {\n" + slots + "};\n\n";
  }
  files.push_back({"rel_tables.cpp",
                   "// The relocatable modules' chunk tables: slot k covers link-time window k of\n"
                   "// the module's code. Generated; do not edit.\n"
                   "#include \"generated/guest_code.h\"\n\n" +
                       decls + "\n" + tables});
  return files;
}

}  // namespace recomp
