// A library that has the runner's first export but lacks the others.
#include "interface/export.h"

QV_EXPORT const void* staticrecomp_get_module() { return nullptr; }
