#pragma once
// On x86, SSE instructions run with a penalty (a merge with the upper bits on every one)
// while the upper halves of the AVX registers hold data, and a new thread starts with the
// state of the thread that made it. The window toolkit leaves them so; the engine's SSE
// code (the line splitter, the hashing, the compiler's copies) took half as long again.
namespace brindle {

// Zeroes the upper halves of the AVX registers where the processor has them; the 128-bit
// registers SSE code uses keep their values.
void ClearUpperVectorState();

}  // namespace brindle
