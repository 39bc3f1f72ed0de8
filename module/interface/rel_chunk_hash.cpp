// Expected chunk hashes of relocatable-module windows at the modules'
// current load addresses.
#include "interface/module_descriptor.h"

// No relocatable-module code is translated into this build, so there is no
// window to hash: every request fails.
QV_EXPORT uint64_t ostrel_expected_chunk_hash(PpcContext* /*ctx*/, uint32_t /*start*/,
                                              uint32_t /*end*/) {
  return 0;
}
