// The generator windows' exports: the composite as a grid or a bitmap, the factors as bitmaps and, in
// frmDrawC, as raw or weighted grids.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "GeneratorTestSupport.h"
#include "app/shell/ModelLifecycle.h"
#include "app/mapgen/GeneratorPictures.h"
#include "core/shell/cDIB.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// Drives the composite export (cmdExpBmp) and the factor export (cmdExport) with scripted dialogs,
// then compares the files on disk with other files, literal text or the pixels of a view. Most
// tests start from run, which builds the model, opens the window and generates once. Dialogs must
// be queued in the order they will appear, before the click that opens them. The last argument of
// expectSaveFile is the filter chosen, 1 for a grid and 2 for a bitmap, and it decides the format
// whatever extension was typed.
const QString kGridOrBitmap = QStringLiteral("ASCII Raster (.asc)|*.asc|Bitmap (.bmp)|*.bmp");

// The colour of view pixel (x, y) as a bitmap file holds it.
QRgb bitmapPixel(const cDIB& dib, int x, int y) {
    // Each bitmap row is padded to a multiple of 4 bytes: a width of 25 needs 75 bytes and takes
    // (75 + 3) / 4 * 4 = 76.
    const int stride = (dib.Width() * 3 + 3) / 4 * 4;
    // The rows are stored bottom-up, so view row 0 is the last one in memory.
    const std::uint8_t* p = dib.PointerToBits() + (dib.Height() - 1 - y) * stride + x * 3;
    // The bytes of a pixel lie in the order blue, green, red.
    return qRgb(p[2], p[1], p[0]);
}

// Clears first so that exactly one factor is selected and an export asks for one file. The row
// counts from 0, so row 1 is factor 2.
void select(GeneratorWindow& g, int row) {
    g.PList->clearSelection();
    g.PList->item(row)->setSelected(true);
}

class GeneratorExportTest : public GeneratorTest {
protected:
    // Generates once and leaves the window open. The map path is used only with Answer::Yes; with
    // No there is no file dialog to queue and the composite stays in memory. The model with
    // weighting functions serves both kinds of window.
    GeneratorWindow& run(GeneratorKind kind, Answer answer, const QString& map = {}) {
        valleyNonLinearModel();
        EXPECT_TRUE(builder.ok(kind));
        GeneratorWindow& g = *openGenerator();
        ui.expectMessage(QStringLiteral("Generate Output File?"), answer);
        if (answer == Answer::Yes) ui.expectSaveFile(QStringLiteral("Select Output Image"), map);
        click(g, QStringLiteral("cmdGenerate"));
        return g;
    }
    // Compares size and then one pixel for each of the 3 by 4 cells, not the whole picture. The
    // view must still show what it showed at the export. A file that does not load ends this
    // helper only; the calling test runs on and is marked as failed.
    void checkBitmapOfView(const QString& bmp, const MapView& view) {
        cDIB dib;
        ASSERT_TRUE(dib.CreateFromFile(bmp.toStdString())) << bmp.toStdString();
        EXPECT_EQ(dib.Width(), view.picture().width());
        EXPECT_EQ(dib.Height(), view.picture().height());
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 4; ++r) {
                // Cells count from 1 and view units from 0, so cell (1, 1) has its dot at (0, 0).
                const QPointF p = view.toPixels({c - 1.0, r - 1.0});
                // One pixel further in, but held to the last column so that the read stays inside
                // the bitmap; y is treated the same way.
                const int x = std::min(static_cast<int>(p.x()) + 1, dib.Width() - 1);
                const int y = std::min(static_cast<int>(p.y()) + 1, dib.Height() - 1);
                EXPECT_EQ(bitmapPixel(dib, x, y), view.picture().pixel(x, y)) << c << "," << r;
            }
    }
};

