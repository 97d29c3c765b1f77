/*
 * Drives loadSettings against a Settings.inf in a scratch program folder and checks the values,
 * the messages and what is left on disk. The file holds five lines in fixed order: working
 * directory, decimal places, palette path, constraint colour and datum number. With fewer than
 * three lines it is written anew from the defaults; with three or four it is completed. A first
 * failure adds a message and the load goes on, while a second ends it with the values so far.
 * Further tests write settings, read them back and check how folder slashes are handled.
 */
#include "core/shell/Settings.h"

#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

using testing_support::slurp;
using testing_support::writeBytes;

std::string palette256(int first = 0) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += std::to_string(first + i) + "\r\n";
    return text;
}

// A program folder of the test's own, holding "Palettes/default.ptf".
class SettingsTest : public testing_support::ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        fs::create_directories(dir / "Palettes");
        writeBytes(dir / "Palettes" / "default.ptf", palette256());
        program = dir.string() + "/";
        file = dir / "Settings.inf";
    }

    std::string defaultLines() const {
        // The working directory is stored without its closing slash, although the loaded value has
        // one.
        return dir.string() + "\r\n2\r\n" + dir.string() + "/Palettes/default.ptf\r\n0\r\n23\r\n";
    }

    std::string program;
    fs::path file;
};

TEST_F(SettingsTest, MissingFileIsCreatedWithTheFiveDefaultLines) {
    const SettingsLoad load = loadSettings(program);
    EXPECT_EQ(slurp(file), defaultLines());
    EXPECT_TRUE(load.messages.empty());
    EXPECT_TRUE(load.changed);  // the first OK offers to keep these as defaults
    EXPECT_EQ(load.settings.WorkingDirectory, program);
    EXPECT_EQ(load.settings.DecimalPlaces, 2);
    EXPECT_EQ(load.settings.DefaultPalettePath, program + "Palettes/default.ptf");
    EXPECT_EQ(load.settings.ConstraintColor, 0);
    EXPECT_EQ(load.settings.DatumNumber, 23);
    EXPECT_EQ(load.settings, defaultSettings(program));
}

TEST_F(SettingsTest, CompleteFileLoadsAsWrittenAndIsLeftAlone) {
    fs::create_directories(dir / "work");
    writeBytes(dir / "Palettes" / "warm.ptf", palette256(100));
    // Each of the five values differs from its default, so a line that fell back unnoticed would
    // show. The blanks around 5 are ignored.
    const std::string text = (dir / "work").string() + "\r\n 5 \r\n" + (dir / "Palettes" / "warm.ptf").string() +
                             "\r\n255\r\n11\r\n";
    writeBytes(file, text);
    const SettingsLoad load = loadSettings(program);
    EXPECT_TRUE(load.messages.empty());
    EXPECT_FALSE(load.changed);
    EXPECT_EQ(load.settings.WorkingDirectory, (dir / "work").string() + "/");
    EXPECT_EQ(load.settings.DecimalPlaces, 5);
    EXPECT_EQ(load.settings.DefaultPalettePath, (dir / "Palettes" / "warm.ptf").string());
    EXPECT_EQ(load.settings.ConstraintColor, 255);
    EXPECT_EQ(load.settings.DatumNumber, 11);
    EXPECT_EQ(slurp(file), text);
}

TEST_F(SettingsTest, ShortFileGetsItsMissingLastLinesAppended) {
    struct Case {
        std::string lines;     // after line 1
        std::string appended;  // what the load adds
        int color;
    };
    // The third case stops without a line end, so the load has to add one before 23; otherwise
    // colour and datum would run together as 6528023.
    for (const Case& c : {Case{"\r\n3\r\n/none.ptf\r\n", "0\r\n23\r\n", 0},
                          Case{"\r\n3\r\n/none.ptf\r\n65280\r\n", "23\r\n", 65280},
                          Case{"\r\n3\r\n/none.ptf\r\n65280", "\r\n23\r\n", 65280}}) {
        SCOPED_TRACE(c.lines);
        writeBytes(file, dir.string() + c.lines);
        const SettingsLoad load = loadSettings(program);
        EXPECT_TRUE(load.messages.empty());
        // Completing the file on disk does not count as a change, unlike writing it anew.
        EXPECT_FALSE(load.changed);
        EXPECT_EQ(load.settings.DecimalPlaces, 3);
        EXPECT_EQ(load.settings.ConstraintColor, c.color);
        EXPECT_EQ(load.settings.DatumNumber, 23);
        // A palette that does not exist falls back to the default palette without a message.
        EXPECT_EQ(load.settings.DefaultPalettePath, program + "Palettes/default.ptf");
        EXPECT_EQ(slurp(file), dir.string() + c.lines + c.appended);
    }
}

