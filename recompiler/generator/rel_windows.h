// The relocatable modules' translated windows: one file per chunk range of
// their code sections (window_115.cpp to window_266.cpp) and rel_tables.cpp
// with each module's chunk table. The list depends only on the layout.
#pragma once

#include <vector>

#include "generator/game.h"
#include "generator/rel_images.h"

namespace recomp {

// Without a tree every module's code reads as zero words (untranslated).
std::vector<OutputFile> generate_rel_windows(const RelTree* tree);

}  // namespace recomp
