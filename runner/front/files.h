// File moves of the runner's front end.
#pragma once

#include <filesystem>

namespace vorrek {

// Moves a file over whatever is at the target; false when the move failed.
bool move_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vorrek
