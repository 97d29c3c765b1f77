/*
 * Checks the text form of a graph function: one line of fields, each closed by a star, and the
 * files that hold one such record per line. Most tests write a function, read the text into a
 * target already filled with other values, and compare the two, so a field that the reader skips
 * is noticed. Reading returns no value on success and a message on refusal, and a refused record
 * must leave the target as it was. Weighting records keep 15 significant digits; step records keep
 * points as 32-bit floats, with their limit set by the number of time steps.
 */
#include "core/weighting/GraphRecord.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/shell/FileWriter.h"
#include "core/weighting/CurveGenerators.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace vorda {
namespace {

// A record opens with a star and closes each field with one, so a whole record has one star more
// than it has fields.
size_t stars(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '*')); }

// A function whose every number has at most 15 significant digits, as typed values have.
WeightingFunction typedFunction(GraphType type) {
    WeightingFunction fn = defaultWeightingFunction();
    // One row per curve type, in the order of the type numbers 1 to 5. The values also meet the
    // reader's conditions: the deviation 0.125 and period 0.5 are not 0, the growth rate -0.75 is
    // not 1 or -1, and the invert flag is 1.
    fn.parameters = {{
        {0.5, -1.25, 0, 0},
        {0.1, 250.75, -3, 0},
        {-1, 2, 0.35, 0.125},
        {0, 1e-20, 0.5, 4.712388975},
        {3, 123456789012345, -0.75, 1},
    }};
    fn.type = type;
    fn.displayMax = 2.5;
    fn.displayMin = -0.001;
    fn.points = {0.1, -7, 1e300, 3.14159265358979, 0, 42};
    return fn;
}

// A function that differs from the above in every field, so a partial read would show.
WeightingFunction otherFunction() {
    WeightingFunction fn = defaultTimeStepFunction(5);
    fn.type = GraphType::Triangle;
    fn.displayMax = 9;
    fn.displayMin = 8;
    return fn;
}

TEST(GraphRecord, LayoutOfATwoPointRecord) {
    WeightingFunction fn = defaultWeightingFunction();
    fn.points = {0.5, -1.25};
    fn.displayMax = 255;
    fn.displayMin = 0;
    // Field 1 is the point count, 2 to 21 are the five sets of four parameters, 22 and 23 the
    // display maximum and minimum, 24 the graph type, and the points start at 25. A minus sign
    // takes the place of the blank before a number.
    const std::string r = writeRecord(fn);
    EXPECT_EQ(r,
              "* 2* 0* 255* 0* 0* 0* 255* 255* 0* 0* 255* 0.5* 0.2* 0* 255* 0.5* 0* 0* 255* 10* 0* 255* 0* 1* 0.5*-1.25*");
    EXPECT_EQ(stars(r), 27u);  // 26 fields
    EXPECT_EQ(r.find('#'), std::string::npos);
    EXPECT_EQ(r.find('\n'), std::string::npos);

    EXPECT_EQ(stars(writeRecord(defaultWeightingFunction())), 57u);  // 32 points: 56 fields
}

TEST(GraphRecord, StepRecordsWritePointsAsFloats) {
    WeightingFunction fn = defaultTimeStepFunction(3);
    fn.points = {static_cast<float>(1.0 / 3.0), 0.1f, 2};
    const std::string r = writeStepRecord(fn);
    // As a float, 1/3 is written with 7 digits; a double would show 15.
    EXPECT_NE(r.find("* 0.3333333* 0.1* 2*"), std::string::npos) << r;
    EXPECT_EQ(r.substr(0, 4), "* 3*");
}

TEST(GraphRecord, ReadingBackGivesTheSameFunctionForEveryType) {
    for (int t = 1; t <= 6; ++t) {
        const WeightingFunction fn = typedFunction(static_cast<GraphType>(t));
        WeightingFunction target = otherFunction();
        ASSERT_EQ(readRecord(writeRecord(fn), target), std::nullopt) << t;
        // The points here do not lie on the curves that the parameters describe, so equality also
        // shows that stored points are read back and not drawn anew.
        EXPECT_EQ(target, fn) << t;
    }
}