TEST_F(GeneratorExportTest, ACompositeExportedAfterNoEqualsTheMapAYesRunWrites) {
    const QString written = path(QStringLiteral("yes.asc"));
    {
        GeneratorWindow& yes = run(GeneratorKind::Linear, Answer::Yes, written);
        click(yes, QStringLiteral("cmdReturn"));
        // Without a running event loop the deferred delete has to be delivered by hand. The first
        // window must be gone before openGenerator is asked for the second one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(builder.ok(GeneratorKind::Linear));
    GeneratorWindow& g = *openGenerator();
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(g, QStringLiteral("cmdGenerate"));

    const QString exported = path(QStringLiteral("exported.asc"));
    ui.expectSaveFile(QStringLiteral("Export Composite Map"), exported, 1);
    click(g, QStringLiteral("cmdExpBmp"));
    // Compared byte for byte, so number format and line ends must agree as well. The stored
    // reference on the next line catches an error that both ways of writing would share.
    EXPECT_EQ(slurp(exported), slurp(written));
    EXPECT_EQ(slurp(exported), slurp(dataFile(QStringLiteral("expected_linear.asc"))));
    const ShownDialog* dialog = ui.lastShown(DialogKind::SaveFile);
    EXPECT_EQ(dialog->file.fileName, workingDirectory() + QStringLiteral("Valley test model"));
    EXPECT_EQ(dialog->file.filter, kGridOrBitmap);
    // The default extension is bmp although the grid filter comes first in the list.
    EXPECT_EQ(dialog->file.defaultExtension, QStringLiteral("bmp"));
    // The export now stands for the composite.
    EXPECT_FALSE(g.NoOutputFile());
    EXPECT_EQ(module1().GeneratedMapPath, exported.toStdString());
    EXPECT_EQ(g.lblFName->text(), QStringLiteral("exported"));
    // The values held for an unsaved map are dropped once a grid file holds them.
    EXPECT_TRUE(g.UnsavedMapValues().empty());
}

TEST_F(GeneratorExportTest, ACompositeExportWithAFactorShownWritesTheGeneratedMap) {
    const QString written = path(QStringLiteral("map.asc"));
    GeneratorWindow& g = run(GeneratorKind::NonLinear, Answer::Yes, written);
    select(g, 1);
    // Puts values other than the composite's into the read-out, so an export that took its cells
    // from there would differ from the written map.
    g.ckLoadData->click();  // the read-out holds factor 2
    const QString exported = path(QStringLiteral("again.asc"));
    ui.expectSaveFile(QStringLiteral("Export Composite Map"), exported, 1);
    click(g, QStringLiteral("cmdExpBmp"));
    EXPECT_EQ(slurp(exported), slurp(written));
    EXPECT_EQ(g.ReadoutValues().at(1, 1), 255.0f);  // the shown factor's values stay
}

TEST_F(GeneratorExportTest, ACompositeBitmapHasTheViewsSizeAndColours) {
    module1().Settings.WorkingDirectory = folder().toStdString();
    GeneratorWindow& g = run(GeneratorKind::Linear, Answer::No);
    // A name ending in .asc typed with the bitmap filter is written as .bmp; the question is about that file.
    file(QStringLiteral("pic.bmp"), "old");
    // Answering No to the overwrite question returns to the file dialog, which is why the same
    // name is queued twice.
    ui.expectSaveFile(QStringLiteral("Export Composite Map"), path(QStringLiteral("pic.asc")), 2)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::No, QStringLiteral("Save As Bitmap"),
                       MessageButtons::YesNoCancel)
        .expectSaveFile(QStringLiteral("Export Composite Map"), path(QStringLiteral("pic.asc")), 2)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes);
    click(g, QStringLiteral("cmdExpBmp"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pic.asc"))));
    // The file held the text "old" before, so loading it as a bitmap also proves that it was
    // replaced.
    checkBitmapOfView(path(QStringLiteral("pic.bmp")), *g.view(kCompositeView));
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.fileName, folder() + QStringLiteral("Valley test model"));
    EXPECT_TRUE(g.NoOutputFile());  // a bitmap does not stand for the composite

    // The dialog opens with the filter chosen last; Cancel in the question ends the export.
    ui.expectSaveFile(QStringLiteral("Export Composite Map"), path(QStringLiteral("pic.bmp")))
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Cancel);
    click(g, QStringLiteral("cmdExpBmp"));
    // No filter was given in this second round, so index 2 comes from the export before it.
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.filterIndex, 2);
}

TEST_F(GeneratorExportTest, AnEmptyTitleProposesComposite) {
    module1().Settings.WorkingDirectory = folder().toStdString();
    valleyModel();
    // Set after valleyModel, which fills the builder, and before ok, which hands the model over.
    builder.title = QStringLiteral("");
    ASSERT_TRUE(builder.ok(GeneratorKind::Linear));
    GeneratorWindow& g = *openGenerator();
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No)
        .expectSaveFile(QStringLiteral("Export Composite Map"), Cancelled);
    // Takes the queued question; the cancelled save dialog is left for the cmdExpBmp click that
    // follows.
    click(g, QStringLiteral("cmdGenerate"));
    click(g, QStringLiteral("cmdExpBmp"));
    EXPECT_EQ(ui.lastShown(DialogKind::SaveFile)->file.fileName, folder() + QStringLiteral("Composite"));
    EXPECT_TRUE(g.NoOutputFile());
}

