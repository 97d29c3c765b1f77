#pragma once
// Ripley's K over a range of distances, without edge correction: for each distance t the ordered
// pairs (i, j), i != j, of points at most t apart, K(t), transformed to
// L(t) - t = sqrt(K(t) x (A / pi) / n^2) - t with A the area of the analysis window.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/vector/ShapefileFormat.h"

namespace vorda {

// Beyond this many distance bands the table is refused before anything is allocated.
inline constexpr long long MaxRipleyBands = 100000;

// pi as the transformation takes it.
inline constexpr double RipleyPi = 3.14159265358979;

// The distances t(b) = min + b x inc, b = 0 to B - 1, where the maximum is rounded up to a whole
// number of increments above the minimum (B = Ceiling((max - min) / inc) + 1); both ends included.
// Throws UserError naming the limit for more than MaxRipleyBands bands; std::invalid_argument when
// inc is not above 0 or max is below min (the window refuses those first).
std::vector<double> ripleyDistances(double min, double max, double inc);

// Called now and then with the share of the count done (0 to 1).
using RipleyProgress = std::function<void(double)>;

// K(b) for each distance, nondecreasing in b: each unordered pair at distance d counts 2 in every band
// with t(b) >= d, so identical points pair at every t(b) >= 0 and no pair reaches a negative t(b).
// Pairs are found through a grid of cells as wide as the largest distance; each goes to the first
// band that reaches it, then the bands are summed, which gives the same counts as testing every pair
// against every band.
std::vector<std::uint64_t> countRipleyPairs(std::span<const PlanePoint> points, std::span<const double> distances,
                                            const RipleyProgress& progress = {});

// The same counts by testing every pair against every band (quadratic): the reference the fast count
// is held to.
std::vector<std::uint64_t> countRipleyPairsBruteForce(std::span<const PlanePoint> points,
                                                      std::span<const double> distances);

// sqrt(K(b) x (area / pi) / n^2) - t(b), in that order of operations. Throws std::invalid_argument for
// n = 0 (the caller refuses an empty set with a message) or sizes that differ.
std::vector<double> ripleyTransform(std::span<const std::uint64_t> counts, std::span<const double> distances,
                                    std::size_t n, double area);

// The message for a point set without points; path names the overlay, empty for the pooled set.
std::string noRipleyPointsMessage(const std::string& path);

// The table of one overlay: "Distance (m),Ripley's K Function", then t(b) "," value per band. Numbers in
// their shortest form, unrounded; lines end with CR LF.
std::string ripleyKTable(std::span<const double> distances, std::span<const double> values);

// The table of all point overlays: "Distance (m),Cumulative K Function" followed by "," and each
// overlay's path, then per band t(b), the pooled value and each overlay's value.
std::string cumulativeKTable(std::span<const double> distances, std::span<const double> pooled,
                             std::span<const std::string> paths, std::span<const std::vector<double>> values);

}  // namespace vorda
