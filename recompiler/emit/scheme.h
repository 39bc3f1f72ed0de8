// Pieces of the translation scheme shared between the chunk writer and the
// branch handlers.
#pragma once

#include <string>

#include "analysis/window.h"
#include "emit/emitter.h"

namespace recomp {

// The switch over the window's return sites (blr targets), one per segment.
inline constexpr const char* kReturnSiteLabel = "return_site";

// Emits the CTR decrement of a bc form and returns its condition as C++.
std::string branch_condition(Emitter& e);

// The C++ source of one window: its loop functions, then its function.
std::string emit_window(const WindowAnalysis& w);

}  // namespace recomp
