#include "core/rastertools/InsolationRun.h"

#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/WriteFaultScope.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorda {
namespace {

using testing_support::ScratchDirTest;
using testing_support::slurp;
namespace fs = std::filesystem;

// Every file of a folder by name with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = slurp(e.path());
    return files;
}

class InsolationRunTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "out");
    }

    // A 20 x 15 DEM (or ncols x nrows) sloping to the south-east with a pit and two no-data cells, its
    // slope and aspect.
    void writeTerrain(bool withNoData = true, int ncols = 20, int nrows = 15) {
        std::string dem = "ncols " + std::to_string(ncols) + "\nnrows " + std::to_string(nrows) +
                          "\nxllcorner 500000.00\nyllcorner 5000000\ncellsize 30\n";
        std::string slope = dem, aspect = dem;
        if (withNoData) {
            dem += "NODATA_value -9999\n";
            slope += "NODATA_value -9999\n";
            aspect += "NODATA_value -9999\n";
        }
        for (int r = 1; r <= nrows; ++r) {
            for (int c = 1; c <= ncols; ++c) {
                double z = 400 - 6.0 * c - 4.0 * r + ((c * 7 + r * 3) % 5);
                if (c >= 9 && c <= 11 && r >= 6 && r <= 8) z -= 60;  // the pit
                const bool hole = withNoData && ((c == 3 && r == 4) || (c == 17 && r == 12));
                dem += " " + (hole ? std::string("-9999") : std::to_string(static_cast<int>(z)));
                slope += " " + std::to_string(5 + (c + r) % 20);
                aspect += " " + std::to_string(c == 5 && r == 5 ? -1 : (c * 31 + r * 17) % 360);
            }
            dem += "\n";
            slope += "\n";
            aspect += "\n";
        }
        testing_support::writeBytes(dir / "in" / "dem.asc", dem);
        testing_support::writeBytes(dir / "in" / "slope.asc", slope);
        testing_support::writeBytes(dir / "in" / "aspect.asc", aspect);
    }

    InsolationRequest request() const {
        InsolationRequest q;
        q.outputFolder = (dir / "out").string() + "/";
        q.demPath = (dir / "in" / "dem.asc").string();
        q.slopePath = (dir / "in" / "slope.asc").string();
        q.aspectPath = (dir / "in" / "aspect.asc").string();
        q.programFolder = (dir / "in").string();
        q.threads = 1;
        return q;
    }

    InsolationOutcome run(const InsolationRequest& q) {
        InsolationControl control;
        const InsolationOutcome outcome = runInsolation(q, control);
        EXPECT_EQ(control.progress.load(), 100);
        return outcome;
    }

    std::map<std::string, std::string> outputs() const { return folderContents(dir / "out"); }

    // Runs q into an emptied output folder, expecting it to stop with the message that the radiation is too
    // large to be written as a number.
    void expectTooLargeToWrite(const InsolationRequest& q) {
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        InsolationControl control;
        try {
            runInsolation(q, control);
            ADD_FAILURE() << "ran";
        } catch (const InsolationError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, 52), "The radiation is too large to be written as a number");
        }
    }
};

