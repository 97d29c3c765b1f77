// addEnergyToCells: the daily sums of many cells, one cell at a time or four to a vector.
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

constexpr int kLanes = 4;
constexpr double kFloor = 1e-300;  // as quickAmounts': the smallest doubles have no relative precision

kVector inline __m256d all(double x) { return _mm256_set1_pd(x); }
kVector inline __m256d absolute(__m256d x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }
kVector inline __m256d below(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
// b in the lanes of mask, a in the others.
kVector inline __m256d choose(__m256d mask, __m256d b, __m256d a) { return _mm256_blendv_pd(a, b, mask); }

// A float sum with an amount added in the lanes of gets, rounded to a float as addEnergy rounds it.
kVector inline __m256d added(__m256d gets, __m256d sum, __m256d amount) {
    return choose(gets, _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(sum, amount))), sum);
}

// roundHalfEvenWithin lane by lane for decimals of 0 to 15: the rounded numbers, and in proven the lanes
// where every number within the uncertainty rounds to them.
kVector inline __m256d roundedWithin(__m256d value, __m256d uncertainty, double scale, __m256d& proven) {
    const __m256d s = all(scale);
    const __m256d p = _mm256_mul_pd(value, s);
    const __m256d size = absolute(p);
    const __m256d reach = _mm256_add_pd(_mm256_mul_pd(uncertainty, s), _mm256_mul_pd(size, all(0x1p-52)));
    // Below 2^51 the nearest whole number as the current rounding mode finds it, as nearestWhole does.
    const __m256d whole = _mm256_round_pd(p, _MM_FROUND_CUR_DIRECTION);
    proven = _mm256_and_pd(below(size, all(0x1p51)),
                           below(absolute(_mm256_sub_pd(p, whole)), _mm256_sub_pd(all(0.5), reach)));
    // Through a whole number type -0 becomes 0: adding 0 does the same.
    return _mm256_div_pd(_mm256_add_pd(whole, _mm256_setzero_pd()), s);
}

