// The check a grid passes before it joins the open model.
#include <gtest/gtest.h>

#include "core/shell/ModelLayerCheck.h"
#include "GridTestSupport.h"
#include "support/HeaderValues.h"

namespace vorda {
namespace {

using testing_support::ScratchDirTest;

// Builds the text of a grid file with CRLF line ends. The header values come in as text, so a test
// chooses their spelling as well as their size. The cells are not fitted to the counts: grid("3",
// "2", ...) still carries the default two rows of two cells, so a case can change the header
// alone. The default cells are zeros and ones, which a constraint may hold as well.
std::string grid(const std::string& ncols, const std::string& nrows, const std::string& xll, const std::string& yll,
                 const std::string& cellsize, const std::string& cells = " 1 0\r\n 0 1\r\n") {
    return "ncols         " + ncols + "\r\nnrows         " + nrows + "\r\nxllcorner     " + xll +
           "\r\nyllcorner     " + yll + "\r\ncellsize      " + cellsize + "\r\nNODATA_value  -9999\r\n" + cells;
}

// SetUp writes this text to ref.asc and gives the same five values to the reference header. The
// two must stay equal, or ref.asc would no longer be accepted for its own row.
const std::string kReferenceGrid = grid("2", "2", "500000", "4100000", "30");

// The file, the layer list and the reference header are set up anew for each test, so a test may
// empty the model or let a check overwrite the reference without touching the next one.
class ModelLayerCheckTest : public ScratchDirTest {
protected:
    // A model holding one factor, the reference grid, in row 1.
    void SetUp() override {
        ScratchDirTest::SetUp();
        // The slash at the end is needed: the tests, like the factor entries, join folder and file
        // name by plain concatenation.
        folder = dir.string() + "/";
        file("ref.asc", kReferenceGrid);
        layers.factors.push_back({folder, "ref.asc"});
        // Typed in rather than read from ref.asc, so the comparisons do not rest on the file
        // reader for their expected side.
        reference = gridHeaderOfValues("2", "2", "500000", "4100000", "30");
    }
    // Row 2 is the default because row 1 holds ref.asc: the model then counts one loaded layer,
    // and a new grid is compared with the reference. The tests pass 0 for constraints, which have
    // no factor row to leave out. The check receives the fixture's own reference header and may
    // fill it.
    LayerCheck check(const std::string& path, LayerCheckKind kind, int index = 2) {
        return CheckModelRaster(path, kind, index, &layers, reference);
    }