TEST_F(InsolationRunTest, DefaultsWriteThirtySevenTotalsAndTheRunDescription) {
    writeTerrain();
    const InsolationRequest q = request();
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    const auto files = outputs();
    ASSERT_EQ(files.size(), 38u);
    EXPECT_TRUE(files.count("Total Interval 01.asc"));
    EXPECT_TRUE(files.count("Total Interval 37.asc"));

    std::string listing;
    for (int n = 0; n < 37; ++n) {
        const int minutes = 8 * 60 + 15 * n;
        const int hour = minutes / 60, minute = minutes % 60;
        const int shown = hour > 12 ? hour - 12 : hour;
        listing += std::to_string(n + 1) + ": 1/1/2003 " + std::to_string(shown) + ":" + (minute < 10 ? "0" : "") +
                   std::to_string(minute) + ":00 " + (hour >= 12 ? "PM" : "AM") + "\r\n";
    }
    EXPECT_EQ(files.at("Settings.inf"), "Solar Insolation Metadata:\r\n"
                                        "    Output Type: Insolation/hr\r\n"
                                        "\r\n"
                                        "    Start Time:     1/1/2003, 8:00\r\n"
                                        "    End Time:       1/1/2003, 17:00\r\n"
                                        "\r\n"
                                        "    Latitude:       45\xC2\xB0\r\n"
                                        "    Longitude:      -120\xC2\xB0\r\n"
                                        "    Elevation:      " + q.demPath + "\r\n"
                                        "\r\n"
                                        "    Intervals/hr:   4\r\n"
                                        "    Transmittivity: 0.7\r\n"
                                        "    Diffusion Factor: 0.2\r\n"
                                        "    Solar Constant: 1367\r\n"
                                        "\r\n"
                                        "    DEM File:    " + q.demPath + "\r\n"
                                        "    Slope File:  " + q.slopePath + "\r\n"
                                        "    Aspect File: " + q.aspectPath + "\r\n"
                                        "\r\n"
                                        "File Number: Corresponding Date\r\n" + listing);
    const std::string& first = files.at("Total Interval 01.asc");
    EXPECT_EQ(first.substr(0, first.find(" ", first.find("NODATA") + 11)),
              "ncols       20\r\nnrows       15\r\nxllcorner   500000\r\nyllcorner   5000000\r\ncellsize    30\r\n"
              "NODATA    -9999\r\n");
    // The DEM's no-data cells.
    EXPECT_NE(first.find(" -9999 "), std::string::npos);
}

TEST_F(InsolationRunTest, NumbersOfTheGridsFollowTheCountOfInstantsOrDays) {
    writeTerrain(false);
    InsolationRequest q = request();
    q.intervalsPerHour = "1";
    q.exports = {true, false, false};
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    auto files = outputs();
    EXPECT_EQ(files.size(), 11u);
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(files.count("Direct Interval " + std::to_string(n) + ".asc")) << n;
    // No sixth header line in the DEM: none in the outputs.
    EXPECT_EQ(files.at("Direct Interval 1.asc").find("NODATA"), std::string::npos);

    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    q = request();
    q.dailyTotals = true;
    q.endDay = "3";
    q.prefix = "run";
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    files = outputs();
    EXPECT_EQ(files.size(), 4u);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(files.count("runTotal Day " + std::to_string(n) + ".asc")) << n;
    const std::string& info = files.at("Settings.inf");
    EXPECT_NE(info.find("    Output Type: Daily Total\r\n"), std::string::npos);
    EXPECT_NE(info.find("File Number: Corresponding Date\r\n1: 1/1/2003\r\n2: 1/2/2003\r\n3: 1/3/2003\r\n"), std::string::npos);
}

TEST_F(InsolationRunTest, ThreadCountsGiveTheSameFiles) {
    writeTerrain();
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily" : "rate");
        InsolationRequest q = request();
        q.dailyTotals = daily;
        q.exports = {true, true, true};
        if (daily) q.endDay = "2";
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        ASSERT_EQ(run(q), InsolationOutcome::Finished);
        const auto single = outputs();
        EXPECT_EQ(single.size(), daily ? 7u : 112u);
        // Two threads: the one helper has every part as its own; nine: a part or two each.
        for (unsigned threads : {2u, 4u, 9u}) {
            SCOPED_TRACE(threads);
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            q.threads = threads;
            ASSERT_EQ(run(q), InsolationOutcome::Finished);
            EXPECT_EQ(outputs(), single);
        }
    }
}

