// The functions and tables the recompiler generates, as the dispatcher and
// the descriptor see them. Definitions live in the generated sources.
#pragma once

#include <cstdint>

#include "interface/game_layout.h"
#include "runtime/ppc_context.h"

// A translated window: runs guest code from ctx->pc until it leaves.
using ChunkFn = void (*)(PpcContext* ctx);
// A single-block self-loop: returns (and stores in pc) the pc to continue at.
using LoopFn = uint32_t (*)(PpcContext* ctx);

extern "C" {

// The start-up section 0x80003100-0x80005620.
void init_chunk(PpcContext* ctx);

// Main text: slot k covers 0x8002FC00 + k * 0x4000.
extern const ChunkFn main_chunk_table[layout::kMainWindowCount];

// Exception vector stubs (physical windows [v, v + 0x98)); 0xC00 has none.
void vector_stub_0100(PpcContext* ctx);
void vector_stub_0200(PpcContext* ctx);
void vector_stub_0300(PpcContext* ctx);
void vector_stub_0400(PpcContext* ctx);
void vector_stub_0500(PpcContext* ctx);
void vector_stub_0600(PpcContext* ctx);
void vector_stub_0700(PpcContext* ctx);
void vector_stub_0800(PpcContext* ctx);
void vector_stub_0900(PpcContext* ctx);
void vector_stub_0d00(PpcContext* ctx);
void vector_stub_0f00(PpcContext* ctx);
void vector_stub_1300(PpcContext* ctx);
void vector_stub_1400(PpcContext* ctx);
void vector_stub_1700(PpcContext* ctx);

// The routine at 0x801A146C run with translation off (physical 0x1A146C).
void realmode_001a146c(PpcContext* ctx);

// The relocatable modules' code: slot k of a module's table covers its
// link-time window k (code section start + k * 0x4000).
extern const ChunkFn module_chunk_table_1[19];
extern const ChunkFn module_chunk_table_2[35];
extern const ChunkFn module_chunk_table_3[38];
extern const ChunkFn module_chunk_table_4[40];
extern const ChunkFn module_chunk_table_5[2];
extern const ChunkFn module_chunk_table_6[3];
extern const ChunkFn module_chunk_table_7[12];
extern const ChunkFn module_chunk_table_8[3];

// One expected hash per chunk range: FNV-1a 64 of the window's code bytes
// for the 115 fixed-address windows, 0 for the relocatable-module windows.
extern const uint64_t expected_chunk_hashes[layout::kChunkRangeCount];

}  // extern "C"
