// The generated symbols for a build without translated code: every window
// takes the illegal-instruction exit at the pc it is entered at.
#include "generated/generated_symbols.h"
#include "runtime/runtime.h"

namespace {

// Ends up in srr1 and program_reasons. It has to equal the constant of the same name that
// ppc_system_instruction passes, so that both paths report an illegal instruction alike.
constexpr uint32_t kReasonIllegal = 0x80000;

// The pc goes in by value, so the entry address reaches srr0 before enter_exception overwrites
// ctx->pc with the program vector. The caller must therefore have stored the current guest address
// in ctx->pc: entered at 0x80004000, it leaves srr0 = 0x80004000 and pc = 0x700, or 0xFFF00700
// with kMsrIP set.
void untranslated(PpcContext* ctx) { ppc_raise_program(ctx, kReasonIllegal, ctx->pc); }

// Each expands to a comma-separated list with no trailing comma, so it can stand as one item
// inside an initialiser; QV_U16 gives 4 * 4 = 16 entries.
#define QV_U4 &untranslated, &untranslated, &untranslated, &untranslated
#define QV_U16 QV_U4, QV_U4, QV_U4, QV_U4

}  // namespace

extern "C" {

void init_chunk(PpcContext* ctx) { untranslated(ctx); }
// constinit makes the compiler reject an initialiser that would need code at load time, which
// keeps the module free of static initialisers.
constinit const ChunkFn main_chunk_table[layout::kMainWindowCount] = {
    QV_U16, QV_U16, QV_U16, QV_U16, QV_U16, QV_U16, &untranslated, &untranslated};

// The relocatable modules' windows.
constinit const ChunkFn module_chunk_table_1[19] = {
    &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated};
// In this table and those below, the bound must match the number of entries: one too many does not
// compile, but one too few does and leaves a null function pointer at the end.
constinit const ChunkFn module_chunk_table_2[35] = {
    &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_3[38] = {
    &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_4[40] = {
    &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_5[2] = {
    &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_6[3] = {
    &untranslated, &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_7[12] = {
    &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated, &untranslated};
constinit const ChunkFn module_chunk_table_8[3] = {
    &untranslated, &untranslated, &untranslated};

// Six QV_U16 and two single entries make 98. Without this check a larger window count would still
// compile, with null pointers filling the end of main_chunk_table.
static_assert(layout::kMainWindowCount == 6 * 16 + 2);
// The address in a stub's name plays no part in what it does: srr0 receives whatever ctx->pc holds
// on entry.
void vector_stub_0100(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0200(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0300(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0400(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0500(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0600(PpcContext* ctx) { untranslated(ctx); }
// Entered with pc = 0x700 after a program exception, this raises another one, and srr0 then holds
// 0x700 in place of the first faulting address.
void vector_stub_0700(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0800(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0900(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0d00(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_0f00(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_1300(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_1400(PpcContext* ctx) { untranslated(ctx); }
void vector_stub_1700(PpcContext* ctx) { untranslated(ctx); }
void realmode_001a146c(PpcContext* ctx) { untranslated(ctx); }
// The empty braces zero all kChunkRangeCount entries, so the array has its full length but holds
// no hash computed from code.
constinit const uint64_t expected_chunk_hashes[layout::kChunkRangeCount] = {};

}  // extern "C"