// A run keeps memory of its own for the next run on its thread (the cells' storage, the grids' texts):
// runs of other sizes, kinds and quantities after one another on one thread give the files each gives
// on a thread of its own.
TEST_F(InsolationRunTest, RunsOneAfterAnotherGiveTheFilesOfFirstRuns) {
    struct Case {
        int ncols, nrows;
        bool daily;
        std::array<bool, 3> exports;
        unsigned threads;
    };
    const Case cases[] = {
        {20, 15, true, {true, true, true}, 3},  {7, 5, false, {false, true, false}, 3},
        {20, 15, true, {false, false, true}, 1}, {30, 25, true, {true, false, true}, 3},
        {7, 5, true, {true, true, true}, 3},
    };
    auto runCase = [&](const Case& c) {
        writeTerrain(true, c.ncols, c.nrows);
        InsolationRequest q = request();
        q.dailyTotals = c.daily;
        q.exports = c.exports;
        q.threads = c.threads;
        if (c.daily) q.endDay = "3";
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        EXPECT_EQ(run(q), InsolationOutcome::Finished);
        return outputs();
    };
    std::vector<std::map<std::string, std::string>> alone, after;
    for (const Case& c : cases) std::thread([&] { alone.push_back(runCase(c)); }).join();
    std::thread([&] {
        for (const Case& c : cases) after.push_back(runCase(c));
    }).join();
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(alone[i].empty());
        EXPECT_EQ(after[i], alone[i]);
    }
}

// A run asked to use one thread uses none besides its own, also to read its grids, which are large
// enough for the reader to parse them on several.
TEST_F(InsolationRunTest, ARunOnOneThreadStartsNoThread) {
    writeTerrain(true, 150, 100);
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily" : "rate");
        InsolationRequest q = request();
        q.dailyTotals = daily;
        q.intervalsPerHour = "1";
        const std::uint64_t before = threadsStarted();
        ASSERT_EQ(run(q), InsolationOutcome::Finished);
        EXPECT_EQ(threadsStarted(), before);
    }
}

TEST_F(InsolationRunTest, DaySumsAreWrittenAs32BitNumbers) {
    writeTerrain();
    InsolationRequest q = request();
    q.dailyTotals = true;
    q.latitude = "10";
    q.startMonth = q.endMonth = "6";
    q.startDay = q.endDay = "21";
    q.endHour = "9";
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    const std::string day = outputs().at("Total Day 1.asc");
    // Tens of millions of J/m2 a day: seven digits and the exponent form.
    EXPECT_NE(day.find("E+07"), std::string::npos);
    EXPECT_NE(day.find(" -9999 "), std::string::npos);
}

