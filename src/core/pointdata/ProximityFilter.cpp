#include "core/pointdata/ProximityFilter.h"

#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cmath>

namespace vorda {

FilterPointIndex::FilterPointIndex(std::vector<double> xs, std::vector<double> ys, double radius) : radius_(radius) {
    const std::size_t n = xs.size();
    if (n == 0) return;
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    minX_ = *minX;
    minY_ = *minY;
    const double w = *maxX - minX_;
    const double h = *maxY - minY_;
    const double count = static_cast<double>(n);
    // At least the radius, so a query needs only the cells next to its own; large enough that the cells
    // number O(n) whatever the spread.
    cell_ = std::max({radius, std::sqrt(w * h / count), std::max(w, h) / count});
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(cell_)) {
        cell_ = 0;  // coordinates too far apart for cells: one cell holds all
    } else {
        if (!(cell_ > 0)) cell_ = 1;
        nx_ = static_cast<std::size_t>(std::floor(w / cell_)) + 1;
        ny_ = static_cast<std::size_t>(std::floor(h / cell_)) + 1;
    }
    std::vector<std::size_t> cellOf(n);
    start_.assign(nx_ * ny_ + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = 0, j = 0;
        if (cell_ > 0) {
            i = std::min(nx_ - 1, static_cast<std::size_t>((xs[k] - minX_) / cell_));
            j = std::min(ny_ - 1, static_cast<std::size_t>((ys[k] - minY_) / cell_));
        }
        cellOf[k] = j * nx_ + i;
        ++start_[cellOf[k] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    xs_.resize(n);
    ys_.resize(n);
    std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = next[cellOf[k]]++;
        xs_[at] = xs[k];
        ys_[at] = ys[k];
    }
}

bool FilterPointIndex::anyWithin(double x, double y) const {
    if (xs_.empty()) return false;
    const auto within = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const double dx = x - xs_[k];
            const double dy = y - ys_[k];
            if (std::sqrt(dx * dx + dy * dy) <= radius_) return true;
        }
        return false;
    };
    if (cell_ == 0) return within(0, xs_.size());
    // The cells the circle can reach, one more on each side against rounding at cell edges.
    const auto range = [&](double v, double origin, std::size_t cells, std::size_t& lo, std::size_t& hi) {
        const double a = std::floor((v - radius_ - origin) / cell_) - 1;
        const double b = std::floor((v + radius_ - origin) / cell_) + 1;
        const double last = static_cast<double>(cells - 1);
        if (!(b >= 0 && a <= last)) return false;
        lo = static_cast<std::size_t>(std::max(a, 0.0));
        hi = static_cast<std::size_t>(std::min(b, last));
        return true;
    };
    std::size_t i0, i1, j0, j1;
    if (!range(x, minX_, nx_, i0, i1) || !range(y, minY_, ny_, j0, j1)) return false;
    for (std::size_t j = j0; j <= j1; ++j)
        if (within(start_[j * nx_ + i0], start_[j * nx_ + i1 + 1])) return true;
    return false;
}

std::string proximityMissingColumnMessage(const std::string& name, const std::string& path) {
    return "The Column Header " + name + " was not found in " + path;
}

namespace {

struct Columns {
    int x = 0;
    int y = 0;
};

Columns columnsOf(const std::string& path, const std::string& xName, const std::string& yName) {
    PointFileReader in(path);
    const int x = in.column(xName);
    if (x < 0) throw UserError(proximityMissingColumnMessage(xName, path));
    const int y = in.column(yName);
    if (y < 0) throw UserError(proximityMissingColumnMessage(yName, path));
    return {x, y};
}

// A short record's missing field reads as the text "-1", as the shared field rule gives it.
std::string_view fieldOr(std::string_view line, int n) { return CsvFieldView(line, n).value_or("-1"); }

}  // namespace

void runProximityFilter(const ProximityFilterRequest& request, const MonitorProgress& progress) {
    for (const auto* list : {&request.dataFiles, &request.filterFiles})
        for (const std::string& file : *list)
            if (sameFile(file, request.output))
                throw UserError("The output file cannot be one of the data or filter files!");

    std::vector<Columns> filterColumns, dataColumns;
    for (const std::string& path : request.filterFiles)
        filterColumns.push_back(columnsOf(path, request.filterX, request.filterY));
    for (const std::string& path : request.dataFiles)
        dataColumns.push_back(columnsOf(path, request.dataX, request.dataY));

    std::vector<double> xs, ys;
    for (std::size_t f = 0; f < request.filterFiles.size(); ++f) {
        PointFileReader in(request.filterFiles[f]);
        std::string_view line;
        while (in.nextRecord(line)) {
            const std::string_view x = fieldOr(line, filterColumns[f].x);
            const std::string_view y = fieldOr(line, filterColumns[f].y);
            if (!isNumber(x) || !isNumber(y))
                throw UserError("The filter point on line " + std::to_string(in.recordsRead() + 1) + " of " +
                                request.filterFiles[f] + " has an X or Y that is no number!");
            xs.push_back(leadingNumber(x));
            ys.push_back(leadingNumber(y));
        }
    }
    const FilterPointIndex index(std::move(xs), std::move(ys), request.radius);

    FileWriter out(request.output);
    const double fileCount = static_cast<double>(request.dataFiles.size());
    for (std::size_t d = 0; d < request.dataFiles.size(); ++d) {
        PointFileReader in(request.dataFiles[d]);
        if (d == 0) out.line(in.header());
        std::string_view line;
        while (in.nextRecord(line)) {
            const double x = leadingNumber(fieldOr(line, dataColumns[d].x), BlankRule::Anywhere);
            const double y = leadingNumber(fieldOr(line, dataColumns[d].y), BlankRule::Anywhere);
            if (index.anyWithin(x, y)) out.line(line);
            if (progress && in.recordsRead() % 1024 == 0 && in.fileSize() > 0)
                progress(static_cast<int>(100 * (static_cast<double>(d) + static_cast<double>(in.position()) /
                                                                       static_cast<double>(in.fileSize())) /
                                          fileCount));
        }
    }
    out.commit();
    if (progress) progress(100);
}

}  // namespace vorda
