// addEnergyToCells: the daily sums of many cells, one cell at a time or eight at a time.
//
// The vector step does what addEnergy does for one cell, operation for operation and in the same order,
// so that each lane's numbers are the scalar step's to the last bit; where a lane's quick amounts cannot
// prove their rounding, that lane alone takes cellAmounts. Only the functions marked kVector use the
// AVX2 instructions (chosen at run time), so that nothing else of this file, nor the inline functions of
// the headers it includes, can reach a processor without them. The file is compiled without contracting
// a * b + c into one fused multiply-add, which rounds once where the scalar step rounds twice.
#include "core/rastertools/InsolationMath.h"

#include "core/shell/NumberText.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORDA_ENERGY_VECTORS 1
#include <immintrin.h>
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

#define kVector __attribute__((target("avx2,fma")))

// Eight cells to a step, as two AVX vectors of four worked side by side: each of the step's operations
// waits on the one before, so that one vector alone keeps the processor waiting; two, operation for
// operation, keep it busy.
constexpr int kLanes = 8;

// Eight doubles (or eight masks of all bits or none), the first four in lo.
struct Lanes {
    __m256d lo, hi;
};

kVector inline Lanes all(double x) {
    const __m256d v = _mm256_set1_pd(x);
    return {v, v};
}
kVector inline Lanes load(const double* x) { return {_mm256_load_pd(x), _mm256_load_pd(x + 4)}; }
kVector inline void store(double* x, Lanes a) {
    _mm256_store_pd(x, a.lo);
    _mm256_store_pd(x + 4, a.hi);
}
kVector inline Lanes operator+(Lanes a, Lanes b) { return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)}; }
kVector inline Lanes operator-(Lanes a, Lanes b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }
kVector inline Lanes operator*(Lanes a, Lanes b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
kVector inline Lanes operator/(Lanes a, Lanes b) { return {_mm256_div_pd(a.lo, b.lo), _mm256_div_pd(a.hi, b.hi)}; }
kVector inline Lanes operator&(Lanes a, Lanes b) { return {_mm256_and_pd(a.lo, b.lo), _mm256_and_pd(a.hi, b.hi)}; }
kVector inline Lanes operator|(Lanes a, Lanes b) { return {_mm256_or_pd(a.lo, b.lo), _mm256_or_pd(a.hi, b.hi)}; }
// The lanes of b that are not in mask.
kVector inline Lanes outside(Lanes mask, Lanes b) { return {_mm256_andnot_pd(mask.lo, b.lo), _mm256_andnot_pd(mask.hi, b.hi)}; }
// a x b + c, rounded once.
kVector inline Lanes fused(Lanes a, Lanes b, Lanes c) { return {_mm256_fmadd_pd(a.lo, b.lo, c.lo), _mm256_fmadd_pd(a.hi, b.hi, c.hi)}; }
// c - a x b, rounded once.
kVector inline Lanes fusedLess(Lanes a, Lanes b, Lanes c) {
    return {_mm256_fnmadd_pd(a.lo, b.lo, c.lo), _mm256_fnmadd_pd(a.hi, b.hi, c.hi)};
}
kVector inline Lanes absolute(Lanes a) { return outside(all(-0.0), a); }
template <int kPredicate>
kVector inline Lanes compare(Lanes a, Lanes b) {
    return {_mm256_cmp_pd(a.lo, b.lo, kPredicate), _mm256_cmp_pd(a.hi, b.hi, kPredicate)};
}
kVector inline Lanes below(Lanes a, Lanes b) { return compare<_CMP_LT_OQ>(a, b); }
// b in the lanes of mask, a in the others.
kVector inline Lanes choose(Lanes mask, Lanes b, Lanes a) {
    return {_mm256_blendv_pd(a.lo, b.lo, mask.lo), _mm256_blendv_pd(a.hi, b.hi, mask.hi)};
}
// A bit for each lane of a mask, the first lane's lowest.
kVector inline int bits(Lanes mask) { return _mm256_movemask_pd(mask.lo) | _mm256_movemask_pd(mask.hi) << 4; }
// Rounded to floats, as static_cast<float> rounds.
kVector inline Lanes toFloats(Lanes a) {
    return {_mm256_cvtps_pd(_mm256_cvtpd_ps(a.lo)), _mm256_cvtps_pd(_mm256_cvtpd_ps(a.hi))};
}
// The whole numbers nearest, as the rounding mode kMode finds them.
template <int kMode>
kVector inline Lanes whole(Lanes a) {
    return {_mm256_round_pd(a.lo, kMode), _mm256_round_pd(a.hi, kMode)};
}
// 2^n of whole numbers n of -1022 to 1023.
kVector inline __m256d powerOfTwo(__m256d n) {
    return _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52));
}