// e^x lane by lane, for the beam e^(m ln t). Within [-707, 709] (results between about 2^-1020 and
// 2^1023) its error is at most 2.5e-16 of e^x (u = 2^-53 below):
// - x = n ln 2 + r with n = x / ln 2 rounded, so |r| <= 0.3466. ln 2 = H + L, H the double nearest it.
//   x - n H is exact (one fused multiply-add; for n other than 0, x >= 0.34 is a multiple of 2^-54 and
//   so is n H, and the difference is below 0.36); subtracting n L rounds once: r is off by at most
//   |r| u + 1e-30, which moves e^r by at most 0.35 u of itself.
// - e^r as its Taylor polynomial of degree 13, coefficients 1/k! rounded to doubles, by Horner's rule
//   with fused multiply-adds. The terms left out come to at most |r|^14 / 14! e^|r| = 5.9e-18, 0.075 u
//   of e^r. Each step rounds once, and each step's error shrinks by |r| on each step out, so that they
//   come to at most u times the sum over k of the series' tails |sum (j >= k) r^j / j!|: 1.50 u of e^r at
//   r = -0.3466, 1.35 u at 0.3466. The coefficients' roundings add 0.011 u.
//   In all at most 1.94 u = 2.2e-16 of e^x.
// - times 2^n, made from n's bits: exact within the range.
// quickAmounts allows the beam (|x| + 4) x 4e-16 of itself for log, exp and pow and the roundings of the
// exponent and the products. With an ulp for each function: log's error and the exponent's rounding come
// to at most |x| 3.4e-16; pow's error and the two products by the irradiance 4.5e-16; with this exp's
// 2.5e-16, at most |x| 3.4e-16 + 7e-16 in all. Outside the range, and for no number, a lane takes
// std::exp, as quickAmounts does.
kVector inline __m256d exponential(__m256d x) {
    constexpr double kLn2High = 0x1.62e42fefa39efp-1, kLn2Low = 0x1.abc9e3b39803fp-56;
    constexpr double kOverLn2 = 0x1.71547652b82fep0;
    constexpr double kTaylor[14] = {1.0,
                                    1.0,
                                    1.0 / 2,
                                    1.0 / 6,
                                    1.0 / 24,
                                    1.0 / 120,
                                    1.0 / 720,
                                    1.0 / 5040,
                                    1.0 / 40320,
                                    1.0 / 362880,
                                    1.0 / 3628800,
                                    1.0 / 39916800,
                                    1.0 / 479001600,
                                    1.0 / 6227020800.0};
    const __m256d n = _mm256_round_pd(_mm256_mul_pd(x, all(kOverLn2)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_fnmadd_pd(n, all(kLn2Low), _mm256_fnmadd_pd(n, all(kLn2High), x));
    __m256d p = all(kTaylor[13]);
    for (int k = 12; k >= 0; --k) p = _mm256_fmadd_pd(p, r, all(kTaylor[k]));
    const __m256i power = _mm256_slli_epi64(
        _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52);
    __m256d e = _mm256_mul_pd(p, _mm256_castsi256_pd(power));
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(x, all(-707), _CMP_GE_OQ), _mm256_cmp_pd(x, all(709), _CMP_LE_OQ));
    if (const int outside = ~_mm256_movemask_pd(inRange) & 0xF) {
        alignas(32) std::array<double, kLanes> xs, es;
        _mm256_store_pd(xs.data(), x);
        _mm256_store_pd(es.data(), e);
        for (int j = 0; j < kLanes; ++j)
            if (outside & (1 << j)) es[static_cast<std::size_t>(j)] = std::exp(xs[static_cast<std::size_t>(j)]);
        e = _mm256_load_pd(es.data());
    }
    return e;
}

kVector void storeExponentials(double* lanes) { _mm256_store_pd(lanes, exponential(_mm256_load_pd(lanes))); }

// The cells of one vector, lane by lane, and their sums (each a float kept in a double).
struct CellLanes {
    __m256d airMassFactor, lowSunAirMass, level, sinSlope, cosSlope, cosAspect, sinAspect, skyDiffusion;
    __m256d horizons[8];
    __m256d counted;
    __m256d direct, diffuse, total;
};

kVector void loadLanes(const InsolationConstants& k, const InsolationCell* cells, const unsigned char* counted,
                       const std::array<float*, 3>& sums, CellLanes& l) {
    alignas(32) double v[17][kLanes];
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
    }
    const __m256d zero = _mm256_setzero_pd();
    l.airMassFactor = _mm256_load_pd(v[0]);
    l.lowSunAirMass = _mm256_load_pd(v[1]);
    l.level = _mm256_cmp_pd(_mm256_load_pd(v[2]), zero, _CMP_NEQ_OQ);
    l.sinSlope = _mm256_load_pd(v[3]);
    l.cosSlope = _mm256_load_pd(v[4]);
    l.cosAspect = _mm256_load_pd(v[5]);
    l.sinAspect = _mm256_load_pd(v[6]);
    l.skyDiffusion = _mm256_load_pd(v[7]);
    for (std::size_t d = 0; d < 8; ++d) l.horizons[d] = _mm256_load_pd(v[8 + d]);
    l.counted = _mm256_cmp_pd(_mm256_load_pd(v[16]), zero, _CMP_NEQ_OQ);
    l.direct = _mm256_cvtps_pd(_mm_loadu_ps(sums[0]));
    l.diffuse = _mm256_cvtps_pd(_mm_loadu_ps(sums[1]));
    l.total = _mm256_cvtps_pd(_mm_loadu_ps(sums[2]));
}

