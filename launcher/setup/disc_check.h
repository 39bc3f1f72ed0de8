// The gate in front of setup: is the chosen file a plain 1:1 image of the
// supported disc?
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint64_t kDiscImageBytes = 0x57058000;

// Empty when the file's name, header and size are those of the supported
// disc image, else the sentence for the player naming the first problem.
std::wstring check_disc_image(const std::wstring& path);

// The lower-cased extension of the path's file name ("" when it has none).
std::wstring file_name_extension(const std::wstring& path);
