/*
 * Checks how lists of numbers are written as text, read back, and turned into the points of a
 * curve. Reading is lenient and keeps whatever parses as a number; the import then compares the
 * number of values with the expected count and with the existing points, and fills, resamples or
 * fits. An unreadable file ends in an exception, while a file without numbers ends in a refusal
 * inside the result. Two request builders supply the settings for weighting curves and for time
 * step functions, where the expected count is the number of steps and may differ from the number
 * of points.
 */
#include "core/weighting/ValueListCsv.h"

#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>
#include <locale>

#include "core/shell/FileWriter.h"
#include "core/weighting/CurveGenerators.h"
#include "core/shell/NumberText.h"
#include "core/weighting/CustomPoints.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace vorda {
namespace {

TEST(ValueListCsv, OneLineJoinedByCommaAndBlank) {
    EXPECT_EQ(valueListText(std::vector<double>{0.5, 1, 1.5}), "0.5, 1, 1.5\r\n");
    EXPECT_EQ(valueListText(std::vector<double>{-0.25, 1e-7, 123456.789}), "-0.25, 1E-07, 123456.789\r\n");
    // Floats are written with their own shorter digits, not those of the double they would widen
    // to.
    EXPECT_EQ(valueListText(std::vector<float>{static_cast<float>(1.0 / 3.0), 2}), "0.3333333, 2\r\n");
    EXPECT_EQ(valueListText(std::vector<double>{}), "\r\n");
}

// A decimal comma in the user's settings must not leak into the list: "1,5, 2,5" could not be read back.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ValueListCsv, NumbersUseAPointWhateverTheLocale) {
    // The locale takes ownership of the facet and deletes it, so the new needs no matching delete.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string cLocale = std::setlocale(LC_ALL, nullptr);
    // Systems spell and install these locales differently. If none is found the C locale stays as
    // it was, and the C++ locale set above still uses a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name)) break;
    const std::string text = valueListText(std::vector<double>{0.5, 1.25, -3.75});
    const std::vector<double> back = parseValueList(text);
    // Both locales are global to the process, so they are restored for the tests that follow.
    std::setlocale(LC_ALL, cLocale.c_str());
    std::locale::global(previous);
    EXPECT_EQ(text, "0.5, 1.25, -3.75\r\n");
    EXPECT_EQ(back, (std::vector<double>{0.5, 1.25, -3.75}));
}

// Commas and line ends separate fields, and blanks and quotes around a number are dropped. Fields
// that are empty or not wholly numeric, such as 6x, are passed over.
TEST(ValueListCsv, ReadingTakesEveryNumberInFileOrder) {
    EXPECT_EQ(parseValueList("Weight, 1\r\n2 ,\t3.5,\r\n\"4\", \" -5e1 \",,abc, 6x\n7"),
              (std::vector<double>{1, 2, 3.5, 4, -50, 7}));
    EXPECT_TRUE(parseValueList("").empty());
    EXPECT_TRUE(parseValueList("a, b,\r\n,").empty());
    // An overflowing number is skipped like text and does not stop the reading.
    EXPECT_EQ(parseValueList("1e999, 2"), (std::vector<double>{2}));
}

class ValueListFileTest : public testing_support::ScratchDirTest {};

TEST_F(ValueListFileTest, WrittenListsReadBack) {
    const std::string path = (dir / "points.csv").string();
    const std::vector<double> points = {0.5, 1, 1.5, -2.25, 1e-12};
    writeValueListCsv(path, points);
    EXPECT_EQ(testing_support::slurp(path), "0.5, 1, 1.5, -2.25, 1E-12\r\n");
    EXPECT_EQ(readValueListCsv(path), points);

    const std::vector<float> weights = {0.1f, 1.5f, 2};
    writeValueListCsv(path, weights);
    std::vector<double> back = readValueListCsv(path);
    ASSERT_EQ(back.size(), 3u);
    // The text "0.1" reads back as the double nearest 0.1, which is not the widened 0.1f, so the
    // comparison is made in float.
    EXPECT_EQ(static_cast<float>(back[0]), 0.1f);

    EXPECT_THROW(readValueListCsv((dir / "missing.csv").string()), ValueListError);
}

