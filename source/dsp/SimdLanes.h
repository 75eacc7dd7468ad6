/*
 * Gives the filter chain a float SIMD register and a few lane moves, picked at compile time: SSE
 * on Intel builds without AVX2, NEON on ARM, and plain lane-by-lane loops anywhere else, with
 * hasFastHalfMoves telling callers which one they got. Each half move carries halfLanes floats
 * between memory and the lower or upper half of a register. halvesMask and halvesOf build a
 * register whose two halves hold different values, going through an aligned array.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstring>

// What the filter chain does to a register's lanes beyond arithmetic: moving its lower and upper
// halves and picking lanes by a mask. SSE and NEON have instructions for these; elsewhere they
// go lane by lane through memory.
namespace simd_lanes
{
using Lanes = juce::dsp::SIMDRegister<float>;
constexpr size_t numLanes = Lanes::SIMDNumElements;
constexpr size_t halfLanes = numLanes / 2;

#if JUCE_USE_SIMD && JUCE_INTEL && ! defined (__AVX2__)
// Left out under AVX2, where the register is eight lanes wide and these 128-bit half instructions
// would not cover half of it.
constexpr bool hasFastHalfMoves = true;
// The upper half comes from the zeroed register, so it reads zero, as the fallback's does.
inline Lanes loadLowerHalf (const float* p) noexcept { return Lanes::fromNative (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p))); }
inline void storeLowerHalf (float* p, Lanes v) noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (p), v.value); }
inline void storeUpperHalf (float* p, Lanes v) noexcept { _mm_storeh_pi (reinterpret_cast<__m64*> (p), v.value); }
inline Lanes joinLowerHalves (Lanes lower, Lanes upper) noexcept { return Lanes::fromNative (_mm_movelh_ps (lower.value, upper.value)); }
inline Lanes select (Lanes mask, Lanes ifSet, Lanes ifClear) noexcept
{
    // Works bit by bit, so each mask lane has to be either all ones or all zeros.
    return Lanes::fromNative (_mm_or_ps (_mm_and_ps (mask.value, ifSet.value), _mm_andnot_ps (mask.value, ifClear.value)));
}
#elif JUCE_USE_SIMD && JUCE_ARM
constexpr bool hasFastHalfMoves = true;
inline Lanes loadLowerHalf (const float* p) noexcept { return Lanes::fromNative (vcombine_f32 (vld1_f32 (p), vdup_n_f32 (0.0f))); }
inline void storeLowerHalf (float* p, Lanes v) noexcept { vst1_f32 (p, vget_low_f32 (v.value)); }
inline void storeUpperHalf (float* p, Lanes v) noexcept { vst1_f32 (p, vget_high_f32 (v.value)); }
inline Lanes joinLowerHalves (Lanes lower, Lanes upper) noexcept { return Lanes::fromNative (vcombine_f32 (vget_low_f32 (lower.value), vget_low_f32 (upper.value))); }
inline Lanes select (Lanes mask, Lanes ifSet, Lanes ifClear) noexcept
{
    return Lanes::fromNative (vbslq_f32 (vreinterpretq_u32_f32 (mask.value), ifSet.value, ifClear.value));
}
#else
constexpr bool hasFastHalfMoves = false;

inline Lanes loadLowerHalf (const float* p) noexcept
{
    auto v = Lanes::expand (0.0f);
    for (size_t i = 0; i < halfLanes; ++i)
        v.set (i, p[i]);
    return v;
}

inline void storeLowerHalf (float* p, Lanes v) noexcept
{
    for (size_t i = 0; i < halfLanes; ++i)
        p[i] = v.get (i);
}

inline void storeUpperHalf (float* p, Lanes v) noexcept
{
    for (size_t i = 0; i < halfLanes; ++i)
        p[i] = v.get (halfLanes + i);
}

inline Lanes joinLowerHalves (Lanes lower, Lanes upper) noexcept
{
    for (size_t i = 0; i < halfLanes; ++i)
        lower.set (halfLanes + i, upper.get (i));
    return lower;
}

// Any mask lane that is not exactly 0.0f picks ifSet. The all-ones pattern from halvesMask is a
// NaN, which never equals zero, so it counts as set here just as it does for the bitwise versions.
inline Lanes select (Lanes mask, Lanes ifSet, Lanes ifClear) noexcept
{
    for (size_t i = 0; i < numLanes; ++i)
        if (juce::exactlyEqual (mask.get (i), 0.0f))
            ifSet.set (i, ifClear.get (i));
    return ifSet;
}
#endif

// A mask whose lower half is set when `lower` holds and whose upper half when `upper` holds.
inline Lanes halvesMask (bool lower, bool upper) noexcept
{
    // A float literal cannot carry every bit set, so the pattern is copied in from an integer.
    float allBits;
    const auto setBits = ~juce::uint32 {};
    std::memcpy (&allBits, &setBits, sizeof (allBits));
    // Aligned to the register's size, because fromRawArray loads the whole register from this
    // memory.
    alignas (sizeof (Lanes)) std::array<float, numLanes> bits {};

    for (size_t i = 0; i < numLanes; ++i)
        bits[i] = (i < halfLanes ? lower : upper) ? allBits : 0.0f;

    return Lanes::fromRawArray (bits.data());
}

inline Lanes halvesOf (float lower, float upper) noexcept
{
    alignas (sizeof (Lanes)) std::array<float, numLanes> values {};

    // With four lanes, halvesOf (a, b) gives {a, a, b, b}.
    for (size_t i = 0; i < numLanes; ++i)
        values[i] = i < halfLanes ? lower : upper;

    return Lanes::fromRawArray (values.data());
}
} // namespace simd_lanes
