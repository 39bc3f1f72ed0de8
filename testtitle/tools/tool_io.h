// File helpers shared by the test title's host tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testtitle {

inline void write_binary(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The frame of every tool: checks the argument count, runs the body, and
// turns an exception into a message on stderr and exit status 1.
template <class Body>
int run_tool(const char* name, const char* usage, int argc, int expected_argc, Body body) {
  if (argc != expected_argc) {
    std::cerr << "usage: " << name << ' ' << usage << "\n";
    return 2;
  }
  try {
    body();
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace testtitle