// A float sum with an amount added in the lanes of gets, rounded to a float as addEnergy rounds it.
kVector inline Lanes added(Lanes gets, Lanes sum, Lanes amount) { return choose(gets, toFloats(sum + amount), sum); }

// roundHalfEvenWithin lane by lane for decimals of 0 to 15: the rounded numbers, and in proven the lanes
// where every number within the uncertainty rounds to them.
kVector inline Lanes roundedWithin(Lanes value, Lanes uncertainty, double scale, Lanes& proven) {
    const Lanes s = all(scale);
    const Lanes p = value * s;
    const Lanes size = absolute(p);
    const Lanes reach = uncertainty * s + size * all(0x1p-52);
    // Below 2^51 the nearest whole number as the current rounding mode finds it, as nearestWhole does.
    const Lanes nearest = whole<_MM_FROUND_CUR_DIRECTION>(p);
    proven = below(size, all(0x1p51)) & below(absolute(p - nearest), all(0.5) - reach);
    // Through a whole number type -0 becomes 0: adding 0 does the same.
    return (nearest + all(0)) / s;
}

// e^x lane by lane, for the beam e^(m ln t). Within [-707, 709] (results between about 2^-1020 and
// 2^1023) its error is at most 2.5e-16 of e^x (u = 2^-53 below):
// - x = n ln 2 + r with n = x / ln 2 rounded, so |r| <= 0.3466. ln 2 = H + L, H the double nearest it.
//   x - n H is exact (one fused multiply-add; for n other than 0, x >= 0.34 is a multiple of 2^-54 and
//   so is n H, and the difference is below 0.36); subtracting n L rounds once: r is off by at most
//   |r| u + 1e-30, which moves e^r by at most 0.35 u of itself.
// - e^r as its Taylor polynomial of degree 13, coefficients 1/k! rounded to doubles: 1 + r (1 + r (1/2
//   + r P(r))), the three outer steps fused multiply-adds, P (degree 10) in pairs of terms joined by
//   powers r^2, r^4, r^8 (Estrin's scheme), which waits on fewer operations in turn. The terms left out
//   come to at most |r|^14 / 14! e^|r| = 5.9e-18, 0.075 u of e^r. Bounding each operation's rounding
//   (u of its result) and carrying the errors of its operands through, over r in [-0.3466, 0.3466]:
//   at most 1.53 u of e^r (at r = -0.3466), with r's error and the coefficients' roundings 1.89 u.
//   In all at most 1.96 u = 2.2e-16 of e^x.
// - times 2^n, made from n's bits: exact within the range.
// quickAmounts allows the beam (|x| + 4) x 4e-16 of itself for log, exp and pow and the roundings of the
// exponent and the products. With an ulp for each function: log's error and the exponent's rounding come
// to at most |x| 3.4e-16; pow's error and the two products by the irradiance 4.5e-16; with this exp's
// 2.5e-16, at most |x| 3.4e-16 + 7e-16 in all. Outside the range, and for no number, a lane takes
// std::exp, as quickAmounts does.
kVector inline Lanes exponential(Lanes x) {
    constexpr double kLn2High = 0x1.62e42fefa39efp-1, kLn2Low = 0x1.abc9e3b39803fp-56;
    constexpr double kOverLn2 = 0x1.71547652b82fep0;
    // 1/k! for k = 3 to 13.
    constexpr double kTaylor[11] = {1.0 / 6,        1.0 / 24,        1.0 / 120,        1.0 / 720,
                                    1.0 / 5040,     1.0 / 40320,     1.0 / 362880,     1.0 / 3628800,
                                    1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800.0};
    const Lanes n = whole<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(x * all(kOverLn2));
    const Lanes r = fusedLess(n, all(kLn2Low), fusedLess(n, all(kLn2High), x));
    const Lanes r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    // P's terms two by two: those of r^2k and r^(2k+1) as one.
    Lanes pairs[5];
    for (int k = 0; k < 5; ++k) pairs[k] = fused(all(kTaylor[2 * k + 1]), r, all(kTaylor[2 * k]));
    const Lanes low = fused(fused(pairs[3], r2, pairs[2]), r4, fused(pairs[1], r2, pairs[0]));
    const Lanes high = fused(all(kTaylor[10]), r2, pairs[4]);
    const Lanes tail = fused(high, r8, low);
    const Lanes p = fused(fused(fused(tail, r, all(0.5)), r, all(1)), r, all(1));
    Lanes e = {_mm256_mul_pd(p.lo, powerOfTwo(n.lo)), _mm256_mul_pd(p.hi, powerOfTwo(n.hi))};
    const Lanes inRange = compare<_CMP_GE_OQ>(x, all(-707)) & compare<_CMP_LE_OQ>(x, all(709));
    if (const int beyond = ~bits(inRange) & 0xFF) {
        alignas(32) double xs[kLanes], es[kLanes];
        store(xs, x);
        store(es, e);
        for (int j = 0; j < kLanes; ++j)
            if (beyond & (1 << j)) es[j] = std::exp(xs[j]);
        e = load(es);
    }
    return e;
}

