#include "interface/write_journal.h"

extern "C" {
constinit MemWriteJournalFn mem_write_journal = nullptr;
constinit void* mem_write_journal_context = nullptr;
}

QV_EXPORT void ppc_set_mem_write_journal(MemWriteJournalFn fn, void* context) {
  // Function first, then context: the runner installs the journal only while
  // no translated code runs, so the order is only observable by a racing store.
  mem_write_journal = fn;
  mem_write_journal_context = context;
}
