// The texts typed into the date panels and the step-increment box: a year, a month name, day and time
// of day, unit names. The input's lines are the boxes, in that order.
#include "FuzzInput.h"

#include "core/rastertools/TimeStepMaps.h"
#include "core/shell/TextFile.h"
#include "core/timestep/DateIntervals.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::bytesOf(data, size);
    std::vector<std::string> boxes;
    for (const auto& line : splitLines(text)) boxes.emplace_back(line);
    boxes.resize(7);
    const PanelDateTexts row{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]};
    readYearText(row.year);
    panelDate(row, true);
    panelDate(row, false);
    panelDateText(row, true);
    dateUnitOfName(boxes[6]);
    parseStepIncrement(boxes[6]);
    return 0;
}
