// Whole-file reading, the replace-by-rename write and text conversions.
#pragma once

#include <optional>
#include <string>

// The whole file's bytes, or nothing when it cannot be opened.
std::optional<std::string> read_whole_file(const std::wstring& path);

// Writes the bytes to path + ".tmp" and moves that over the path.
bool write_file_atomic(const std::wstring& path, const std::string& bytes);

std::string to_utf8(const std::wstring& text);
// code_page: CP_UTF8, CP_ACP or 932.
std::wstring to_wide(const std::string& bytes, unsigned code_page);
