// The runner's handler for instructions that translated code hands over:
// moves to and from special registers outside the guest state record,
// cache-block instructions and the like. It carries the instruction out and
// resumes after it; an instruction it does not know stops the machine.
#pragma once

#include <cstdint>

#include "runtime/ppc_context.h"

namespace vorrek {

// A SysInsnHandlerFn for a record owned by a GuestMachine.
int carry_out_system_instruction(PpcContext* ctx, uint32_t word, uint32_t pc);

}  // namespace vorrek
