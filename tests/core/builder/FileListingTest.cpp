/*
 * Checks the matching of file names against wildcard patterns and the folder listing built on such
 * patterns, using a folder made for the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/builder/FileListing.h"
#include "core/shell/FileReadError.h"

namespace vorda {
namespace {

TEST(FilePattern, WildcardsCaseAndSeveralPatterns) {
    // Case is ignored and the pattern must cover the whole name, so an added .bak fails. A
    // semicolon separates alternatives, and ? stands for exactly one character.
    EXPECT_TRUE(matchesFilePattern("slope.asc", "*.asc"));
    EXPECT_TRUE(matchesFilePattern("SLOPE.ASC", "*.asc"));
    EXPECT_FALSE(matchesFilePattern("slope.asc.bak", "*.asc"));
    EXPECT_FALSE(matchesFilePattern("slope.grd", "*.asc"));
    EXPECT_TRUE(matchesFilePattern("slope.grd", "*.asc;*.grd"));
    EXPECT_TRUE(matchesFilePattern("a1.asc", "a?.asc"));
    EXPECT_FALSE(matchesFilePattern("a12.asc", "a?.asc"));
    EXPECT_TRUE(matchesFilePattern(".hidden.asc", "*.asc"));
    EXPECT_TRUE(matchesFilePattern("x", "*"));
    EXPECT_FALSE(matchesFilePattern("x", ""));
}

TEST(FileListing, MatchingFilesByNameHiddenIncludedFoldersLeftOut) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "vorda_file_listing";
    // Clears what an interrupted run may have left. The folder sub.asc fits the pattern by name
    // but must not be listed.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub.asc");
    for (const char* name : {"b.asc", "A.asc", ".h.asc", "c.txt", "a.asc"}) std::ofstream(dir / name) << "1";
    // Names sort by character code: the dot, then capitals, then small letters.
    EXPECT_EQ(listMatchingFiles(dir.string(), "*.asc"),
              (std::vector<std::string>{".h.asc", "A.asc", "a.asc", "b.asc"}));
    EXPECT_EQ(listMatchingFiles(dir.string(), "*.txt"), std::vector<std::string>{"c.txt"});
    EXPECT_THROW(listMatchingFiles((dir / "missing").string(), "*.asc"), FileReadError);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorda
