/*
 * Follows a random subset of point records from the typed answer through collecting candidates and
 * drawing indices to writing the chosen records. The fixture builds the collecting request and
 * gathers its messages in a shared list; its lines() helper turns candidates back into text by
 * writing them in full. Collecting comes before writing, and the source files must stay unchanged
 * in between, because writeSubset goes back to them for the records.
 */
#include "core/evaluation/RandomSubset.h"

#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The upper limit applies before
// rounding, so 4.2 is refused although it would round to 4. Text after a leading number is
// ignored, and 0 gets the same message as text without a number.
TEST(RandomSubset, TheAnswerGivesTheNumberOfPoints) {
    const struct {
        const char* answer;
        std::size_t count;
        const char* message;
    } cases[] = {
        {"2.5", 2, ""},
        {"3.5", 4, ""},
        {"4", 4, ""},
        {" 1", 1, ""},
        {"3 points", 3, ""},
        {"0", 0, "Not a valid number of points!"},
        {"abc", 0, "Not a valid number of points!"},
        {"0.5", 0, "You must enter a number of points between 1 and your total (4)"},
        {"-3", 0, "You must enter a number of points between 1 and your total (4)"},
        {"5", 0, "You must enter a number of points between 1 and your total (4)"},
        {"4.2", 0, "You must enter a number of points between 1 and your total (4)"},
    };
    for (const auto& c : cases) {
        const SubsetSize size = subsetSizeFromAnswer(c.answer, 4);
        EXPECT_EQ(size.count, c.count) << c.answer;
        EXPECT_EQ(size.message, c.message) << c.answer;
    }
}

TEST(RandomSubset, DrawsDistinctIndicesUniformly) {
    std::mt19937_64 random(7);
    // The sizes run from an empty draw to one that takes all ten candidates. A repeated index
    // would make the set smaller than m.
    for (std::size_t m : {0u, 1u, 5u, 10u}) {
        const auto drawn = drawSubset(10, m, random);
        ASSERT_EQ(drawn.size(), m);
        EXPECT_EQ(std::set<std::size_t>(drawn.begin(), drawn.end()).size(), m);
        for (auto k : drawn) EXPECT_LT(k, 10u);
    }
    // Each of four candidates comes first about a quarter of the time.
    std::vector<int> first(4, 0);
    for (int i = 0; i < 4000; ++i) ++first[drawSubset(4, 2, random)[0]];
    // With 4000 draws at a chance of one quarter the standard deviation is about 27, so 150 leaves
    // more than five of them on either side.
    for (int n : first) EXPECT_NEAR(n, 1000, 150);
    EXPECT_THROW(drawSubset(3, 4, random), std::invalid_argument);
}