TEST_F(ValueListFileTest, MalformedListsEndInTheirMessage) {
    std::string binary;
    // As 151 is odd, 256 steps in a row produce all byte values once, so the 2048 bytes hold each
    // of them eight times, line ends and digits included.
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 151 + 7) & 0xFF);
    std::string manyLines;
    for (int i = 1; i <= 100000; ++i) manyLines += std::to_string(i) + "\r\n";
    const std::string p = (dir / "list.csv").string();
    struct Case {
        const char* name;
        std::string content;  // "<missing>", "<folder>"
        std::string outcome;  // the message, or the three points the import gives
    } const cases[] = {
        {"missing", "<missing>", "Cannot read \"" + p + "\"."},
        {"folder", "<folder>", "Cannot read \"" + p + "\"."},
        {"empty", "", "The file holds no numbers."},
        {"not numbers", "Weight, Value\r\nhigh, low\r\n", "The file holds no numbers."},
        {"binary bytes", binary, "The file holds no numbers."},
        {"more lines than points", manyLines, "1 2 3"},
        {"numbers among text", "x, 4\r\n\"5\", y,, 6\r", "4 5 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder under the same name; remove_all
        // clears both and accepts a missing path.
        fs::remove_all(p);
        if (c.content == "<folder>")
            fs::create_directory(p);
        else if (c.content != "<missing>")
            testing_support::writeBytes(p, c.content);
        // A refusal, the resulting points and an exception message all end up in this one string,
        // so a single comparison covers the three endings.
        std::string outcome;
        try {
            PointImportRequest request;
            request.values = readValueListCsv(p);
            request.points = {0, 0, 0};
            request.expectedCount = 3;
            // No answer is set, and the long list gives 1 2 3: by default the first values are
            // taken and not resampled, which would end at 100000.
            const PointImportResult r = importPointList(request);
            if (!r.ok()) {
                outcome = r.refusal;
            } else {
                for (double v : r.import->points) outcome += (outcome.empty() ? "" : " ") + shortestText(v);
            }
        } catch (const ValueListError& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST(ValueListImport, TheQuestion) {
    EXPECT_EQ(resampleQuestion(12, 32),
              "The number of data points in your file is 12 while the number of points is 32. Would you like the "
              "program to interpolate to fill the graph with your range of data rather than filling as much as "
              "possible?");
    EXPECT_EQ(stepResampleQuestion(30, 100),
              "The number of data points in your file is 30 while the number of time steps is 100. Would you like the "
              "program to interpolate to fill the graph with your range of data rather than filling as much as "
              "possible?");
    // The question depends on the counts being unequal, whichever is larger.
    EXPECT_FALSE(needsResampleQuestion(32, 32));
    EXPECT_TRUE(needsResampleQuestion(31, 32));
}

PointImportRequest weightingRequest(std::vector<double> values, size_t pointCount, ResampleAnswer answer) {
    PointImportRequest r;
    r.values = std::move(values);
    // Existing points of 10 and a box of 5 to 20 differ from the imported values, so whatever the
    // import leaves alone can be recognised.
    r.points.assign(pointCount, 10);
    r.boxMax = 20;
    r.boxMin = 5;
    r.expectedCount = pointCount;
    r.answer = answer;
    return r;
}

TEST(ValueListImport, ExactlyAsManyValuesAsPointsReplacesThemAll) {
    PointImportResult r = importPointList(weightingRequest({0.12345, 3, -1.00049, 2}, 4, ResampleAnswer::Keep));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.import->points, (std::vector<double>{0.12345, 3, -1.00049, 2}));
    // All points were replaced, so the box shrinks from 20 to the new maximum. The box limits are
    // rounded, but the points are not.
    EXPECT_EQ(r.import->boxMax, 3);
    EXPECT_EQ(r.import->boxMin, -1);  // -1.00049 to 3 decimals
}

TEST(ValueListImport, ResamplingOrFillingWhenTheCountsDiffer) {
    PointImportResult yes = importPointList(weightingRequest({2, 6}, 5, ResampleAnswer::Resample));
    ASSERT_TRUE(yes.ok());
    EXPECT_EQ(yes.import->points, (std::vector<double>{2, 3, 4, 5, 6}));
    EXPECT_EQ(yes.import->boxMax, 6);
    EXPECT_EQ(yes.import->boxMin, 2);

    PointImportResult no = importPointList(weightingRequest({2, 6}, 5, ResampleAnswer::Keep));
    ASSERT_TRUE(no.ok());
    // Two values fill the first two points and the rest keep their 10.
    EXPECT_EQ(no.import->points, (std::vector<double>{2, 6, 10, 10, 10}));
    // Old points remain, so the box must still hold them: the maximum stays at 20 and the minimum
    // drops from 5 to 2.
    EXPECT_EQ(no.import->boxMax, 20);  // only widened
    EXPECT_EQ(no.import->boxMin, 2);

    PointImportResult single = importPointList(weightingRequest({7.25}, 4, ResampleAnswer::Resample));
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(single.import->points, (std::vector<double>{7.25, 7.25, 7.25, 7.25}));
    EXPECT_EQ(single.import->boxMax, 7.25);
    EXPECT_EQ(single.import->boxMin, 7.25);

    PointImportResult longer = importPointList(weightingRequest({1, 2, 3, 4, 5, 6}, 3, ResampleAnswer::Keep));
    ASSERT_TRUE(longer.ok());
    // Surplus values are dropped and the number of points stays at 3.
    EXPECT_EQ(longer.import->points, (std::vector<double>{1, 2, 3}));
}

TEST(ValueListImport, AFileWithoutNumbersChangesNothing) {
    PointImportResult r = importPointList(weightingRequest({}, 4, ResampleAnswer::Resample));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.refusal, "The file holds no numbers.");
}

PointImportRequest stepRequest(std::vector<double> values, std::vector<double> points, int steps,
                               ResampleAnswer answer) {
    PointImportRequest r;
    r.values = std::move(values);
    r.points = std::move(points);
    r.boxMax = 1.5;
    r.boxMin = 0.5;
    // This is the number of steps, not points.size(): an export holds one weight per step, however
    // few points the function has.
    r.expectedCount = static_cast<size_t>(steps);
    r.answer = answer;
    r.store = PointStore::Single;
    return r;
}

TEST(ValueListImport, ATimeStepFunctionReadsItsOwnExportBack) {
    // 100 steps, 30 custom points: the export holds one weight per step; reading it back must give the
    // same 30 points, not the weights of the first 30 steps.
    std::vector<double> points;
    for (int k = 0; k < 30; ++k) points.push_back(static_cast<float>(0.5 + (k % 7) * 0.125 + k * 0.01));
    WeightingFunction fn = defaultTimeStepFunction(100);
    fn.type = GraphType::Points;
    fn.points = points;
    StepCurveResult exported = stepCurve(fn, 100);
    ASSERT_TRUE(exported.ok());
    ASSERT_EQ(exported.stepWeights.size(), 100u);
    // Going through the text rounds the weights to float digits, hence the tolerance of 1e-5
    // below.
    std::vector<double> file = parseValueList(valueListText(exported.stepWeights));
    ASSERT_FALSE(needsResampleQuestion(file.size(), 100));

    // The old points are all 1.0 and mainly supply the count of 30, to which the 100 weights are
    // fitted.
    PointImportResult r = importPointList(stepRequest(file, std::vector<double>(30, 1.0), 100, ResampleAnswer::Keep));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.import->points.size(), 30u);
    for (int k = 0; k < 30; ++k) EXPECT_NEAR(r.import->points[k], points[k], 1e-5) << k;

    // A curve's export reads back as the points the curve gave the function.
    WeightingFunction curve = defaultTimeStepFunction(100);
    StepCurveResult c = generateStepCurve(curve, GraphType::Exponential, {0.5, 1.5, 10, 0}, 100);
    ASSERT_TRUE(c.ok());
    r = importPointList(stepRequest(parseValueList(valueListText(c.stepWeights)), points, 100, ResampleAnswer::Keep));
    ASSERT_TRUE(r.ok());
    for (int k = 0; k < 30; ++k) EXPECT_NEAR(r.import->points[k], curve.points[k], 1e-5) << k;
}

TEST(ValueListImport, ATimeStepFileOfOneValuePerPointIsTakenAsItStands) {
    std::vector<double> values;
    // Multiples of 0.5 are exact in a 32-bit float, so the results can be compared without a
    // tolerance.
    for (int k = 0; k < 30; ++k) values.push_back(k * 0.5);
    ASSERT_TRUE(needsResampleQuestion(values.size(), 100));
    // The question would be asked, as 30 differs from 100, but neither answer may alter a list
    // that already has one value for each point.
    for (ResampleAnswer a : {ResampleAnswer::Resample, ResampleAnswer::Keep}) {
        PointImportResult r = importPointList(stepRequest(values, std::vector<double>(30, 1.0), 100, a));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.import->points, values);
    }
    // Points are kept as 32-bit floats.
    PointImportResult r = importPointList(stepRequest({0.1, 0.2}, {1, 1}, 2, ResampleAnswer::Keep));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.import->points, (std::vector<double>{static_cast<float>(0.1), static_cast<float>(0.2)}));
}

}  // namespace
}  // namespace vorda