TEST(GraphRecord, GeneratedFunctionsKeepFifteenDigitsAndThenReadBackExactly) {
    const std::pair<GraphType, GraphParameters> curves[] = {
        {GraphType::Linear, {0, 255, 0, 0}},      {GraphType::Triangle, {0.5, 1.5, 0.5, 0}},
        {GraphType::Bell, {0, 255, 0.5, 0.2}},    {GraphType::Sine, {0, 255, 0.5, 0}},
        {GraphType::Exponential, {0, 255, 10, 1}},
    };
    for (const auto& [type, p] : curves) {
        WeightingFunction fn = defaultWeightingFunction();
        ASSERT_TRUE(generate(fn, type, p).ok());
        WeightingFunction once;
        ASSERT_EQ(readRecord(writeRecord(fn), once), std::nullopt);
        ASSERT_EQ(once.pointCount(), fn.pointCount());
        // Computed points can need 17 digits to be exact, so the first trip may change them in the
        // last places; hence a tolerance relative to the size of the value.
        for (int k = 0; k < fn.pointCount(); ++k)
            EXPECT_NEAR(once.points[k], fn.points[k], 1e-13 * std::max(1.0, std::abs(fn.points[k])));
        // Rounding to 15 digits a second time changes nothing, which is why the second trip can be
        // compared exactly.
        EXPECT_EQ(writeRecord(once), writeRecord(fn));
        WeightingFunction twice;
        ASSERT_EQ(readRecord(writeRecord(once), twice), std::nullopt);
        EXPECT_EQ(twice, once);
    }
}

TEST(GraphRecord, StepRecordsReadBackAsFloats) {
    WeightingFunction fn = defaultTimeStepFunction(40);
    ASSERT_TRUE(generateStepCurve(fn, GraphType::Bell, {0.5, 1.5, 0.5, 0.2}, 40).ok());
    WeightingFunction once = otherFunction();
    ASSERT_EQ(readStepRecord(writeStepRecord(fn), once, 40), std::nullopt);
    for (int k = 0; k < fn.pointCount(); ++k) {
        // Points are stored as doubles, yet each must hold a value that a 32-bit float can
        // represent.
        EXPECT_EQ(once.points[k], static_cast<float>(once.points[k]));
        EXPECT_NEAR(once.points[k], fn.points[k], 1e-6);
    }
    WeightingFunction twice;
    ASSERT_EQ(readStepRecord(writeStepRecord(once), twice, 40), std::nullopt);
    EXPECT_EQ(twice, once);

    // Typed point values survive unchanged.
    fn.type = GraphType::Points;
    // Four points for 40 steps are accepted: the step count is an upper limit and not the required
    // number.
    fn.points = {0.5, 1.25, 0.1, -2};
    ASSERT_EQ(readStepRecord(writeStepRecord(fn), twice, 40), std::nullopt);
    EXPECT_EQ(twice.points, (std::vector<double>{0.5, 1.25, static_cast<float>(0.1), -2}));
}

TEST(GraphRecord, AcceptedVariants) {
    const std::string base = writeRecord(typedFunction(GraphType::Points));
    WeightingFunction target;
    // Text after the last point changes nothing.
    ASSERT_EQ(readRecord(base + " 99* 98*junk", target), std::nullopt);
    EXPECT_EQ(target, typedFunction(GraphType::Points));
    // The point count is a whole number after rounding halves to even; blanks around fields are fine.
    std::string halves = base;
    // Rounding 6.5 upwards would claim 7 points, and the record, which holds 6, would then be
    // refused as too short.
    halves.replace(0, 4, "* 6.5 *");
    ASSERT_EQ(readRecord(halves, target), std::nullopt);
    EXPECT_EQ(target.pointCount(), 6);
    // The record's own number forms: no leading zero, exponents.
    std::string forms = writeRecord(defaultWeightingFunction());
    forms.replace(forms.find("* 0.5*"), 6, "* .5*");
    forms.replace(forms.find("* 255*"), 6, "* 2.55E+02*");
    ASSERT_EQ(readRecord(forms, target), std::nullopt);
}

