// Writes a synthetic game tree (see synthetic_game.h) into the given folder.
#include <cstdio>

#include "synthetic_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: formats_synthetic_tree <folder>\n");
    return 2;
  }
  synthetic::write_game_tree(argv[1]);
  return 0;
}
