// A "CSV UTF-8" file from a spreadsheet starts with a byte-order mark. Every reader of comma-separated
// text reads such a file exactly as it reads the same file without the mark.
#include "core/pointdata/Categories.h"
#include "core/pointdata/PointLoading.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "core/shell/ValueSelection.h"
#include "core/timestep/StepTableCsv.h"
#include "core/vector/CsvOverlays.h"
#include "core/weighting/ValueListCsv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Folds a list into one text for comparison. An empty text at the front leaves no bar behind: an
// empty text and then a give just a.
std::string joined(const std::vector<std::string>& texts) {
    std::string s;
    for (const std::string& t : texts) s += (s.empty() ? "" : "|") + t;
    return s;
}

class CsvByteOrderMark : public ScratchDirTest {};

// The readers return very different types, so each case turns its result into a text and one loop
// can compare them all. A mark left in place would become part of the first field, and a column
// called X would no longer be found by that name. That is why the cases ask for the first column,
// first row key or first value.
TEST_F(CsvByteOrderMark, EveryReaderPassesOverItAndReadsTheRestAsWithout) {
    const std::string points = "X,Y,V\r\n1,2,3\r\n";
    struct Case {
        const char* reader;
        std::string content;  // without the mark
        std::function<std::string(const std::string& path)> read;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"column lists of the windows", points,
         [](const std::string& p) { return joined(csvFieldNames(readPointFileHeader(p).value_or(""))); }, "X|Y|V"},
        {"coordinate columns (evaluation, series counts, subsets)", points,
         [](const std::string& p) {
             // Columns are counted from 1, so X and Y are 1 and 2.
             const CoordinateColumns xy = findCoordinateColumns(PointFileReader(p).header(), "X", "Y");
             return std::to_string(xy.x) + "," + std::to_string(xy.y);
         },
         "1,2"},
        {"a column by name (filters, reattribution, data layer, association)", points,
         [](const std::string& p) { return std::to_string(PointFileReader(p).column("X")); }, "1"},
        {"a field by position", points,
         [](const std::string& p) { return CsvField(PointFileReader(p).header(), 1).value_or("none"); }, "X"},
        {"interpolation", points,
         [](const std::string& p) {
             // Messages are appended to the expected lists, so a reader that reports a problem but
             // still returns the right points fails the case too. The callback refers to a local
             // string, which is fine because the request is used up within this function.
             PointLoadRequest r;
             r.files = {p};
             r.xName = "X";
             r.yName = "Y";
             r.valueName = "V";
             std::string reported;
             r.report = [&](const std::string& message) { reported += message; };
             const PointLists got = loadPointRecords(r);
             return joined(got.x) + ";" + joined(got.y) + ";" + joined(got.v) + reported;
         },
         "1;2;3"},
        {"unique categories", points, [](const std::string& p) { return joined(uniqueCategories({p}, "X", {})); },
         "1"},
        {"value picker", points,
         [](const std::string& p) {
             // The missing-column outcome gets its own text, so it cannot be confused with a
             // column that was read but held no values.
             DistinctValues values;
             const bool read = collectColumnValues(p, "X", values) == ColumnRead::Read;
             return read ? joined(values.values()) : "column missing";
         },
         "1"},
        {"overlay points", points,
         [](const std::string& p) {
             // The one data row counts whether it was loaded or skipped, so this checks the row
             // count and not the coordinates.
             const LoadedPoints got = LoadPointCoords(p, OverlayProjection{}, false, "X", "Y");
             return std::to_string(got.points.size() + got.skipped);
         },
         "1"},
        {"time-step table", "Rain,1,2\r\nSun,3,4\r\n",
         [](const std::string& p) {
             // This table has no header: the first field of each line is its key. A mark kept on
             // the first line would spoil the key Rain and the lookup by it.
             const auto values = readStepRowValues(p, "Rain");
             return joined(stepTableRowKeys(p)) + ";" + std::to_string(values ? values->size() : 0);
         },
         "Rain|Sun;2"},
        {"value list of numbers", "1.5, 2\r\n",
         [](const std::string& p) {
             // std::to_string writes six decimals, so 1.5 is expected as 1.500000.
             std::vector<std::string> texts;
             for (double v : readValueListCsv(p)) texts.push_back(std::to_string(v));
             return joined(texts);
         },
         "1.500000|2.000000"},
        {"value list of texts", "\"a\", 1.5\r\n", [](const std::string& p) { return joined(readValueListTexts(p)); },
         "a|1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // A reader's own error becomes its result text. The case then fails with the message
        // shown, and the readers after it are still tried.
        const auto read = [&](const std::string& path) {
            try {
                return c.read(path);
            } catch (const UserError& e) {
                return std::string(e.what());
            }
        };
        // Both files are held against the written expectation and not just against each other,
        // since two equal but wrong results would otherwise pass.
        EXPECT_EQ(read(file("plain.csv", c.content)), c.expected);
        EXPECT_EQ(read(file("bom.csv", std::string(Utf8ByteOrderMark) + c.content)), c.expected);
    }
}

// The walk drops one mark at the very start and treats further ones as text. A line yields one
// field more than it has commas, so an empty line has one empty field and a comma at the end adds
// one.
TEST(CsvFieldWalk, TheMarkCountsOnlyAtTheStartOfTheLine) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const std::string bom(Utf8ByteOrderMark);
    const Case cases[] = {
        {"", {""}},
        {bom, {""}},
        {bom + "X,Y", {"X", "Y"}},
        {bom + bom + "X", {bom + "X"}},  // one mark only
        {"X," + bom + "Y", {"X", bom + "Y"}},
        {"\xEF\xBB" "X", {"\xEF\xBB" "X"}},  // a cut mark is text
        {"a,,b,", {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        CsvFieldWalk fields(c.line);
        // next() returns false after the last field, which ends the loop. Fields are copied into
        // strings for the comparison.
        for (std::string_view field; fields.next(field);) got.emplace_back(field);
        EXPECT_EQ(got, c.fields) << c.line;
    }
    // Positions count from 1, and the two reads below show that 0 and even the lowest int fall
    // back to the first field. That lowest value matters because subtracting 1 from it would
    // overflow. It is written as a difference because 2147483648 itself does not fit a 32-bit int.
    EXPECT_EQ(numericField(bom + "1.5,2", 1), 1.5);
    EXPECT_EQ(CsvFieldView(bom + "1.5,2", 0), "1.5");
    EXPECT_EQ(CsvFieldView("a,b", -2147483647 - 1), "a");
}

}  // namespace
}  // namespace vorda
