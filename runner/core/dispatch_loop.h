// The runner's main loop: call the module's dispatcher again and again,
// refilling the cycle budget before each call and servicing what the guest
// raised after it, until the machine stops.
#pragma once

#include <cstdint>

#include "core/guest_machine.h"
#include "interface/module_descriptor.h"

namespace vorrek {

// The exceptions translated code entered. The module has already set SRR0,
// SRR1, MSR and pc for each; the loop only notes and clears them.
struct ExceptionLog {
  uint64_t program = 0;
  uint64_t system_call = 0;
  uint64_t fp_unavailable = 0;
  uint32_t program_reasons = 0;  // every reason seen, ORed
  uint32_t last_srr0 = 0;        // where the last one was raised
};

struct LoopResult {
  Stop stop;
  uint64_t dispatches = 0;
  ExceptionLog exceptions;
};

// Runs until the machine stops; max_dispatches 0 means no bound.
LoopResult run_dispatch_loop(GuestMachine& machine, DispatchFn dispatch, uint64_t max_dispatches = 0);

// One dispatcher call with a fresh budget, and the servicing after it.
// Returns the cycles the guest spent; stops the machine when no translated
// code covers the pc.
int64_t dispatch_once(GuestMachine& machine, DispatchFn dispatch, ExceptionLog& exceptions);

}  // namespace vorrek
