// Whether the runner can run a module: interface versions it knows, a guest
// state record at least as large as its own layout, and the game's disc.
#pragma once

#include <optional>
#include <string>

#include "interface/module_descriptor.h"

namespace vorrek {

inline constexpr uint32_t kKnownVersionWord1 = 3;
inline constexpr uint32_t kKnownVersionWord2 = 4;

// Empty when the descriptor is usable, else what is wrong. disc_id: the six
// characters of the game's disc, when the game tree names one.
std::string check_descriptor(const ModuleDescriptor& d, const std::optional<std::string>& disc_id);

}  // namespace vorrek
