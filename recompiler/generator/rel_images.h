// The module-internal records of the game's relocatable modules, written as
// one generated source (rel_images.cpp): each module's section sizes and
// executable flags, and the unrelocated bytes and relocations of its code
// section, read from the game tree's module files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/rel.h"

namespace recomp {

// The game's modules in layout order (ids 6, 5, 7, 1, 2, 3, 4, 8).
struct RelTree {
  std::vector<formats::RelModule> modules;
  std::vector<std::filesystem::path> files;  // every file read
};

// Reads every .rel file of a folder and checks it against the layout: each
// module id exactly once, header version 2, the recorded section count, the
// section table at 0x48 and the code section (3) executable, of the recorded
// size, right after the section table. Throws std::runtime_error naming what
// is wrong.
RelTree read_rel_tree(const std::filesystem::path& dll_dir);

// The source text. Without a tree the records hold only what the layout
// knows: the section count and the code section's place and size, no bytes.
std::string emit_rel_images(const RelTree* tree);

}  // namespace recomp
