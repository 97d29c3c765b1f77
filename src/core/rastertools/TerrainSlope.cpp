/*
 * Derives a slope and an aspect grid from an elevation grid. readSlopeAspectDem checks the paths
 * and loads the whole DEM as 32-bit cells, which gives the first half of the progress;
 * writeSlopeAspect then works through it in blocks of rows, computed in parallel by slopeAspectAt
 * and written in order, for the second half. Angles stay in radians until ConvertSlope, except the
 * aspect, which leaves slopeAspectAt in degrees. NaN stands for a cell without a value until
 * CellText writes it as the no-data text.
 */
#include "core/rastertools/TerrainSlope.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorda {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Beyond this the squared terms of the gradient would overflow.
constexpr double kLargestCellsize = 1e30;
// Rows computed and formatted together between two writes.
constexpr int kRowsPerBlock = 64;

// Two existing files are compared by identity, which sees through links. Otherwise the normalised
// paths decide, so "out/a.asc" and "out/../out/a.asc" match before either exists; if a path cannot
// be resolved, the plain texts are compared.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
    const fs::path pa = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path pb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return pa == pb;
}

void checkPaths(const SlopeAspectPaths& paths) {
    if (paths.dem.empty()) throw SlopeAspectError("Specify the DEM to derive slope and aspect from.");
    if (paths.slope.empty()) throw SlopeAspectError("Specify the file the slope grid is to be written to.");
    if (paths.aspect.empty()) throw SlopeAspectError("Specify the file the aspect grid is to be written to.");
    if (sameFile(paths.slope, paths.aspect))
        throw SlopeAspectError("The slope and the aspect grid cannot be written to the same file \"" + paths.slope +
                               "\".");
}