    std::string folder;
    ModelLayers layers;
    GridHeader reference;
};

// Each header value that differs is named in the message, in line order.
TEST_F(ModelLayerCheckTest, MismatchNamesTheHeaderFieldsThatDiffer) {
    struct Case {
        std::string content;
        std::string names;
    };
    // One case for each header value alone, then two together, then all five, which pins the order
    // and the comma between the names. The corner cases are off by 30, exactly one cell.
    const Case cases[] = {
        {grid("3", "2", "500000", "4100000", "30"), "number of columns"},
        {grid("2", "3", "500000", "4100000", "30"), "number of rows"},
        {grid("2", "2", "500030", "4100000", "30"), "X lower-left corner"},
        {grid("2", "2", "500000", "4100030", "30"), "Y lower-left corner"},
        {grid("2", "2", "500000", "4100000", "25"), "cell size"},
        {grid("3", "4", "500000", "4100000", "30"), "number of columns, number of rows"},
        {grid("1", "1", "0", "0", "1"),
         "number of columns, number of rows, X lower-left corner, Y lower-left corner, cell size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        // The same file is written again in each round. The message calls it "slope", the name
        // without folder and extension, so the expected text stays the same apart from the list of
        // fields.
        const std::string path = file("slope.asc", c.content);
        const LayerCheck result = check(path, LayerCheckKind::Factor);
        EXPECT_EQ(result.result, LayerCheckResult::Refused);
        // An ASSERT, since the lines below look into the optional message and must not run when it
        // is empty.
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text,
                  "The following parameters in slope were not the same as the rest of the data: " + c.names + ".");
        EXPECT_EQ(result.message->title, "Non-Uniform Data!");
        // The silent kinds refuse the same grid without a word.
        for (LayerCheckKind silent : {LayerCheckKind::FactorSilent, LayerCheckKind::AnySilent}) {
            const LayerCheck quiet = check(path, silent);
            EXPECT_EQ(quiet.result, LayerCheckResult::Refused);
            EXPECT_FALSE(quiet.message);
        }
        // Had a refused grid been stored as the reference, the following cases would be compared
        // with the wrong values.
        EXPECT_EQ(reference.value(0), "2");  // the reference stays
    }
}

TEST_F(ModelLayerCheckTest, ValuesAreComparedAsNumbersWhateverTheKeywords) {
    // The header is recognised by the position of its lines: XLL and CELL stand where xllcorner
    // and cellsize usually do. 2.0 equals 2 and 5e5 equals 500000. The file also has no NODATA
    // line and ends its lines with LF alone.
    const std::string path = file("aspect.asc", "NCOLS 2\nNROWS 2.0\nXLL 5e5\nYLL 4100000.00\nCELL 30.0\n 1 1\n 1 1\n");
    EXPECT_EQ(check(path, LayerCheckKind::Factor).result, LayerCheckResult::Accepted);
    EXPECT_EQ(check(path, LayerCheckKind::Any).result, LayerCheckResult::Accepted);
}

TEST_F(ModelLayerCheckTest, FirstLayerOfAnEmptyModelSetsTheReference) {
    // Both are emptied: without a factor the count of loaded layers is 0, so there is nothing to
    // compare with and the header of the file becomes the reference.
    layers.factors.clear();
    reference = {};
    const std::string path = file("first.asc", grid("4", "3", "10", "20", "5"));
    const LayerCheck result = check(path, LayerCheckKind::Factor, 1);
    EXPECT_EQ(result.result, LayerCheckResult::Accepted);
    EXPECT_FALSE(result.message);
    EXPECT_EQ(testing_support::headerValues(reference), (std::vector<std::string>{"4", "3", "10", "20", "5"}));

    // The only loaded layer is the row being replaced: the new file sets a new reference.
    layers.factors.push_back({folder, "first.asc"});
    // Row 1 is left out of the count, which makes it 0 again. The 7 by 7 grid is therefore
    // accepted although the reference held 4 by 3.
    const std::string other = file("other.asc", grid("7", "7", "0", "0", "1"));
    EXPECT_EQ(check(other, LayerCheckKind::Factor, 1).result, LayerCheckResult::Accepted);
    EXPECT_EQ(reference.value(0), "7");
    // For another row it is compared.
    const std::string third = file("third.asc", grid("4", "3", "10", "20", "5"));
    // Row 2 leaves first.asc in the count, so the comparison takes place. The third grid has the
    // same header as the listed first.asc and is still refused: it is measured against the
    // reference, now 7 by 7, and not against the listed file.
    EXPECT_EQ(check(third, LayerCheckKind::FactorSilent, 2).result, LayerCheckResult::Refused);
}

TEST_F(ModelLayerCheckTest, FactorAlreadyLoadedInAnotherRow) {
    const std::string path = folder + "ref.asc";
    const LayerCheck result = check(path, LayerCheckKind::Factor, 2);
    // A duplicate has a result of its own, apart from Refused, so that a caller can tell the two
    // even from the silent kinds, which give no message.
    EXPECT_EQ(result.result, LayerCheckResult::AlreadyEntered);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, "Factor already loaded!");
    EXPECT_FALSE(result.message->title);
    EXPECT_FALSE(check(path, LayerCheckKind::FactorSilent, 2).message);
    EXPECT_EQ(check(path, LayerCheckKind::FactorSilent, 2).result, LayerCheckResult::AlreadyEntered);
    // Re-choosing it for its own row is no duplicate; the time-step kinds make no duplicate test.
    EXPECT_EQ(check(path, LayerCheckKind::Factor, 1).result, LayerCheckResult::Accepted);
    EXPECT_EQ(check(path, LayerCheckKind::Any, 2).result, LayerCheckResult::Accepted);
    // A doubled slash in the path is the same file.
    const std::string doubled = folder.substr(0, folder.size() - 1) + "//ref.asc";
    EXPECT_EQ(check(doubled, LayerCheckKind::Factor, 2).result, LayerCheckResult::AlreadyEntered);
}

TEST_F(ModelLayerCheckTest, ConstraintsMustHoldOnlyZeroOneAndNoData) {
    // The cell -9999 passes because grid() writes that number as the NODATA_value of the header.
    const std::string good = file("mask.asc", grid("2", "2", "500000", "4100000", "30", " 1 -9999\r\n 0 1\r\n"));
    EXPECT_EQ(check(good, LayerCheckKind::Constraint, 0).result, LayerCheckResult::Accepted);

    // The header equals the reference, so the single cell of 2 is the reason for the refusal.
    const std::string two = file("two.asc", grid("2", "2", "500000", "4100000", "30", " 1 2\r\n 0 1\r\n"));
    const LayerCheck bad = check(two, LayerCheckKind::Constraint, 0);
    EXPECT_EQ(bad.result, LayerCheckResult::Refused);
    ASSERT_TRUE(bad.message);
    EXPECT_EQ(bad.message->text,
              "Bad Constraint File (has values other than 0, 1, and NODATA or other internal problems)");
    EXPECT_FALSE(check(two, LayerCheckKind::ConstraintSilent, 0).message);

    // Constraints are listed by their full path, unlike factors, which are pairs of folder and
    // name. The same file that was accepted above is now a duplicate.
    layers.constraints.push_back(good);
    const LayerCheck again = check(good, LayerCheckKind::Constraint, 0);
    EXPECT_EQ(again.result, LayerCheckResult::AlreadyEntered);
    ASSERT_TRUE(again.message);
    EXPECT_EQ(again.message->text, "Constraint Already Loaded!");
    EXPECT_EQ(check(good, LayerCheckKind::ConstraintSilent, 0).result, LayerCheckResult::AlreadyEntered);
    EXPECT_FALSE(check(good, LayerCheckKind::ConstraintSilent, 0).message);
}

TEST_F(ModelLayerCheckTest, MissingFile) {
    const std::string missing = folder + "gone.asc";
    const LayerCheck factor = check(missing, LayerCheckKind::Factor);
    EXPECT_EQ(factor.result, LayerCheckResult::Refused);
    ASSERT_TRUE(factor.message);
    EXPECT_EQ(factor.message->text, missing + " Does Not Exist!");
    EXPECT_EQ(check(missing, LayerCheckKind::Any).message->text, missing + " Does Not Exist!");
    EXPECT_FALSE(check(missing, LayerCheckKind::FactorSilent).message);
    EXPECT_FALSE(check(missing, LayerCheckKind::AnySilent).message);
    // A constraint fails already in the constraint-grid test, which cannot open it.
    const LayerCheck constraint = check(missing, LayerCheckKind::Constraint, 0);
    EXPECT_EQ(constraint.result, LayerCheckResult::Refused);
    EXPECT_EQ(constraint.message->text, "The Data Specified is not of a useable type!");
    // A folder is no file.
    EXPECT_EQ(check(folder, LayerCheckKind::Any).message->text, folder + " Does Not Exist!");
    // A device exists but is no grid; it is never read.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.asc");
    EXPECT_EQ(check(folder + "zero.asc", LayerCheckKind::Any).message->text, "The Data Specified is not of a useable type!");
}

TEST_F(ModelLayerCheckTest, UnreadableGridsAreNotOfAUseableType) {
    const std::string cases[] = {
        "ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n",  // four lines
        "",
        std::string(200000, 'x'),  // one endless line
    };
    for (const std::string& content : cases) {
        // Written over in each round. The file exists every time, so the refusal comes from its
        // content and the message is not the one for a missing file.
        const std::string path = file("short.asc", content);
        const LayerCheck result = check(path, LayerCheckKind::Any);
        EXPECT_EQ(result.result, LayerCheckResult::Refused);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text, "The Data Specified is not of a useable type!");
        EXPECT_FALSE(check(path, LayerCheckKind::AnySilent).message);
    }
    // Without a model window the duplicate tests cannot be made.
    EXPECT_EQ(CheckModelRaster(folder + "ref.asc", LayerCheckKind::Factor, 1, nullptr, reference).message->text,
              "The Data Specified is not of a useable type!");
}

