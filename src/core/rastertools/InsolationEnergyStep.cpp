// addEnergyToCells: the daily sums of many cells, one cell at a time or eight at a time.
//
// The vector step does what addEnergy does for one cell, operation for operation and in the same order,
// so that each lane's numbers are the scalar step's to the last bit; where a lane's quick amounts cannot
// prove their rounding, that lane alone takes cellAmounts. It is written once (InsolationEnergyLanes.inc)
// and made twice: with AVX2 and FMA, eight cells as two vectors of four, and with AVX-512, eight cells
// as one vector; the processor's instructions choose at run time. Only the functions marked kVector use
// those instructions, so that nothing else of this file, nor the inline functions of the headers it
// includes, can reach a processor without them. The file is compiled without contracting a * b + c into
// one fused multiply-add, which rounds once where the scalar step rounds twice.
#include "core/rastertools/InsolationMath.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORDA_ENERGY_VECTORS 1
// GCC 12 takes the AVX-512 headers' deliberately undefined vectors (of the operations without a mask)
// for uninitialised ones once they are inlined.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#endif

namespace vorda {

namespace {

void addEnergyOneByOne(const InsolationConstants& k, std::span<const SunTerms> instants, std::span<const InsolationCell> cells,
                       std::span<const unsigned char> counted, const std::array<float*, 3>& sums, std::size_t first) {
    for (std::size_t i = first; i < cells.size(); ++i) {
        if (!counted[i]) continue;
        std::array<float, 3> cellSums{sums[0][i], sums[1][i], sums[2][i]};
        addEnergy(k, instants, cells[i], cellSums);
        for (std::size_t q = 0; q < 3; ++q) sums[q][i] = cellSums[q];
    }
}

#ifdef VORDA_ENERGY_VECTORS

// The lanes of a step the quick amounts could not prove, and what they made of them.
template <int kLanes>
struct Unproven {
    double direct[kLanes], diffuse[kLanes], beam[kLanes], spread[kLanes], cosIncidence[kLanes];
};

// The amounts of the lanes of unproven: on a slope (the lanes of slopeDirect, whose diffuse amount is
// proven), the direct one from the angle as the cell step rounds it, as quickAmounts does; else the cell
// step's own amounts. Away from the vector loop, which it would make keep its numbers in memory.
template <int kLanes>
[[gnu::noinline]] void unprovenAmounts(const InsolationConstants& k, const SunTerms& sun, const InsolationCell* cells,
                                       int unproven, int slopeDirect, Unproven<kLanes>& u) {
    for (int j = 0; j < kLanes; ++j) {
        if (!(unproven & (1 << j))) continue;
        if (slopeDirect & (1 << j))
            if (const auto rounded =
                    insolation_detail::roundedSlopeDirect(u.beam[j], u.spread[j], u.cosIncidence[j], k.intervalsPerHour, k.decimals)) {
                u.direct[j] = std::max(3600.0 * *rounded, 0.0);
                continue;
            }
        const CellRadiation v = cellAmounts(k, sun, cells[j], RadiationForm::Energy);
        u.direct[j] = v.direct;
        u.diffuse[j] = v.diffuse;
    }
}

namespace avx2 {

#define kVector __attribute__((target("avx2,fma")))

// Eight cells to a step, as two vectors of four worked side by side: each of the step's operations
// waits on the one before, so that one vector alone keeps the processor waiting; two, operation for
// operation, keep it busy.
constexpr int kLanes = 8;

// Eight doubles, the first four in lo.
struct Lanes {
    __m256d lo, hi;
};
// A truth for each lane: all bits of a lane's double or none.
using Mask = Lanes;

kVector inline Lanes all(double x) {
    const __m256d v = _mm256_set1_pd(x);
    return {v, v};
}
kVector inline Lanes load(const double* x) { return {_mm256_loadu_pd(x), _mm256_loadu_pd(x + 4)}; }
kVector inline void store(double* x, Lanes a) {
    _mm256_storeu_pd(x, a.lo);
    _mm256_storeu_pd(x + 4, a.hi);
}
// Eight floats as doubles.
kVector inline Lanes fromFloats(const float* x) { return {_mm256_cvtps_pd(_mm_loadu_ps(x)), _mm256_cvtps_pd(_mm_loadu_ps(x + 4))}; }
// The lanes of a (a bit each in lanes) written to floats; the others left.
kVector inline void toFloats(float* x, int lanes, Lanes a) {
    const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
    _mm_maskstore_ps(x, _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(lanes), laneBits), _mm_setzero_si128()), _mm256_cvtpd_ps(a.lo));
    _mm_maskstore_ps(x + 4, _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(lanes >> 4), laneBits), _mm_setzero_si128()),
                     _mm256_cvtpd_ps(a.hi));
}
kVector inline Lanes operator+(Lanes a, Lanes b) { return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)}; }
kVector inline Lanes operator-(Lanes a, Lanes b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }
kVector inline Lanes operator*(Lanes a, Lanes b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
kVector inline Lanes operator/(Lanes a, Lanes b) { return {_mm256_div_pd(a.lo, b.lo), _mm256_div_pd(a.hi, b.hi)}; }
kVector inline Mask operator&(Mask a, Mask b) { return {_mm256_and_pd(a.lo, b.lo), _mm256_and_pd(a.hi, b.hi)}; }
kVector inline Mask operator|(Mask a, Mask b) { return {_mm256_or_pd(a.lo, b.lo), _mm256_or_pd(a.hi, b.hi)}; }
// The lanes of b not in mask.
kVector inline Mask outside(Mask mask, Mask b) { return {_mm256_andnot_pd(mask.lo, b.lo), _mm256_andnot_pd(mask.hi, b.hi)}; }
kVector inline Mask everyLane() {
    const __m256d v = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return {v, v};
}
kVector inline Mask noLane() { return all(0); }
// a x b + c, rounded once.
kVector inline Lanes fused(Lanes a, Lanes b, Lanes c) { return {_mm256_fmadd_pd(a.lo, b.lo, c.lo), _mm256_fmadd_pd(a.hi, b.hi, c.hi)}; }
// c - a x b, rounded once.
kVector inline Lanes fusedLess(Lanes a, Lanes b, Lanes c) {
    return {_mm256_fnmadd_pd(a.lo, b.lo, c.lo), _mm256_fnmadd_pd(a.hi, b.hi, c.hi)};
}
kVector inline Lanes absolute(Lanes a) { return outside(all(-0.0), a); }
template <int kPredicate>
kVector inline Mask compare(Lanes a, Lanes b) {
    return {_mm256_cmp_pd(a.lo, b.lo, kPredicate), _mm256_cmp_pd(a.hi, b.hi, kPredicate)};
}
kVector inline Mask below(Lanes a, Lanes b) { return compare<_CMP_LT_OQ>(a, b); }
// b in the lanes of mask, a in the others.
kVector inline Lanes choose(Mask mask, Lanes b, Lanes a) {
    return {_mm256_blendv_pd(a.lo, b.lo, mask.lo), _mm256_blendv_pd(a.hi, b.hi, mask.hi)};
}
// A bit for each lane of a mask, the first lane's lowest.
kVector inline int bits(Mask mask) { return _mm256_movemask_pd(mask.lo) | _mm256_movemask_pd(mask.hi) << 4; }
// Rounded to floats, as static_cast<float> rounds.
kVector inline Lanes roundedToFloats(Lanes a) {
    return {_mm256_cvtps_pd(_mm256_cvtpd_ps(a.lo)), _mm256_cvtps_pd(_mm256_cvtpd_ps(a.hi))};
}
// The whole numbers nearest, as the rounding mode kMode finds them.
template <int kMode>
kVector inline Lanes whole(Lanes a) {
    return {_mm256_round_pd(a.lo, kMode), _mm256_round_pd(a.hi, kMode)};
}
// p x 2^n for whole numbers n of -1022 to 1023.
kVector inline __m256d powerOfTwo(__m256d n) {
    return _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52));
}
kVector inline Lanes timesPowerOfTwo(Lanes p, Lanes n) {
    return {_mm256_mul_pd(p.lo, powerOfTwo(n.lo)), _mm256_mul_pd(p.hi, powerOfTwo(n.hi))};
}

