#pragma once
// Time-step factor files: one output grid per time step from one map and a step table.
//
// Row mode: output k holds every cell times the chosen row's k-th value. Class mode: the map holds
// class values and output k holds the k-th value of the cell's class (the first row whose key's leading
// number equals the cell), the no-data value (0 without one) for a cell of no class. No-data cells stay
// no-data in every mode. Every output repeats the map's header lines; values are written unrounded in
// their shortest form, one line per grid row.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Calendar.h"

namespace vorda {

// The table's rows, in file order (ListTableRows); empty when the file cannot be read.
std::vector<std::string> ListTableRows(const std::string& path);

// The values of the first line whose key is key (StepValues). Throws UserError when the table cannot
// be read, a line without a comma comes before it, or no line carries the key.
std::vector<std::string> ReadStepTable(const std::string& path, const std::string& key);
// The values per class, one row per key in keys' order, all padded with empty values to the longest
// (ClassStepTable). Errors as above.
std::vector<std::vector<std::string>> ReadStepTable(const std::string& path, const std::vector<std::string>& keys);

// The value each output gets for a cell.
class StepCellRule {
public:
    // Row mode: every value must be a number (an empty one counts 0); throws UserError otherwise.
    static StepCellRule rows(const std::vector<std::string>& stepValues);
    // Class mode: keys in list order with their rows of values.
    static StepCellRule classes(const std::vector<std::string>& keys, const std::vector<std::vector<std::string>>& table);

    std::size_t steps() const { return steps_; }
    // Writes the values of cell v for the outputs first..first + count - 1 to out.
    void values(double v, std::optional<double> nodata, std::size_t first, std::size_t count, double* out) const;

private:
    bool classMode_ = false;
    std::size_t steps_ = 0;
    std::vector<double> multipliers_;            // row mode
    std::vector<double> classKeys_;              // class mode, first of equal keys only
    std::vector<std::vector<double>> classValues_;
};

// Outputs held open at once; a run over more steps reads the map again for each batch.
inline constexpr std::size_t kTimeStepOutputBatch = 50;

// Checks the names (one per step, none empty, none the map itself; throws UserError naming the first
// fault), then writes output k to outputs[k] for every step. onRow(done, total) runs after each grid row
// of each batch. An output appears only when whole; a map that cannot be read whole writes nothing.
void writeTimeStepMaps(const std::string& map, const StepCellRule& rule, const std::vector<std::string>& outputs,
                       const std::function<void(long long done, long long total)>& onRow = {});

// --- Output names -------------------------------------------------------------------------------------

enum class StepSuffix { FixedLength, VariableLength, Date, ColumnHeader };

// The increment of the "Date" suffix.
struct StepIncrement {
    DateUnit unit = DateUnit::Day;
    int count = 1;  // a week is seven days
};
// One of "year", "month", "week", "day", "hour", "minute", "second" in any letter case; nullopt otherwise.
std::optional<StepIncrement> parseStepIncrement(std::string_view text);

struct OutputNameRequest {
    std::string folder;
    std::string mapPath;
    bool includeMapName = true;
    StepSuffix suffix = StepSuffix::FixedLength;
    std::size_t steps = 0;
    std::vector<std::string> columnHeaders;  // "Column Header": one name per column
    std::string startText;                   // "Date": the start as typed
    DateTime start;                          // "Date": the start as read
    StepIncrement increment;
};

// The path of every output: one per step, or one per column name with "Column Header". Names built
// from the table stay files of the folder. Throws DateRangeError when a date leaves the calendar.
std::vector<std::string> BuildOutputNames(const OutputNameRequest& request);

// The column names of the table: the fields after the first of its first line, untrimmed; empty when
// the file cannot be read.
std::vector<std::string> ReadColumnHeaders(const std::string& path);

}  // namespace vorda
