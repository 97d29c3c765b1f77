// Point files: field access on every line, and the distinct values of a column.
#include "FuzzInput.h"

#include "core/shell/PointCsv.h"
#include "core/shell/TextFile.h"
#include "core/shell/ValueSelection.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/points.csv";
    fuzz::readAsFile(path, data, size, [&] {
        const auto lines = splitLines(readWholeFile(path));
        if (lines.empty()) return;
        // The column is named by the first field of the header line, as a user picks one from it.
        const std::string column = CsvField(lines.front(), 1).value_or("x");
        const int index = CsvFieldIndex(lines.front(), column);
        for (const auto& line : lines) {
            CsvField(line, index);
            CsvFieldView(line, 3);
        }
        DistinctValues values;
        collectColumnValues(path, column, values);
    });
    return 0;
}
