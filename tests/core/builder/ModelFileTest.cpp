/*
 * Exercises the model file text in both directions: small model builders supply values,
 * modelFileText and writeModelFile turn them into a quoted record, and parseModelFile and
 * readModelFile turn it back for comparison. Golden files pin the exact bytes, so writer and
 * reader are also checked apart from each other. Tables of cases then cover refused saves and
 * damaged input, matching full message texts. Tests that write to disk do so in the fixture's
 * scratch folder.
 */
#include "core/builder/ModelFile.h"

#include "core/shell/FileWriter.h"
#include "core/weighting/GraphRecord.h"

#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vorda {
namespace {

using testing_support::slurp;

fs::path dataFile(const std::string& name) { return fs::path(VORDA_TEST_DATA_DIR) / "builder" / name; }

class ModelFileTest : public testing_support::ScratchDirTest {};

// A model compares equal after a round trip only if the folder is given with its trailing slash,
// because the reader hands folders back in the form "/data/valley/".
ModelFactor linearFactor(std::string folder, std::string name, std::string weight, bool high) {
    ModelFactor f;
    f.folder = std::move(folder);
    f.fileName = std::move(name);
    f.weight = std::move(weight);
    f.highValuesGood = high;
    return f;
}

// Must stay equal to two_factors.mif, since the golden test compares the saved bytes with that
// file and the loaded file with this model. Several tests change one value of a copy, so the rest
// of the record stays valid.
ModelFile twoFactorLinearModel() {
    ModelFile m;
    m.kind = ModelKind::Linear;
    m.rootFolder = "/data/valley";
    m.factors = {linearFactor("/data/valley/", "slope.asc", "60", true),
                 linearFactor("/data/valley/", "roads.asc", "40", false)};
    m.constraints = {"/data/valley/water.asc"};
    m.title = "Valley suitability";
    return m;
}

// The last two values, 0.25 and 1, are the points the record test expects back; adding or removing
// one also changes the star count checked there.
const std::string CustomPointsGraph =
    "* 2* 0* 255* 0* 0* 0* 128* 255* 0* 0* 255* 128* 32* 0* 1* 255* 0* 0* 1* 0.05* 0* 1* 0* 6* 0.25* 1*";

// The non-linear counterpart sets a colour and a graph record in place of a weight and a
// direction. It must match custom_points.cmf.
ModelFile customPointModel() {
    ModelFile m;
    m.kind = ModelKind::NonLinear;
    m.rootFolder = "/data/valley";
    ModelFactor f;
    f.folder = "/data/valley/";
    f.fileName = "dem.asc";
    f.color = 255;
    f.graph = CustomPointsGraph;
    m.factors = {f};
    m.title = "Habitat curve";
    return m;
}

TEST_F(ModelFileTest, GoldenFilesAreWrittenByteForByteAndLoadBackEqual) {
    struct Case {
        ModelFile model;
        std::string expectedFile;
    } cases[] = {{twoFactorLinearModel(), "two_factors.mif"}, {customPointModel(), "custom_points.cmf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        const std::string expected = slurp(dataFile(c.expectedFile));
        // Without this stop, an empty expected text could match an equally empty output and the
        // case would prove nothing.
        ASSERT_FALSE(expected.empty());
        fs::path out = dir / c.expectedFile;
        writeModelFile(out.string(), c.model);
        EXPECT_EQ(slurp(out), expected);
        // The golden file is read here, not the file just written, so a mistake shared by writer
        // and reader cannot cancel itself out.
        EXPECT_EQ(readModelFile(dataFile(c.expectedFile).string(), c.model.kind), c.model);
    }
}

TEST_F(ModelFileTest, HandWrittenGraphRecordIsARealOne) {
    // 24 + P fields, 25 + P stars, and the weighting editor's reader takes it as custom points.
    EXPECT_EQ(std::count(CustomPointsGraph.begin(), CustomPointsGraph.end(), '*'), 27);
    WeightingFunction fn;
    EXPECT_EQ(readRecord(CustomPointsGraph, fn), std::nullopt);
    EXPECT_EQ(fn.type, GraphType::Points);
    EXPECT_EQ(fn.points, (std::vector<double>{0.25, 1}));
    EXPECT_EQ(writeRecord(fn), CustomPointsGraph);
}

TEST_F(ModelFileTest, EmptyModelWritesNullMarkersAndLoadsWithoutRows) {
    ModelFile m;
    m.rootFolder = "/data";
    // An empty list is written as NULL straight after its tag with no "#", whereas the empty title
    // keeps its "#". The "*.asc" pattern is the model's default, as only the root folder was set.
    EXPECT_EQ(modelFileText(m), "\"FRD$/data#FF$*.asc#FAC$NULLCST$NULLTITLE$#\"\r\n");
    for (ModelKind kind : {ModelKind::Linear, ModelKind::NonLinear}) {
        ModelFile back = parseModelFile(modelFileText(m), kind);
        EXPECT_TRUE(back.factors.empty());
        EXPECT_TRUE(back.constraints.empty());
        EXPECT_EQ(back.title, "");
        EXPECT_EQ(back.rootFolder, "/data");
    }
}

TEST_F(ModelFileTest, RowWithoutFileNameKeepsItsFolder) {
    ModelFile m = twoFactorLinearModel();
    m.factors[1].fileName = "";
    const std::string text = modelFileText(m);
    // The stored path is the folder plus an empty name, so it ends in a slash. The reader must
    // take the part up to that slash as the folder and leave the name empty.
    EXPECT_NE(text.find("FAC$/data/valley/#40#False#"), std::string::npos);
    ModelFile back = parseModelFile(text, ModelKind::Linear);
    EXPECT_EQ(back, m);
    EXPECT_EQ(back.factors[1].folder, "/data/valley/");
}

TEST_F(ModelFileTest, RootFolderIsStoredWithoutTrailingSlashExceptTheRoot) {
    ModelFile m;
    m.rootFolder = "/data/valley/";
    EXPECT_EQ(modelRecordText(m).substr(0, 18), "FRD$/data/valley#F");
    // Dropping the slash here would leave an empty folder, so "/" is kept as it stands.
    m.rootFolder = "/";
    EXPECT_EQ(modelRecordText(m).substr(0, 6), "FRD$/#");
    EXPECT_EQ(parseModelFile(modelFileText(m), ModelKind::Linear).rootFolder, "/");
}

TEST_F(ModelFileTest, FactorStepFileWithOutputFieldRoundTrips) {
    ModelFile m = customPointModel();
    m.title = "";
    // An output file that is set but empty still writes an OUTIM$ field, while the default model
    // above writes none. The reader must accept this extra field after the title.
    m.outputFile = "";
    const std::string text = modelFileText(m);
    EXPECT_NE(text.find("TITLE$#OUTIM$#\""), std::string::npos);
    EXPECT_EQ(parseModelFile(text, ModelKind::NonLinear), m);
}

TEST_F(ModelFileTest, DollarSignsAndTagNamesInValuesRoundTrip) {
    // Values are read field by field, so tag-like text inside them cannot be mistaken for a tag.
    ModelFile m = twoFactorLinearModel();
    m.title = "Cost $ FAC$NULL CST$NULL TITLE$";
    m.factors[0].folder = "/data/FAC$NULL/";
    m.factors[0].fileName = "CST$x.asc";
    m.constraints = {"/data/$CST$/w.asc", "/data/TITLE$.asc"};
    EXPECT_EQ(parseModelFile(modelFileText(m), ModelKind::Linear), m);

    ModelFile nullPath = twoFactorLinearModel();
    // A file really named NULL gives FAC$NULL#1#True#, while the marker for an empty list is
    // FAC$NULL followed directly by CST$. The reader has to look past the word NULL to tell them
    // apart.
    nullPath.factors = {linearFactor("", "NULL", "1", true)};
    EXPECT_EQ(parseModelFile(modelFileText(nullPath), ModelKind::Linear), nullPath);
}

TEST_F(ModelFileTest, ValuesTheRecordCannotHoldAreRefusedAtSave) {
    struct Case {
        const char* name;
        ModelFile model;
        std::string message;
    };
    // Applies one change to a fresh valid model, so the reported problem can only come from that
    // change.
    auto with = [](auto change) {
        ModelFile m = twoFactorLinearModel();
        change(m);
        return m;
    };
    auto nonLinearWith = [](auto change) {
        ModelFile m = customPointModel();
        change(m);
        return m;
    };
    const std::string hash = "the character \"#\", which a model file cannot hold.";
    // Factor numbers in the messages count from 1, so factors[1] is reported as factor 2. The last
    // case grows the list to 101, one above the limit, and expects the count to be reported
    // although the added factors are blank.
    const Case cases[] = {
        {"hash in title", with([](ModelFile& m) { m.title = "Plan #2"; }), "Cannot save the model: the title contains " + hash},
        {"quote in title", with([](ModelFile& m) { m.title = "The \"best\" plan"; }),
         "Cannot save the model: the title contains a double quote, which a model file cannot hold."},
        {"line break in title", with([](ModelFile& m) { m.title = "two\r\nlines"; }),
         "Cannot save the model: the title contains a line break, which a model file cannot hold."},
        {"hash in factor file", with([](ModelFile& m) { m.factors[1].fileName = "roads#2.asc"; }),
         "Cannot save the model: the path of factor 2 contains " + hash},
        {"hash in factor folder", with([](ModelFile& m) { m.factors[0].folder = "/data/#1/"; }),
         "Cannot save the model: the path of factor 1 contains " + hash},
        {"quote in constraint", with([](ModelFile& m) { m.constraints = {"/data/\"w\".asc"}; }),
         "Cannot save the model: the constraint path /data/\"w\".asc contains a double quote, which a model file cannot hold."},
        {"hash in root folder", with([](ModelFile& m) { m.rootFolder = "/data/#"; }),
         "Cannot save the model: the root folder contains " + hash},
        {"hash in pattern", with([](ModelFile& m) { m.pattern = "*#.asc"; }), "Cannot save the model: the file pattern contains " + hash},
        {"hash in weight", with([](ModelFile& m) { m.factors[0].weight = "6#0"; }),
         "Cannot save the model: the weight of factor 1 contains " + hash},
        {"hash in output", with([](ModelFile& m) { m.outputFile = "/out/#.asc"; }),
         "Cannot save the model: the output file name contains " + hash},
        {"hash in graph", nonLinearWith([](ModelFile& m) { m.factors[0].graph = "* 2*#"; }),
         "Cannot save the model: the weighting function of factor 1 contains " + hash},
        {"graph without record", nonLinearWith([](ModelFile& m) { m.factors[0].graph = ""; }),
         "Cannot save the model: factor 1 has no weighting function."},
        {"no colour", nonLinearWith([](ModelFile& m) { m.factors[0].color.reset(); }),
         "Cannot save the model: factor 1 has no row colour."},
        {"too many rows", with([](ModelFile& m) { m.factors.resize(101); }),
         "Cannot save the model: it has 101 factors; a model can have at most 100."},
    };
    const fs::path target = dir / "model.mif";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelSaveProblem(c.model).value_or("(none)"), c.message);
        // The old content is put back before each case, so the comparison after the failed save
        // shows that a refused model leaves an existing file as it was.
        writeFileAtomically(target.string(), "old model");
        try {
            writeModelFile(target.string(), c.model);
            ADD_FAILURE() << "saved";
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(slurp(target), "old model");
    }
    EXPECT_EQ(modelSaveProblem(twoFactorLinearModel()), std::nullopt);
}

TEST_F(ModelFileTest, MalformedFilesAreErrorsWithClearMessages) {
    const std::string head = "FRD$/d#FF$*.asc#";
    const std::string linearFactorRecord = "FAC$/d/a.asc#1#True#";
    struct Case {
        const char* name;
        std::string text;
        ModelKind kind;
        std::string message;
    };
    // The cases move through the record in reading order, from no quote at all to text after the
    // title, then on to the wrong kind and a missing graph. The binary text is given with its
    // length, 3, because its first byte is zero and a plain C string would end there. In "graph
    // missing" the two "#" after 255 enclose an empty third field.
    const Case cases[] = {
        {"empty", "", ModelKind::Linear, "The file is empty; it holds no model."},
        {"blank lines", " \r\n\r\n", ModelKind::Linear, "The file is empty; it holds no model."},
        {"not quoted", "FRD$/d#\r\n", ModelKind::Linear,
         "The file is not a model file: it does not begin with a quoted record."},
        {"binary", std::string("\x00\x01\x02", 3), ModelKind::Linear,
         "The file is not a model file: it does not begin with a quoted record."},
        {"cut short", "\"" + head + linearFactorRecord, ModelKind::Linear,
         "The model file is incomplete: its record has no closing double quote."},
        {"no tags", "\"hello\"\r\n", ModelKind::Linear, "The model file is damaged: the root folder (FRD$) is missing."},
        {"root not ended", "\"FRD$/d\"", ModelKind::Linear,
         "The model file is damaged: the root folder is not ended by \"#\"."},
        {"no pattern", "\"FRD$/d#FAC$NULLCST$NULLTITLE$#\"", ModelKind::Linear,
         "The model file is damaged: the file pattern (FF$) does not follow the root folder."},
        {"no factors", "\"" + head + "CST$NULLTITLE$#\"", ModelKind::Linear,
         "The model file is damaged: the factors (FAC$) do not follow the file pattern."},
        {"factor incomplete", "\"" + head + "FAC$/d/a.asc#1\"", ModelKind::Linear,
         "The model file is damaged: factor 1 is not ended by \"#\"."},
        {"second factor incomplete", "\"" + head + linearFactorRecord + "FAC$/d/b.asc#2#\"", ModelKind::Linear,
         "The model file is damaged: factor 2 is not ended by \"#\"."},
        {"no constraints", "\"" + head + linearFactorRecord + "TITLE$t#\"", ModelKind::Linear,
         "The model file is damaged: the constraints (CST$) do not follow the factors."},
        {"ends after no factors", "\"" + head + "FAC$NULL\"", ModelKind::Linear,
         "The model file is damaged: the constraints (CST$) do not follow the factors."},
        {"constraint not ended", "\"" + head + "FAC$NULLCST$/d/w.asc\"", ModelKind::Linear,
         "The model file is damaged: a constraint path is not ended by \"#\"."},
        {"no title", "\"" + head + "FAC$NULLCST$NULL\"", ModelKind::Linear,
         "The model file is damaged: the title (TITLE$) does not follow the constraints."},
        {"title not ended", "\"" + head + "FAC$NULLCST$NULLTITLE$abc\"", ModelKind::Linear,
         "The model file is damaged: the title is not ended by \"#\"."},
        {"text after title", "\"" + head + "FAC$NULLCST$NULLTITLE$t#XYZ\"", ModelKind::Linear,
         "The model file is damaged: unexpected text follows the title."},
        {"non-linear as linear", slurp(dataFile("custom_points.cmf")), ModelKind::Linear,
         "This is a non-linear model file (.cmf); it cannot be loaded as a linear model."},
        {"linear as non-linear", slurp(dataFile("two_factors.mif")), ModelKind::NonLinear,
         "This is a linear model file (.mif); it cannot be loaded as a non-linear model."},
        {"graph missing", "\"" + head + "FAC$/d/a.asc#255##CST$NULLTITLE$#\"", ModelKind::NonLinear,
         "The model file is damaged: factor 1 has no weighting function."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseModelFile(c.text, c.kind);
            // Without this line, a text that parses would skip the catch block and the case would
            // pass.
            ADD_FAILURE() << "parsed";
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(ModelFileTest, MoreFactorsThanRowsIsAnError) {
    auto file = [](int factors) {
        std::string t = "\"FRD$/d#FF$*.asc#";
        for (int i = 0; i < factors; ++i) t += "FAC$/d/f" + std::to_string(i) + ".asc#1#True#";
        return t + "CST$NULLTITLE$#\"";
    };
    // The limit is inclusive: 100 factors load, and a 101st makes the whole file an error rather
    // than being dropped.
    EXPECT_EQ(parseModelFile(file(100), ModelKind::Linear).factors.size(), 100u);
    EXPECT_THROW(parseModelFile(file(101), ModelKind::Linear), ModelFileError);
}

TEST_F(ModelFileTest, DirectionAndColourValuesFallBackToTheRowDefaults) {
    struct DirectionCase {
        const char* text;
        // Text that is not recognised, such as "yes" or an empty field, counts as true, so high
        // values stay good by default. Case and surrounding spaces do not matter, 0 reads as false
        // and -1 as true.
        bool high;
    } directions[] = {{"True", true}, {"False", false}, {"false", false}, {" TRUE ", true},
                      {"0", false},   {"-1", true},     {"yes", true},    {"", true}};
    for (const DirectionCase& c : directions) {
        SCOPED_TRACE(c.text);
        std::string text = std::string("\"FRD$/d#FF$*.asc#FAC$/d/a.asc#5#") + c.text + "#CST$NULLTITLE$#\"";
        EXPECT_EQ(parseModelFile(text, ModelKind::Linear).factors.at(0).highValuesGood, c.high);
    }
    struct ColourCase {
        const char* text;
        // The largest colour accepted is 16777215, which is 2^24 - 1. One more gives no colour, as
        // do a negative number, a word and an empty field, while 2.5 becomes 2. A bad colour
        // therefore loads as unset without an error, and a model left that way is refused at the
        // next save.
        std::optional<std::uint32_t> color;
    } colours[] = {{"255", 255u},          {"16777215", 16777215u}, {" 65280 ", 65280u}, {"2.5", 2u},
                   {"16777216", std::nullopt}, {"-1", std::nullopt},   {"red", std::nullopt}, {"", std::nullopt}};
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.text);
        std::string text = std::string("\"FRD$/d#FF$*.asc#FAC$/d/a.asc#") + c.text + "#* 2*#CST$NULLTITLE$#\"";
        EXPECT_EQ(parseModelFile(text, ModelKind::NonLinear).factors.at(0).color, c.color);
    }
}

TEST_F(ModelFileTest, ReaderAcceptsBackslashesAndIgnoresTextAfterTheRecord) {
    // Begins with the three bytes of a UTF-8 byte order mark, which must be skipped before the
    // opening quote is looked for. The second quoted record and the line after it must have no
    // effect on the result.
    const std::string text =
        "\xEF\xBB\xBF\"FRD$C:\\data#FF$*.grd#FAC$C:\\data\\slope.asc#3#True#CST$C:\\data\\w.asc#TITLE$T#\"\r\n"
        "\"FRD$/other#\"\r\ntrailing junk";
    ModelFile m = parseModelFile(text, ModelKind::Linear);
    EXPECT_EQ(m.rootFolder, "C:/data");
    EXPECT_EQ(m.pattern, "*.grd");
    ASSERT_EQ(m.factors.size(), 1u);
    EXPECT_EQ(m.factors[0].folder, "C:/data/");
    EXPECT_EQ(m.factors[0].fileName, "slope.asc");
    EXPECT_EQ(m.factors[0].weight, "3");
    EXPECT_EQ(m.constraints, std::vector<std::string>{"C:/data/w.asc"});
    EXPECT_EQ(m.title, "T");
}

TEST_F(ModelFileTest, ModelsWithLinesEndedByCrAloneLoad) {
    for (const auto& [name, model] : {std::pair{"two_factors.mif", twoFactorLinearModel()},
                                      std::pair{"custom_points.cmf", customPointModel()}}) {
        SCOPED_TRACE(name);
        std::string text = slurp(dataFile(name));
        // Removes the \n of each pair and keeps the \r. The search resumes at that \r and so finds
        // the next pair.
        for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at + 1, 1);
        ASSERT_EQ(text.find('\n'), std::string::npos);
        const fs::path file = dir / name;
        // The appended record must be left out of the result although only a lone \r separates it
        // from the first.
        writeFileAtomically(file.string(), text + "\"FRD$/second/record#\"\r");
        EXPECT_EQ(readModelFile(file.string(), model.kind), model);
    }
}

TEST_F(ModelFileTest, UnreadableOrUnwritablePathsAreReported) {
    EXPECT_THROW(readModelFile((dir / "missing.mif").string(), ModelKind::Linear), ModelFileError);
    EXPECT_THROW(readModelFile(dir.string(), ModelKind::Linear), ModelFileError);
    writeFileAtomically((dir / "empty.mif").string(), "");
    try {
        readModelFile((dir / "empty.mif").string(), ModelKind::Linear);
        ADD_FAILURE() << "read";
    } catch (const ModelFileError& e) {
        EXPECT_STREQ(e.what(), "The file is empty; it holds no model.");
    }
    // The model itself is valid, so the failure comes from the missing folder and arrives as
    // FileWriteError, whereas a refused model arrives as ModelFileError. A caller that saves has
    // to expect both.
    EXPECT_THROW(writeModelFile((dir / "no" / "such" / "folder.mif").string(), twoFactorLinearModel()), FileWriteError);
}

}  // namespace
}  // namespace vorda
