/*
 * Checks how point records from CSV files become parallel lists of x, y and value texts. The tests
 * write small files into a scratch directory, build a load request through the fixture, load it
 * and compare the lists. The request's report callback appends to the fixture's message list, so
 * problems with a file show up there while loading goes on with the next file. That list is not
 * emptied by a load, which is why tests that load more than once clear it before they look at it
 * again.
 */
#include "core/pointdata/PointLoading.h"

#include "core/pointdata/DataConstraintFilter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorda;
using vorda::testing_support::failureText;
using vorda::testing_support::ScratchDirTest;

namespace {

using Texts = std::vector<std::string>;

class PointLoading : public ScratchDirTest {
protected:
    // The report callback captures this, so a request must not outlive its fixture. It appends, so
    // messages of an earlier load stay in front of new ones until a test clears them.
    PointLoadRequest request(Texts files, std::string x = "X", std::string y = "Y", std::string v = "V") {
        PointLoadRequest r;
        r.files = std::move(files);
        r.xName = std::move(x);
        r.yName = std::move(y);
        r.valueName = std::move(v);
        r.report = [this](const std::string& message) { messages.push_back(message); };
        return r;
    }
    Texts messages;
};

}  // namespace

TEST_F(PointLoading, ColumnsInAnyOrderAndFilesInListOrder) {
    const std::string a = file("a.csv", "Id,X,Y,V\r\n1,0.5,2,12 kg\r\n2,1e3,-4,x\r\n");
    const std::string b = file("b.csv", "V,Northing,Easting\n7,20,10\n");
    // File a is listed twice and its two records arrive twice. File b lacks X and Y, so it adds
    // one message and no record. Coordinates come back as number texts (1e3 becomes 1000), while
    // values such as "12 kg" keep their text.
    auto r = request({a, b, a});
    PointLists got = loadPointRecords(r);
    EXPECT_EQ(got.x, (Texts{"0.5", "1000", "0.5", "1000"}));
    EXPECT_EQ(got.v, (Texts{"12 kg", "x", "12 kg", "x"}));
    EXPECT_EQ(messages, Texts{"The column header(s) X and Y was not found in " + b});

    messages.clear();
    got = loadPointRecords(request({b}, "Easting", "Northing"));
    EXPECT_EQ(got.x, Texts{"10"});
    EXPECT_EQ(got.y, Texts{"20"});
    EXPECT_TRUE(messages.empty());
    // X and Y naming one column.
    got = loadPointRecords(request({b}, "Easting", "Easting"));
    EXPECT_EQ(got.y, Texts{"10"});
}

TEST_F(PointLoading, RecordsWithoutUsableCoordinatesAreSkipped) {
    const std::string a = file("a.csv",
                               "X,Y,V\n"
                               "1 2,3,a\n"   // blanks count nowhere: 12
                               "\n"          // blank line
                               "5\n"         // no Y field
                               ",6,b\n"      // empty X
                               "n/a,6,c\n"   // no number
                               "7,8\n");     // no value field: -1
    const PointLists got = loadPointRecords(request({a}));
    EXPECT_EQ(got.x, (Texts{"12", "7"}));
    EXPECT_EQ(got.y, (Texts{"3", "8"}));
    EXPECT_EQ(got.v, (Texts{"a", "-1"}));
}

TEST_F(PointLoading, MissingColumnMessages) {
    const std::string noValue = file("nov.csv", "X,Y\n1,2\n");
    const std::string noY = file("noy.csv", "X,V\n1,2\n");
    const std::string empty = file("empty.csv", "");
    const std::string missing = path("missing.csv");
    auto r = request({noValue, noY, empty, missing});
    EXPECT_TRUE(loadPointRecords(r).x.empty());
    // ASSERT stops the test here when a message is missing, because the lines below index up to
    // messages[3].
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "The column header(s) V was not found in " + noValue);
    EXPECT_EQ(messages[1], "The column header(s) Y was not found in " + noY);
    EXPECT_EQ(messages[2], "The column header(s) X and Y and V was not found in " + empty);
    EXPECT_NE(messages[3].find(missing), std::string::npos);

    // Counting hits: no value column needed, the first field stands in for it.
    messages.clear();
    // The record "1,2" of the first file now counts although it has no V; its value is the text of
    // its first field, 1. The file without Y is still refused, and its message moves up to the
    // first place.
    r.countHits = true;
    r.valueName.clear();
    const PointLists got = loadPointRecords(r);
    EXPECT_EQ(got.v, Texts{"1"});
    EXPECT_EQ(messages[0], "The column header(s) Y was not found in " + noY);
}

TEST_F(PointLoading, TheDataConstraintsDecide) {
    const std::string a = file("a.csv", "X,Y,V,When\n1,1,5,1/1/2004\n2,2,15,1/2/2004\n3,3,25,1/3/2004\n");
    const std::string b = file("b.csv", "X,Y,V\n4,4,15\n");
    // Of the values 5, 15 and 25 in the first file only 15 lies between 10 and 20, which leaves X
    // 2; the 15 in the second file leaves X 4.
    DataConstraintFilter filter({FilterRow{"V", "Between", "10", "20", {}, std::nullopt}});
    auto r = request({a, b});
    // The request holds a plain pointer, so the filter has to stay alive until loading is done.
    r.filter = &filter;
    EXPECT_EQ(loadPointRecords(r).x, (Texts{"2", "4"}));

    // The bound itself passes "At Least": the record dated 1/2/2004 is kept together with the
    // later one.
    DataConstraintFilter dates({FilterRow{"When", "At Least", {}, {}, "1/2/2004", std::nullopt}});
    r.filter = &dates;
    messages.clear();
    EXPECT_EQ(loadPointRecords(r).x, (Texts{"2", "3"}));
    ASSERT_EQ(messages.size(), 1u);  // b.csv has no column "When"
    EXPECT_NE(messages[0].find(b), std::string::npos);

    // A filter that cannot work stops the loading.
    DataConstraintFilter notADate({FilterRow{"When", "At Most", {}, {}, "soon", std::nullopt}});
    // "soon" is no date, so the load must end in FilterStopsRun; the wording of the message is
    // left open.
    r.filter = &notADate;
    EXPECT_NE(failureText<FilterStopsRun>([&] { loadPointRecords(r); }), "(no error)");
}

TEST_F(PointLoading, Progress) {
    std::string text = "X,Y,V\n";
    for (int i = 0; i < 70; ++i) text += std::to_string(i) + ",0,0\n";
    auto r = request({file("a.csv", text), file("b.csv", text)});
    std::vector<double> progress;
    r.progress = [&](double p) { progress.push_back(p); };
    EXPECT_EQ(loadPointRecords(r).x.size(), 140u);
    ASSERT_EQ(progress.size(), 5u);  // records 30, 60, 90, 120 and the end
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
    // The two files are equally long, and the third report comes while the second one is read, so
    // it has to lie past the half.
    EXPECT_GT(progress[2], 50);
    EXPECT_EQ(progress.back(), 100);
}