// The blank before a number belongs to the field, so replacement texts bring their own. In "* 6*
// 0.5*" field 2 starts at index 4, just after the second star. The field must exist, because a
// failed search plus 1 wraps round to index 0.
std::string replaceField(const std::string& record, int field, const std::string& text) {
    // field 1 is the point count
    size_t start = 0;
    for (int i = 0; i < field; ++i) start = record.find('*', start) + 1;
    const size_t end = record.find('*', start);
    return record.substr(0, start) + text + record.substr(end);
}

// The leading "*" and the first n fields.
std::string cutAfter(const std::string& record, int n) {
    // Starting at 1 skips the opening star, so each pass ends just after the star that closes a
    // field, and that star stays in the result.
    size_t at = 1;
    for (int i = 0; i < n; ++i) at = record.find('*', at) + 1;
    return record.substr(0, at);
}

TEST(GraphRecord, RefusedRecordsLeaveTheTargetUnchanged) {
    const std::string good = writeRecord(typedFunction(GraphType::Points));  // 6 points, 30 fields
    std::string pointCount600 = "* 600*";
    // The 23 fields between the count and the points, plus 600 points, make the record complete,
    // so the count alone is the reason for refusal.
    for (int i = 0; i < 23 + 600; ++i) pointCount600 += " 1*";
    struct Case {
        const char* name;
        std::string record;
        const char* message;
    } const cases[] = {
        {"empty", "", "The graph record does not start with \"*\"."},
        {"no leading star", good.substr(1), "The graph record does not start with \"*\"."},
        {"only the star", "*", "The graph record ends before its last field."},
        {"point count not a number", replaceField(good, 1, "abc"),
         "The graph record's number of points is not a number."},
        {"point count with trailing text", replaceField(good, 1, " 6x"),
         "The graph record's number of points is not a number."},
        {"point count overflowing", replaceField(good, 1, " 1e999"),
         "The graph record's number of points is not a number."},
        {"one point", replaceField(good, 1, " 1"), "The graph record's number of points must be between 2 and 500."},
        {"no points", replaceField(good, 1, " 0"), "The graph record's number of points must be between 2 and 500."},
        {"negative point count", replaceField(good, 1, "-6"),
         "The graph record's number of points must be between 2 and 500."},
        {"501 points", replaceField(good, 1, " 501"), "The graph record's number of points must be between 2 and 500."},
        {"600 points", pointCount600, "The graph record's number of points must be between 2 and 500."},
        {"cut after the tenth field", cutAfter(good, 10), "The graph record ends before its last field."},
        {"last point missing", cutAfter(good, 29), "The graph record ends before its last field."},
        {"last star missing", good.substr(0, good.size() - 1), "The graph record ends before its last field."},
        {"more points claimed than given", replaceField(good, 1, " 7"), "The graph record ends before its last field."},
        {"display maximum not a number", replaceField(good, 22, "abc"),
         "The graph record holds a field that is not a number: \"abc\"."},
        {"parameter with trailing text", replaceField(good, 5, " 1.5x"),
         "The graph record holds a field that is not a number: \" 1.5x\"."},
        {"empty parameter", replaceField(good, 3, ""), "The graph record holds a field that is not a number: \"\"."},
        {"point overflowing", replaceField(good, 27, " 1e999"),
         "The graph record holds a field that is not a number: \" 1e999\"."},
        {"point with a comma", replaceField(good, 25, " 0,1"),
         "The graph record holds a field that is not a number: \" 0,1\"."},
        {"invert flag 2", replaceField(good, 21, " 2"), "The graph record's invert flag must be 0 or 1."},
        {"invert flag 0.5", replaceField(good, 21, " 0.5"), "The graph record's invert flag must be 0 or 1."},
        {"graph type 0", replaceField(good, 24, " 0"), "The graph record's graph type must be 1 to 6."},
        {"graph type 7", replaceField(good, 24, " 7"), "The graph record's graph type must be 1 to 6."},
        {"graph type 2.5", replaceField(good, 24, " 2.5"), "The graph record's graph type must be 1 to 6."},
        {"bell without deviation", replaceField(replaceField(good, 24, " 3"), 13, " 0"),
         "The graph record's curve cannot be drawn: The standard deviation must not be 0."},
        {"sine without period", replaceField(replaceField(good, 24, " 4"), 16, " 0"),
         "The graph record's curve cannot be drawn: The period must not be 0."},
        {"exponential with rate 1", replaceField(replaceField(good, 24, " 5"), 20, " 1"),
         "The graph record's curve cannot be drawn: A growth rate of 1 or -1 gives no curve."},
    };
    for (const auto& c : cases) {
        WeightingFunction target = otherFunction();
        const WeightingFunction before = target;
        // An accepted record gives "(read)", which matches none of the messages and so fails with
        // a readable text.
        EXPECT_EQ(readRecord(c.record, target).value_or("(read)"), c.message) << c.name;
        // Many cases break a late field, so this holds only if the reader touches the target after
        // the whole record has passed.
        EXPECT_EQ(target, before) << c.name;
    }
}