// A grid too large for the small grids' tasks adds its days up in passes over the whole grid: each
// cell's totals must be those the tasks give a cell of the same ground, and no-data cells stay no data.
// Flat ground (no horizons, all the sky) under slopes and aspects of a repeating pattern, the small grid
// holding every one of them; four intervals an hour, so that each day takes several passes.
TEST_F(InsolationRunTest, LargeGridsDaysAreTheSmallGridsCellForCell) {
    // The cells of a day's grid of a quantity by their pattern (slope, aspect): their texts.
    using Pattern = std::pair<int, int>;
    auto pattern = [](int c, int r) { return Pattern{(c + 2 * r) % 7, (3 * c + r) % 11}; };
    auto writeFlat = [&](const fs::path& folder, int ncols, int nrows, bool holes) {
        fs::create_directories(folder);
        const std::string header = "ncols " + std::to_string(ncols) + "\nnrows " + std::to_string(nrows) +
                                   "\nxllcorner 500000\nyllcorner 5000000\ncellsize 30\nNODATA_value -9999\n";
        std::string dem = header, slope = header, aspect = header;
        for (int r = 1; r <= nrows; ++r) {
            for (int c = 1; c <= ncols; ++c) {
                const auto [s, a] = pattern(c, r);
                dem += holes && (c * 7 + r * 3) % 23 == 0 ? " -9999" : " 250";
                slope += " " + std::to_string(s * 6);
                aspect += " " + std::to_string(a == 10 ? -1 : a * 33);
            }
            dem += "\n";
            slope += "\n";
            aspect += "\n";
        }
        testing_support::writeBytes(folder / "dem.asc", dem);
        testing_support::writeBytes(folder / "slope.asc", slope);
        testing_support::writeBytes(folder / "aspect.asc", aspect);
    };
    auto runDays = [&](const fs::path& folder, unsigned threads) {
        InsolationRequest q = request();
        q.demPath = (folder / "dem.asc").string();
        q.slopePath = (folder / "slope.asc").string();
        q.aspectPath = (folder / "aspect.asc").string();
        q.outputFolder = (folder / "out").string() + "/";
        fs::create_directories(folder / "out");
        q.dailyTotals = true;
        q.exports = {true, true, true};
        q.intervalsPerHour = "4";
        q.startMonth = q.endMonth = "6";
        q.startDay = "20";
        q.endDay = "21";
        q.threads = threads;
        ASSERT_EQ(run(q), InsolationOutcome::Finished);
    };
    // A day's grid's cells, row by row.
    auto cellsOf = [](const fs::path& file) {
        std::vector<std::string> cells;
        std::istringstream in(slurp(file));
        std::string line;
        for (int i = 0; i < 6; ++i) std::getline(in, line);
        for (std::string cell; in >> cell;) cells.push_back(cell);
        return cells;
    };
    // 80 x 10 cells: every row runs through all 77 patterns. 300 x 220 cells: more than 65,536.
    const fs::path small = dir / "small", large = dir / "large";
    writeFlat(small, 80, 10, false);
    writeFlat(large, 300, 220, true);
    runDays(small, 1);
    runDays(large, 3);
    long compared = 0, holes = 0;
    for (const char* quantity : {"Direct", "Diffuse", "Total"})
        for (int day = 1; day <= 2; ++day) {
            const std::string name = std::string(quantity) + " Day " + std::to_string(day) + ".asc";
            SCOPED_TRACE(name);
            std::map<Pattern, std::string> byPattern;
            const std::vector<std::string> smallCells = cellsOf(small / "out" / name), largeCells = cellsOf(large / "out" / name);
            ASSERT_EQ(smallCells.size(), 800u);
            ASSERT_EQ(largeCells.size(), 66000u);
            for (int r = 1; r <= 10; ++r)
                for (int c = 1; c <= 80; ++c) byPattern[pattern(c, r)] = smallCells[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            ASSERT_EQ(byPattern.size(), 77u);
            for (int r = 1; r <= 220; ++r)
                for (int c = 1; c <= 300; ++c) {
                    const std::string& cell = largeCells[static_cast<std::size_t>((r - 1) * 300 + c - 1)];
                    if ((c * 7 + r * 3) % 23 == 0) {
                        ASSERT_EQ(cell, "-9999") << c << ", " << r;
                        ++holes;
                    } else {
                        ASSERT_EQ(cell, byPattern.at(pattern(c, r))) << c << ", " << r;
                        ++compared;
                    }
                }
        }
    EXPECT_GT(holes, 0);
    EXPECT_GT(compared, 6 * 60000);
}

TEST_F(InsolationRunTest, ChecksInOrderBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(InsolationRequest&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"start", [](InsolationRequest& q) { q.startMonth = "13"; q.endDay = "x"; }, "Not a Valid Starting Date!"},
        {"end", [](InsolationRequest& q) { q.endDay = "32"; q.exports = {}; }, "Not a Valid Ending Date!"},
        {"interval", [](InsolationRequest& q) { q.endHour = "8"; q.demPath.clear(); }, "Not a valid date interval!"},
        {"exports", [](InsolationRequest& q) { q.exports = {}; q.demPath.clear(); }, "You Have Chosen not to Export Anything!"},
        {"dem", [](InsolationRequest& q) { q.demPath.clear(); q.slopePath.clear(); }, "You must specify a DEM file!"},
        {"slope", [](InsolationRequest& q) { q.aspectPath.clear(); q.diffusion = "1"; },
         "You have chosen to use slope and aspect files without specifying them!"},
        {"diffusion", [](InsolationRequest& q) { q.diffusion = "1"; }, "Not a valid Diffusion Factor!"},
        {"negative diffusion", [](InsolationRequest& q) { q.diffusion = "-0.1"; }, "Not a valid Diffusion Factor!"},
        {"intervals", [](InsolationRequest& q) { q.intervalsPerHour = "0"; }, "Not a valid Hour Interval!"},
        {"daily intervals that never close a day",
         [](InsolationRequest& q) { q.dailyTotals = true; q.endDay = "2"; q.intervalsPerHour = ".1"; },
         "Daily totals need a whole number of intervals in a day."},
        {"longitude far west", [](InsolationRequest& q) { q.longitude = "-1e300"; }, "Not a valid Longitude!"},
        {"longitude far east", [](InsolationRequest& q) { q.longitude = "1e9"; }, "Not a valid Longitude!"},
        {"latitude beyond a pole", [](InsolationRequest& q) { q.latitude = "-300"; }, "Not a valid Latitude!"},
        {"transmittivity beyond 32 bits", [](InsolationRequest& q) { q.transmittivity = "1e99"; },
         "The radiation is too large to be written as a number"},
        {"daily sums beyond 32 bits",
         [](InsolationRequest& q) { q.solarConstant = "1e36"; q.dailyTotals = true; q.exports = {false, true, false}; },
         "The radiation is too large to be written as a number"},
        {"program folder", [this](InsolationRequest& q) { q.outputFolder = (dir / "in").string() + "/"; },
         "The run description \"Settings.inf\" would replace the program's own settings: choose another output folder."},
        {"long rate run", [](InsolationRequest& q) { q.endYear = "2006"; q.endMonth = "9"; q.endDay = "28"; },
         "An insolation rate run covers at most 1365 days."},
        {"missing DEM", [this](InsolationRequest& q) { q.demPath = (dir / "none.asc").string(); },
         "Cannot open \"" + (dir / "none.asc").string() + "\": No such file or directory"},
        {"memory", [](InsolationRequest& q) { q.availableBytes = 1000; }, "The grids of this run need"},
    };
    writeTerrain();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        InsolationRequest q = request();
        k.change(q);
        InsolationControl control;
        try {
            runInsolation(q, control);
            ADD_FAILURE() << "ran";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, k.message.size()), k.message);
        }
        EXPECT_TRUE(outputs().empty());
    }
    // 1365 days is still a rate run.
    InsolationRequest q = request();
    q.endYear = "2006";
    q.endMonth = "9";
    q.endDay = "27";
    EXPECT_NO_THROW(insolationSchedule(q));
}

