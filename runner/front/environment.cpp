/*
 * Reads single settings from environment variables, either as a path or as an on/off switch.
 */
#include "front/environment.h"

#include <cstdlib>
#include <string>

namespace vorrek {

std::optional<std::filesystem::path> env_path(const char* name) {
#if defined(_WIN32)
  // Widens the name one char at a time, which is right for ASCII names.
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide_name.c_str());
#else
  const char* value = std::getenv(name);
#endif
  if (value == nullptr || *value == 0) return std::nullopt;
  return std::filesystem::path(value);
}

bool env_switch(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

}  // namespace vorrek
