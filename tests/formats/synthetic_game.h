// Program files shaped like the game's (DOL sections at the layout's
// addresses, modules with the layout's ids, section counts, code sections
// and recorded sizes), for tests that need a game tree without the test
// title build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/dol.h"
#include "formats/rel.h"
#include "interface/game_layout.h"

namespace synthetic {

formats::Dol main_dol();
formats::RelModule rel_module(const layout::RelModule& m);

// sys/main.dol and files/dll/<name>.rel for every module file name.
void write_game_tree(const std::filesystem::path& tree);

}  // namespace synthetic
