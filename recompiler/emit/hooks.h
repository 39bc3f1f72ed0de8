// The enhancement code at a hook site: the store of the site's pc (even
// where the scheme would store none), then the hook's call or its inline
// form, before the guest instruction.
#pragma once

#include "emit/emitter.h"

namespace recomp {

// True when the inline form stands in for the guest instruction itself
// (the caller then emits no code of its own for it).
bool emit_hook_site(Emitter& e, const layout::HookSite& site);

}  // namespace recomp
