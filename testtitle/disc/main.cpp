// Builds the test disc from the test title's game tree: the plain disc
// image, the game tree extracted from it, the pinned digests file and, on
// request, the broken variants.
//
//   quorvale_disc_builder --game-tree <dir> --out <dir> [--variants]
//
// Writes <out>/GQZE7K.iso, <out>/GQZE7K/ (sys/ and files/),
// <out>/digests.txt and with --variants <out>/variants/<name>.iso.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "disc_files.h"
#include "formats/dol.h"
#include "formats/rel.h"
#include "module_files.h"
#include "test_disc.h"

namespace {

namespace fs = std::filesystem;
using formats::fail;
using formats::Result;

// The inputs must be what the launcher will pin: a readable DOL and each
// module file holding the module id its name stands for.
Result<bool> check_game_files(const testtitle::GameFiles& game) {
  if (Result<formats::Dol> dol = formats::read_dol(game.main_dol); !dol) return fail("main.dol: " + dol.error());
  // game.modules runs parallel to kModuleFiles, so entry i of one is checked against entry i of
  // the other. Two swapped module files would both parse; it is the id test that catches them.
  for (size_t i = 0; i < testtitle::kModuleFiles.size(); ++i) {
    const testtitle::ModuleFile& m = testtitle::kModuleFiles[i];
    Result<formats::RelFile> rel = formats::read_rel(game.modules[i]);
    if (!rel) return fail(std::string(m.name) + ": " + rel.error());
    if (rel->header.id != m.id) {
      return fail(std::string(m.name) + " holds module " + std::to_string(rel->header.id) + ", not " +
                  std::to_string(m.id));
    }
  }
  return true;
}

Result<bool> write_text(const fs::path& path, const std::string& text) {
  // Written under a temporary name and then renamed, so a failed write leaves an earlier file
  // untouched. The inner scope closes the stream before the rename.
  const fs::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return fail("cannot write " + partial.string());
  }
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) return fail("cannot rename " + partial.string() + ": " + ec.message());
  return true;
}

// The steps depend on each other: the image is written before the tree is extracted from it, and
// the digests are taken from both as they stand on disk. Inputs are checked before the output
// folder is created. A step that returns an error ends the run, and what was written up to then
// stays.
Result<bool> run(const fs::path& game_tree, const fs::path& out, bool variants) {
  Result<testtitle::GameFiles> game = testtitle::read_game_files(game_tree);
  if (!game) return formats::Error{game.error()};
  if (Result<bool> ok = check_game_files(*game); !ok) return ok;
  Result<formats::BuiltDisc> disc = formats::build_disc(testtitle::test_disc_spec(*game));
  if (!disc) return formats::Error{disc.error()};

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return fail("cannot create " + out.string() + ": " + ec.message());
  const fs::path image = out / "GQZE7K.iso";
  const fs::path tree = out / "GQZE7K";
  // An empty patch list and no size give the plain image at the length the builder reports.
  if (Result<bool> ok = testtitle::write_image(*disc, {"good", {}, {}}, image); !ok) return ok;
  if (Result<bool> ok = testtitle::extract_game_tree(image, tree); !ok) return ok;
  Result<std::string> digests = testtitle::pinned_digests(image, tree);
  if (!digests) return formats::Error{digests.error()};
  if (Result<bool> ok = write_text(out / "digests.txt", *digests); !ok) return ok;

  if (!variants) return true;
  // Variants are derived from the built disc in memory, not from the image file, and each becomes
  // a separate image named after it.
  Result<std::vector<testtitle::Variant>> list = testtitle::test_disc_variants(*disc);
  if (!list) return formats::Error{list.error()};
  fs::create_directories(out / "variants", ec);
  for (const testtitle::Variant& v : *list) {
    if (Result<bool> ok = testtitle::write_image(*disc, v, out / "variants" / (v.name + ".iso")); !ok) return ok;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path game_tree, out;
  bool variants = false;
  // An option that takes a value but comes last fails the i + 1 test, falls through to the final
  // branch and clears game_tree, which leads to the usage message. Unknown arguments end the same
  // way, and a repeated option keeps its last value.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game-tree") == 0 && i + 1 < argc) {
      game_tree = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--variants") == 0) {
      variants = true;
    } else {
      game_tree.clear();
      break;
    }
  }
  if (game_tree.empty() || out.empty()) {
    std::fprintf(stderr, "usage: quorvale_disc_builder --game-tree <dir> --out <dir> [--variants]\n");
    // Exit status 2 marks bad arguments, 1 a build that failed.
    return 2;
  }
  Result<bool> ok = run(game_tree, out, variants);
  if (!ok) {
    std::fprintf(stderr, "quorvale_disc_builder: %s\n", ok.error().c_str());
    return 1;
  }
  return 0;
}
