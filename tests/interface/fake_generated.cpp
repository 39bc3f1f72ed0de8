/*
 * Defines the chunk tables, vector stubs and entry functions so that calling one appends a record
 * to a shared list instead of running translated code. Table entries and stubs are template
 * instances, so the slot or vector number is fixed in the function itself, and a dispatcher's
 * choice shows up as the record it leaves. They all go through note, which reads the pc from the
 * context and leaves the context unchanged. Records pile up in call order until the test clears
 * the list through translated_calls, since nothing here resets it.
 */
#include "fake_generated.h"

#include "generated/generated_symbols.h"

// The list is built on the first call, so it is ready even if a static initializer elsewhere asks
// for it. Callers get the list itself, not a copy, and can clear it between checks. Appending
// takes no lock, so record from one thread at a time.
std::vector<TranslatedCall>& translated_calls() {
  static std::vector<TranslatedCall> calls;
  return calls;
}

namespace {

// Copies the pc at the moment of entry, so later changes to the context do not alter the record.
// The context must not be null.
void note(Translated fn, uint32_t index, const PpcContext* ctx) {
  translated_calls().push_back({fn, index, ctx->pc});
}

// The function receives only a context and cannot tell which table entry it was called through, so
// the slot number has to be a template argument.
template <uint32_t K>
void main_slot(PpcContext* ctx) {
  note(Translated::Main, K, ctx);
}

// The shift binds tighter than the or: module 2, slot 34 gives 2 << 8 | 34 = 546 (0x222). Slots
// must stay below 256 or they would run into the module id; the highest one used here is 39.
template <uint32_t M, uint32_t K>
void module_slot(PpcContext* ctx) {
  note(Translated::Module, M << 8 | K, ctx);
}

template <uint32_t V>
void stub(PpcContext* ctx) {
  note(Translated::Vector, V, ctx);
}

}  // namespace

// Expands to ten consecutive entries, k to k + 9. The argument is pasted unparenthesised into a
// template argument list, so pass a plain constant.
#define SLOT10(k)                                                                         \
  &main_slot<k + 0>, &main_slot<k + 1>, &main_slot<k + 2>, &main_slot<k + 3>,             \
      &main_slot<k + 4>, &main_slot<k + 5>, &main_slot<k + 6>, &main_slot<k + 7>,         \
      &main_slot<k + 8>, &main_slot<k + 9>

