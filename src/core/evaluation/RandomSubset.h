#pragma once
// A random subset of the event records: the records of the event files that pass the data constraints
// (and, with the analysis constraint, lie in a cell it keeps) are the candidates, of which a number
// chosen by the user is drawn without repetition and written as read, one per line.
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

class RecordFilter;

// Candidates are kept as places in their files, not as copies of the lines.
struct SubsetCandidates {
    struct Record {
        std::uint32_t file = 0;  // index into files
        std::uint32_t length = 0;
        std::uint64_t offset = 0;
    };
    std::vector<std::string> files;
    std::vector<Record> records;  // in reading order: files in turn, records in file order
    std::size_t size() const { return records.size(); }
};

struct SubsetRequest {
    std::vector<std::string> files;
    RecordFilter* filter = nullptr;  // nullptr: every record passes
    // The analysis constraint in force, nullptr for none: a record is then a candidate only when its point
    // lies in a cell of map whose mask value is 1 (a mask of another size keeps no cell).
    const ConstraintMask* mask = nullptr;
    GridHeader map;
    std::string xName;
    std::string yName;
    // A file that cannot be read or filtered (or, with the constraint, lacks its coordinate columns) is
    // reported with the text to show and gives no candidates.
    std::function<void(const std::string& message)> report;
    // Every 30 data lines: the share done, 0 to 100.
    std::function<void(double percent)> progress;
};

// Passes on the filter's FilterStopsRun.
SubsetCandidates collectSubsetCandidates(const SubsetRequest& request);

// The answer to "Number of Points:" with total candidates: the number to draw, or the message to show.
struct SubsetSize {
    std::size_t count = 0;
    std::string message;  // empty when count is valid
};
SubsetSize subsetSizeFromAnswer(std::string_view answer, std::size_t total);

// count distinct indices below total, uniformly drawn, in the order drawn. count <= total.
std::vector<std::size_t> drawSubset(std::size_t total, std::size_t count, std::mt19937_64& random);

// Writes the drawn records, each as read followed by CR LF, through FileWriter. Throws FileWriteError, or
// FileReadError when a source file can no longer be read as it was collected.
void writeSubset(const std::string& path, const SubsetCandidates& candidates, const std::vector<std::size_t>& order);

}  // namespace vorda
