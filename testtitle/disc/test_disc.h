// The test disc: what goes on it, and the broken variants the launcher's
// disc checks and extraction are tested with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/disc_builder.h"
#include "formats/result.h"

namespace testtitle {

// Files of the extraction folder (files/extract) that the variants change.
inline constexpr char kHostileNameSlot[] = "hostile-name-slot.bin";  // long enough for every hostile name
inline constexpr char kFillerFile[] = "filler.bin";

// The program files the test title build produces.
struct GameFiles {
  std::vector<uint8_t> main_dol;
  std::vector<std::vector<uint8_t>> modules;  // in kModuleFiles order
};

// Reads sys/main.dol and files/dll/<name> for every name of kModuleFiles.
formats::Result<GameFiles> read_game_files(const std::filesystem::path& game_tree);

// Byte offsets of a resource file's coin block and its size.
struct ResourceFile {
  const char* name;
  uint32_t coin_offset;
  uint32_t size;
};
std::vector<ResourceFile> resource_files();

// The whole disc: header, bi2, apploader, the program files, the resource
// files with the coin and the folders and names that exercise extraction.
formats::DiscPlan test_disc_spec(const GameFiles& game);

// A copy of the disc with some bytes replaced and perhaps another length.
struct Patch {
  uint64_t offset;
  std::vector<uint8_t> bytes;
};
struct Variant {
  std::string name;  // also the image's file name stem
  std::vector<Patch> patches;
  std::optional<uint64_t> size;
};

// Every broken variant of a built test disc, each differing from it in one
// field only.
formats::Result<std::vector<Variant>> test_disc_variants(const formats::BuiltDisc& disc);

}  // namespace testtitle
