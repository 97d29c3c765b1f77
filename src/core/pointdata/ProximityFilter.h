#pragma once
// The proximity filter: the records of a set of point CSVs (the data files) that lie within a radius of
// at least one point of a second set (the filter files) are copied, unchanged and in order, into one
// output CSV under the first data file's header line. Distances are plain Euclidean, a record at
// exactly the radius is kept. The filter points are held in a grid index (memory grows with their
// number, not with the radius); the data files stream through line by line.
#include "core/pointdata/PointMonitor.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorda {

struct ProximityFilterRequest {
    std::vector<std::string> dataFiles;
    std::string dataX;
    std::string dataY;
    std::vector<std::string> filterFiles;
    std::string filterX;
    std::string filterY;
    double radius = 0;
    std::string output;
};

// The filter points, found by the cells of a grid whose cells are at least as wide as the radius, so a
// query looks at the few cells around its point.
class FilterPointIndex {
public:
    FilterPointIndex(std::vector<double> xs, std::vector<double> ys, double radius);
    // Some point lies at a distance of at most the radius from (x, y).
    bool anyWithin(double x, double y) const;
    std::size_t size() const { return xs_.size(); }

private:
    std::vector<double> xs_, ys_;  // sorted by cell
    double radius_ = 0;
    double minX_ = 0, minY_ = 0, cell_ = 1;
    std::size_t nx_ = 1, ny_ = 1;
    std::vector<std::size_t> start_;  // points of cell (i, j) are [start_[j*nx+i], start_[j*nx+i+1])
};

// "The Column Header " + name + " was not found in " + path.
std::string proximityMissingColumnMessage(const std::string& name, const std::string& path);

// Checks every header (filter files first, then data files; UserError with the message above), reads the
// filter points (UserError naming the file and line of a coordinate that is no number), then writes the
// output through the file writer: it is replaced only when every data file was read. Throws UserError
// when the output is one of the listed files, FileReadError when a file cannot be read, FileWriteError
// when the output cannot be written.
void runProximityFilter(const ProximityFilterRequest& request, const MonitorProgress& progress = {});

}  // namespace vorda
