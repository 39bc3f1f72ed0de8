// Where a window's enhancement sites go in its code: each site of the
// layout's two tables that lies in the window, at its own pc, except a float
// draw-position site whose listed pc is not the draw call itself: that hook
// belongs right before the call of the draw routine that follows in the
// same block.
#pragma once

#include <vector>

#include "analysis/window.h"

namespace recomp {

std::vector<layout::HookSite> place_hook_sites(const WindowAnalysis& w);

}  // namespace recomp