extern "C" {

void init_chunk(PpcContext* ctx) { note(Translated::Init, 0, ctx); }

// Nine groups of ten cover slots 0 to 89 and the eight single entries 90 to 97, which makes 98. If
// kMainWindowCount were smaller this would not compile; if it were larger, the tail would silently
// be null pointers. A const array has internal linkage even inside extern "C" braces, so other
// files can link to these tables only if an earlier declaration marks them extern.
const ChunkFn main_chunk_table[layout::kMainWindowCount] = {
    SLOT10(0),  SLOT10(10), SLOT10(20),      SLOT10(30),      SLOT10(40),      SLOT10(50),
    SLOT10(60), SLOT10(70), SLOT10(80),      &main_slot<90>,  &main_slot<91>,  &main_slot<92>,
    &main_slot<93>, &main_slot<94>, &main_slot<95>, &main_slot<96>, &main_slot<97>};

// In the module tables the first template argument repeats the number in the table's name, and the
// declared length equals the number of entries, so there are no null slots. Change the length and
// the list together.
const ChunkFn module_chunk_table_1[19] = {
    &module_slot<1, 0>, &module_slot<1, 1>, &module_slot<1, 2>, &module_slot<1, 3>, &module_slot<1, 4>, &module_slot<1, 5>, &module_slot<1, 6>, &module_slot<1, 7>, &module_slot<1, 8>, &module_slot<1, 9>, &module_slot<1, 10>, &module_slot<1, 11>, &module_slot<1, 12>, &module_slot<1, 13>, &module_slot<1, 14>, &module_slot<1, 15>, &module_slot<1, 16>, &module_slot<1, 17>, &module_slot<1, 18>};
const ChunkFn module_chunk_table_2[35] = {
    &module_slot<2, 0>, &module_slot<2, 1>, &module_slot<2, 2>, &module_slot<2, 3>, &module_slot<2, 4>, &module_slot<2, 5>, &module_slot<2, 6>, &module_slot<2, 7>, &module_slot<2, 8>, &module_slot<2, 9>, &module_slot<2, 10>, &module_slot<2, 11>, &module_slot<2, 12>, &module_slot<2, 13>, &module_slot<2, 14>, &module_slot<2, 15>, &module_slot<2, 16>, &module_slot<2, 17>, &module_slot<2, 18>, &module_slot<2, 19>, &module_slot<2, 20>, &module_slot<2, 21>, &module_slot<2, 22>, &module_slot<2, 23>, &module_slot<2, 24>, &module_slot<2, 25>, &module_slot<2, 26>, &module_slot<2, 27>, &module_slot<2, 28>, &module_slot<2, 29>, &module_slot<2, 30>, &module_slot<2, 31>, &module_slot<2, 32>, &module_slot<2, 33>, &module_slot<2, 34>};
const ChunkFn module_chunk_table_3[38] = {
    &module_slot<3, 0>, &module_slot<3, 1>, &module_slot<3, 2>, &module_slot<3, 3>, &module_slot<3, 4>, &module_slot<3, 5>, &module_slot<3, 6>, &module_slot<3, 7>, &module_slot<3, 8>, &module_slot<3, 9>, &module_slot<3, 10>, &module_slot<3, 11>, &module_slot<3, 12>, &module_slot<3, 13>, &module_slot<3, 14>, &module_slot<3, 15>, &module_slot<3, 16>, &module_slot<3, 17>, &module_slot<3, 18>, &module_slot<3, 19>, &module_slot<3, 20>, &module_slot<3, 21>, &module_slot<3, 22>, &module_slot<3, 23>, &module_slot<3, 24>, &module_slot<3, 25>, &module_slot<3, 26>, &module_slot<3, 27>, &module_slot<3, 28>, &module_slot<3, 29>, &module_slot<3, 30>, &module_slot<3, 31>, &module_slot<3, 32>, &module_slot<3, 33>, &module_slot<3, 34>, &module_slot<3, 35>, &module_slot<3, 36>, &module_slot<3, 37>};
// The longest module table; its last entry records 4 << 8 | 39 = 1063 (0x427).
const ChunkFn module_chunk_table_4[40] = {
    &module_slot<4, 0>, &module_slot<4, 1>, &module_slot<4, 2>, &module_slot<4, 3>, &module_slot<4, 4>, &module_slot<4, 5>, &module_slot<4, 6>, &module_slot<4, 7>, &module_slot<4, 8>, &module_slot<4, 9>, &module_slot<4, 10>, &module_slot<4, 11>, &module_slot<4, 12>, &module_slot<4, 13>, &module_slot<4, 14>, &module_slot<4, 15>, &module_slot<4, 16>, &module_slot<4, 17>, &module_slot<4, 18>, &module_slot<4, 19>, &module_slot<4, 20>, &module_slot<4, 21>, &module_slot<4, 22>, &module_slot<4, 23>, &module_slot<4, 24>, &module_slot<4, 25>, &module_slot<4, 26>, &module_slot<4, 27>, &module_slot<4, 28>, &module_slot<4, 29>, &module_slot<4, 30>, &module_slot<4, 31>, &module_slot<4, 32>, &module_slot<4, 33>, &module_slot<4, 34>, &module_slot<4, 35>, &module_slot<4, 36>, &module_slot<4, 37>, &module_slot<4, 38>, &module_slot<4, 39>};
const ChunkFn module_chunk_table_5[2] = {
    &module_slot<5, 0>, &module_slot<5, 1>};
const ChunkFn module_chunk_table_6[3] = {
    &module_slot<6, 0>, &module_slot<6, 1>, &module_slot<6, 2>};
const ChunkFn module_chunk_table_7[12] = {
    &module_slot<7, 0>, &module_slot<7, 1>, &module_slot<7, 2>, &module_slot<7, 3>, &module_slot<7, 4>, &module_slot<7, 5>, &module_slot<7, 6>, &module_slot<7, 7>, &module_slot<7, 8>, &module_slot<7, 9>, &module_slot<7, 10>, &module_slot<7, 11>};
const ChunkFn module_chunk_table_8[3] = {
    &module_slot<8, 0>, &module_slot<8, 1>, &module_slot<8, 2>};

// Each stub passes the hex digits of its own name as the recorded index, so vector_stub_0100
// records 0x100. Keep the two in step, or a test will see the wrong vector.
void vector_stub_0100(PpcContext* ctx) { stub<0x100>(ctx); }
void vector_stub_0200(PpcContext* ctx) { stub<0x200>(ctx); }
void vector_stub_0300(PpcContext* ctx) { stub<0x300>(ctx); }
void vector_stub_0400(PpcContext* ctx) { stub<0x400>(ctx); }
void vector_stub_0500(PpcContext* ctx) { stub<0x500>(ctx); }
void vector_stub_0600(PpcContext* ctx) { stub<0x600>(ctx); }
void vector_stub_0700(PpcContext* ctx) { stub<0x700>(ctx); }
void vector_stub_0800(PpcContext* ctx) { stub<0x800>(ctx); }
void vector_stub_0900(PpcContext* ctx) { stub<0x900>(ctx); }
void vector_stub_0d00(PpcContext* ctx) { stub<0xD00>(ctx); }
void vector_stub_0f00(PpcContext* ctx) { stub<0xF00>(ctx); }
void vector_stub_1300(PpcContext* ctx) { stub<0x1300>(ctx); }
void vector_stub_1400(PpcContext* ctx) { stub<0x1400>(ctx); }
void vector_stub_1700(PpcContext* ctx) { stub<0x1700>(ctx); }

// There is a single function of this kind, so the index stays 0 and the Translated value alone
// identifies it.
void realmode_001a146c(PpcContext* ctx) { note(Translated::RealMode, 0, ctx); }

// Only its address matters here; the real table is checked on the built module.
const uint64_t expected_chunk_hashes[layout::kChunkRangeCount] = {};

}  // extern "C"