TEST_F(GeneratorExportTest, FactorBitmapsOfTheLinearWindow) {
    module1().Settings.WorkingDirectory = folder().toStdString();
    grid(QStringLiteral("plain"), 3, {"1 2 3", "4 5 6", "7 8 9", "10 11 12"});
    valleyModel();
    builder.rows.push_back({folder(), QStringLiteral("plain"), QStringLiteral("1"), true});
    builder.constraints.clear();
    ASSERT_TRUE(builder.ok(GeneratorKind::Linear));
    GeneratorWindow& g = *openGenerator();
    // The target folder has to exist before the bitmaps are saved into it.
    QDir(scratch.path()).mkdir(QStringLiteral("out"));
    const QString out = path(QStringLiteral("out/"));
    g.PList->selectAll();
    // One dialog comes for each selected factor, in list order. Cancelling the third must leave
    // the two files already written in place.
    ui.expectSaveFile(QStringLiteral("Export slope.asc"), out + QStringLiteral("slope.bmp"))
        .expectSaveFile(QStringLiteral("Export dist_roads.asc"), out + QStringLiteral("roads.bmp"))
        .expectSaveFile(QStringLiteral("Export plain"), Cancelled);
    click(g, QStringLiteral("cmdExport"));
    const std::vector<ShownDialog>& shown = ui.shown();
    const auto saves =
        std::count_if(shown.begin(), shown.end(), [](const ShownDialog& d) { return d.kind == DialogKind::SaveFile; });
    // Stops the test here if a dialog is missing, as the indexes below count back from the end and
    // rely on the last three being the save dialogs.
    ASSERT_EQ(saves, 3);
    // The first proposes the working folder and the factor's name as a bitmap; the next ones the folder
    // chosen last; a name without a dot gets ".bmp".
    EXPECT_EQ(shown[shown.size() - 3].file.fileName, folder() + QStringLiteral("slope.bmp"));
    EXPECT_EQ(shown[shown.size() - 2].file.fileName, out + QStringLiteral("dist_roads.bmp"));
    EXPECT_EQ(shown[shown.size() - 1].file.fileName, out + QStringLiteral("plain.bmp"));
    EXPECT_EQ(shown.back().file.filter, QStringLiteral("Bitmap (.bmp)|*.bmp"));
    checkBitmapOfView(out + QStringLiteral("slope.bmp"), *g.view(1));
    checkBitmapOfView(out + QStringLiteral("roads.bmp"), *g.view(2));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("plain.bmp")));
}

TEST_F(GeneratorExportTest, FactorGridsOfTheNonLinearWindow) {
    GeneratorWindow& g = run(GeneratorKind::NonLinear, Answer::No);
    const std::string header =
        "ncols         3\r\nnrows         4\r\nxllcorner     100.5\r\nyllcorner     200\r\ncellsize      30\r\n";
    // slope.asc has a no-data line; the constrained cell reads 0.
    select(g, 0);
    ui.expectSaveFile(QStringLiteral("Export slope.asc"), path(QStringLiteral("slope_raw.asc")), 1);
    click(g, QStringLiteral("cmdExport"));
    EXPECT_TRUE(g.isEnabled());
    // Rows start with a space and lines end in CR LF. The centre cell of the second row, 150 0
    // 255, is the constrained one.
    EXPECT_EQ(slurp(path(QStringLiteral("slope_raw.asc"))),
              header + "NODATA_value  -9999\r\n 0 50 100\r\n 150 0 255\r\n -9999 20 40\r\n 60 80 120.5\r\n");
    EXPECT_TRUE(ui.lastShown(DialogKind::SaveFile)->file.fileName.endsWith(QStringLiteral("/slope.asc")));

    // With factor 2's weighted view shown the weighted values are written (table -2 v); the constrained
    // cell as 0, not as the weight of 0. dist_roads.asc has no no-data line.
    select(g, 1);
    // The box stays ticked for the rest of the test, so the bitmap export further down takes the
    // weighted picture too.
    g.ckWeighted->click();
    ASSERT_EQ(g.DisplayedView(), kCompositeView + 2);
    ui.expectSaveFile(QStringLiteral("Export dist_roads.asc"), path(QStringLiteral("roads_w.asc")), 1);
    click(g, QStringLiteral("cmdExport"));
    // The first row of the grid is 255 200 100, and times -2 it gives -510 -400 -200.
    EXPECT_EQ(slurp(path(QStringLiteral("roads_w.asc"))),
              header + " -510 -400 -200\r\n 0 0 -500\r\n -20 -40 -60\r\n -80 -100 -120\r\n");

    // Bitmaps follow "Weighted": the weighted picture.
    ui.expectSaveFile(QStringLiteral("Export dist_roads.asc"), path(QStringLiteral("roads_w.asc")), 2);
    click(g, QStringLiteral("cmdExport"));
    checkBitmapOfView(path(QStringLiteral("roads_w.bmp")), *g.view(kCompositeView + 2));
}