kVector void storeExponentials(double* lanes) { store(lanes, exponential(load(lanes))); }

// The cells of one step, lane by lane, and their sums (each a float kept in a double).
struct CellLanes {
    Lanes airMassFactor, lowSunAirMass, level, sinSlope, cosSlope, cosAspect, sinAspect, skyDiffusion;
    Lanes horizons[8];
    Lanes counted;
    int countedBits;
    Lanes direct, diffuse, total;
};

kVector void loadLanes(const InsolationConstants& k, const InsolationCell* cells, const unsigned char* counted,
                       const std::array<float*, 3>& sums, CellLanes& l) {
    alignas(32) double v[17][kLanes];
    l.countedBits = 0;
    for (int j = 0; j < kLanes; ++j) {
        const InsolationCell& c = cells[j];
        v[0][j] = c.airMassFactor;
        v[1][j] = static_cast<float>(c.airMassFactor / std::cos(insolation_detail::kLowSunRadians));
        v[2][j] = c.level ? 1 : 0;
        v[3][j] = c.sinSlope;
        v[4][j] = c.cosSlope;
        v[5][j] = c.cosAspect;
        v[6][j] = c.sinAspect;
        v[7][j] = k.diffusion * c.skyView;
        for (std::size_t d = 0; d < 8; ++d) v[8 + d][j] = c.horizons[d];
        v[16][j] = counted[j] ? 1 : 0;
        l.countedBits |= counted[j] ? 1 << j : 0;
    }
    l.airMassFactor = load(v[0]);
    l.lowSunAirMass = load(v[1]);
    l.level = compare<_CMP_NEQ_OQ>(load(v[2]), all(0));
    l.sinSlope = load(v[3]);
    l.cosSlope = load(v[4]);
    l.cosAspect = load(v[5]);
    l.sinAspect = load(v[6]);
    l.skyDiffusion = load(v[7]);
    for (std::size_t d = 0; d < 8; ++d) l.horizons[d] = load(v[8 + d]);
    l.counted = compare<_CMP_NEQ_OQ>(load(v[16]), all(0));
    Lanes* sumLanes[3] = {&l.direct, &l.diffuse, &l.total};
    for (std::size_t q = 0; q < 3; ++q)
        *sumLanes[q] = {_mm256_cvtps_pd(_mm_loadu_ps(sums[q])), _mm256_cvtps_pd(_mm_loadu_ps(sums[q] + 4))};
}

// The sums back, in the counted lanes alone.
kVector void storeSums(const CellLanes& l, const std::array<float*, 3>& sums) {
    const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i lo = _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(l.countedBits), laneBits), _mm_setzero_si128());
    const __m128i hi = _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(l.countedBits >> 4), laneBits), _mm_setzero_si128());
    const Lanes* sumLanes[3] = {&l.direct, &l.diffuse, &l.total};
    for (std::size_t q = 0; q < 3; ++q) {
        _mm_maskstore_ps(sums[q], lo, _mm256_cvtpd_ps(sumLanes[q]->lo));
        _mm_maskstore_ps(sums[q] + 4, hi, _mm256_cvtpd_ps(sumLanes[q]->hi));
    }
}

// What an instant gives every lane alike.
struct SunLanes {
    const SunTerms* sun;
    bool sunUp, quick, divide;
    Lanes r, rightWeight, highestSeen, altitude90, cosZenith, sinZenithCosAzimuth, sinZenithSinAzimuth;
    Lanes logTransmittivity, irradiance, perInterval, diffuseDivisor;
};

