// The SHA-256 digests of the supported disc's content, supplied with the
// build, and the check of the extracted program files against them.
#pragma once

#include <array>
#include <string>

struct PinnedFile {
  std::wstring relative_path;  // inside the extracted tree, backslashes
  std::string sha256;          // 64 lowercase hex characters
};

struct PinnedDigests {
  std::string disc_image;
  std::string main_dol;
  std::array<PinnedFile, 8> modules;  // checked in this order
  std::string coin_texture;
};

// The relocatable-module files of the game, in the order they are checked.
extern const std::array<const wchar_t*, 8> kPinnedModulePaths;

// The digests this launcher was built with.
const PinnedDigests& pinned_digests();

// Empty when sys\main.dol and every module file under the staging folder
// match their digests, else the sentence naming the first mismatch.
std::wstring verify_pinned_files(const std::wstring& staging,
                                 const PinnedDigests& pinned = pinned_digests());
