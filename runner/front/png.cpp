/*
 * Encodes a picture as PNG in memory and writes it to disk by way of a temporary neighbour file.
 * An empty result from encode_png() means failure, and write_png() then stops before it touches
 * the disk.
 */
#include "front/png.h"

#include <fstream>
#include <system_error>

#include "front/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace vorrek {

namespace {

// The callback stb_image_write delivers its output to; out is the vector passed in by
// encode_png().
void append(void* out, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(out);
  bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

std::vector<uint8_t> encode_png(const Picture& picture) {
  std::vector<uint8_t> bytes;
  if (!stbi_write_png_to_func(append, &bytes, picture.width, picture.height, 3, picture.rgb.data(),
                              3 * picture.width))
    bytes.clear();
  return bytes;
}

bool write_png(const std::filesystem::path& path, const Picture& picture) {
  const std::vector<uint8_t> bytes = encode_png(picture);
  if (bytes.empty()) return false;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path staged = path;
  // Extends the file name itself: shot.png is staged as shot.png.tmp, in the same folder.
  staged += ".tmp";
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error such as a full disk shows in the check
    // below.
    out.close();
    if (!out) {
      std::filesystem::remove(staged, ec);
      return false;
    }
  }
  if (move_replacing(staged, path)) return true;
  std::filesystem::remove(staged, ec);
  return false;
}

}  // namespace vorrek
