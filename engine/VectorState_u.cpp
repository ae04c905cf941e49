/*
 * On x86 runs the AVX zero-upper instruction only when the processor reports AVX; elsewhere does
 * nothing.
 */
#include "engine/VectorState_u.h"

namespace brindle {

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void ZeroUpperHalves() { __builtin_ia32_vzeroupper(); }

}  // namespace

void ClearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) ZeroUpperHalves();
}

#else

void ClearUpperVectorState() {}

#endif

}  // namespace brindle
