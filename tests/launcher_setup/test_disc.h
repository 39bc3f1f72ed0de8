// Small synthetic disc images for the setup tests: a real header, bi2,
// apploader, DOL and file table, file data at chosen offsets, and
// optionally a sparse tail up to any size.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RawFstEntry {
  uint8_t flags;
  uint32_t name_offset;
  uint32_t offset_or_parent;
  uint32_t size_or_next;
};

std::string fst_bytes(const std::vector<RawFstEntry>& entries, const std::string& names);

struct TestImage {
  std::string id = "GQZE7K";
  uint8_t revision = 0;
  std::string apploader_code = std::string(0x123, 'A');
  std::string apploader_trailer = std::string(0x45, 'T');
  std::string dol;  // the whole main program
  std::string fst;  // the raw file table
  std::vector<std::pair<uint32_t, std::string>> data;  // file contents at image offsets
  uint64_t size = 0;  // 0: ends after the last byte placed; else padded (sparsely) to this
  // Header words written in place of the layout's own when not 0.
  uint32_t dol_offset_word = 0, fst_size_word = 0;
};

// File data of images made by with_tree starts here.
inline constexpr uint32_t kTestDataStart = 0x40000;

// A DOL with the given text sections, each 32-byte aligned after the header.
std::string make_dol(const std::vector<std::string>& text_sections);

struct TestFile {
  std::string path;  // '/' separated, raw name bytes (code page 932)
  std::string data;
  bool folder = false;    // an empty folder
  uint32_t zeros = 0;     // a file of this many zero bytes, left sparse in the image
};

// The image with a file table holding these files (folders made as needed,
// children sorted by name).
TestImage with_tree(TestImage image, const std::vector<TestFile>& files);

// The image bytes up to the last byte placed (the sparse tail is not included).
std::string image_bytes(const TestImage& image);

// Writes the image; gaps between the pieces and a size beyond the content
// stay sparse.
void write_image(const std::wstring& path, const TestImage& image);
