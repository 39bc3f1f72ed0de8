// Relocatable modules: run-time addresses of the sections of the game's
// loaded relocatable modules.
#include "interface/module_descriptor.h"

// No relocatable-module code is translated into this build, so no section
// address is known: every request fails.
QV_EXPORT uint32_t ostrel_rel_symbol(PpcContext* /*ctx*/, uint32_t /*module_id*/,
                                     uint32_t /*section_index*/, uint32_t /*addend*/) {
  return 0;
}
