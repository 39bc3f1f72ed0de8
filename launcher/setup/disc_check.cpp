/*
 * Tests a chosen file in steps and returns the sentence for the first step that fails: existence,
 * extension, header magic, game ID, revision and finally size. The order makes the messages
 * specific, since each later sentence takes the earlier findings for granted. Only the first 32
 * bytes are read; the rest of the content is not compared here.
 */
#include "disc_check.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>

#include "core/files.h"
#include "image_file.h"

namespace {

constexpr uint32_t kGameCubeMagic = 0xC2339F3D;

// Compared with the result of file_name_extension, so entries must be lower case and start with
// the dot.
const std::array<const wchar_t*, 9> kCompressedExtensions{
    L".rvz", L".wbfs", L".ciso", L".gcz", L".wia", L".nkit", L".zip", L".7z", L".rar"};

// The letter is the fourth character of the game ID, so GQZP7K gives Europe.
std::wstring region_name(char letter) {
  switch (letter) {
    case 'P': return L"Europe";
    case 'J': return L"Japan";
    default: return L"another region";
  }
}

}  // namespace

std::wstring file_name_extension(const std::wstring& path) {
  // The folders are cut off first, so a dot in a folder name is not taken for an extension.
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find(L':'));  // an alternate data stream is not part of the name
  if (name == L"." || name == L"..") return {};
  // The last dot counts: game.nkit.iso gives .iso. A name whose only dot comes first, such as
  // .iso, has no extension.
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return {};
  std::wstring ext = name.substr(dot);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext;
}

std::wstring check_disc_image(const std::wstring& path) {
  if (!is_regular_file(path)) return L"The file does not exist.";

  const std::wstring ext = file_name_extension(path);
  if (std::find(kCompressedExtensions.begin(), kCompressedExtensions.end(), ext) !=
      kCompressedExtensions.end()) {
    return L"This is a compressed disc image. Convert it to a plain .iso first (Dolphin: "
           L"right-click the game > Convert File... > ISO).";
  }

  // Covers the fields used below: the ID in bytes 0 to 5, the revision in byte 7 and the magic at
  // 0x1C.
  uint8_t header[32];
  {
    FileHandle file = open_for_sequential_read(path);
    if (!file || !read_exact_at(file.get(), 0, header, sizeof header)) {
      return L"This is not a GameCube disc image (.iso).";
    }
  }
  if (be32(header + 0x1C) != kGameCubeMagic) return L"This is not a GameCube disc image (.iso).";

  const std::string id_bytes(reinterpret_cast<const char*>(header), 6);
  const std::wstring id = to_wide(id_bytes, CP_UTF8);
  if (id.substr(0, 3) != L"GQZ") {
    return L"This disc is a different game (" + id +
           L"). Quorvale Recomp needs Quorvale, USA (GQZE7K).";
  }
  if (id != L"GQZE7K") {
    return L"This is the " + region_name(static_cast<char>(header[3])) +
           L" version of Quorvale (" + id +
           L"). Only the USA version (GQZE7K, revision 0) is supported.";
  }
  if (header[7] != 0) {
    return L"This is revision " + std::to_wstring(header[7]) +
           L" of GQZE7K. Only revision 0 is supported.";
  }
  std::error_code ec;
  // With the error code a failed query does not throw; it is reported like a wrong size. The
  // expected size is 1,459,978,240 bytes.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size != kDiscImageBytes) {
    return L"This is GQZE7K revision 0, but the file has the wrong size (trimmed, padded, "
           L"compressed or damaged). Please make a fresh 1:1 dump of your disc.";
  }
  return {};
}
