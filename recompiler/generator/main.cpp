// quorvale_recompile: translates guest code into C++.
//
//   quorvale_recompile game --dol main.dol [--vectors vectors.bin] [--dll DIR] --out DIR
//       every window of the game's layout (the relocatable modules' from the
//       module files in DIR), plus tables.cpp and rel_tables.cpp
//   quorvale_recompile game --empty --out DIR
//       the same files for a layout with no code (all words untranslated)
//   quorvale_recompile window --raw FILE --load ADDR --name FUNC --start S --end E --out FILE.cpp
//       one window of a raw image (tests)
//   quorvale_recompile rel-images --dll DIR|--empty --out FILE.cpp [--depfile FILE.d]
//       the relocatable modules' records from the game tree's files/dll
//
// The test-fault build (quorvale_recompile_test_fault, differential tests
// only) also takes --test-fault MNEMONIC: that integer form is translated
// wrongly on purpose.
//
// A file is rewritten only when its content changed, so rebuilds compile
// only what moved.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "emit/scheme.h"
#include "generator/game.h"
#include "generator/rel_images.h"
#include "generator/rel_windows.h"

namespace {

bool write_if_changed(const std::string& path, const std::string& content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == content) return false;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
  return true;
}

std::string escape_spaces(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ') out += '\\';
    out += c;
  }
  return out;
}

uint32_t number(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 0)); }

int run(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error("usage: quorvale_recompile game|window [options]");
  const std::string command = argv[1];
  std::map<std::string, std::string> opt;
  for (int i = 2; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--empty") {
      opt[key] = "1";
    } else if (key.starts_with("--") && i + 1 < argc) {
      opt[key] = argv[++i];
    } else {
      throw std::runtime_error("unknown argument " + key);
    }
  }
  auto need = [&](const char* key) -> const std::string& {
    if (!opt.count(key)) throw std::runtime_error(std::string("missing ") + key);
    return opt[key];
  };
#ifdef QUORVALE_TEST_FAULT
  if (opt.count("--test-fault")) {
    bool known = false;
    for (const ppc::Form& f : ppc::kForms) {
      if (f.mnemonic == opt["--test-fault"]) known = recomp::set_test_fault(f.op);
    }
    if (!known) throw std::runtime_error("--test-fault takes an integer form with a register result");
  }
#endif
  recomp::GuestImage image;
  if (command == "game") {
    if (!opt.count("--empty")) {
      recomp::load_dol(image, need("--dol"));
      if (opt.count("--vectors")) recomp::load_raw(image, opt["--vectors"], 0);
    }
    std::optional<recomp::RelTree> rels;
    if (opt.count("--dll")) rels = recomp::read_rel_tree(opt["--dll"]);
    std::vector<recomp::OutputFile> files = recomp::generate_game(image);
    for (recomp::OutputFile& f : recomp::generate_rel_windows(rels ? &*rels : nullptr)) files.push_back(std::move(f));
    int written = 0;
    for (const recomp::OutputFile& f : files) written += write_if_changed(need("--out") + "/" + f.name, f.content);
    std::printf("quorvale_recompile: %d file(s) changed\n", written);
    return 0;
  }
  if (command == "window") {
    recomp::load_raw(image, need("--raw"), number(need("--load")));
    const recomp::WindowSpec window{need("--name"), number(need("--start")), number(need("--end")), number(need("--start")), true};
    write_if_changed(need("--out"), recomp::emit_window(recomp::analyse_window(window, image)));
    return 0;
  }
  if (command == "rel-images") {
    std::optional<recomp::RelTree> tree;
    if (!opt.count("--empty")) tree = recomp::read_rel_tree(need("--dll"));
    write_if_changed(need("--out"), recomp::emit_rel_images(tree ? &*tree : nullptr));
    if (opt.count("--depfile")) {
      std::string deps = need("--out") + ":";
      if (tree) {
        for (const auto& f : tree->files) deps += " " + escape_spaces(f.string());
      }
      write_if_changed(opt["--depfile"], deps + "\n");
    }
    return 0;
  }
  throw std::runtime_error("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvale_recompile: %s\n", e.what());
    return 1;
  }
}