kVector SunLanes sunLanes(const InsolationConstants& k, const SunTerms& sun) {
    const double per = k.intervalsPerHour;
    return {&sun, sun.zenith < 90, sun.transmittivity == k.transmittivity, per != 1, all(sun.r), all(sun.rightWeight),
            all(sun.highestSeen), all(double(sun.altitude90)), all(sun.cosZenith), all(sun.sinZenithCosAzimuth),
            all(sun.sinZenithSinAzimuth), all(sun.logTransmittivity), all(sun.irradiance), all(per),
            all((1 - k.diffusion) * per)};
}

// The amount for one interval, as quickAmounts takes it: one interval an hour goes without the division.
kVector inline Lanes perInterval(const SunLanes& s, Lanes amount) { return s.divide ? amount / s.perInterval : amount; }

// The lanes of a step the quick amounts could not prove, and what they made of them.
struct Unproven {
    alignas(32) double direct[kLanes];
    alignas(32) double diffuse[kLanes];
    alignas(32) double beam[kLanes];
    alignas(32) double spread[kLanes];
    alignas(32) double cosIncidence[kLanes];
};

// The amounts of the lanes of unproven: on a slope (the lanes of slopeDirect, whose diffuse amount is
// proven), the direct one from the angle as the cell step rounds it, as quickAmounts does; else the cell
// step's own amounts. Away from the vector loop, which it would make keep its numbers in memory.
[[gnu::noinline]] void unprovenAmounts(const InsolationConstants& k, const SunTerms& sun, const InsolationCell* cells,
                                       int unproven, int slopeDirect, Unproven& u) {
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

// addEnergy's step of one instant for the lanes of c, from cells.
kVector inline void addInstant(const InsolationConstants& k, const SunLanes& s, CellLanes& c, const InsolationCell* cells,
                               double scale) {
    const SunTerms& sun = *s.sun;
    const Lanes zero = all(0);
    const Lanes ones = compare<_CMP_EQ_OQ>(zero, zero);
    // sunVisible
    Lanes visible = zero;
    if (!sun.aboveLimit) {
        const Lanes degrees45 =
            (s.r * c.horizons[sun.left] + s.rightWeight * c.horizons[sun.right]) * all(180 / insolation_detail::kPi);
        visible = sun.highestSeenFound ? compare<_CMP_LE_OQ>(degrees45, s.highestSeen)
                                       : compare<_CMP_GT_OQ>(s.altitude90, degrees45 / all(45));
    }
    // The lanes the instant brings something.
    const Lanes gets = s.sunUp ? c.counted : visible & c.counted;
    const int getting = bits(gets);
    if (!getting) return;

    // quickAmounts
    Lanes directs = zero, diffuses = zero, directProven = zero, diffuseProven = zero;
    Lanes beam = zero, spread = zero, cosIncidence = zero;
    if (s.quick) {
        Lanes m = toFloats(c.airMassFactor / s.cosZenith);
        m = choose(below(m, zero), c.lowSunAirMass, m);
        const Lanes exponent = m * s.logTransmittivity;
        beam = exponential(exponent) * s.irradiance;
        spread = (absolute(exponent) + all(4)) * all(8e-16);
        directProven = diffuseProven = ones;
        if (bits(visible & c.counted)) {
            // On level ground the cosine of the zenith; on a slope that of the incidence, clamped into
            // [-1, 1], with room for the angle's rounding.
            cosIncidence = (s.sinZenithCosAzimuth * c.sinSlope * c.cosAspect + s.sinZenithSinAzimuth * c.sinSlope * c.sinAspect) +
                           s.cosZenith * c.cosSlope;
            Lanes clamped = choose(below(cosIncidence, all(-1)), all(-1), cosIncidence);
            clamped = choose(compare<_CMP_GT_OQ>(clamped, all(1)), all(1), clamped);
            const Lanes amount = perInterval(s, beam * choose(c.level, s.cosZenith, clamped));
            const Lanes levelReach = absolute(amount) * spread + all(insolation_detail::kLeastRoom);
            const Lanes slopeReach = absolute(perInterval(s, beam)) * (all(2.1e-7) + spread) + all(insolation_detail::kLeastRoom);
            Lanes rounded = all(3600.0) * roundedWithin(amount, choose(c.level, levelReach, slopeReach), scale, directProven);
            rounded = choose(below(rounded, zero), zero, rounded);
            directs = visible & rounded;
            // The hidden lanes need no rounding.
            directProven = directProven | outside(visible, ones);
        }
        if (s.sunUp) {
            const Lanes amount = c.skyDiffusion * beam / s.diffuseDivisor;
            diffuses = all(3600.0) *
                       roundedWithin(amount, absolute(amount) * spread + all(insolation_detail::kLeastRoom), scale, diffuseProven);
        }
    }
    // The lanes the quick amounts could not prove.
    if (const int unproven = getting & ~bits(directProven & diffuseProven)) {
        const int slopeDirect = s.quick ? unproven & bits(outside(c.level, diffuseProven)) : 0;
        Unproven u;
        store(u.direct, directs);
        store(u.diffuse, diffuses);
        store(u.beam, beam);
        store(u.spread, spread);
        store(u.cosIncidence, cosIncidence);
        unprovenAmounts(k, sun, cells, unproven, slopeDirect, u);
        directs = load(u.direct);
        diffuses = load(u.diffuse);
    }
    c.direct = added(gets, c.direct, directs);
    c.diffuse = added(gets, c.diffuse, diffuses);
    c.total = added(gets, c.total, directs + diffuses);
}

// Cells taken together through the instants: each instant goes through the steps of a block in turn,
// which need nothing of each other.
constexpr std::size_t kStepsPerBlock = 8;

// addEnergyToCells for the whole steps of cells; the number of cells done.
kVector std::size_t addEnergyVectors(const InsolationConstants& k, std::span<const SunTerms> instants,
                                     std::span<const InsolationCell> cells, std::span<const unsigned char> counted,
                                     const std::array<float*, 3>& sums) {
    const double scale = number_text_detail::kPow10[k.decimals];
    CellLanes block[kStepsPerBlock];
    std::size_t first = 0;
    while (cells.size() - first >= kLanes) {
        const std::size_t steps = std::min(kStepsPerBlock, (cells.size() - first) / kLanes);
        for (std::size_t v = 0; v < steps; ++v) {
            const std::size_t i = first + v * kLanes;
            loadLanes(k, &cells[i], &counted[i], {sums[0] + i, sums[1] + i, sums[2] + i}, block[v]);
        }
        for (const SunTerms& sun : instants) {
            const SunLanes s = sunLanes(k, sun);
            for (std::size_t v = 0; v < steps; ++v) addInstant(k, s, block[v], &cells[first + v * kLanes], scale);
        }
        for (std::size_t v = 0; v < steps; ++v) {
            const std::size_t i = first + v * kLanes;
            storeSums(block[v], {sums[0] + i, sums[1] + i, sums[2] + i});
        }
        first += steps * kLanes;
    }
    return first;
}

#undef kVector

#endif

}  // namespace

