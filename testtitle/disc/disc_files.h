// The test disc on the host's file system: the sparse image, the game tree
// extracted from it as the launcher's setup writes it, and SHA-256 digests.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/disc_builder.h"
#include "formats/result.h"
#include "test_disc.h"

namespace testtitle {

// Writes the image as a sparse file: its length is set first and only the
// ranges that hold bytes are written, then the variant's patches. The file
// appears under its name only once complete.
formats::Result<bool> write_image(const formats::BuiltDisc& disc, const Variant& variant,
                                  const std::filesystem::path& path);

// A file name made safe the way setup makes it: "_" for an empty name, "."
// or "..", and "_" in place of every byte below 0x20 and each of / \ : * ? " < > |.
std::string safe_name(const std::string& raw);

// Shift-JIS (code page 932) to UTF-8.
formats::Result<std::string> cp932_to_utf8(const std::string& raw);

// Extracts the image into `tree` (replaced if present): sys/boot.bin,
// bi2.bin, apploader.img, main.dol and fst.bin, and the file system under
// files/ with safe names decoded from Shift-JIS.
formats::Result<bool> extract_game_tree(const std::filesystem::path& image, const std::filesystem::path& tree);

std::string sha256_hex(std::span<const uint8_t> bytes);
formats::Result<std::string> sha256_file(const std::filesystem::path& path);

// The digests the launcher pins, one `key=<hex>` line each: the image,
// sys/main.dol, every module file in pinned order (keyed by its path with
// backslashes) and the coin block of the first resource file.
formats::Result<std::string> pinned_digests(const std::filesystem::path& image, const std::filesystem::path& tree);

}  // namespace testtitle
