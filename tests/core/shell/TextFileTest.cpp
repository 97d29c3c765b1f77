/*
 * Checks reading a file as raw bytes and cutting text into lines. The two steps are separate:
 * readWholeFile leaves line ends as stored, and splitLines accepts CR LF, LF and CR alone. A
 * MemoryFiles object puts texts in place of disk files for reads and path look-ups until it goes
 * out of scope.
 */
#include "core/shell/TextFile.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorda {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLinesTest, EveryLineEndIsAcceptedAndALastLineNeedsNone) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"last line without an end", "a\r\nb", {"a", "b"}},
        {"empty lines kept", "\r\r\n\n", {"", "", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty text", "", {}},
        {"blanks stay", " a \t\r\n", {" a \t"}},
    };
    // A CR directly followed by LF is one end, while the reverse order is two and leaves an empty
    // line between them. A final line end starts no further line, so "a\nb\n" gives two.
    for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.name;
}

class ReadWholeFileTest : public testing_support::ScratchDirTest {};

TEST_F(ReadWholeFileTest, ReadsTheBytesAsStoredUpToTheLimit) {
    // The length 5 is given because the text holds a NUL, at which a plain C string would end; the
    // limit of 4 below cuts just after it.
    const std::string bytes = std::string("a\r\n\0b", 5) + std::string(200000, 'x');
    const std::string p = file("a.txt", bytes);
    EXPECT_EQ(readWholeFile(p), bytes);
    EXPECT_EQ(readWholeFile(p, 4), "a\r\n" + std::string(1, '\0'));
    EXPECT_EQ(readWholeFile(file("empty.txt", "")), "");
}

TEST_F(ReadWholeFileTest, WhatCannotBeReadIsAnError) {
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", path("missing.txt"), "Cannot open \"" + path("missing.txt") + "\": No such file or directory"},
        {"folder", dir.string(), "Cannot open \"" + dir.string() + "\": Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            readWholeFile(c.path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

TEST_F(ReadWholeFileTest, MemoryFilesStandInForTheDiskWhileTheirScopeLives) {
    const std::string p = file("a.txt", "disk");
    {
        MemoryFiles outer;
        outer.add(p, "outer");
        outer.add("/nowhere/b.txt", "b");
        EXPECT_EQ(readWholeFile(p), "outer");
        EXPECT_EQ(pathKind("/nowhere/b.txt"), PathKind::File);
        {
            // Files added here hide outer ones with the same path, while a path that inner lacks
            // is still found in outer.
            MemoryFiles inner;
            inner.add(p, "inner");
            EXPECT_EQ(readWholeFile(p), "inner");
            EXPECT_EQ(readWholeFile("/nowhere/b.txt"), "b");
        }
        // With inner gone, outer's text counts again, and the limit of 3 applies to memory files
        // as well.
        EXPECT_EQ(readWholeFile(p, 3), "out");
    }
    EXPECT_EQ(readWholeFile(p), "disk");
    EXPECT_EQ(pathKind("/nowhere/b.txt"), PathKind::Missing);
    EXPECT_EQ(pathKind(dir.string()), PathKind::Folder);
    EXPECT_THROW(readWholeFile("/nowhere/b.txt"), FileReadError);
}

}  // namespace
}  // namespace vorda