// The sums back, in the counted lanes alone.
kVector void storeSums(const CellLanes& l, const std::array<float*, 3>& sums) {
    const __m128i lanes = _mm256_cvtpd_epi32(_mm256_and_pd(l.counted, all(-1)));
    _mm_maskstore_ps(sums[0], lanes, _mm256_cvtpd_ps(l.direct));
    _mm_maskstore_ps(sums[1], lanes, _mm256_cvtpd_ps(l.diffuse));
    _mm_maskstore_ps(sums[2], lanes, _mm256_cvtpd_ps(l.total));
}

// What an instant gives every lane alike.
struct SunLanes {
    const SunTerms* sun;
    bool sunUp, quick, divide;
    __m256d r, rightWeight, highestSeen, altitude90, cosZenith, sinZenithCosAzimuth, sinZenithSinAzimuth;
    __m256d logTransmittivity, irradiance, perInterval, diffuseDivisor;
};

kVector SunLanes sunLanes(const InsolationConstants& k, const SunTerms& sun) {
    const double per = k.intervalsPerHour;
    return {&sun, sun.zenith < 90, sun.transmittivity == k.transmittivity, per != 1, all(sun.r), all(sun.rightWeight),
            all(sun.highestSeen), all(double(sun.altitude90)), all(sun.cosZenith), all(sun.sinZenithCosAzimuth),
            all(sun.sinZenithSinAzimuth), all(sun.logTransmittivity), all(sun.irradiance), all(per),
            all((1 - k.diffusion) * per)};
}

// The amount for one interval, as quickAmounts takes it: one interval an hour goes without the division.
kVector inline __m256d perInterval(const SunLanes& s, __m256d amount) {
    return s.divide ? _mm256_div_pd(amount, s.perInterval) : amount;
}

