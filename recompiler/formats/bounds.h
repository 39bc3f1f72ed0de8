// Range tests for offsets and lengths taken from outside input; written so
// that no sum can wrap around.
#pragma once

#include <cstdint>

namespace formats {

// True when [offset, offset + length) lies inside [0, size).
constexpr bool fits(uint64_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

constexpr uint64_t align_up(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace formats
