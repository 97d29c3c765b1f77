// The product database table of the time-step wizard's factor behaviour: the row keys, each row's
// values as multipliers per step, resampled to other numbers of steps, and an expanded row appended
// to a copy of the table in a scratch folder.
#include "FuzzInput.h"

#include "core/shell/TextFile.h"
#include "core/timestep/StepTableCsv.h"

#include <fstream>
#include <string>

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/fuzz/table.csv";
    fuzz::readAsFile(path, data, size, [&] {
        for (const StepTableLine& line : readStepTable(path)) {
            isStepTableRow(line);
            stepRowValues(line);
        }
        std::size_t rows = 0;
        for (const std::string& key : stepTableRowKeys(path)) {
            if (++rows > 8) break;
            const auto values = readStepRowValues(path, key);
            if (!values || values->empty()) continue;
            for (const int steps : {1, 2, 7}) {
                const std::vector<float> resampled = resampleStepRow(*values, steps);
                stepTableLineText(expandedRowKey(key), resampled);
            }
        }
    });
    const std::string copy = fuzz::scratchFolder() + "table.csv";
    std::ofstream(copy, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    fuzz::readAsFile(path, data, size, [&] {
        const auto keys = stepTableRowKeys(copy);
        if (keys.empty()) return;
        const auto values = readStepRowValues(copy, keys.front());
        if (!values || values->empty()) return;
        appendStepTableLine(copy, stepTableLineText(expandedRowKey(keys.front()), resampleStepRow(*values, 3)));
        readStepTable(copy);
    });
    return 0;
}