// The input grids' errors are told in the order DEM, slope, aspect (a grid that cannot be opened, or
// one of another size than the DEM), whichever grid is read first, for small grids (read side by side)
// and large ones (the DEM first), on one thread and on four.
TEST_F(InsolationRunTest, TheInputGridsErrorsComeInTheirOrder) {
    const std::string none = (dir / "in" / "none.asc").string(), other = (dir / "in" / "other.asc").string();
    testing_support::writeBytes(other, "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 30\n1 2 3\n4 5 6\n");
    auto cannotOpen = [&](const std::string& path) { return "Cannot open \"" + path + "\": No such file or directory"; };
    for (const auto& [ncols, nrows] : {std::pair{20, 15}, std::pair{300, 220}}) {
        writeTerrain(false, ncols, nrows);
        const std::string size = std::to_string(ncols) + " columns and " + std::to_string(nrows) + " rows.";
        struct Case {
            const char* what;
            std::string dem, slope, aspect;  // empty: the terrain's
            std::string message;
        };
        const Case cases[] = {
            {"DEM and slope missing", none, none + "2", "", cannotOpen(none)},
            {"slope missing, aspect of another size", "", none, other, cannotOpen(none)},
            {"slope of another size, aspect missing", "", other, none,
             "The slope grid \"" + other + "\" does not have the DEM's " + size},
            {"aspect missing", "", "", none, cannotOpen(none)},
            {"aspect of another size", "", "", other, "The aspect grid \"" + other + "\" does not have the DEM's " + size},
        };
        for (unsigned threads : {1u, 4u})
            for (const Case& k : cases) {
                SCOPED_TRACE(std::string(k.what) + ", " + size + ", threads " + std::to_string(threads));
                InsolationRequest q = request();
                q.threads = threads;
                if (!k.dem.empty()) q.demPath = k.dem;
                if (!k.slope.empty()) q.slopePath = k.slope;
                if (!k.aspect.empty()) q.aspectPath = k.aspect;
                InsolationControl control;
                try {
                    runInsolation(q, control);
                    ADD_FAILURE() << "ran";
                } catch (const std::exception& e) {
                    EXPECT_EQ(std::string(e.what()), k.message);
                }
                EXPECT_TRUE(outputs().empty());
            }
    }
}

