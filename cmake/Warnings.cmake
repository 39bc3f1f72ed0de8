# Warnings on everywhere, clean build expected.
add_compile_options(-Wall -Wextra)
if(QUORVALE_WERROR)
  add_compile_options(-Werror)
endif()

# Guest floating point must be computed exactly as written: no contraction into
# fused multiply-adds, no reassociation, and SSE arithmetic (no x87 excess precision).
set(QUORVALE_STRICT_FP_FLAGS -ffp-contract=off -fno-fast-math)
# GCC 12's straight-line vectoriser drops the rounding of neighbouring
# (double)(float)x stores (two paired-single slots written together come out
# unrounded), so guest code and its runtime are built without it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUORVALE_STRICT_FP_FLAGS -fno-tree-slp-vectorize)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR CMAKE_CROSSCOMPILING)
  list(APPEND QUORVALE_STRICT_FP_FLAGS -msse2 -mfpmath=sse)
endif()

option(QUORVALE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUORVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