#include "core/rastertools/InsolationEnergyLanes.inc"

#undef kVector

}  // namespace avx2

namespace avx512 {

#define kVector __attribute__((target("avx512f,avx512dq,avx512vl,avx2,fma")))

constexpr int kLanes = 8;

struct Lanes {
    __m512d v;
};
struct Mask {
    __mmask8 k;
};

kVector inline Lanes all(double x) { return {_mm512_set1_pd(x)}; }
kVector inline Lanes load(const double* x) { return {_mm512_loadu_pd(x)}; }
kVector inline void store(double* x, Lanes a) { _mm512_storeu_pd(x, a.v); }
kVector inline Lanes fromFloats(const float* x) { return {_mm512_cvtps_pd(_mm256_loadu_ps(x))}; }
kVector inline void toFloats(float* x, int lanes, Lanes a) {
    _mm256_mask_storeu_ps(x, static_cast<__mmask8>(lanes), _mm512_cvtpd_ps(a.v));
}
kVector inline Lanes operator+(Lanes a, Lanes b) { return {_mm512_add_pd(a.v, b.v)}; }
kVector inline Lanes operator-(Lanes a, Lanes b) { return {_mm512_sub_pd(a.v, b.v)}; }
kVector inline Lanes operator*(Lanes a, Lanes b) { return {_mm512_mul_pd(a.v, b.v)}; }
kVector inline Lanes operator/(Lanes a, Lanes b) { return {_mm512_div_pd(a.v, b.v)}; }
kVector inline Mask operator&(Mask a, Mask b) { return {static_cast<__mmask8>(a.k & b.k)}; }
kVector inline Mask operator|(Mask a, Mask b) { return {static_cast<__mmask8>(a.k | b.k)}; }
kVector inline Mask outside(Mask mask, Mask b) { return {static_cast<__mmask8>(~mask.k & b.k)}; }
kVector inline Mask everyLane() { return {0xFF}; }
kVector inline Mask noLane() { return {0}; }
kVector inline Lanes fused(Lanes a, Lanes b, Lanes c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
kVector inline Lanes fusedLess(Lanes a, Lanes b, Lanes c) { return {_mm512_fnmadd_pd(a.v, b.v, c.v)}; }
kVector inline Lanes absolute(Lanes a) { return {_mm512_abs_pd(a.v)}; }
template <int kPredicate>
kVector inline Mask compare(Lanes a, Lanes b) {
    return {_mm512_cmp_pd_mask(a.v, b.v, kPredicate)};
}
kVector inline Mask below(Lanes a, Lanes b) { return compare<_CMP_LT_OQ>(a, b); }
kVector inline Lanes choose(Mask mask, Lanes b, Lanes a) { return {_mm512_mask_blend_pd(mask.k, a.v, b.v)}; }
kVector inline int bits(Mask mask) { return mask.k; }
kVector inline Lanes roundedToFloats(Lanes a) { return {_mm512_cvtps_pd(_mm512_cvtpd_ps(a.v))}; }
template <int kMode>
kVector inline Lanes whole(Lanes a) {
    return {_mm512_roundscale_pd(a.v, kMode)};
}
// p x 2^n, n whole: exact where the result is a normal double.
kVector inline Lanes timesPowerOfTwo(Lanes p, Lanes n) { return {_mm512_scalef_pd(p.v, n.v)}; }

#include "core/rastertools/InsolationEnergyLanes.inc"

#undef kVector

}  // namespace avx512

#endif

}  // namespace