// A full disk part of the way through a run: the grids written before it stay as a whole run writes
// them, the grids under way appear not at all (a day's three together), and no temporary file is left.
TEST_F(InsolationRunTest, AFullDiskKeepsTheGridsBeforeItWhole) {
    struct Case {
        const char* what;
        bool daily;
        std::function<WriteFaultScope()> fault;
        std::vector<std::string> kept;  // besides the grids of the first day or interval
    };
    // Three days, or the default day's 37 intervals.
    const Case cases[] = {
        {"daily, a row of day 2", true, [] { return WriteFaultScope::failingWriteTo("Diffuse Day 2.asc", 2); }, {}},
        {"daily, the flush of day 2's second grid", true, [] { return WriteFaultScope::failingCommitTo("Diffuse Day 2.asc"); }, {}},
        {"rate, a row of interval 3", false, [] { return WriteFaultScope::failingWriteTo("Total Interval 03.asc", 3); },
         {"Direct Interval 02.asc", "Diffuse Interval 02.asc", "Total Interval 02.asc"}},
        {"rate, the flush of interval 3's first grid", false, [] { return WriteFaultScope::failingCommitTo("Direct Interval 03.asc"); },
         {"Direct Interval 02.asc", "Diffuse Interval 02.asc", "Total Interval 02.asc"}},
    };
    writeTerrain();
    for (const Case& k : cases) {
        InsolationRequest q = request();
        q.dailyTotals = k.daily;
        if (k.daily) q.endDay = "3";
        q.exports = {true, true, true};
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        ASSERT_EQ(run(q), InsolationOutcome::Finished);
        const auto whole = outputs();
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(k.what) + ", threads " + std::to_string(threads));
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            q.threads = threads;
            {
                const WriteFaultScope scope = k.fault();
                InsolationControl control;
                try {
                    runInsolation(q, control);
                    ADD_FAILURE() << "ran";
                } catch (const FileWriteError& e) {
                    EXPECT_TRUE(e.diskFull());
                }
                EXPECT_TRUE(scope.fired());
            }
            std::vector<std::string> kept = k.kept;
            for (const char* quantity : {"Direct", "Diffuse", "Total"})
                kept.push_back(std::string(quantity) + (k.daily ? " Day 1.asc" : " Interval 01.asc"));
            const auto files = outputs();
            EXPECT_EQ(files.size(), kept.size());
            for (const std::string& name : kept) {
                ASSERT_TRUE(files.count(name)) << name;
                EXPECT_EQ(files.at(name), whole.at(name)) << name;
            }
        }
    }
}

// Sums that outgrow 32 bits on the second day: the first day's grids are written whole, as a run of one
// day after the other writes them, whatever the threads do ahead; then the run stops with the message.
TEST_F(InsolationRunTest, ADayBeyond32BitsStopsTheRunAfterTheDaysBeforeIt) {
    writeTerrain();
    InsolationRequest q = request();
    q.dailyTotals = true;
    q.latitude = "60";
    q.startMonth = q.endMonth = "3";
    q.startDay = "18";
    q.endDay = "20";
    q.exports = {true, true, true};
    // The days lengthen: the largest total of the second day is above the first's, and the totals grow
    // with the solar constant; one between the two puts the second day past the largest float.
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    auto largest = [&](const std::string& name) {
        const std::string text = outputs().at(name);
        double most = 0;
        for (std::size_t at = text.find("NODATA"); (at = text.find(' ', at)) != std::string::npos;)
            most = std::max(most, std::strtod(text.c_str() + ++at, nullptr));
        return most;
    };
    const double first = largest("Total Day 1.asc"), second = largest("Total Day 2.asc");
    ASSERT_GT(second, first * 1.01);
    q.solarConstant = shortestText(1367 * double(std::numeric_limits<float>::max()) / std::sqrt(first * second));
    q.endDay = "18";
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    auto dayOne = outputs();
    dayOne.erase("Settings.inf");
    q.endDay = "20";
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        q.threads = threads;
        expectTooLargeToWrite(q);
        EXPECT_EQ(outputs(), dayOne);
    }
}

