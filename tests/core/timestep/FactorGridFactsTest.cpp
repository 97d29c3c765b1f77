// What step 2 records of its factor grids when it hands them over, and the grids it cannot take.
#include <gtest/gtest.h>

#include "core/shell/FileReadError.h"
#include "core/timestep/FactorGridFacts.h"
#include "support/HeaderValues.h"
#include "support/TestFiles.h"

namespace vorda {
namespace {

class FactorGridFactsTest : public testing_support::ScratchDirTest {};

TEST_F(FactorGridFactsTest, FactorOnesHeaderAndEveryFactorsHeaderLines) {
    const std::string a = file("a.asc", "ncols    120\r\nnrows 80\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n"
                                        "NODATA_value -9999\r\n1 2\r\n");
    const std::string b = file("b.asc", "ncols 120\r\nnrows 80\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n1 2\r\n");
    // More header-like lines than a grid reader would look at are still counted.
    std::string many = "ncols 1\r\nnrows 1\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n";
    for (int i = 5; i < 150; ++i) many += "key value\r\n";
    const std::string c = file("c.asc", many + "7\r\n");
    const FactorGridFacts facts = readFactorGridFacts({a, b, c});
    EXPECT_EQ(testing_support::headerValues(facts.header), (std::vector<std::string>{"120", "80", "5", "6", "30"}));
    EXPECT_EQ(facts.header.ncols, 120);
    EXPECT_EQ(facts.header.nrows, 80);
    EXPECT_EQ(facts.headerLines, (std::vector<int>{6, 5, 150}));
    EXPECT_TRUE(readFactorGridFacts({}).headerLines.empty());
}

TEST_F(FactorGridFactsTest, GridsItCannotTakeAreNamed) {
    const std::string good = file("good.asc", "ncols 3\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n1 2\r\n");
    std::string wordy = "ncols 3\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n";
    for (int i = 5; i < 150; ++i) wordy += "key value\r\n";
    const struct {
        const char* name;
        const char* content;  // nullptr: no such file
        const char* message;
    } cases[] = {
        {"missing.asc", nullptr, "Cannot open"},
        {"short.asc", "ncols 3\r\nnrows 2\r\n1 2\r\n", "it has 2 header lines, and a grid needs five"},
        // A later factor with four header lines made its first row's last value the model's cell size.
        {"four.asc", "ncols 3\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\n1 2 39\r\n", "it has 4 header lines"},
        {"wide.asc", "ncols 40000\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n1\r\n",
         "gives ncols as \"40000\""},
        {"flat.asc", "ncols 3\r\nnrows 0\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n1\r\n", "gives nrows as \"0\""},
        {"zero.asc", "ncols 3\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 0\r\n1\r\n", "gives cellsize as \"0\""},
        {"words.asc", "ncols 3\r\nnrows 2\r\nxllcorner 5\r\nyllcorner 6\r\ncellsize 30\r\n", "holds no cell values"},
        // More header lines than a grid reader looks at, and nothing after them.
        {"wordy.asc", wordy.c_str(), "holds no cell values"},
    };
    for (const auto& c : cases) {
        const std::string p = c.content ? file(c.name, c.content) : path(c.name);
        // Refused as factor 1 and as a later factor alike.
        const std::vector<std::vector<std::string>> uses{{p}, {good, p}};
        for (const std::vector<std::string>& paths : uses) {
            try {
                readFactorGridFacts(paths);
                ADD_FAILURE() << c.name << " was taken";
            } catch (const FileReadError& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
                EXPECT_NE(text.find(c.name), std::string::npos) << c.name << ": " << text;
            }
        }
    }
}

}  // namespace
}  // namespace vorda
