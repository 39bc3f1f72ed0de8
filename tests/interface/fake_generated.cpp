#include "fake_generated.h"

#include "generated/generated_symbols.h"

std::vector<TranslatedCall>& translated_calls() {
  static std::vector<TranslatedCall> calls;
  return calls;
}

namespace {

void note(Translated fn, uint32_t index, const PpcContext* ctx) {
  translated_calls().push_back({fn, index, ctx->pc});
}

template <uint32_t K>
void main_slot(PpcContext* ctx) {
  note(Translated::Main, K, ctx);
}

template <uint32_t V>
void stub(PpcContext* ctx) {
  note(Translated::Vector, V, ctx);
}

}  // namespace

#define SLOT10(k)                                                                         \
  &main_slot<k + 0>, &main_slot<k + 1>, &main_slot<k + 2>, &main_slot<k + 3>,             \
      &main_slot<k + 4>, &main_slot<k + 5>, &main_slot<k + 6>, &main_slot<k + 7>,         \
      &main_slot<k + 8>, &main_slot<k + 9>

extern "C" {

void init_chunk(PpcContext* ctx) { note(Translated::Init, 0, ctx); }

const ChunkFn main_chunk_table[layout::kMainWindowCount] = {
    SLOT10(0),  SLOT10(10), SLOT10(20),      SLOT10(30),      SLOT10(40),      SLOT10(50),
    SLOT10(60), SLOT10(70), SLOT10(80),      &main_slot<90>,  &main_slot<91>,  &main_slot<92>,
    &main_slot<93>, &main_slot<94>, &main_slot<95>, &main_slot<96>, &main_slot<97>};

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

void realmode_001a146c(PpcContext* ctx) { note(Translated::RealMode, 0, ctx); }

// Only its address matters here; the real table is checked on the built module.
const uint64_t expected_chunk_hashes[layout::kChunkRangeCount] = {};

}  // extern "C"
