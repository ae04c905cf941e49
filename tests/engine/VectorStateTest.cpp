// The engine's threads start with the upper halves of the AVX registers clear, whatever the
// thread that started them left there: SSE code runs slower on every instruction otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/ForkJoin_u.h"
#include "engine/VectorState_u.h"

#if defined(__x86_64__)
#include <cpuid.h>

namespace brindle {
namespace {

// Whether the processor reports which register states are in use (XGETBV with ECX = 1).
bool CanReadStateInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & (1u << 2)) != 0;
}

// Bit 2 of the in-use mask: the upper halves of ymm0..15 hold data.
bool UpperHalvesInUse() {
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1u << 2)) != 0;
}

// As a library built for AVX may leave them.
__attribute__((target("avx"))) void DirtyUpperHalves() {
    __asm__ volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

TEST(VectorState, ClearingEmptiesTheUpperHalves) {
    if (!CanReadStateInUse()) GTEST_SKIP() << "the processor does not report the register state in use";
    DirtyUpperHalves();
    if (!UpperHalvesInUse()) GTEST_SKIP() << "the upper halves could not be made dirty here";
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
}

TEST(VectorState, EveryForkJoinTaskStartsClear) {
    if (!CanReadStateInUse()) GTEST_SKIP() << "the processor does not report the register state in use";
    constexpr std::size_t kTasks = 4;
    std::vector<std::atomic<int>> dirty(kTasks);
    for (int round = 0; round < 2; ++round) {
        DirtyUpperHalves();
        if (!UpperHalvesInUse()) GTEST_SKIP() << "the upper halves could not be made dirty here";
        ForkJoin(kTasks, [&](std::size_t task) { dirty[task] = UpperHalvesInUse() ? 1 : 0; });
        for (std::size_t task = 0; task < kTasks; ++task) EXPECT_EQ(dirty[task].load(), 0) << "task " << task;
    }
}

}  // namespace
}  // namespace brindle
#endif