bool insolation_detail::vectorExponentials([[maybe_unused]] std::span<double> xs, EnergyStep step) {
    if (step == EnergyStep::Cells || !energyStepAvailable(step)) return false;
#ifdef VORDA_ENERGY_VECTORS
    const std::size_t lanes = step == EnergyStep::WideVectors ? avx512::kLanes : avx2::kLanes;
    for (std::size_t i = 0; i < xs.size(); i += lanes) {
        double x[16] = {};
        const std::size_t n = std::min(lanes, xs.size() - i);
        std::copy_n(xs.begin() + static_cast<std::ptrdiff_t>(i), n, x);
        if (step == EnergyStep::WideVectors)
            avx512::storeExponentials(x);
        else
            avx2::storeExponentials(x);
        std::copy_n(x, n, xs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
#else
    return false;
#endif
}

bool energyStepAvailable(EnergyStep step) {
#ifdef VORDA_ENERGY_VECTORS
    static const bool vectors = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    static const bool wide = vectors && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl");
    switch (step) {
    case EnergyStep::Cells: return true;
    case EnergyStep::Vectors: return vectors;
    case EnergyStep::WideVectors: return wide;
    }
    return false;
#else
    return step == EnergyStep::Cells;
#endif
}

EnergyStep fastestEnergyStep() {
    for (EnergyStep step : {EnergyStep::WideVectors, EnergyStep::Vectors})
        if (energyStepAvailable(step)) return step;
    return EnergyStep::Cells;
}

void addEnergyToCells(const InsolationConstants& k, std::span<const SunTerms> instants, std::span<const InsolationCell> cells,
                      std::span<const unsigned char> counted, const std::array<float*, 3>& sums, [[maybe_unused]] EnergyStep step) {
    std::size_t i = 0;
#ifdef VORDA_ENERGY_VECTORS
    // The quick amounts round to at most 15 decimals: with more every cell takes the cell step.
    if (step != EnergyStep::Cells && energyStepAvailable(step) && k.decimals >= 0 && k.decimals <= 15)
        i = step == EnergyStep::WideVectors ? avx512::addEnergyVectors(k, instants, cells, counted, sums)
                                            : avx2::addEnergyVectors(k, instants, cells, counted, sums);
#endif
    addEnergyOneByOne(k, instants, cells, counted, sums, i);
}

}  // namespace vorda