bool insolation_detail::vectorExponentials(std::span<double> xs) {
#ifdef VORDA_ENERGY_VECTORS
    if (!energyStepAvailable(EnergyStep::Vectors)) return false;
    for (std::size_t i = 0; i < xs.size(); i += kLanes) {
        alignas(32) double lanes[kLanes] = {};
        const std::size_t n = std::min<std::size_t>(kLanes, xs.size() - i);
        std::copy_n(xs.begin() + static_cast<std::ptrdiff_t>(i), n, lanes);
        storeExponentials(lanes);
        std::copy_n(lanes, n, xs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
#else
    (void)xs;
    return false;
#endif
}

bool energyStepAvailable(EnergyStep step) {
    if (step == EnergyStep::Cells) return true;
#ifdef VORDA_ENERGY_VECTORS
    static const bool vectors = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return vectors;
#else
    return false;
#endif
}

EnergyStep fastestEnergyStep() { return energyStepAvailable(EnergyStep::Vectors) ? EnergyStep::Vectors : EnergyStep::Cells; }

void addEnergyToCells(const InsolationConstants& k, std::span<const SunTerms> instants, std::span<const InsolationCell> cells,
                      std::span<const unsigned char> counted, const std::array<float*, 3>& sums, EnergyStep step) {
    std::size_t i = 0;
#ifdef VORDA_ENERGY_VECTORS
    // The quick amounts round to at most 15 decimals: with more every cell takes the cell step.
    if (step == EnergyStep::Vectors && energyStepAvailable(step) && k.decimals >= 0 && k.decimals <= 15)
        i = addEnergyVectors(k, instants, cells, counted, sums);
#endif
    addEnergyOneByOne(k, instants, cells, counted, sums, i);
}

}  // namespace vorda
