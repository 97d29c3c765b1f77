// The layer check as a model window calls it: layers read from the open model window, the shared
// reference header, the message shown.
#include <QFile>
#include <gtest/gtest.h>

#include "app/shell/LayerChecks.h"
#include "app/shell/Module1.h"
#include "support/ScriptedPlatform.h"
#include "FakeWindows.h"

namespace vorda {
namespace {

using test::FakeBuilder;
using test::ScriptedPlatform;

// Runs CheckModelRaster and CountLoadedLayers on small grids written into the scripted program
// folder, with a fake builder playing the open model window. Each test first scripts the message
// it expects, then makes the call that should show it. The reference header and the factor folders
// live in the shared module state, so the fixture resets that state before and after each test.
class LayerChecksTest : public ::testing::Test {
protected:
    LayerChecksTest() { resetModule1(); }
    ~LayerChecksTest() override { resetModule1(); }

    // The header differs between calls only in the cell size, so a refusal can be traced to that
    // one field. The file closes when f goes out of scope, so the grid is complete before the
    // caller uses the path.
    QString grid(const QString& name, const char* cellsize) {
        const QString path = ui.programFolder().path() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("ncols 2\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize ") + cellsize +
                "\r\n 1 0\r\n 0 1\r\n");
        return path;
    }

    ScriptedPlatform ui;
    FakeBuilder builder{QStringLiteral("frmBuild"), nullptr};
};

TEST_F(LayerChecksTest, ReadsTheOpenModelWindowAndShowsTheMessage) {
    Module1& m = module1();
    builder.open();
    const QString folder = ui.programFolder().path();
    const QString dem = grid(QStringLiteral("dem.asc"), "30");
    const QString slope = grid(QStringLiteral("slope.asc"), "25");

    // Row 1 is being filled in an empty model: the grid becomes the reference.
    builder.rows = QStringList{QString()};
    // The folder list has an unused entry 0, so row 1's folder sits at index 1, while the
    // builder's own row list starts at 0.
    m.FactorFolders = {"", folder.toStdString()};
    EXPECT_EQ(CheckModelRaster(dem, LayerCheckKind::Factor, 1), LayerCheckResult::Accepted);
    // Header values count from zero in file order, which puts the cell size, the fifth line, at
    // index 4.
    EXPECT_EQ(m.ReferenceHeader.value(4), "30");
    builder.rows = QStringList{QStringLiteral("dem.asc"), QString()};
    m.FactorFolders.push_back(folder.toStdString());

    ui.expectMessage(QStringLiteral("Factor already loaded!"), Answer::OK, QStringLiteral("VORDA"));
    EXPECT_EQ(CheckModelRaster(dem, LayerCheckKind::Factor, 2), LayerCheckResult::AlreadyEntered);
    ui.expectMessage(
        QStringLiteral("The following parameters in slope were not the same as the rest of the data: cell size."),
        Answer::OK, QStringLiteral("Non-Uniform Data!"), MessageButtons::OK);
    EXPECT_EQ(CheckModelRaster(slope, LayerCheckKind::Factor, 2), LayerCheckResult::Refused);
    // The silent kind refuses the same grid, but no second message is scripted for it.
    EXPECT_EQ(CheckModelRaster(slope, LayerCheckKind::FactorSilent, 2), LayerCheckResult::Refused);

    builder.constraints = QStringList{dem};
    ui.expectMessage(QStringLiteral("Constraint Already Loaded!"));
    EXPECT_EQ(CheckModelRaster(dem, LayerCheckKind::Constraint, 0), LayerCheckResult::AlreadyEntered);
    // Both builder rows count here, although the second is still blank.
    EXPECT_EQ(CountLoadedLayers(0), 2);
    EXPECT_EQ(CountLoadedLayers(1), 1);
}

TEST_F(LayerChecksTest, WithoutAModelWindowOnlyTheTimeStepKindsPass) {
    const QString dem = grid(QStringLiteral("dem.asc"), "30");
    ui.expectMessage(QStringLiteral("The Data Specified is not of a useable type!"));
    EXPECT_EQ(CheckModelRaster(dem, LayerCheckKind::Factor, 1), LayerCheckResult::Refused);
    EXPECT_EQ(CheckModelRaster(dem, LayerCheckKind::AnySilent, 0), LayerCheckResult::Accepted);
    EXPECT_EQ(CountLoadedLayers(0), 0);
}

}  // namespace
}  // namespace vorda