TEST_F(SettingsTest, FileWithoutItsFirstThreeLinesIsWrittenAnew) {
    // Lines that are present do not count here: the 4 decimal places in the last text give way to
    // the default 2.
    for (const std::string& text : {std::string(), std::string("/tmp\r\n"), std::string("/tmp\r\n4\r\n")}) {
        SCOPED_TRACE(text);
        writeBytes(file, text);
        const SettingsLoad load = loadSettings(program);
        EXPECT_TRUE(load.messages.empty());
        EXPECT_TRUE(load.changed);
        EXPECT_EQ(load.settings, defaultSettings(program));
        EXPECT_EQ(slurp(file), defaultLines());
    }
}

TEST_F(SettingsTest, OutOfRangeValuesAreCorrected) {
    struct Case {
        std::string places, datum;
        int expectedPlaces, expectedDatum;
    };
    // The two numbers are corrected differently. Decimal places lose their fraction and go to the
    // nearer limit of 0 to 9, so 4.9 gives 4 and "1e2", which is 100, gives 9. A datum outside 1
    // to 23 is replaced by the default 23, so -5 gives 23 and not 1, while 7.9 is cut to 7.
    for (const Case& c : {Case{"-3", "abc", 0, 23}, Case{"12.7", "0", 9, 23}, Case{"4.9", "30", 4, 23},
                          Case{"abc", "7.9", 0, 7}, Case{"9", " 1 ", 9, 1}, Case{"0", "23", 0, 23},
                          Case{"2x", "", 2, 23}, Case{"1e2", "-5", 9, 23}}) {
        SCOPED_TRACE(c.places + " / " + c.datum);
        writeBytes(file, dir.string() + "\r\n" + c.places + "\r\n\r\n0\r\n" + c.datum + "\r\n");
        const SettingsLoad load = loadSettings(program);
        EXPECT_TRUE(load.messages.empty());
        EXPECT_EQ(load.settings.DecimalPlaces, c.expectedPlaces);
        EXPECT_EQ(load.settings.DatumNumber, c.expectedDatum);
    }
}

TEST_F(SettingsTest, ConstraintColourIsRoundedToAWholeNumber) {
    // Halves go to the even neighbour, and -1 is kept: unlike the decimal places, the colour is
    // not held at 0 or above.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
             {"16711680", 16711680}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"red", 0}, {"-1", -1}}) {
        SCOPED_TRACE(text);
        writeBytes(file, dir.string() + "\r\n2\r\n\r\n" + text + "\r\n23\r\n");
        const SettingsLoad load = loadSettings(program);
        EXPECT_TRUE(load.messages.empty());
        EXPECT_EQ(load.settings.ConstraintColor, expected);
    }
}

TEST_F(SettingsTest, OverflowingNumbersGiveTheirDefaultsAfterAMessage) {
    // 1e20 is too large for a 64-bit integer, yet it costs just this one value: the colour becomes
    // 0 and the datum after it is still read as 5.
    writeBytes(file, dir.string() + "\r\n2\r\n\r\n1e20\r\n5\r\n");
    SettingsLoad load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 1u);
    EXPECT_EQ(load.messages[0], (SettingsMessage{"Overflow", "Error Loading Default Options!"}));
    EXPECT_EQ(load.settings.ConstraintColor, 0);
    EXPECT_EQ(load.settings.DatumNumber, 5);

    // Far beyond the range of a 64-bit integer, which the colour is never converted to unchecked.
    writeBytes(file, dir.string() + "\r\n2\r\n\r\n1e40\r\n5\r\n");
    load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 1u);
    EXPECT_EQ(load.messages[0].text, "Overflow");
    EXPECT_EQ(load.settings.ConstraintColor, 0);

    // 1e999 is beyond even a double. Decimal places take their default 2 here, not the upper limit
    // 9 that a merely large number such as 100 gets.
    writeBytes(file, dir.string() + "\r\n1e999\r\n\r\n7\r\n5\r\n");
    load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 1u);
    EXPECT_EQ(load.messages[0].text, "Overflow");
    EXPECT_EQ(load.settings.DecimalPlaces, 2);
    EXPECT_EQ(load.settings.ConstraintColor, 7);
}

TEST_F(SettingsTest, WorkingDirectoryThatIsNoFolderBecomesTheProgramFolder) {
    // The folder is the first failure, so the load goes on after its message and the 6 on the next
    // line is kept.
    writeBytes(file, "/no/such/folder\r\n6\r\n\r\n0\r\n23\r\n");
    const SettingsLoad load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 1u);
    EXPECT_EQ(load.messages[0],
              (SettingsMessage{"The Default Working Directory is not Valid!", "Invalid Working Directory"}));
    EXPECT_TRUE(load.changed);
    EXPECT_EQ(load.settings.WorkingDirectory, program);
    EXPECT_EQ(load.settings.DecimalPlaces, 6);
    // The file is not rewritten by the load; the next Save does that.
    EXPECT_EQ(slurp(file), "/no/such/folder\r\n6\r\n\r\n0\r\n23\r\n");
}