// The factor export proposes the factor's own name: accepting it must not replace the model's grid.
TEST_F(GeneratorExportTest, NoExportReplacesOneOfTheModelsOwnGrids) {
    GeneratorWindow& g = run(GeneratorKind::NonLinear, Answer::No);
    auto refusal = [](const QString& grid) {
        return QStringLiteral("\"") + grid +
               QStringLiteral("\" is a factor or constraint grid of the model and cannot be replaced.");
    };
    const QString slope = path(QStringLiteral("slope.asc"));
    const QString constraint = path(QStringLiteral("constraint.asc"));
    // Read before any export, so that the comparison at the end shows both grids unchanged to the
    // byte.
    const std::string slopeBefore = slurp(slope), constraintBefore = slurp(constraint);

    select(g, 0);
    // A Yes to the overwrite question is not enough: the refusal follows it and nothing is
    // written.
    ui.expectSaveFile(QStringLiteral("Export slope.asc"), slope, 1)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes)
        .expectMessage(refusal(slope));
    click(g, QStringLiteral("cmdExport"));
    EXPECT_TRUE(g.isEnabled());

    // The composite export keeps the same rule, and for a constraint grid as well as for a factor.
    ui.expectSaveFile(QStringLiteral("Export Composite Map"), constraint, 1)
        .expectMessage(QStringLiteral("File already exists! Overwrite?"), Answer::Yes)
        .expectMessage(refusal(constraint));
    click(g, QStringLiteral("cmdExpBmp"));
    EXPECT_EQ(slurp(slope), slopeBefore);
    EXPECT_EQ(slurp(constraint), constraintBefore);
    // A refused export does not count as saving, so the composite is still only in memory.
    EXPECT_TRUE(g.NoOutputFile());
}

TEST_F(GeneratorExportTest, AFaultOfTheProgramInAnExportIsAnInternalErrorAndTheWindowGoesOn) {
    GeneratorWindow& g = run(GeneratorKind::NonLinear, Answer::No);
    const QString out = path(QStringLiteral("slope_raw.asc"));
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    // The wrong call: the shared constraint mask no longer matches the model's grids.
    const ConstraintMask kept = module1().ConstraintMask;
    // The new mask no longer has the size of the 3 by 4 grids, which the export detects before it
    // writes.
    module1().ConstraintMask.assign(1, 1, 1);
    select(g, 0);
    ui.expectSaveFile(QStringLiteral("Export slope.asc"), out, 1);
    ui.expectMessage(QStringLiteral(
        "An internal error stopped cmdExport_Click: read-out grid and constraint mask differ in size\n\nThis is a "
        "fault of the program, not of your data. The action was not completed; the program goes on."));
    click(g, QStringLiteral("cmdExport"));
    EXPECT_EQ(ui.shown().back().icon, MessageIcon::Critical);
    EXPECT_TRUE(g.isEnabled());
    // The list holds names only; it would show a partly written or temporary file left in the
    // folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before) << "nothing on disk changes";

    // The program goes on: with the mask put right the same export writes its file.
    module1().ConstraintMask = kept;
    // The same name is used again with no overwrite question queued, since the failed export left
    // no file behind.
    ui.expectSaveFile(QStringLiteral("Export slope.asc"), out, 1);
    click(g, QStringLiteral("cmdExport"));
    EXPECT_TRUE(QFile::exists(out));
}

}  // namespace
}  // namespace vorda::test