// The DEM's no-data value as the 32-bit cells hold it; NaN (matching no cell) when it has no 32-bit form.
float nodata32(double nodata) {
    // The negated test catches NaN as well as values too large for a float, whose conversion would
    // be undefined behaviour.
    if (!(std::fabs(nodata) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(nodata);
}

// A cell value: the rounded number, or the no-data value as every number is written.
struct CellText {
    int decimals;
    // Only a view: the string behind it must outlive this object, as nodataText does in
    // writeSlopeAspect.
    std::string_view nodata;
    char* operator()(char* out, double value) const {
        if (std::isnan(value)) return std::copy(nodata.begin(), nodata.end(), out);
        return writeRoundedText(out, value, decimals);
    }
};

}  // namespace

// s is in radians. A slope of a quarter of pi gives about 1, 100 or 45 for the first three formats
// and comes back unchanged for Radians.
double ConvertSlope(double s, SlopeFormat format) {
    switch (format) {
    case SlopeFormat::TanGradient: return std::tan(s);
    case SlopeFormat::PercentGradient: return 100 * std::tan(s);
    case SlopeFormat::Degrees: return 180 * s / kPi;
    case SlopeFormat::Radians: break;
    }
    return s;
}

// c and r count from 1. The outermost rows and columns lack neighbours and get no value, as does a
// cell with no-data among the neighbours its method uses: four for Rook, eight otherwise.
SlopeAspectCell slopeAspectAt(const Grid<float>& dem, float nodata, double cs, GradientMethod method, int c, int r) {
    const SlopeAspectCell none{kNaN, kNaN};
    if (c <= 1 || r <= 1 || c >= dem.ncols() || r >= dem.nrows()) return none;
    auto z = [&](int dc, int dr) { return dem.at(c + dc, r + dr); };
    const float n = z(0, -1), w = z(-1, 0), e = z(1, 0), s = z(0, 1);
    if (n == nodata || w == nodata || e == nodata || s == nodata) return none;
    // The no-data tests above compare 32-bit values with a 32-bit no-data value; the differences
    // below are taken in double so that they are not rounded to float.
    const double N = n, W = w, E = e, S = s;
    double x, y, cosSlope, k;
    if (method == GradientMethod::Rook) {
        x = W - E;
        y = S - N;
        k = 2 * cs;
        // a, b and h are the components of the surface normal, so h over its length is the cosine
        // of the slope. With cs 10, E - W = 20 and N = S, a and h are both 400 and the slope is 45
        // degrees.
        const double a = 2 * cs * (E - W), b = 2 * cs * (N - S), h = 4 * cs * cs;
        cosSlope = h / std::sqrt(a * a + b * b + h * h);
    } else {
        const float nw = z(-1, -1), ne = z(1, -1), sw = z(-1, 1), se = z(1, 1);
        if (nw == nodata || ne == nodata || sw == nodata || se == nodata) return none;
        const double NW = nw, NE = ne, SW = sw, SE = se;
        // Diagonals weigh half as much as the direct neighbours. On a plane falling 10 per cell to
        // the east with cs 10, x is 20 + 40 / 2 = 40, equal to k, which again gives 45 degrees.
        x = (W - E) + (NW + SW - NE - SE) / 2;
        y = (S - N) + (SW + SE - NW - NE) / 2;
        k = 4 * cs;
        cosSlope = 8 * cs * cs / (2 * cs * std::sqrt(x * x + y * y + k * k));
    }
    SlopeAspectCell cell{ClampedArcCos(cosSlope), kNaN};
    // A flat cell keeps its slope of 0 but has no aspect; going on would divide 0 by 0 below.
    if (x == 0 && y == 0) return cell;
    double theta;
    if (x == 0) {
        theta = y > 0 ? 0 : kPi;
    } else {
        double cosAspect = 2 * cs * y / (2 * cs * std::sqrt(x * x + y * y));
        theta = ClampedArcCos(cosAspect);
        // x is positive where the ground falls to the east, y where it falls to the north, so the
        // angle runs clockwise from north. The arc cosine covers only the eastern half: a fall due
        // west gives 90 degrees first, then 360 - 90 = 270.
        if (x < 0) theta = kTwoPi - theta;
    }
    cell.aspect = 180 * theta / kPi;
    return cell;
}

SlopeAspectDem readSlopeAspectDem(const SlopeAspectPaths& paths, const SlopeAspectProgress& progress,
                                  std::uint64_t availableBytes) {
    checkPaths(paths);
    AsciiGridReader reader(paths.dem);
    const GridHeader& h = reader.header();
    SlopeAspectDem dem;
    dem.header = h;
    // Written as a negation so that a NaN cellsize is refused too.
    if (!(h.cellsize > 0 && h.cellsize < kLargestCellsize))
        throw SlopeAspectError("The DEM \"" + paths.dem + "\" gives its cellsize as \"" + std::string(h.value(4)) +
                               "\"; it must be a number above 0.");
    if (h.nodata) {
        dem.nodata = *h.nodata;
    } else {
        // The same default that writeSlopeAspect puts in the output header; the two must agree.
        dem.nodata = -9999;
    }
    // Widened before multiplying: 50000 x 50000 cells would already overflow an int.
    const std::uint64_t bytes = static_cast<std::uint64_t>(h.ncols) * static_cast<std::uint64_t>(h.nrows) * sizeof(float);
    if (bytes > availableBytes)
        throw SlopeAspectError("The DEM \"" + paths.dem + "\" needs " + std::to_string(bytes >> 20) +
                               " MB of memory; only " + std::to_string(availableBytes >> 20) + " MB are free.");
    dem.cells.assign(h.ncols, h.nrows);
    for (int r = 1; r <= h.nrows; ++r) {
        reader.readRow(dem.cells.row(r));
        if (progress) progress(50.0 * r / h.nrows);
    }
    return dem;
}

void writeSlopeAspect(const SlopeAspectDem& dem, const SlopeAspectPaths& paths, const SlopeAspectOptions& options,
                      const SlopeAspectProgress& progress) {
    static constexpr const char* kKeys[6] = {"ncols ", "nrows ", "xllcorner ", "yllcorner ", "cellsize ", "NODATA_value "};
    std::vector<std::string> header;
    for (std::size_t i = 0; i < 6; ++i) {
        std::string line = kKeys[i];
        line += i < 5 ? dem.header.value(i) : dem.header.nodata ? std::string_view(dem.header.nodataText) : "-9999";
        header.push_back(std::move(line));
    }
    AsciiGridWriter aspectFile(paths.aspect, header);
    AsciiGridWriter slopeFile(paths.slope, header);

    // The header line keeps the DEM's own no-data text, while the cells get the shortest text of
    // that value; the spelling may differ.
    const std::string nodataText = shortestText(dem.nodata);
    const CellText text{options.decimals, nodataText};
    const float nodata = nodata32(dem.nodata);
    const int ncols = dem.cells.ncols();
    const int nrows = dem.cells.nrows();

    struct RowText {
        std::string slope, aspect;
        std::vector<double> slopes, aspects;
    };
    std::vector<RowText> block(static_cast<std::size_t>(std::min(kRowsPerBlock, nrows)));
    // 150 rows make blocks starting at 1, 65 and 129, the last with 22 rows. The buffers in block
    // are reused from one block to the next.
    for (int first = 1; first <= nrows; first += kRowsPerBlock) {
        const int count = std::min(kRowsPerBlock, nrows - first + 1);
        // Each index writes only to its own block[i] and the DEM is only read, so the rows need no
        // locking and do not depend on the thread count.
        parallelFor(static_cast<std::size_t>(count), options.threads, [&](std::size_t i) {
            RowText& row = block[i];
            const int r = first + static_cast<int>(i);
            row.slopes.resize(static_cast<std::size_t>(ncols));
            row.aspects.resize(static_cast<std::size_t>(ncols));
            for (int c = 1; c <= ncols; ++c) {
                const SlopeAspectCell cell = slopeAspectAt(dem.cells, nodata, dem.header.cellsize, options.method, c, r);
                row.slopes[static_cast<std::size_t>(c - 1)] =
                    std::isnan(cell.slope) ? kNaN : ConvertSlope(cell.slope, options.format);
                // A cell without a slope has no aspect either.
                row.aspects[static_cast<std::size_t>(c - 1)] = std::isnan(cell.slope) ? kNaN : cell.aspect;
            }
            row.slope.clear();
            row.aspect.clear();
            AsciiGridWriter::appendRow(row.slope, row.slopes, text);
            AsciiGridWriter::appendRow(row.aspect, row.aspects, text);
        });
        // Writing and progress stay outside the parallel part, which keeps the rows in order in
        // both files.
        for (int i = 0; i < count; ++i) {
            const RowText& row = block[static_cast<std::size_t>(i)];
            slopeFile.writeLines(row.slope);
            aspectFile.writeLines(row.aspect);
            if (progress) progress(50 + 50.0 * (first + i) / nrows);
        }
    }
    // Both are written out before either replaces its file: a full disk leaves the pair as it was.
    slopeFile.finish();
    aspectFile.finish();
    slopeFile.commit();
    aspectFile.commit();
}

}  // namespace vorda
