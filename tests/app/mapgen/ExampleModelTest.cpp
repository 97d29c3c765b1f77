// The example models of examples/ open and generate through the generator windows; screenshots of both
// windows are written to $VORDA_SCREENSHOT_DIR when it is set.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "GeneratorTestSupport.h"
#include "app/mapgen/GeneratorPictures.h"
#include "core/builder/ModelFile.h"
#include "core/shell/AsciiGrid.h"
#include "core/weighting/CurveGenerators.h"
#include "core/weighting/GraphRecord.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Reads the two sample models into the shared builder, opens a generator window on each and
// generates a real map file. The control path is the same in both tests: loadExample fills the
// builder, builder.ok accepts it, openGenerator gives the window, and generateInto answers the
// dialogs and reads the written grid back. Each step needs the one before it. The tests then use
// the marker, the read-out and the weighted view on the generated result.
QString examplesFolder() { return QDir::cleanPath(QString::fromLatin1(VORDA_TEST_DATA_DIR) + QStringLiteral("/../../examples")); }

// An unset and an empty variable both skip the grab. The result of the save is dropped, so a
// picture that cannot be written does not fail a test.
void saveScreenshot(QWidget& window, const QString& name) {
    const QByteArray folder = qgetenv("VORDA_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    window.grab().toImage().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

class ExampleModelTest : public GeneratorTest {
protected:
    // What the builders' loaders make of the model file: the rows, constraints and title, and for a
    // non-linear model each factor's weighting function and table.
    ModelFile loadExample(const QString& name, ModelKind kind) {
        const ModelFile model = readModelFile((examplesFolder() + QStringLiteral("/") + name).toStdString(), kind);
        builder.rows.clear();
        int f = 0;
        for (const ModelFactor& factor : model.factors) {
            // Counted up before use because the weighting arrays are indexed from 1: the first
            // factor uses entry 1.
            ++f;
            // The weight is text in the file and a whole number in the row. It is rounded to the
            // nearest, halves away from zero, so "2.5" gives 3; text that is no number throws and
            // fails the test.
            builder.rows.push_back({QString::fromStdString(factor.folder), QString::fromStdString(factor.fileName),
                                    static_cast<int>(std::lround(std::stod(factor.weight))), factor.highValuesGood});
            if (kind == ModelKind::NonLinear) {
                WeightingState& w = module1().Weighting;
                if (w.lastFactor() < f) w.resize(f);
                // Bound after the resize, so that it refers to the entry in the grown storage.
                WeightingFunction& fn = w.WeightFunctions[static_cast<std::size_t>(f)];
                EXPECT_EQ(readRecord(factor.graph, fn), std::nullopt);
                const WeightTableResult table = weightTable(fn);
                EXPECT_TRUE(table.ok()) << table.refusal;
                std::copy(table.table.begin(), table.table.end(), w.WeightTable[static_cast<std::size_t>(f)].begin());
                // Has to follow the copy, since the range is taken from the table just stored.
                w.storeTableRange(f);
            }
        }
        builder.constraints.clear();
        for (const std::string& c : model.constraints) builder.constraints << QString::fromStdString(c);
        builder.title = QString::fromStdString(model.title);
        // The three colour bytes are equal, so the order in which they are packed does not matter.
        builder.constraintColor = 0x808080;
        return model;
    }

    void generateInto(GeneratorWindow& g, const QString& map) {
        // Both answers are queued before the click, because the dialogs open while the click is
        // being handled.
        ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
            .expectSaveFile(QStringLiteral("Select Output Image"), map);
        click(g, QStringLiteral("cmdGenerate"));
        const AsciiGrid<double> written = readAsciiGrid<double>(map.toStdString());
        EXPECT_EQ(written.header.ncols, 80);
        EXPECT_EQ(written.header.nrows, 60);
        EXPECT_EQ(written.header.headerLines, 5);
        const auto [lo, hi] = std::minmax_element(written.cells.cells().begin(), written.cells.cells().end());
        EXPECT_EQ(*lo, 0);
        EXPECT_EQ(*hi, 255);
        EXPECT_TRUE(QFile::exists(path(QFileInfo(map).completeBaseName() + QStringLiteral(".inf"))));
    }
};

TEST_F(ExampleModelTest, TheLinearExampleOpensAndGenerates) {
    loadExample(QStringLiteral("valley_linear.mif"), ModelKind::Linear);
    ASSERT_EQ(builder.rows.size(), 3u);
    ASSERT_TRUE(builder.ok(GeneratorKind::Linear));
    GeneratorWindow& g = *openGenerator();
    EXPECT_FALSE(g.OutOfRangeFound());
    generateInto(g, path(QStringLiteral("valley_linear.asc")));
    // A click on the map marks a cell and reads its place.
    g.mapview_MouseUp(kCompositeView, 1, 40, 30);
    // x counts 40 cells right of xllcorner; y counts from the bottom, so view row 30 of 60 lies 60
    // - 30 = 30 cells above yllcorner.
    EXPECT_EQ(g.lblXLV->text(), QStringLiteral("501200"));
    EXPECT_EQ(g.lblYLV->text(), QStringLiteral("4100900"));
    g.ckLoadData->click();
    g.mapview_MouseMove(kCompositeView, 0, 10, 50);
    EXPECT_FALSE(g.lblvalue->text().isEmpty());
    saveScreenshot(g, QStringLiteral("frmDraw.png"));
}

TEST_F(ExampleModelTest, TheNonLinearExampleOpensAndGenerates) {
    loadExample(QStringLiteral("valley_nonlinear.cmf"), ModelKind::NonLinear);
    ASSERT_EQ(builder.rows.size(), 3u);
    ASSERT_TRUE(builder.ok(GeneratorKind::NonLinear));
    GeneratorWindow& g = *openGenerator();
    generateInto(g, path(QStringLiteral("valley_nonlinear.asc")));
    saveScreenshot(g, QStringLiteral("frmDrawC.png"));
    // The road factor's weighted view with its bell curve as the legend, values read out under the pointer.
    g.PList->clearSelection();
    // List rows start at 0 and factors at 1: row 1 is factor 2, whose weighted view is
    // kCompositeView + 2.
    g.PList->item(1)->setSelected(true);
    g.ckLoadData->click();
    g.ckWeighted->click();
    EXPECT_EQ(g.DisplayedView(), kCompositeView + 2);
    g.mapview_MouseUp(kCompositeView + 2, 1, 20, 45);
    g.mapview_MouseMove(kCompositeView + 2, 0, 30, 40);
    EXPECT_FALSE(g.lblWeighted->text().isEmpty());
    saveScreenshot(g, QStringLiteral("frmDrawC_weighted.png"));
}

}  // namespace
}  // namespace vorda::test