// Rates past the largest double once the sun is up: the dark instants before are written whole and in
// order, the same on one thread and on four, and the run stops with the message.
TEST_F(InsolationRunTest, AnInstantBeyondTheNumbersStopsTheRunAfterTheInstantsBeforeIt) {
    writeTerrain();
    InsolationRequest q = request();
    q.exports = {true, true, true};
    q.startHour = "6";
    q.solarConstant = "1.75e308";
    std::map<std::string, std::string> single;
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        q.threads = threads;
        expectTooLargeToWrite(q);
        const auto files = outputs();
        // Three grids an instant, from the first on, with no gap and no run description.
        ASSERT_GE(files.size(), 3u);
        ASSERT_LT(files.size(), 3u * 45);
        EXPECT_EQ(files.size() % 3, 0u);
        for (std::size_t n = 1; n <= files.size() / 3; ++n)
            for (const char* quantity : {"Direct", "Diffuse", "Total"})
                EXPECT_TRUE(files.count(std::string(quantity) + " Interval " + (n < 10 ? "0" : "") + std::to_string(n) + ".asc")) << n;
        if (threads == 1)
            single = files;
        else
            EXPECT_EQ(files, single);
    }
}

// The run description goes out to its temporary file while the run goes on; when that fails (its write
// or its flush), the run writes it at the end as a whole, and the files are those of any run.
TEST_F(InsolationRunTest, TheRunDescriptionIsWrittenAtTheEndWhenItCannotBeWrittenAhead) {
    writeTerrain();
    InsolationRequest q = request();
    q.dailyTotals = true;
    q.endDay = "2";
    ASSERT_EQ(run(q), InsolationOutcome::Finished);
    const auto whole = outputs();
    const std::function<WriteFaultScope()> faults[] = {
        [] { return WriteFaultScope::failingWriteTo("Settings.inf"); },
        [] { return WriteFaultScope::failingCommitTo("Settings.inf"); },
    };
    for (unsigned threads : {1u, 4u})
        for (const auto& fault : faults) {
            SCOPED_TRACE(threads);
            q.threads = threads;
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            const WriteFaultScope scope = fault();
            InsolationControl control;
            EXPECT_EQ(runInsolation(q, control), InsolationOutcome::Finished);
            EXPECT_TRUE(scope.fired());
            EXPECT_EQ(outputs(), whole);
        }
}

TEST_F(InsolationRunTest, CancelledBeforeTheFirstInstantLeavesNothing) {
    writeTerrain();
    InsolationControl control;
    control.cancel = true;
    EXPECT_EQ(runInsolation(request(), control), InsolationOutcome::Cancelled);
    EXPECT_TRUE(outputs().empty());
    EXPECT_EQ(control.progress.load(), 100);
}

TEST(InsolationNamesTest, WidthsAndHeaders) {
    EXPECT_EQ(insolationGridName(false, 0, 3, 2), "Direct Interval 03.asc");
    EXPECT_EQ(insolationGridName(false, 1, 123, 2), "Diffuse Interval 123.asc");
    EXPECT_EQ(insolationGridName(true, 2, 7, 1), "Total Day 7.asc");
    EXPECT_EQ(insolationGridHeader(4, 3, 500000.5, -20, 0.25, std::nullopt),
              (std::vector<std::string>{"ncols       4", "nrows       3", "xllcorner   500000.5", "yllcorner   -20",
                                        "cellsize    0.25"}));
    EXPECT_EQ(insolationGridHeader(4, 3, 0, 0, 1, -9999.0).back(), "NODATA    -9999");

    InsolationRequest q;
    q.demPath = q.slopePath = q.aspectPath = "/x.asc";
    q.outputFolder = "/tmp/";
    const InsolationSchedule rate = insolationSchedule(q);
    EXPECT_EQ(rate.width, 2);
    EXPECT_EQ(rate.first, 32);
    EXPECT_EQ(rate.last, 68);
    q.intervalsPerHour = "1";
    EXPECT_EQ(insolationSchedule(q).width, 1);
    q.dailyTotals = true;
    q.endDay = "3";
    const InsolationSchedule daily = insolationSchedule(q);
    EXPECT_EQ(daily.width, 1);
    EXPECT_EQ(daily.days, 2);
    EXPECT_EQ(daily.last, 72);
}

}  // namespace
}  // namespace vorda
