// Writes seed inputs for the fuzz targets: a small disc image and a few
// modules, made with the library's own writers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/disc_builder.h"
#include "formats/dol.h"
#include "formats/rel.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends. Binary
// mode keeps the bytes from being translated on platforms that convert line endings.
void write(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// Takes the output folder as its single argument and exits with 2 otherwise. Existing seed files
// are overwritten.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path out = argv[1];

  formats::DiscPlan plan;
  plan.header.id = "GQZE7K";
  plan.apploader = {"2024/06/01", 0x81200000, 0, 0};
  plan.apploader_code = std::vector<uint8_t>(0x20, 0x60);
  formats::Dol dol;
  dol.text = {{0x80003100, std::vector<uint8_t>(0x40, 0x60)}};
  plan.dol = *formats::write_dol(dol);
  // A nested empty folder and a Shift-JIS name with a backslash byte give the fuzzer folder ends
  // and unusual names to start from.
  plan.root = formats::DiscNode::dir(
      "", {formats::DiscNode::dir("d", {formats::DiscNode::file("x", text("x")), formats::DiscNode::dir("e", {})}),
           formats::DiscNode::file("\x83\x5C", text("y"))});
  // A small image keeps the seed cheap to read and mutate.
  plan.image_size = 0x20000;
  const formats::BuiltDisc disc = *formats::build_disc(plan);
  std::vector<uint8_t> image(disc.size);
  formats::BuiltDiscSource(disc).read(0, image);
  write(out / "disc" / "small.iso", image);
  const formats::DiscInfo info = *formats::read_disc(formats::BuiltDiscSource(disc));
  // The file table is also saved by itself, because the disc target passes its input straight to
  // read_fst as well. Cut out this way, it begins at the root entry, as that reader expects.
  write(out / "disc" / "fst.bin", {image.begin() + info.header.fst_offset,
                                   image.begin() + info.header.fst_offset + info.header.fst_size});

  // The relocations cover four types and two target modules, this one and module 0. Those against
  // the module itself lie in sections 3 and 4, so their stream has to switch sections.
  formats::RelModule m;
  m.id = 3;
  m.sections = {{}, {}, {}, {std::vector<uint8_t>(0x100, 0x60), 0, true, 4}, {std::vector<uint8_t>(0x20, 1), 0, false, 8},
                {{}, 0x40, false, 4}};
  m.relocations = {{3, 0x2A, formats::rel_type::kAddr16Ha, 3, 2, 0x3A44},
                   {3, 0x32, formats::rel_type::kAddr16Lo, 3, 2, 0x3A44},
                   {3, 0x40, formats::rel_type::kRel24, 0, 0, 0x8002FC00},
                   {4, 0x4, formats::rel_type::kAddr32, 3, 3, 0x10}};
  write(out / "rel" / "module.rel", *formats::write_rel(m));
  return 0;
}
