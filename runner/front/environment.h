// The environment the launcher gives the runner.
#pragma once

#include <filesystem>
#include <optional>

namespace vorrek {

// The variable's value as a path (read as UTF-16 on Windows, so any path
// survives); nothing when it is unset or empty.
std::optional<std::filesystem::path> env_path(const char* name);

// Whether the variable is set to exactly "1".
bool env_switch(const char* name);

}  // namespace vorrek
