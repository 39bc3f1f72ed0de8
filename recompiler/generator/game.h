// The windows of the game's layout and the files the generator writes for
// them: one file per fixed-address chunk range (window_NNN.cpp, NNN its
// chunk-range index; the inline 0xC00 window's file is empty) and
// tables.cpp. The list depends only on the layout, so the build knows it
// before generation.
#pragma once

#include <string>
#include <vector>

#include "analysis/window.h"

namespace recomp {

struct OutputFile {
  std::string name;
  std::string content;
};

// The window of chunk range i (0 to kFixedChunkCount - 1); function is empty
// for the window that has no translated function.
WindowSpec game_window(size_t chunk_range);

std::vector<OutputFile> generate_game(const GuestImage& image);

uint64_t fnv1a64(const GuestImage& image, uint32_t address, uint32_t size);

}  // namespace recomp
