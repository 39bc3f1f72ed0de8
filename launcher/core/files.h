// Whole-file reading, the replace-by-rename write, folder and status helpers
// and text conversions.
#pragma once

#include <optional>
#include <string>

// The whole file's bytes, or nothing when it cannot be opened.
std::optional<std::string> read_whole_file(const std::wstring& path);

// Writes the bytes to path + ".tmp" and moves that over the path. The target
// is replaced only when every byte reached the temporary file and it closed
// cleanly; on failure the old file stays as it was.
bool write_file_atomic(const std::wstring& path, const std::string& bytes);

// Creates the folder with all missing parents; errors are ignored.
void create_directories(const std::wstring& dir);

// What is at a path. `unknown` means the status could not be read for a
// reason other than "not found" (error holds the system error code).
enum class PathKind { missing, file, directory, unknown };
struct PathStatus {
  PathKind kind;
  unsigned long error;  // 0 unless kind is unknown
};
PathStatus path_status(const std::wstring& path);
bool is_regular_file(const std::wstring& path);  // status errors count as false

std::string to_utf8(const std::wstring& text);
// code_page: CP_UTF8, CP_ACP or 932.
std::wstring to_wide(const std::string& bytes, unsigned code_page);

// The system's text for an error code (FormatMessageW), without the line
// break it ends in; "error <code>" when the system has none.
std::wstring system_error_text(unsigned long code);