TEST(GraphRecord, StepRecordsAllowAsManyPointsAsTimeSteps) {
    WeightingFunction fn = defaultTimeStepFunction(600);
    fn.points.assign(600, 1.5);
    fn.type = GraphType::Points;
    const std::string r = writeStepRecord(fn);
    WeightingFunction target = defaultTimeStepFunction(600);
    // The 600 points exceed the 500 allowed in a weighting record, but equal the number of steps
    // passed in.
    ASSERT_EQ(readStepRecord(r, target, 600), std::nullopt);
    EXPECT_EQ(target, fn);
    // A model with fewer steps, or the weighting editor, cannot hold them.
    WeightingFunction small = otherFunction();
    const WeightingFunction before = small;
    EXPECT_TRUE(readStepRecord(r, small, 599).has_value());
    EXPECT_TRUE(readRecord(r, small).has_value());
    EXPECT_EQ(small, before);
    // A point beyond the range of a 32-bit float.
    fn.points.assign(3, 1);
    std::string big = writeRecord(fn);
    // The last "* 1*" is the last point. 1e39 is a valid double but lies above the largest float,
    // about 3.4e38, and three points fit into ten steps, so the float range is what refuses the
    // record.
    big.replace(big.rfind("* 1*"), 4, "* 1e39*");
    EXPECT_TRUE(readStepRecord(big, small, 10).has_value());
    EXPECT_EQ(small, before);
}

using testing_support::slurp;

// The base class supplies dir, the folder in which the tests create their files.
class GraphInfoFileTest : public testing_support::ScratchDirTest {};

TEST_F(GraphInfoFileTest, OneRecordPerLineWithCrLf) {
    WeightingFunction a = defaultWeightingFunction();
    a.points = {1, 2};
    WeightingFunction b = typedFunction(GraphType::Sine);
    const fs::path path = dir / "curves.gri";
    writeGraphInfoFile(path.string(), {writeRecord(a), writeRecord(b)});
    // The last record gets its line end too.
    EXPECT_EQ(slurp(path), writeRecord(a) + "\r\n" + writeRecord(b) + "\r\n");
    std::vector<std::string> lines = readGraphInfoFile(path.string());
    ASSERT_EQ(lines.size(), 2u);
    WeightingFunction back;
    ASSERT_EQ(readRecord(lines[1], back), std::nullopt);
    EXPECT_EQ(back, b);
}

TEST_F(GraphInfoFileTest, ReadsLineFeedOnlyAndEmptyFiles) {
    const fs::path path = dir / "lf.gri";
    // The last line has no line end and must still be returned.
    writeFileAtomically(path.string(), "*a*\n*b*");
    EXPECT_EQ(readGraphInfoFile(path.string()), (std::vector<std::string>{"*a*", "*b*"}));
    // The closing CR ends the second line and must not add an empty third one.
    writeFileAtomically(path.string(), "*a*\r*b*\r");  // CR alone, as some editors save
    EXPECT_EQ(readGraphInfoFile(path.string()), (std::vector<std::string>{"*a*", "*b*"}));
    writeFileAtomically(path.string(), "");
    EXPECT_TRUE(readGraphInfoFile(path.string()).empty());
    // A file that cannot be read throws, whereas an empty file is a valid list of no records.
    EXPECT_THROW(readGraphInfoFile((dir / "missing.gri").string()), GraphInfoFileError);
}

}  // namespace
}  // namespace vorda
