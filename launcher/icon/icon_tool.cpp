// Host tool: renders the coin icon from a CMPR block inside a file.
//   game_icon_tool <file> <offset> <out.ico> [<png prefix>]
// With a PNG prefix it also writes <prefix>-256.png and <prefix>-32.png.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "icon_image.h"

namespace {

bool read_block(const char* path, long offset, uint8_t* block) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(block), kCmprBlockBytes);
  return static_cast<bool>(in);
}

bool write_png(const std::string& path, const IconImage& image) {
  // Pixels are R | G << 8 | B << 16 | A << 24: on a little-endian host
  // that is already the RGBA byte order PNG rows want.
  return stbi_write_png(path.c_str(), image.edge, image.edge, 4, image.pixels.data(),
                        image.edge * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: game_icon_tool <file> <offset> <out.ico> [<png prefix>]\n";
    return 2;
  }
  uint8_t block[kCmprBlockBytes];
  if (!read_block(argv[1], std::strtol(argv[2], nullptr, 0), block)) {
    std::cerr << "cannot read " << kCmprBlockBytes << " bytes at " << argv[2] << " of " << argv[1]
              << "\n";
    return 1;
  }
  const std::string ico = render_icon_images(block);
  std::ofstream out(argv[3], std::ios::binary);
  out.write(ico.data(), static_cast<std::streamsize>(ico.size()));
  if (!out) {
    std::cerr << "cannot write " << argv[3] << "\n";
    return 1;
  }
  if (argc == 5) {
    const DecodedTexture texture = decode_cmpr_32(block);
    for (int edge : {256, 32}) {
      const std::string path = std::string(argv[4]) + "-" + std::to_string(edge) + ".png";
      if (!write_png(path, render_icon_size(texture, edge))) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
      }
    }
  }
  return 0;
}