TEST_F(SettingsTest, SecondFailureEndsTheLoadWithTheValuesSoFar) {
    // Alone, 1e20 would give an "Overflow" message. After the bad folder it is the second failure,
    // so its message is the general one and the 5 on the last line is not reached.
    writeBytes(file, "/no/such/folder\r\n6\r\n\r\n1e20\r\n5\r\n");
    const SettingsLoad load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 2u);
    EXPECT_EQ(load.messages[0].title, "Invalid Working Directory");
    EXPECT_EQ(load.messages[1], (SettingsMessage{"There was an unexpected error loading and saving defaults!",
                                                 "Unexpected Error"}));
    EXPECT_EQ(load.settings.WorkingDirectory, program);
    EXPECT_EQ(load.settings.DecimalPlaces, 6);
    EXPECT_EQ(load.settings.DatumNumber, 23);  // never read
}

TEST_F(SettingsTest, EmptyLinesEndedByCrAloneThenAnOverflowingColour) {
    writeBytes(file, "\r\r\r1e40");
    const SettingsLoad load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 1u);
    EXPECT_EQ(load.messages[0], (SettingsMessage{"Overflow", "Error Loading Default Options!"}));
    EXPECT_EQ(load.settings.ConstraintColor, 0);
    EXPECT_EQ(load.settings.DatumNumber, 23);
}

TEST_F(SettingsTest, WorkingDirectoryLineIsNormalised) {
    fs::create_directories(dir / "w");
    // Leading blanks are dropped and a closing slash is added where there is none, so the three
    // spellings give one value.
    for (const std::string& line : {(dir / "w").string(), (dir / "w").string() + "/", "  " + (dir / "w").string()}) {
        writeBytes(file, line + "\r\n2\r\n\r\n0\r\n23\r\n");
        EXPECT_EQ(loadSettings(program).settings.WorkingDirectory, (dir / "w").string() + "/") << line;
    }
    writeBytes(file, "/\r\n2\r\n\r\n0\r\n23\r\n");
    EXPECT_EQ(loadSettings(program).settings.WorkingDirectory, "/");
}

TEST_F(SettingsTest, LinesMayEndWithLineFeedsAlone) {
    writeBytes(file, dir.string() + "\n4\n\n255\n1");
    const SettingsLoad load = loadSettings(program);
    EXPECT_TRUE(load.messages.empty());
    EXPECT_EQ(load.settings.DecimalPlaces, 4);
    EXPECT_EQ(load.settings.ConstraintColor, 255);
    EXPECT_EQ(load.settings.DatumNumber, 1);
}

TEST_F(SettingsTest, PathsWithCommasAndQuotesRoundTrip) {
    // Reading this path as CSV would cut it at the comma; a settings line is taken whole, quotes
    // included.
    fs::create_directories(dir / "a, \"b\"");
    GlobalSettings values = defaultSettings(program);
    values.WorkingDirectory = (dir / "a, \"b\"").string() + "/";
    values.DecimalPlaces = 7;
    values.ConstraintColor = 12345;
    values.DatumNumber = 4;
    writeSettingsFile(file.string(), values);
    EXPECT_EQ(slurp(file), (dir / "a, \"b\"").string() + "\r\n7\r\n" + program + "Palettes/default.ptf\r\n12345\r\n4\r\n");
    const SettingsLoad load = loadSettings(program);
    EXPECT_TRUE(load.messages.empty());
    EXPECT_EQ(load.settings, values);
}

TEST_F(SettingsTest, RootFolderKeepsItsSlash) {
    // Dropping the slash of "/" would leave an empty line, and adding one would make "//", so the
    // root stays as it is in both directions.
    EXPECT_EQ(folderWithoutSlash("/"), "/");
    EXPECT_EQ(folderWithoutSlash("/data/"), "/data");
    EXPECT_EQ(folderFromLine("/data"), "/data/");
    EXPECT_EQ(folderFromLine("/"), "/");
    GlobalSettings values = defaultSettings(program);
    values.WorkingDirectory = "/";
    EXPECT_TRUE(settingsFileText(values).starts_with("/\r\n2\r\n"));
}

TEST_F(SettingsTest, SettingsFileThatIsAFolderEndsTheLoadWithDefaults) {
    // A folder at this path can be neither read nor written as a file, so the load fails twice and
    // ends with the defaults. The folder itself has to survive.
    fs::create_directories(file);
    const SettingsLoad load = loadSettings(program);
    ASSERT_EQ(load.messages.size(), 2u);
    EXPECT_EQ(load.messages[0].title, "Error Loading Default Options!");
    EXPECT_EQ(load.messages[1].text, "There was an unexpected error loading and saving defaults!");
    EXPECT_EQ(load.settings, defaultSettings(program));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingsTest, ReadLinesForCancel) {
    // Lines come back trimmed but not converted, the 3 still as text. A missing file throws here,
    // where loadSettings would create it.
    writeBytes(file, " /a \r\n3\r\n/p.ptf\r\n");
    EXPECT_EQ(readSettingsLines(file.string()), (std::vector<std::string>{"/a", "3", "/p.ptf"}));
    EXPECT_THROW(readSettingsLines((dir / "none.inf").string()), FileReadError);
}

}  // namespace
}  // namespace vorda
