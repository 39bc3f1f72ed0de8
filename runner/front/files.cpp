#include "front/files.h"

#include <system_error>

namespace vorrek {

bool move_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // Not every platform's rename replaces an existing file. A folder in the
  // way stays, and the move fails.
  if (!std::filesystem::is_directory(to, ec)) std::filesystem::remove(to, ec);
  std::filesystem::rename(from, to, ec);
  return !ec;
}

}  // namespace vorrek
