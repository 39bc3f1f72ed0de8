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

// A run-time pc of relocatable module m: the full entry stores the pc and
// offers it to the code hook first; the range entry runs the module's window
// that holds it (0 when the pc is outside its code or misaligned).
int rel_module_entry_5(PpcContext* ctx, uint32_t pc);
int rel_module_entry_6(PpcContext* ctx, uint32_t pc);
int rel_module_entry_8(PpcContext* ctx, uint32_t pc);
int rel_range_entry_1(PpcContext* ctx, uint32_t pc);
int rel_range_entry_2(PpcContext* ctx, uint32_t pc);
int rel_range_entry_3(PpcContext* ctx, uint32_t pc);
int rel_range_entry_4(PpcContext* ctx, uint32_t pc);
int rel_range_entry_5(PpcContext* ctx, uint32_t pc);
int rel_range_entry_6(PpcContext* ctx, uint32_t pc);
int rel_range_entry_7(PpcContext* ctx, uint32_t pc);
int rel_range_entry_8(PpcContext* ctx, uint32_t pc);

}  // extern "C"