// addEnergy's step of one instant for the lanes of l, from cells.
kVector inline void addInstant(const InsolationConstants& k, const SunLanes& s, CellLanes& c, const InsolationCell* cells,
                               double scale) {
    const SunTerms& sun = *s.sun;
    const __m256d zero = _mm256_setzero_pd();
    const __m256d ones = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    // sunVisible
    __m256d visible = zero;
    if (!sun.aboveLimit) {
        const __m256d degrees45 = _mm256_mul_pd(
            _mm256_add_pd(_mm256_mul_pd(s.r, c.horizons[sun.left]), _mm256_mul_pd(s.rightWeight, c.horizons[sun.right])),
            all(180 / insolation_detail::kPi));
        visible = sun.highestSeenFound ? _mm256_cmp_pd(degrees45, s.highestSeen, _CMP_LE_OQ)
                                       : _mm256_cmp_pd(s.altitude90, _mm256_div_pd(degrees45, all(45)), _CMP_GT_OQ);
    }
    // The lanes the instant brings something.
    const __m256d gets = s.sunUp ? c.counted : _mm256_and_pd(visible, c.counted);
    const int getting = _mm256_movemask_pd(gets);
    if (!getting) return;

    // quickAmounts
    __m256d directs = zero, diffuses = zero, proven = zero;
    if (s.quick) {
        __m256d m = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(c.airMassFactor, s.cosZenith)));
        m = choose(below(m, zero), c.lowSunAirMass, m);
        const __m256d exponent = _mm256_mul_pd(m, s.logTransmittivity);
        const __m256d beam = _mm256_mul_pd(exponential(exponent), s.irradiance);
        const __m256d spread = _mm256_mul_pd(_mm256_add_pd(absolute(exponent), all(4)), all(8e-16));
        proven = ones;
        if (_mm256_movemask_pd(_mm256_and_pd(visible, c.counted))) {
            // On level ground the cosine of the zenith; on a slope that of the incidence, clamped into
            // [-1, 1], with room for the angle's rounding.
            const __m256d cosIncidence = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(s.sinZenithCosAzimuth, c.sinSlope), c.cosAspect),
                              _mm256_mul_pd(_mm256_mul_pd(s.sinZenithSinAzimuth, c.sinSlope), c.sinAspect)),
                _mm256_mul_pd(s.cosZenith, c.cosSlope));
            __m256d clamped = choose(below(cosIncidence, all(-1)), all(-1), cosIncidence);
            clamped = choose(_mm256_cmp_pd(clamped, all(1), _CMP_GT_OQ), all(1), clamped);
            const __m256d amount = perInterval(s, _mm256_mul_pd(beam, choose(c.level, s.cosZenith, clamped)));
            const __m256d levelReach = _mm256_add_pd(_mm256_mul_pd(absolute(amount), spread), all(kFloor));
            const __m256d slopeReach =
                _mm256_add_pd(_mm256_mul_pd(absolute(perInterval(s, beam)), _mm256_add_pd(all(2.1e-7), spread)), all(kFloor));
            __m256d rounded = roundedWithin(amount, choose(c.level, levelReach, slopeReach), scale, proven);
            rounded = _mm256_mul_pd(all(3600.0), rounded);
            rounded = choose(below(rounded, zero), zero, rounded);
            directs = _mm256_and_pd(visible, rounded);
            // The hidden lanes need no rounding.
            proven = _mm256_or_pd(proven, _mm256_andnot_pd(visible, ones));
        }
        if (s.sunUp) {
            const __m256d amount = _mm256_div_pd(_mm256_mul_pd(c.skyDiffusion, beam), s.diffuseDivisor);
            __m256d diffuseProven;
            const __m256d rounded =
                roundedWithin(amount, _mm256_add_pd(_mm256_mul_pd(absolute(amount), spread), all(kFloor)), scale, diffuseProven);
            diffuses = _mm256_mul_pd(all(3600.0), rounded);
            proven = _mm256_and_pd(proven, diffuseProven);
        }
    }
    // The lanes the quick amounts could not prove take the cell step's own.
    if (const int unproven = getting & ~_mm256_movemask_pd(proven)) {
        alignas(32) double d[kLanes], f[kLanes];
        _mm256_store_pd(d, directs);
        _mm256_store_pd(f, diffuses);
        for (int j = 0; j < kLanes; ++j)
            if (unproven & (1 << j)) {
                const CellRadiation v = cellAmounts(k, sun, cells[j], RadiationForm::Energy);
                d[j] = v.direct;
                f[j] = v.diffuse;
            }
        directs = _mm256_load_pd(d);
        diffuses = _mm256_load_pd(f);
    }
    c.direct = added(gets, c.direct, directs);
    c.diffuse = added(gets, c.diffuse, diffuses);
    c.total = added(gets, c.total, _mm256_add_pd(directs, diffuses));
}

// Cells taken together through the instants: each instant goes through the vectors of a block in turn,
// whose steps need nothing of each other, so that the processor works on several at once.
constexpr std::size_t kVectorsPerBlock = 16;

// addEnergyToCells for the whole vectors of cells; the number of cells done.
kVector std::size_t addEnergyVectors(const InsolationConstants& k, std::span<const SunTerms> instants,
                                     std::span<const InsolationCell> cells, std::span<const unsigned char> counted,
                                     const std::array<float*, 3>& sums) {
    const double scale = number_text_detail::kPow10[k.decimals];
    CellLanes block[kVectorsPerBlock];
    std::size_t first = 0;
    while (cells.size() - first >= kLanes) {
        const std::size_t vectors = std::min(kVectorsPerBlock, (cells.size() - first) / kLanes);
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t i = first + v * kLanes;
            loadLanes(k, &cells[i], &counted[i], {sums[0] + i, sums[1] + i, sums[2] + i}, block[v]);
        }
        for (const SunTerms& sun : instants) {
            const SunLanes s = sunLanes(k, sun);
            for (std::size_t v = 0; v < vectors; ++v) addInstant(k, s, block[v], &cells[first + v * kLanes], scale);
        }
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t i = first + v * kLanes;
            storeSums(block[v], {sums[0] + i, sums[1] + i, sums[2] + i});
        }
        first += vectors * kLanes;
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
