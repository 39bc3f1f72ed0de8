/*
 * Wraps the Windows file, text and error calls so that failures come back as return values. Reads
 * and writes handle the whole content or report failure, and a write goes through a temporary file
 * so that the target is replaced in one step. Path checks keep "not there" apart from "could not
 * tell", which callers need before they create or overwrite anything.
 */
#include "core/files.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/win_handle.h"

namespace {

// Others may read and write the file while it is open, but not delete or rename it.
constexpr DWORD kShareDenyNone = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::wstring parent_of(const std::wstring& path) {
  size_t cut = path.find_last_of(L"\\/");
  // A bare file name has no parent; the empty result makes create_directories do nothing.
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

}  // namespace

std::optional<std::string> read_whole_file(const std::wstring& path) {
  WinHandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareDenyNone, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char block[64 * 1024];
  for (;;) {
    DWORD got = 0;
    // A read that fails half way yields nothing rather than a cut-off file
    // that a caller could take for the whole one and write back.
    if (!ReadFile(file.get(), block, sizeof block, &got, nullptr)) return std::nullopt;
    // A successful read of zero bytes marks the end. An empty file therefore gives an empty
    // string, not nullopt.
    if (got == 0) return bytes;
    bytes.append(block, got);
  }
}

bool write_file_atomic(const std::wstring& path, const std::string& bytes) {
  create_directories(parent_of(path));
  // Placed beside the target so that the final move stays on one volume and is a rename.
  const std::wstring tmp = path + L".tmp";
  WinHandle file(CreateFileW(tmp.c_str(), GENERIC_WRITE, kShareDenyNone, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;

  size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    // Treating zero bytes written as a failure keeps the loop from running forever.
    if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  // A close that fails may have lost data on the way to the disk; the old
  // file is then the better one to keep.
  if (!file.close()) return false;
  // The temporary file must be closed by now, since its handle was opened without delete sharing
  // and would block the move.
  return MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void create_directories(const std::wstring& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  // The error code overload does not throw for file system errors. The failure is dropped here and
  // shows up when a file is opened in the folder.
  std::filesystem::create_directories(std::filesystem::path(dir), ec);
}

PathStatus path_status(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Read at once, before another call can overwrite it.
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return {PathKind::missing, 0};
    // Access denied, for example, ends up here: something may exist at the path.
    return {PathKind::unknown, error};
  }
  return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::file, 0};
}

bool is_regular_file(const std::wstring& path) { return path_status(path).kind == PathKind::file; }

std::string to_utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures and the second converts. The length is explicit, so no
  // terminating zero is counted; "é" gives 2.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring to_wide(const std::string& bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                              0);
  // A failed measurement gives n = 0 and so an empty string.
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0)
    MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::wstring system_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, which LocalFree must release. Inserts are ignored because no
  // arguments are supplied for placeholders such as %1.
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  // A code without a system message still gives readable text, such as "error 1234567".
  return text.empty() ? L"error " + std::to_wstring(code) : text;
}
