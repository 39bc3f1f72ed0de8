// The fuzz title: seeded random programs placed one after another into the
// main-text windows of the game's layout, written as a game tree
// (sys/main.dol) with a list of the programs beside it (fuzz_programs.txt)
// that tells the differential harness where each program starts and ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/dol.h"
#include "formats/rel.h"

namespace fuzz {

struct TitleOptions {
  uint64_t seed = 1;
  uint32_t windows = 98;      // main-text windows to fill, from the first
  uint32_t max_programs = 0;  // 0: as many as fit
  // Also fill the code sections of the eight relocatable modules, for
  // measurements at the game's full size. Those programs are not listed:
  // they hold link-time addresses that loading the module would move.
  bool modules = false;
};

struct CodeRange {
  uint32_t start;
  uint32_t end;  // exclusive

  bool operator==(const CodeRange&) const = default;
};

struct ProgramInfo {
  uint32_t start = 0;
  uint32_t end = 0;     // the end marker's address: the program is done when pc reaches it
  int64_t budget = 0;   // cycle budget per dispatch on the module side
  std::vector<CodeRange> code;  // every piece of code the program may run

  bool operator==(const ProgramInfo&) const = default;
};

struct FuzzTitle {
  formats::Dol dol;
  std::vector<formats::RelModule> modules;  // with options.modules, in layout order
  std::vector<ProgramInfo> programs;
  uint32_t instructions = 0;  // code words placed
};

FuzzTitle build_title(const TitleOptions& options);

// The guest code the fuzz title leaves empty: every enhancement site and the
// routines the enhancements stand before, with kEnhancementMargin around
// each, sorted.
std::vector<CodeRange> enhancement_ranges();

inline constexpr const char* kManifestName = "fuzz_programs.txt";

// Writes <game_dir>/sys/main.dol, <game_dir>/fuzz_programs.txt and the
// modules as <game_dir>/files/dll/fuzz<id>.rel; throws std::runtime_error
// when a file cannot be written.
void write_title(const FuzzTitle& title, const std::filesystem::path& game_dir);

// The program list of a written title; throws std::runtime_error naming the
// file and line when it is missing or malformed.
std::vector<ProgramInfo> read_manifest(const std::filesystem::path& game_dir);

}  // namespace fuzz
