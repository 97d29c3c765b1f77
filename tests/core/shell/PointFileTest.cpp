/*
 * Covers the way from a CSV header to numbers: the header is cut into names, coordinate columns
 * are located in it, and fields of the records are parsed by position. PointFileReader takes the
 * header when it is constructed and hands out the remaining lines one by one through nextRecord,
 * while its position grows towards the file size. The name and number functions are tested on
 * plain strings, the reader on files in a scratch folder. Columns count from 1; one that is not
 * found is 0 in CoordinateColumns but -1 from column().
 */
#include "core/shell/PointFile.h"

#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using Names = std::vector<std::string>;

TEST(PointFile, FieldNamesCutTheFirstLineAtEveryComma) {
    struct Case {
        const char* header;
        Names names;
    };
    // A header with n commas makes n + 1 names, so an empty header still gives one empty name.
    const Case cases[] = {
        {"X,Y,,Date", {"X", "Y", "", "Date"}},
        {"X", {"X"}},
        {"", {""}},
        {"A,B,", {"A", "B", ""}},
        {" X , Y", {" X ", " Y"}},
        {"\"X\",Y", {"\"X\"", "Y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(csvFieldNames(c.header), c.names) << c.header;
}

TEST(PointFile, CoordinateColumnsAreFoundByTheWalkFromTheLeft) {
    struct Case {
        const char* header;
        const char* x;
        const char* y;
        CoordinateColumns found;
    };
    // In "X,ID,X,Y" the walk takes X at 1, replaces it with 3 and stops at Y in 4; in "X,Y,X" it
    // stops at 2 and does not reach the second X.
    const Case cases[] = {
        {"ID,X,Y,Date", "X", "Y", {2, 3}},
        {"Y,X", "X", "Y", {2, 1}},             // Y before X
        {"ID,E", "E", "E", {2, 2}},            // one column for both
        {"X,ID,X,Y", "X", "Y", {3, 4}},        // X again before Y: the later X counts
        {"X,Y,X", "X", "Y", {1, 2}},           // the walk ends once both are found
        {"x,y", "X", "Y", {0, 0}},             // case counts
        {"X , Y", "X", "Y", {0, 0}},           // blanks count
        {"X,Lat", "X", "Y", {1, 0}},
        {"X,Y,,Date", "", "Date", {3, 4}},     // an empty name matches an empty field
        {"", "X", "Y", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(findCoordinateColumns(c.header, c.x, c.y), c.found) << c.header;
}

TEST(PointFile, MissingColumnsAreNamedInOneMessage) {
    // A 0 marks the missing column. Missing names are joined with " and ", and an empty message
    // means that both columns were found.
    EXPECT_EQ(missingCoordinatesMessage({1, 0}, "X", "Y", "/d/a.csv"), "The column header(s) Y was not found in /d/a.csv");
    EXPECT_EQ(missingCoordinatesMessage({0, 2}, "East", "Y", "/d/a.csv"),
              "The column header(s) East was not found in /d/a.csv");
    EXPECT_EQ(missingCoordinatesMessage({0, 0}, "X", "Y", "/d/a b.csv"),
              "The column header(s) X and Y was not found in /d/a b.csv");
    EXPECT_EQ(missingCoordinatesMessage({1, 2}, "X", "Y", "/d/a.csv"), "");
    EXPECT_EQ(missingColumnsMessage({"A", "B", "C"}, "p"), "The column header(s) A and B and C was not found in p");
}

TEST(PointFile, NumericFieldsNeverTakeAMissingValueForZero) {
    struct Case {
        const char* line;
        int n;
        std::optional<double> value;
    };
    // Parsing takes a leading number and drops what follows, so " 12.5m" is 12.5. Empty,
    // non-numeric and overflowing fields give no value instead of 0. Position 0 gives none as
    // well, unlike CsvField, which answers it with the first field.
    const Case cases[] = {
        {"1,2.5,3", 2, 2.5},   {"1,2.5,3", 3, 3},     {"1,2.5,3", 1, 1},       {" 12.5m,x", 1, 12.5},
        {"-3e2,0", 1, -300},   {".5,0", 1, 0.5},      {"0,0", 2, 0},           {"1,,3", 2, std::nullopt},
        {"1,2", 3, std::nullopt}, {"1,abc", 2, std::nullopt}, {"1,-", 2, std::nullopt}, {"", 1, std::nullopt},
        {"1e999,2", 1, std::nullopt}, {"1,2", 0, std::nullopt}, {"1,  ", 2, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(numericField(c.line, c.n), c.value) << c.line << " / " << c.n;
}

class PointFileReading : public ScratchDirTest {
protected:
    // Every record the reader hands out, and checks that the position ends at the file's length.
    std::vector<std::string> records(PointFileReader& in) {
        std::vector<std::string> out;
        std::string_view line;
        while (in.nextRecord(line)) out.emplace_back(line);
        // The position has to include the line end after the last record, or the two would differ
        // for files that have one.
        EXPECT_EQ(in.position(), in.fileSize());
        EXPECT_EQ(in.recordsRead(), out.size());
        return out;
    }
};

TEST_F(PointFileReading, RecordsStreamLineByLineWhateverTheLineEnds) {
    struct Case {
        const char* name;
        std::string content;
        std::string header;
        Names records;
    };
    // An empty line between or after records is itself a record, but the line end that closes the
    // last line does not start another.
    const Case cases[] = {
        {"lf", "X,Y\n1,2\n3,4\n", "X,Y", {"1,2", "3,4"}},
        {"crlf", "X,Y\r\n1,2\r\n3,4\r\n", "X,Y", {"1,2", "3,4"}},
        {"no final end", "X,Y\r\n1,2\r\n3,4", "X,Y", {"1,2", "3,4"}},
        {"lone cr", "X,Y\r1,2\r3,4", "X,Y", {"1,2", "3,4"}},
        {"empty lines are records", "X,Y\n\n1,2\n\n", "X,Y", {"", "1,2", ""}},
        {"header only", "X,Y\r\n", "X,Y", {}},
        {"empty header line", "\n1,2\n", "", {"1,2"}},
    };
    for (const auto& c : cases) {
        const auto p = file("points.csv", c.content);
        PointFileReader in(p);
        EXPECT_TRUE(in.hasHeader()) << c.name;
        EXPECT_EQ(in.header(), c.header) << c.name;
        EXPECT_EQ(records(in), c.records) << c.name;
    }
}

TEST_F(PointFileReading, MalformedFiles) {
    // An empty file has no first line and no records.
    {
        PointFileReader in(file("empty.csv", ""));
        EXPECT_FALSE(in.hasHeader());
        // An empty header line is cut into the same single empty name, so hasHeader() is what
        // tells an empty file from one whose first line is empty.
        EXPECT_EQ(in.columnNames(), Names{""});
        EXPECT_TRUE(records(in).empty());
        EXPECT_EQ(readPointFileHeader(path("empty.csv")), std::nullopt);
    }
    // A missing file cannot be opened: the reader says so, the header look-up gives nothing.
    try {
        PointFileReader in(path("missing.csv"));
        ADD_FAILURE() << "a missing file was opened";
    } catch (const FileReadError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.csv"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readPointFileHeader(path("missing.csv")), std::nullopt);
    // A folder is no point file.
    EXPECT_THROW(PointFileReader in(dir.string()), FileReadError);
    // A first line past the 16-bit field positions is refused with a message naming the file.
    const auto longHeader = file("long.csv", std::string(MaxCsvLineLength + 1, 'X') + "\n1\n");
    // The exception is caught here instead of through EXPECT_THROW, because its text is compared
    // as well and has to name the path.
    try {
        PointFileReader in(longHeader);
        ADD_FAILURE() << "a first line of 32768 characters was accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), "The first line of " + longHeader + " is longer than 32767 characters.");
    }
    // Binary junk reads as lines like any other text; nothing crashes and the position reaches the end.
    std::string junk = "X,Y\n";
    // 37 is odd, so the bytes run through all 256 values, CR and LF included, and the junk is cut
    // into several records.
    for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37) % 256);
    PointFileReader in(file("junk.csv", junk));
    const auto got = records(in);
    EXPECT_FALSE(got.empty());
}

TEST_F(PointFileReading, ColumnsAreLookedUpByExactName) {
    PointFileReader in(file("p.csv", "ID,X,Y,,Date\n"));
    EXPECT_EQ(in.columnNames(), (Names{"ID", "X", "Y", "", "Date"}));
    EXPECT_EQ(in.column("Date"), 5);
    EXPECT_EQ(in.column(""), 4);
    EXPECT_EQ(in.column("date"), -1);
    EXPECT_EQ(readPointFileHeader(in.path()), std::optional<std::string>("ID,X,Y,,Date"));
}

TEST_F(PointFileReading, LongFilesStreamAcrossBlocksWithTheirPositionGrowing) {
    // Several megabytes, so that records cross the reader's block boundaries.
    std::string content = "X,Y,Note\r\n";
    const int n = 120000;
    for (int i = 0; i < n; ++i) content += std::to_string(i) + "," + std::to_string(2 * i) + ",some text here\r\n";
    PointFileReader in(file("big.csv", content));
    std::string_view line;
    std::uint64_t last = in.position();
    int i = 0;
    // One flag gathers the outcome, so a fault gives one failure here instead of up to 120000.
    bool inOrder = true;
    while (in.nextRecord(line)) {
        // An empty optional is unequal to a number, so a record that was split or lost its field
        // clears the flag.
        inOrder = inOrder && numericField(line, 1) == i && numericField(line, 2) == 2.0 * i && in.position() > last;
        last = in.position();
        ++i;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(i, n);
    EXPECT_EQ(in.position(), content.size());
}

TEST(NumberText, LeadingNumberIfAnyTellsAbsentNumbersApart) {
    EXPECT_EQ(leadingNumberIfAny(" 7x"), 7.0);
    EXPECT_EQ(leadingNumberIfAny("0"), 0.0);
    EXPECT_EQ(leadingNumberIfAny(""), std::nullopt);
    EXPECT_EQ(leadingNumberIfAny("x7"), std::nullopt);
    // Overflow and underflow part ways: 1e999 gives no value, while 1e-999 gives 0.0.
    EXPECT_EQ(leadingNumberIfAny("1e999"), std::nullopt);
    EXPECT_EQ(leadingNumberIfAny("1e-999"), 0.0);
}

}  // namespace
}  // namespace vorda
