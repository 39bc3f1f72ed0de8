// Recording fakes of the generated code: each translated function notes
// itself and the pc it was entered with, and changes nothing else.
#pragma once

#include <cstdint>
#include <vector>

enum class Translated { Init, Main, Vector, RealMode, Module };

struct TranslatedCall {
  Translated fn;
  uint32_t index;  // main slot, vector address or module id << 8 | slot; 0 otherwise
  uint32_t pc;
  bool operator==(const TranslatedCall&) const = default;
};

std::vector<TranslatedCall>& translated_calls();