TEST_F(ModelLayerCheckTest, LayerCountLeavesOutTheRowBeingFilledAndEmptyRows) {
    // Two named factors and two constraints make 4 when no row is left out. Leaving out row 1
    // gives 3. Leaving out row 2 gives 4 again, since its name is empty and it was not counted in
    // the first place. Factor rows count from 1.
    layers.factors = {{folder, "a.asc"}, {folder, ""}, {folder, "c.asc"}};
    layers.constraints = {"/m/one.asc", "/m/two.asc"};
    EXPECT_EQ(CountLoadedLayers(layers, 0), 4);
    EXPECT_EQ(CountLoadedLayers(layers, 1), 3);
    EXPECT_EQ(CountLoadedLayers(layers, 2), 4);
}

TEST(HeaderValues, ReadsTheFirstFiveLinesWithAnyLineEnds) {
    const std::string path = (std::filesystem::temp_directory_path() / "vorda_mapspec_cr.asc").string();
    {
        // Binary mode keeps the mixed line ends as written. The enclosing block closes the stream,
        // so the text is on disk before checkGrid opens the file.
        std::ofstream out(path, std::ios::binary);
        // The five header lines end in CR, LF, CRLF, a blank with CRLF, and CRLF after a
        // tab-separated value. The sixth line holds cells and must not show up among the values.
        out << "ncols 4\rnrows 3\nxllcorner 1.5\r\nyllcorner -2 \r\ncellsize\t10\r\n 1 2 3 4\r\n";
    }
    const GridHeader header = checkGrid(path);
    // Removed before the values are looked at: the header has to hold them itself.
    std::filesystem::remove(path);
    EXPECT_EQ(testing_support::headerValues(header), (std::vector<std::string>{"4", "3", "1.5", "-2", "10"}));
    // Compared as written, each by its leading number: "3.4" columns are not "3" although both give three.
    const struct {
        std::array<std::string, 5> reference;
        // Positions count from 0 in line order: 0 is the number of columns, 4 the cell size. In
        // the third case "10x" reads as 10 and matches, which leaves 0 and 3.
        std::vector<int> mismatches;
    } cases[] = {
        {{"4.0", "3", "1.50", "-2", "10.0"}, {}},
        {{"4", "3.4", "1.5", "-2", "10"}, {1}},
        {{"5", "3", "1.5", "-2.5", "10x"}, {0, 3}},
        {{"4", "3", "1.5", "-2", "20"}, {4}},
        {{"", "", "", "", ""}, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const auto& [ncols, nrows, xll, yll, cellsize] = c.reference;
        EXPECT_EQ(header.mismatches(gridHeaderOfValues(ncols, nrows, xll, yll, cellsize)), c.mismatches) << ncols;
    }
    // A header without lines (none held) differs in every value.
    EXPECT_EQ(header.mismatches(GridHeader{}), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(NonUniformDataMessage("dem", {4}),
              "The following parameters in dem were not the same as the rest of the data: cell size.");
}

TEST(ReadAll, ConstraintClassificationIsExact) {
    // The match is on the whole path with its case, so MASK.asc is not mask.asc.
    const std::vector<std::string> classified = {"/data/mask.asc", "/data/roads.asc"};
    EXPECT_TRUE(IsReadAllConstraint("/data/mask.asc", classified));
    EXPECT_FALSE(IsReadAllConstraint("/data/MASK.asc", classified));
    EXPECT_FALSE(IsReadAllConstraint("/data/slope.asc", classified));
}

}  // namespace
}  // namespace vorda
