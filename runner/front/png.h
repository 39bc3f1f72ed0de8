// PNG files of what the screen shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "front/video.h"

namespace vorrek {

std::vector<uint8_t> encode_png(const Picture& picture);

// Writes the PNG beside the path first and then moves it in place, so a
// reader never finds half a picture; creates missing folders. False on any
// failure.
bool write_png(const std::filesystem::path& path, const Picture& picture);

}  // namespace vorrek
