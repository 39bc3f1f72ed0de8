// The process-wide write journal: called before every translated store that
// lands in main RAM. Both values are plain globals, zero at load, read afresh
// by every store and changed only by ppc_set_mem_write_journal.
#pragma once

#include "interface/export.h"
#include "runtime/ppc_context.h"

extern "C" MemWriteJournalFn mem_write_journal;
extern "C" void* mem_write_journal_context;

QV_EXPORT void ppc_set_mem_write_journal(MemWriteJournalFn fn, void* context);
