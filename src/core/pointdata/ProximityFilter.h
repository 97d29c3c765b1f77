#pragma once
// The proximity filter: the records of a set of point CSVs (the data files) that lie within a radius of
// at least one point of a second set (the filter files) are copied, unchanged and in order, into one
// output CSV under the first data file's header line. Distances are plain Euclidean, a record at
// exactly the radius is kept. The filter points are held in a bucket index (memory grows with their
// number, not with the radius); the data files stream through line by line.
#include "core/pointdata/PointMonitor.h"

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

// "The Column Header " + name + " was not found in " + path.
std::string proximityMissingColumnMessage(const std::string& name, const std::string& path);

// Checks every header (filter files first, then data files; UserError with the message above), reads the
// filter points (UserError naming the file and line of a coordinate that is no number), then writes the
// output through the file writer: it is replaced only when every data file was read. Throws UserError
// when the output is one of the listed files, FileReadError when a file cannot be read, FileWriteError
// when the output cannot be written.
void runProximityFilter(const ProximityFilterRequest& request, const MonitorProgress& progress = {});

}  // namespace vorda
