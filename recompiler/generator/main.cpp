// quorvale_recompile: translates guest code into C++.
//
//   quorvale_recompile game --dol main.dol [--vectors vectors.bin] --out DIR
//       every fixed-address window of the game's layout, plus tables.cpp
//   quorvale_recompile game --empty --out DIR
//       the same files for a layout with no code (all words untranslated)
//   quorvale_recompile window --raw FILE --load ADDR --name FUNC --start S --end E --out FILE.cpp
//       one window of a raw image (tests)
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
#include <sstream>
#include <stdexcept>
#include <string>

#include "emit/scheme.h"
#include "generator/game.h"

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
    int written = 0;
    for (const recomp::OutputFile& f : recomp::generate_game(image)) written += write_if_changed(need("--out") + "/" + f.name, f.content);
    std::printf("quorvale_recompile: %d file(s) changed\n", written);
    return 0;
  }
  if (command == "window") {
    recomp::load_raw(image, need("--raw"), number(need("--load")));
    const recomp::WindowSpec spec{need("--name"), number(need("--start")), number(need("--end")), number(need("--start")), true};
    write_if_changed(need("--out"), recomp::emit_window(recomp::analyse_window(spec, image)));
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