class SubsetFiles : public ScratchDirTest {
protected:
    SubsetRequest request(std::vector<std::string> files) {
        SubsetRequest r;
        r.files = std::move(files);
        r.xName = "X";
        r.yName = "Y";
        // The callback holds the fixture's address, so a request must not be used after its test
        // ends.
        r.report = [this](const std::string& m) { reports.push_back(m); };
        return r;
    }
    std::vector<std::string> lines(const SubsetCandidates& c) {
        std::vector<std::string> all;
        std::vector<std::size_t> order(c.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        writeSubset(path("all.csv"), c, order);
        const std::string text = testing_support::slurp(dir / "all.csv");
        std::size_t from = 0;
        for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
            all.push_back(text.substr(from, at - from));
        // The last CRLF has to end the file; an unterminated rest would leave from short of the
        // size. An empty file passes with both at 0.
        EXPECT_EQ(from, text.size());
        return all;
    }
    std::vector<std::string> reports;
};

TEST_F(SubsetFiles, CandidatesAreTheFilteredRecordsAsRead) {
    const auto a = file("a.csv", "X,Y,V\r\n5,5,1\r\n15,5,2\r\n 5 ,5,3\n");
    const auto b = file("b.csv", "V,X,Y\n1,5,5\n9,5,5");
    const auto c = file("c.csv", "X,Y\n1,1\n");  // no column V: reported, no candidates
    // Only V up to 2 passes: a.csv loses the record with 3, b.csv the one with 9. The kept line of
    // b.csv stays in its own column order, V first.
    DataConstraintFilter filter({FilterRow{"V", "At Most", {}, {}, "2", std::nullopt}});
    auto r = request({a, b, c, path("missing.csv")});
    r.filter = &filter;
    const auto candidates = collectSubsetCandidates(r);
    EXPECT_EQ(lines(candidates), (std::vector<std::string>{"5,5,1", "15,5,2", "1,5,5"}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "The column header V was not found in " + c);

    // Identical lines of two files are two candidates; no header line is ever one.
    const auto same = file("same.csv", "X,Y\n1,1\n");
    EXPECT_EQ(lines(collectSubsetCandidates(request({same, same}))), (std::vector<std::string>{"1,1", "1,1"}));
}

TEST_F(SubsetFiles, TheConstraintKeepsOnlyPointsInCellsOfMaskOne) {
    // 2 x 1 cells of 10: the western cell kept, the eastern excluded.
    ConstraintMask mask(2, 1, 0);
    mask.at(1, 1) = 1;
    // Only 5 and 5.5 lie in the western cell. An X of 15 falls in the excluded one, 25 and the Y
    // of 15 lie off the map, and an empty X gives no position.
    const auto a = file("a.csv", "X,Y\n5,5\n15,5\n25,5\n5,15\n,5\n5.5,5\n");
    const auto noY = file("b.csv", "X,Lat\n5,5\n");
    auto r = request({a, noY});
    r.map.ncols = 2;
    r.map.nrows = 1;
    r.map.cellsize = 10;
    r.mask = &mask;
    EXPECT_EQ(lines(collectSubsetCandidates(r)), (std::vector<std::string>{"5,5", "5.5,5"}));
    EXPECT_EQ(reports, (std::vector<std::string>{"The column header(s) Y was not found in " + noY}));
    ConstraintMask other(3, 1, 1);  // a mask of another grid keeps nothing
    r.mask = &other;
    EXPECT_EQ(collectSubsetCandidates(r).size(), 0u);
}

TEST_F(SubsetFiles, WritesTheDrawnRecordsInDrawOrder) {
    // There is no X or Y column here, yet the four records become candidates: without a mask no
    // position is needed.
    const auto a = file("a.csv", "N\n1\n2\n3\n4\n");
    const auto candidates = collectSubsetCandidates(request({a}));
    ASSERT_EQ(candidates.size(), 4u);
    writeSubset(path("out.csv"), candidates, {2, 0});
    EXPECT_EQ(testing_support::slurp(dir / "out.csv"), "3\r\n1\r\n");
    std::mt19937_64 random(1);
    writeSubset(path("out.csv"), candidates, drawSubset(4, 4, random));
    std::string all = testing_support::slurp(dir / "out.csv");
    std::vector<std::string> got;
    for (char ch : all)
        if (ch >= '1' && ch <= '4') got.emplace_back(1, ch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Four records of one digit plus CRLF make 12 bytes.
    EXPECT_EQ(all.size(), 12u);

    file("a.csv", "N\n");  // the file shrank after collecting
    EXPECT_THROW(writeSubset(path("out.csv"), candidates, {3}), FileReadError);
    // The failed write leaves the earlier subset in place.
    EXPECT_EQ(testing_support::slurp(dir / "out.csv"), all);
}

TEST_F(SubsetFiles, AnIncompleteFilterStopsTheCollection) {
    const auto a = file("a.csv", "D\n1/1/2004\n");
    DataConstraintFilter filter({FilterRow{"D", "At Least", {}, {}, "5", std::nullopt}});
    auto r = request({a});
    r.filter = &filter;
    // Unlike a missing column, which is reported and skips one file, this ends the whole
    // collection.
    EXPECT_THROW(collectSubsetCandidates(r), FilterStopsRun);
}

}  // namespace
}  // namespace vorda
