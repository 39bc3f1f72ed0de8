// The guest-PC dispatcher and its exception-vector entries. None of these is
// exported: the runner reaches the dispatcher through the descriptor.
#pragma once

#include <cstdint>

#include "runtime/ppc_context.h"

extern "C" {

// Runs the translated function that covers ctx->pc once. 1 when translated
// code ran or the runner's code hook took the pc, 0 when nothing covers it
// (the runner then runs that guest code itself).
int dispatch_guest_pc(PpcContext* ctx);

// Offers pc to the runner's code hook: false when there is none.
bool run_code_hook(PpcContext* ctx, uint32_t pc);

// One entry per exception vector window that has a stub of its own; pc may
// lie anywhere, misaligned or outside the window included.
int vector_entry_0100(PpcContext* ctx, uint32_t pc);
int vector_entry_0200(PpcContext* ctx, uint32_t pc);
int vector_entry_0300(PpcContext* ctx, uint32_t pc);
int vector_entry_0400(PpcContext* ctx, uint32_t pc);
int vector_entry_0600(PpcContext* ctx, uint32_t pc);
int vector_entry_0700(PpcContext* ctx, uint32_t pc);
int vector_entry_0d00(PpcContext* ctx, uint32_t pc);
int vector_entry_0f00(PpcContext* ctx, uint32_t pc);
int vector_entry_1300(PpcContext* ctx, uint32_t pc);
int vector_entry_1400(PpcContext* ctx, uint32_t pc);
int vector_entry_1700(PpcContext* ctx, uint32_t pc);

}  // extern "C"
