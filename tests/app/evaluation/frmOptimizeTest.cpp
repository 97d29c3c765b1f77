/*
 * Drives the optimizer window through its own buttons, with the dialogs answered by a scripted
 * platform and small grids written to a temporary folder. The tests go from listing layers,
 * through a run, to the lists, stored maps, drawn pictures and exported files it leaves behind.
 * The base fixture supplies palette, settings and helpers; a derived one starts with two factors
 * and a true map whose exact answer is known. An expected dialog has to be queued before the click
 * that raises it, because the window asks while the click is being handled. Settings live in
 * global module state, which is reset around each test.
 */
#include "app/evaluation/frmOptimize.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/shell/WriteFaultScope.h"
#include "core/viewer/MapImage.h"
#include "platform/AvailableMemory.h"
#include "platform/LongWork.h"
#include "platform/Twips.h"
#include "support/HostileGrids.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::click;
using test::fileBytes;
using test::ScriptedPlatform;

// Follows a file's full path in the message, hence the leading space.
const QString kMisfit = QStringLiteral(" Does Not Fit the Current Map Specifications!");
const QString kFactorAdded = QStringLiteral("Factor Already Added");
const QString kConstraintAdded = QStringLiteral("Constraint Already Added");
const QString kRemoveTitle = QStringLiteral("Remove Constraints");
const QString kAreYouSure = QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?");
const QString kClearAll = QStringLiteral("No Constraints Selected, Clear All?");
const QString kLoadConstraint = QStringLiteral("Load Constraint");
const QString kLoadTrue = QStringLiteral("Load True Suitability Map");

// Entry i: a colour of its own for every index.
PackedColor entryColor(int i) {
    // The lowest byte is i itself, which alone keeps the 256 entries distinct; the other two bytes
    // make a swapped byte order visible. Entry 7 gives 7 + 256 * 248 + 65536 * 49 = 3274759.
    return static_cast<PackedColor>(i + 256 * (255 - i) + 65536 * ((i * 7) % 256));
}

// Common ground for the window's tests. No window exists until a test calls open(), so grids can
// be written first; addSelected, addConstraint and chooseTrueMap need that window.
class FitWindowTest : public ::testing::Test {
protected:
    // The palette file and the settings must be in place before a window is made: the window takes
    // its 256 colours from the default palette, one decimal number per line. DecimalPlaces = 2 is
    // what makes a weight of two thirds read 66.67 in the results.
    FitWindowTest() {
        resetModule1();
        QByteArray palette;
        for (int i = 0; i < 256; ++i) palette += QByteArray::number(entryColor(i)) + "\r\n";
        test::writeFileBytes(at("fit.ptf"), palette);
        module1().Settings.DefaultPalettePath = at("fit.ptf").toStdString();
        module1().Settings.WorkingDirectory = (dir.path() + QStringLiteral("/")).toStdString();
        module1().Settings.DecimalPlaces = 2;
    }
    ~FitWindowTest() override {
        // The window goes first, while the settings it was opened with still stand. Left to the
        // member destructors, it would outlive the reset below.
        window.reset();
        resetModule1();
    }

    QString at(const QString& name) const { return dir.path() + QStringLiteral("/") + name; }

    // A grid of the given header lines (CR LF after each) and rows of cells.
    QString grid(const QString& name, const QStringList& header, const QStringList& rows) {
        // Header lines are written just as given, neither counted nor checked against the rows, so
        // a test can also build a broken grid. The full path comes back because the window's lists
        // and messages show full paths.
        QByteArray bytes;
        for (const QString& line : header) bytes += line.toUtf8() + "\r\n";
        for (const QString& row : rows) bytes += row.toUtf8() + "\r\n";
        test::writeFileBytes(at(name), bytes);
        return at(name);
    }
    // Five lines, or six with nodata. The sixth matters to the reading: with it -9999 counts as no
    // data, without it -9999 is an ordinary value.
    static QStringList header(int ncols, int nrows, bool nodata = false) {
        QStringList lines{QStringLiteral("ncols %1").arg(ncols), QStringLiteral("nrows %1").arg(nrows),
                          QStringLiteral("xllcorner 0"), QStringLiteral("yllcorner 0"), QStringLiteral("cellsize 10")};
        if (nodata) lines << QStringLiteral("NODATA_value -9999");
        return lines;
    }

    // Points the folder list at the temporary folder, so that the file list shows the test's
    // grids. The reference holds until the next open() or the end of the test, as the fixture owns
    // the window.
    frmOptimize& open() {
        window = std::make_unique<frmOptimize>();
        window->Dir1->setPath(dir.path());
        return *window;
    }

    // Selects the files of these names in the file list and presses "Add Selected".
    void addSelected(const QStringList& names) {
        // The refresh picks up grids written after the window opened. Setting the state of every
        // row, not just of the wanted ones, also clears what an earlier call had selected. A name
        // that is not listed is passed over without a failure.
        window->File->refresh();
        for (int i = 0; i < window->File->count(); ++i)
            window->File->item(i)->setSelected(names.contains(window->File->item(i)->text()));
        click(*window, QStringLiteral("cmdAddSelected"));
    }
    // The dialog chooses path; message is what the window then says (none when empty).
    void addConstraint(const QString& path, const QString& message = {}) {
        // With Cancelled as the path the dialog would be dismissed instead, so the tests for that
        // queue it themselves.
        ui.expectOpenFile(kLoadConstraint, path);
        if (!message.isEmpty()) ui.expectMessage(message);
        click(*window, QStringLiteral("CmdSrchC"));
    }
    void chooseTrueMap(const QString& path, const QString& message = {}) {
        ui.expectOpenFile(kLoadTrue, path);
        if (!message.isEmpty()) ui.expectMessage(message);
        click(*window, QStringLiteral("cmdLoadTrue"));
    }

    // Texts in row order, so a comparison checks the order of the layers along with their names.
    QStringList items(const QListWidget* list) const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }

    // The colour drawn at the centre of cell (c, r), from 1, of a picture of a grid of ncols x nrows.
    static QRgb cellColor(const FitPicture* picture, int c, int r, int ncols, int nrows) {
        // Sampling the middle of a cell keeps clear of its edges, where scaling may round either
        // way. In an image 177 pixels wide with 3 columns, column 2 is read at 1.5 * 177 / 3 =
        // 88.5, cut to pixel 88.
        const QImage& image = picture->picture();
        const int x = static_cast<int>((c - 0.5) * image.width() / ncols);
        const int y = static_cast<int>((r - 0.5) * image.height() / nrows);
        return image.pixel(x, y);
    }
    // Turns a palette entry into the pixel format of QImage, so that it compares directly with
    // cellColor.
    static QRgb drawn(int entry) { return pixelFromPacked(entryColor(entry)); }

    // Members are destroyed in reverse order, so the scripted platform and the folder outlast the
    // window that uses them.
    ScriptedPlatform ui;
    QTemporaryDir dir;
    std::unique_ptr<frmOptimize> window;
};

// --- Layers ----------------------------------------------------------------------------------------------

TEST_F(FitWindowTest, OpensEmptyWithItsLayoutAndOneInstance) {
    frmOptimize& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Optimum Solution Finder"));
    EXPECT_FALSE(w.mapSpecSet());
    EXPECT_EQ(w.lstFactors->count(), 0);
    EXPECT_FALSE(w.ckAltSolver->isVisibleTo(&w));
    EXPECT_FALSE(w.ckAltSolver->isChecked());
    EXPECT_FALSE(w.txtMapSpecs->isVisibleTo(&w));
    EXPECT_TRUE(w.cmdGo->isDefault());
    // Before a run the picture is a square of 2655 twips. A run reshapes it to the grid's
    // proportions, with 2655 kept as the longer side.
    EXPECT_EQ(w.picTrue->size(), QSize(twipsToPixels(2655), twipsToPixels(2655)));
    EXPECT_EQ(w.palette()[7], entryColor(7));
    EXPECT_EQ(w.File->pattern(), QStringLiteral("*.asc"));

    // This instance is apart from the fixture's own window: the static open() hands out one shared
    // window and returns the same pointer while it lives.
    frmOptimize* first = frmOptimize::open(nullptr);
    EXPECT_EQ(frmOptimize::open(nullptr), first);
    first->close();  // destroyed on close
    // Closing merely schedules the deletion. No event loop runs here, so the pending delete has to
    // be carried out by hand before instance() can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmOptimize::instance(), nullptr);
}

// The menu entry works once plugOptimizeInto has wired the optimizer into the main window, so that
// call has to come before the click.
TEST_F(FitWindowTest, FindOptimumInTheMainWindowOpensIt) {
    auto main = std::make_unique<frmMain>();
    plugOptimizeInto(*main);
    main->show();
    ASSERT_TRUE(main->mFindO->isEnabled());
    click(*main, QStringLiteral("mFindO"));
    frmOptimize* opened = frmOptimize::instance();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->parentWidget(), main.get());
    click(*opened, QStringLiteral("cmdExit"));
    // Carried out while the main window still lives. As its child, the optimizer would otherwise
    // die with it, and the null instance would no longer show that Exit closes the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmOptimize::instance(), nullptr);
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first accepted layer fixes the map shape, here 3 columns by 2 rows, and later ones are held
// against it. A refused file does not stop the others in the same selection from being added.
TEST_F(FitWindowTest, FactorsMustFitAndMayNotBeListedTwice) {
    grid(QStringLiteral("a.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    grid(QStringLiteral("b.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    const QString wide = grid(QStringLiteral("wide.asc"), header(4, 2), {"1 2 3 4", "5 6 7 8"});
    const QString shortOne = grid(QStringLiteral("short.asc"), {QStringLiteral("ncols 3")}, {});
    frmOptimize& w = open();
    // A file the grid rule refuses is named (the files are checked from the last chosen).
    ui.expectMessage(QStringLiteral("The grid \"%1\" holds no cell values.").arg(shortOne));
    ui.expectMessage(wide + kMisfit, Answer::OK, QStringLiteral("VORDA"));
    addSelected({"a.asc", "b.asc", "wide.asc", "short.asc"});
    EXPECT_EQ(items(w.lstFactors), QStringList({at("a.asc"), at("b.asc")}));
    // Index 0 of the specification is the number of columns and index 4 the cell size, in the
    // order of the header lines.
    EXPECT_EQ(w.MapSpec(0), 3);
    EXPECT_EQ(w.MapSpec(4), 10);

    ui.expectMessage(kFactorAdded);
    addSelected({"a.asc"});
    // The same through the constraint's dialog.
    addConstraint(at("a.asc"), kFactorAdded);
    EXPECT_EQ(w.CFL->count(), 0);
    // Read Directory adds what fits and is new, silently.
    grid(QStringLiteral("c.asc"), header(3, 2), {"0 0 0", "0 0 0"});
    w.File->refresh();
    // The folder now also holds wide.asc, short.asc and the two listed factors. None of them
    // raises a message here, unlike with Add Selected; c.asc alone is added.
    click(w, QStringLiteral("cmdReadDir"));
    EXPECT_EQ(items(w.lstFactors), QStringList({at("a.asc"), at("b.asc"), at("c.asc")}));
    EXPECT_EQ(w.prog->value(), 100);
    // Nothing new is left in the folder, so the count stays at 3.
    click(w, QStringLiteral("cmdReadDir"));
    EXPECT_EQ(w.lstFactors->count(), 3);
}

// The question depends on the selection: with selected rows it offers Yes, No and Cancel for those
// rows; with none selected it offers Yes and No for clearing the whole list; an empty list asks
// nothing.
TEST_F(FitWindowTest, ConstraintsAreAddedOnceAndRemovedOnAsking) {
    const QString c1 = grid(QStringLiteral("c1.asc"), header(3, 2), {"1 0 1", "1 1 1"});
    const QString c2 = grid(QStringLiteral("c2.asc"), header(3, 2), {"1 1 1", "0 1 1"});
    frmOptimize& w = open();
    addConstraint(c1);
    addConstraint(c2);
    addConstraint(c2, kConstraintAdded);
    EXPECT_EQ(items(w.CFL), QStringList({c1, c2}));
    // A constraint may also be a factor.
    addSelected({"c1.asc"});
    // The rule is one-sided. A listed constraint is accepted as a factor, but a listed factor is
    // refused as a constraint with the factor message, as the factor test shows.
    EXPECT_EQ(items(w.lstFactors), QStringList({c1}));
    ui.expectOpenFile(kLoadConstraint, Cancelled);
    click(w, QStringLiteral("CmdSrchC"));

    w.CFL->item(0)->setSelected(true);
    ui.expectMessage(kAreYouSure, Answer::Cancel, kRemoveTitle, MessageButtons::YesNoCancel);
    click(w, QStringLiteral("CmdRemoveC"));
    EXPECT_EQ(w.CFL->count(), 2);
    ui.expectMessage(kAreYouSure, Answer::Yes, kRemoveTitle, MessageButtons::YesNoCancel);
    click(w, QStringLiteral("CmdRemoveC"));
    EXPECT_EQ(items(w.CFL), QStringList({c2}));
    // Without a selection the same button turns to clearing everything, so the selection has to be
    // empty for the next question to appear.
    w.CFL->clearSelection();
    ui.expectMessage(kClearAll, Answer::No, kRemoveTitle, MessageButtons::YesNo);
    click(w, QStringLiteral("CmdRemoveC"));
    EXPECT_EQ(w.CFL->count(), 1);
    ui.expectMessage(kClearAll, Answer::Yes, kRemoveTitle, MessageButtons::YesNo);
    click(w, QStringLiteral("CmdRemoveC"));
    EXPECT_EQ(w.CFL->count(), 0);
    click(w, QStringLiteral("CmdRemoveC"));  // nothing to ask about
}

// The shape is held by whichever of factors, constraints and true map remain. It gives way when a
// new true map is chosen while both lists are empty.
TEST_F(FitWindowTest, MapSpecFollowsTheListsAndTheTrueMap) {
    grid(QStringLiteral("a.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    const QString c = grid(QStringLiteral("c.asc"), header(3, 2), {"1 1 1", "1 1 1"});
    const QString t = grid(QStringLiteral("t.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    const QString other = grid(QStringLiteral("other.asc"), header(2, 2), {"1 2", "3 4"});
    frmOptimize& w = open();
    addSelected({"a.asc"});
    addConstraint(c);
    chooseTrueMap(t);
    EXPECT_EQ(w.txtTrue->text(), t);
    // A true map of another shape does not fit while layers are listed.
    chooseTrueMap(other, other + kMisfit);
    // A refused choice leaves the earlier true map in place.
    EXPECT_EQ(w.txtTrue->text(), t);

    // The true map keeps the map shape when the last factor and constraint go.
    w.lstFactors->item(0)->setSelected(true);
    click(w, QStringLiteral("cmdRemoveSel"));
    ui.expectMessage(kClearAll, Answer::Yes, kRemoveTitle);
    click(w, QStringLiteral("CmdRemoveC"));
    EXPECT_TRUE(w.mapSpecSet());
    EXPECT_EQ(w.MapSpec(0), 3);
    // With both lists empty a true map of any shape sets it anew.
    chooseTrueMap(other);
    EXPECT_EQ(w.txtTrue->text(), other);
    // The shape went from 3 columns to 2, so a.asc, accepted at the start, is now the one that
    // does not fit.
    EXPECT_EQ(w.MapSpec(0), 2);
    ui.expectMessage(at("a.asc") + kMisfit);
    addSelected({"a.asc"});
}

TEST_F(FitWindowTest, RemovingEveryLayerWithoutATrueMapForgetsTheSpecification) {
    grid(QStringLiteral("a.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    grid(QStringLiteral("b.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    frmOptimize& w = open();
    addSelected({"a.asc", "b.asc"});
    w.lstFactors->item(1)->setSelected(true);
    // Sent straight to the list, so the test does not depend on keyboard focus. Delete removes the
    // selected factor b; factor a remains and still holds the shape.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(w.lstFactors, &del);
    EXPECT_EQ(items(w.lstFactors), QStringList({at("a.asc")}));
    EXPECT_TRUE(w.mapSpecSet());
    click(w, QStringLiteral("cmdReset"));
    EXPECT_EQ(w.lstFactors->count(), 0);
    // No constraint or true map is left to hold the shape, so the next layer is free to set a new
    // one.
    EXPECT_FALSE(w.mapSpecSet());
}

// --- The run ---------------------------------------------------------------------------------------------

TEST_F(FitWindowTest, GoNeedsFactorsAndATrueMap) {
    const QString t = grid(QStringLiteral("t.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    frmOptimize& w = open();
    chooseTrueMap(t);
    ui.expectMessage(QStringLiteral("No Factors Specified!"));
    click(w, QStringLiteral("cmdGo"));
    // Emptying the text box is enough to take the true map away, since Go judges by that text. The
    // grid t.asc then serves as a factor.
    w.txtTrue->clear();
    addSelected({"t.asc"});
    ui.expectMessage(QStringLiteral("No True Suitability Map Specified!"));
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(w.lstResults->count(), 0);
}

// t = 2 F1 + 3 F2 exactly, so the best fit is the true map and the difference 0.
class FitRunTest : public FitWindowTest {
protected:
    // Cell by cell: 2 * 30 + 3 * 10 = 90, 2 * 60 + 3 * 20 = 180, 2 * 90 + 0 = 180, 2 * 120 + 3 * 5
    // = 255 and 0 + 3 * 85 = 255. The values span exactly 0 to 255, so stretching the fit to that
    // range changes nothing. The true map's header mixes case, tabs and trailing blanks to show
    // that it is understood, yet exported unaltered.
    void SetUp() override {
        grid(QStringLiteral("f1.asc"), header(3, 2), {"0 30 60", "90 120 0"});
        grid(QStringLiteral("f2.asc"), header(3, 2), {"0 10 20", "0 5 85"});
        trueMap = grid(QStringLiteral("t.asc"),
                       {"NCOLS   3", "nrows\t2", "xllcorner 0.0 ", "yllcorner 0", "CELLSIZE 10.0", "NODATA_value -9999"},
                       {"0 90 180", "180 255 255"});
        open();
        addSelected({"f1.asc", "f2.asc"});
        chooseTrueMap(trueMap);
    }
    QString trueMap;
};

// The whole way through a normal run: weights, header text, pictures and the three exports.
// Weights are percentages of the largest one, so 2 and 3 become 66.67 and 100.
TEST_F(FitRunTest, HeadlessRoad) {
    frmOptimize& w = *window;
    int yields = 0;
    // Runs whenever the optimizer lets events through. It tries the refusal by both roads: clicks
    // on the widgets and a direct call of the handler, which a disabled button alone would not
    // stop.
    ui.onProcessEvents([&] {
        ++yields;
        EXPECT_TRUE(longWork().busy());
        // A second Go or another factor while the run yields is refused.
        test::userClick(*w.cmdGo);
        test::userClick(*w.cmdAddSelected);
        w.cmdGo_Click();
    });
    click(w, QStringLiteral("cmdGo"));
    // Takes the callback away before the exports, since its busy check belongs to the run alone.
    ui.onProcessEvents({});
    // Without at least one yield the checks in the callback would never have run, and the test
    // would prove nothing about refusal.
    EXPECT_GT(yields, 0);
    EXPECT_FALSE(longWork().busy());
    EXPECT_EQ(items(w.lstResults), QStringList({"f1: 66.67", "f2: 100"}));
    EXPECT_EQ(w.prog->value(), 100);
    // The no-data line is dropped and no line end follows the last line; the exports add that one
    // themselves.
    EXPECT_EQ(w.mapSpecsText(), "NCOLS   3\r\nnrows\t2\r\nxllcorner 0.0 \r\nyllcorner 0\r\nCELLSIZE 10.0");

    // Three pictures in the grid's proportions; every cell in its palette colour.
    const QSize size(twipsToPixels(2655), twipsToPixels(1770));
    for (const FitPicture* p : {w.picTrue, w.picBF, w.picDiff}) EXPECT_EQ(p->size(), size);
    const double cells[2][3] = {{0, 90, 180}, {180, 255, 255}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            // The cell values lie within 0 to 255, so they serve directly as palette entries. The
            // difference is 0 throughout and so shows entry 0.
            const int v = static_cast<int>(cells[r - 1][c - 1]);
            EXPECT_EQ(cellColor(w.picTrue, c, r, 3, 2), drawn(v)) << c << "," << r;
            EXPECT_EQ(cellColor(w.picBF, c, r, 3, 2), drawn(v)) << c << "," << r;
            EXPECT_EQ(cellColor(w.picDiff, c, r, 3, 2), drawn(0)) << c << "," << r;
        }

    // The exports: the true map's five header lines as written, no no-data line, " v" cells, CR LF.
    const QString best = at("best.asc");
    const QString diff = at("diff.asc");
    const QString weights = at("weights.txt");
    ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), best);
    click(w, QStringLiteral("cmdExportBestFit"));
    EXPECT_EQ(ui.lastShown(test::DialogKind::SaveFile)->file.fileName, at("t"));  // the true map's name, no extension
    ui.expectSaveFile(QStringLiteral("Export Difference Map"), diff);
    click(w, QStringLiteral("cmdExportDiff"));
    ui.expectSaveFile(QStringLiteral("Export Optimized Factor Weights"), weights);
    click(w, QStringLiteral("cmdExportWeights"));
    const QByteArray head = "NCOLS   3\r\nnrows\t2\r\nxllcorner 0.0 \r\nyllcorner 0\r\nCELLSIZE 10.0\r\n";
    EXPECT_EQ(fileBytes(best), head + " 0 90 180\r\n 180 255 255\r\n");
    EXPECT_EQ(fileBytes(diff), head + " 0 0 0\r\n 0 0 0\r\n");
    EXPECT_EQ(fileBytes(weights), QByteArray("f1: 66.67\r\nf2: 100\r\n"));
    const FileDialogRequest& request = ui.lastShown(test::DialogKind::SaveFile)->file;
    EXPECT_EQ(request.filter, QStringLiteral("Text Files (.txt)|*.txt"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("txt"));

    // A second export replaces the file without a question; Cancel writes nothing.
    ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), diff);
    // The file held the difference map until now, so finding the best fit in it proves the
    // replacement.
    click(w, QStringLiteral("cmdExportBestFit"));
    EXPECT_EQ(fileBytes(diff), head + " 0 90 180\r\n 180 255 255\r\n");
    ui.expectSaveFile(QStringLiteral("Export Difference Map"), Cancelled);
    click(w, QStringLiteral("cmdExportDiff"));
}

// Before a run the weights export has a message and title of its own, while the two maps share
// theirs. After the run the failure comes from the missing folder instead.
TEST_F(FitRunTest, ExportsNeedAResultAndReportFailures) {
    frmOptimize& w = *window;
    ui.expectMessage(QStringLiteral("You Must First Run an Optimization Trial!"), Answer::OK, QStringLiteral("VORDA"));
    click(w, QStringLiteral("cmdExportBestFit"));
    ui.expectMessage(QStringLiteral("You Must First Run an Optimization Trial!"));
    click(w, QStringLiteral("cmdExportDiff"));
    ui.expectMessage(QStringLiteral("No Results to Export!"), Answer::OK,
                     QStringLiteral("Export Optimized Factor Weights"));
    click(w, QStringLiteral("cmdExportWeights"));

    click(w, QStringLiteral("cmdGo"));
    const QString nowhere = at("no/such/folder/best.asc");
    ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), nowhere);
    ui.expectMessage(QStringLiteral("Cannot write \"") + nowhere + QStringLiteral("\": No such file or directory"));
    click(w, QStringLiteral("cmdExportBestFit"));
    EXPECT_FALSE(QFile::exists(nowhere));
    // A failed export must give up its busy state too, or later commands would be refused.
    EXPECT_FALSE(longWork().busy());
}

TEST_F(FitRunTest, AFullDiskKeepsEveryOldExportAndSaysSo) {
    frmOptimize& w = *window;
    click(w, QStringLiteral("cmdGo"));
    const QByteArray old = "old contents\r\n";
    const struct {
        const char* button;
        QString title;
        QString file;
    } exports[] = {
        {"cmdExportBestFit", QStringLiteral("Export Best Fit Map"), at("best.asc")},
        {"cmdExportDiff", QStringLiteral("Export Difference Map"), at("diff.asc")},
        {"cmdExportWeights", QStringLiteral("Export Optimized Factor Weights"), at("weights.txt")},
    };
    for (const auto& e : exports) {
        // Two moments of failure: when the first bytes are written, and when the finished file is
        // to take the old one's place. The old contents have to survive both.
        for (const bool atCommit : {false, true}) {
            SCOPED_TRACE(std::string(e.button) + (atCommit ? " at the commit" : " at the first write"));
            test::writeFileBytes(e.file, old);
            const auto full = atCommit ? WriteFaultScope::failingCommit() : WriteFaultScope::failingWrite(1);
            ui.expectSaveFile(e.title, e.file)
                .expectMessage(QStringLiteral("Cannot write \"") + e.file + QStringLiteral("\": the disk is full"));
            click(w, QString::fromLatin1(e.button));
            // Guards the test itself: if the fault was never reached, the unchanged file would say
            // nothing.
            EXPECT_TRUE(full.fired());
            EXPECT_EQ(fileBytes(e.file), old);
            EXPECT_FALSE(longWork().busy());
        }
    }
    // A failed export may not leave its partial file beside the target.
    for (const QString& name : QDir(QFileInfo(trueMap).path()).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral(".tmp"))) << name.toStdString();
}

// This solver lists the weights relative to the first factor: 2 / 2 = 1 and 3 / 2 = 1.5. It makes
// no maps, so an export after it alone gets a different message from the one given before any run.
TEST_F(FitRunTest, AlternativeSolverListsRatiosAndDrawsNoMaps) {
    frmOptimize& w = *window;
    w.ckAltSolver->setChecked(true);
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(items(w.lstResults), QStringList({"f1: 1", "f2: 1.5"}));
    EXPECT_EQ(cellColor(w.picBF, 1, 1, 3, 2), qRgb(255, 255, 255));  // never drawn
    ui.expectMessage(
        QStringLiteral("There Is No Best Fit or Difference Map Yet: Only the Normal Solver Makes Them!"));
    click(w, QStringLiteral("cmdExportBestFit"));
    // After a normal run the maps exist, and a later alternative run keeps them.
    w.ckAltSolver->setChecked(false);
    click(w, QStringLiteral("cmdGo"));
    w.ckAltSolver->setChecked(true);
    click(w, QStringLiteral("cmdGo"));
    ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), at("best.asc"));
    click(w, QStringLiteral("cmdExportBestFit"));
    EXPECT_TRUE(fileBytes(at("best.asc")).endsWith(" 0 90 180\r\n 180 255 255\r\n"));
}

// The first run leaves two results, so the empty list afterwards shows that a failed run does not
// keep the earlier ones on display.
TEST_F(FitRunTest, AGridThatCannotBeReadStopsTheRunWithItsName) {
    frmOptimize& w = *window;
    click(w, QStringLiteral("cmdGo"));
    ASSERT_EQ(w.lstResults->count(), 2);
    // The file is cut short after it was listed, so the fault can come to light only when the run
    // reads its cells: 3 in the first row and 1 in the second make 4 of 6.
    test::writeFileBytes(at("f2.asc"), "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n1 2 3\r\n4\r\n");
    ui.expectMessage(QStringLiteral("The grid \"") + at("f2.asc") + QStringLiteral("\" ends after 4 of its 6 cells."));
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(w.lstResults->count(), 0);
    EXPECT_FALSE(longWork().busy());
    // The second factor is still broken, yet the message names the first: the run stops at the
    // first grid it cannot read.
    QFile::remove(at("f1.asc"));
    ui.expectMessage(QStringLiteral("Cannot open \"") + at("f1.asc") + QStringLiteral("\": No such file or directory"));
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(w.lstResults->count(), 0);
}

TEST_F(FitRunTest, TooLittleMemoryIsToldBeforeAnythingIsRead) {
    frmOptimize& w = *window;
    // Holds the reported memory down until the test ends. The few bytes such a tiny grid takes are
    // still stated as 1 MB in the message.
    ScopedAvailableMemory tight(100);
    ui.expectMessage(QStringLiteral("There is not enough memory to fit 2 factors of 3 x 2 cells (1 MB are needed)."));
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(w.lstResults->count(), 0);
    // An empty true map shows that the run was refused before reading, not after.
    EXPECT_TRUE(w.trueMap().empty());
}

TEST_F(FitWindowTest, ReadingRulesConstraintsAndTheTrueMapPicture) {
    // Six header lines: -9999 reads 0; five: -9999 stays.
    grid(QStringLiteral("f1.asc"), header(4, 2, true), {"1 -9999 3 4", "5 6 7 8"});
    grid(QStringLiteral("f2.asc"), header(4, 2), {"-9999 1 1 1", "1 1 1 2"});
    // A 0 in the constraint clears that cell in the factors and the true map: the last cell goes
    // from 8, 2 and 9 to 0. A no-data cell in it does not clear: the third cell of the first
    // factor keeps its 3.
    const QString c = grid(QStringLiteral("c.asc"), header(4, 2, true), {"1 1 -9999 1", "1 1 1 0"});
    const QString t = grid(QStringLiteral("t.asc"), header(4, 2, true), {"300 -5 -9999 100", "127.5 126.5 7 9"});
    frmOptimize& w = open();
    addSelected({"f1.asc", "f2.asc"});
    addConstraint(c);
    chooseTrueMap(t);
    click(w, QStringLiteral("cmdGo"));
    ASSERT_EQ(w.lstResults->count(), 2);
    const FactorValues& F = w.factorValues();
    EXPECT_EQ(std::vector<double>(F.factor(1).begin(), F.factor(1).end()),
              (std::vector<double>{1, 0, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(std::vector<double>(F.factor(2).begin(), F.factor(2).end()),
              (std::vector<double>{-9999, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(w.trueMap(), (std::vector<double>{300, -5, 0, 100, 127.5, 126.5, 7, 0}));
    // The picture shows the true map as read, before the constraint: out of range and no-data take entry 0.
    const int expected[2][4] = {{0, 0, 0, 100}, {128, 126, 7, 9}};
    // 300, -5 and no data take entry 0. Halves go to the even neighbour, 127.5 to 128 and 126.5 to
    // 126. The last cell still shows 9, although the constraint has made it 0 in the stored map.
    for (int r = 1; r <= 2; ++r)
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(cellColor(w.picTrue, col, r, 4, 2), drawn(expected[r - 1][col - 1])) << col << "," << r;
    // A wide grid: 2655 twips wide.
    EXPECT_EQ(w.picTrue->size(), QSize(twipsToPixels(2655), twipsToPixels(1328)));
    // Twice as wide as high: half of 2655 is 1327.5, which gives the 1328 twips above.
    EXPECT_EQ(w.picDiff->size(), w.picTrue->size());
}

// A factor of equal cells fits to equal values, which leaves no range to stretch over 0 to 255, so
// the best fit becomes 0 everywhere. A single factor is its own largest, hence 100.
TEST_F(FitWindowTest, ConstantFitGivesAFlatBestFitAndTheTrueMapAsDifference) {
    grid(QStringLiteral("f.asc"), header(2, 3), {"4 4", "4 4", "4 4"});
    const QString t = grid(QStringLiteral("t.asc"), header(2, 3), {"10 -3", "0 300", "5 7"});
    frmOptimize& w = open();
    addSelected({"f.asc"});
    chooseTrueMap(t);
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(items(w.lstResults), QStringList({"f: 100"}));
    EXPECT_EQ(w.bestFitMap(), std::vector<double>(6, 0.0));
    // The difference is absolute: -3 against 0 gives 3. It is stored and exported uncapped, so 300
    // stays 300, while its picture stops at entry 255. The true map's picture treats such a value
    // differently and takes entry 0.
    EXPECT_EQ(w.differenceMap(), (std::vector<double>{10, 3, 0, 300, 5, 7}));
    const int diff[3][2] = {{10, 3}, {0, 255}, {5, 7}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(cellColor(w.picBF, c, r, 2, 3), drawn(0));
            EXPECT_EQ(cellColor(w.picDiff, c, r, 2, 3), drawn(diff[r - 1][c - 1])) << c << "," << r;
        }
    // A tall grid: 2655 twips high.
    EXPECT_EQ(w.picBF->size(), QSize(twipsToPixels(1770), twipsToPixels(2655)));
    ui.expectSaveFile(QStringLiteral("Export Difference Map"), at("d.asc"));
    click(w, QStringLiteral("cmdExportDiff"));
    EXPECT_TRUE(fileBytes(at("d.asc")).endsWith("\r\n 10 3\r\n 0 300\r\n 5 7\r\n"));
}

TEST_F(FitWindowTest, HalfwayValuesDrawToEvenAndExportAsComputed) {
    grid(QStringLiteral("f.asc"), header(2, 2), {"0 255", "510 253"});
    const QString t = grid(QStringLiteral("t.asc"), header(2, 2), {"0 255", "510 253"});
    frmOptimize& w = open();
    addSelected({"f.asc"});
    chooseTrueMap(t);
    click(w, QStringLiteral("cmdGo"));
    // The fit is stretched from 0..510 to 0..255: 255 * 255 / 510 = 127.5 and 253 * 255 / 510 =
    // 126.5. Rounding happens for the picture alone; the stored map and the export keep the
    // halves.
    EXPECT_EQ(w.bestFitMap(), (std::vector<double>{0, 127.5, 255, 126.5}));
    EXPECT_EQ(cellColor(w.picBF, 2, 1, 2, 2), drawn(128));
    EXPECT_EQ(cellColor(w.picBF, 2, 2, 2, 2), drawn(126));
    ui.expectSaveFile(QStringLiteral("Export Best Fit Map"), at("b.asc"));
    click(w, QStringLiteral("cmdExportBestFit"));
    EXPECT_TRUE(fileBytes(at("b.asc")).endsWith("\r\n 0 127.5\r\n 255 126.5\r\n"));
}

TEST_F(FitWindowTest, ListsZeroWeightsAndNamesFactorsWithoutAWeightOfTheirOwn) {
    grid(QStringLiteral("a.asc"), header(2, 2), {"1 2", "3 4"});
    grid(QStringLiteral("b.asc"), header(2, 2), {"1 2", "3 4"});
    grid(QStringLiteral("zero.asc"), header(2, 2), {"0 0", "0 0"});
    const QString t0 = grid(QStringLiteral("t0.asc"), header(2, 2), {"0 0", "0 0"});
    const QString t = grid(QStringLiteral("t.asc"), header(2, 2), {"2 4", "6 8"});
    frmOptimize& w = open();
    addSelected({"a.asc"});
    chooseTrueMap(t0);
    click(w, QStringLiteral("cmdGo"));
    // The largest weight is 0 here, so there is nothing to take a percentage of, and the weight is
    // listed as 0.
    EXPECT_EQ(items(w.lstResults), QStringList({"a: 0"}));

    // Added after a, so b is the one found to repeat an earlier factor; the order of the list
    // decides which of two equal grids is named.
    addSelected({"b.asc", "zero.asc"});
    chooseTrueMap(t);
    const QString names = QStringLiteral(
        "The weights of these factors cannot be told apart from the others (each is all zero or a combination of the "
        "factors listed before it): b, zero.");
    ui.expectMessage(names + QStringLiteral(" Each keeps the weight 1 and the other weights make up for it."));
    click(w, QStringLiteral("cmdGo"));
    // a = 2 - 1 (b keeps 1), zero keeps 1: largest 1.
    EXPECT_EQ(items(w.lstResults), QStringList({"a: 100", "b: 100", "zero: 100"}));
    // Here b and zero are left out, so a carries the whole fit with weight 2, listed as 1 because
    // it is measured against itself.
    w.ckAltSolver->setChecked(true);
    ui.expectMessage(names + QStringLiteral(" Each is left out with the weight 0."));
    click(w, QStringLiteral("cmdGo"));
    EXPECT_EQ(items(w.lstResults), QStringList({"a: 1", "b: 0", "zero: 0"}));
}

TEST_F(FitWindowTest, TrueMapWithFourHeaderLinesIsNamedAndRefused) {
    // Its first row was taken as its cell size line, and the fit went on over a grid of another shape.
    QStringList four = header(2, 2).mid(0, 4);
    // A sound factor is listed first, so the refusal below comes from the true map's header, which
    // lacks the cell size line, and not from an empty list.
    grid(QStringLiteral("f.asc"), {"ncols 2", "nrows 2", "xllcorner 0", "yllcorner 0", "cellsize 20"}, {"1 2", "3 4"});
    const QString t = grid(QStringLiteral("t.asc"), four, {"10 20", "30 40"});
    frmOptimize& w = open();
    addSelected({"f.asc"});
    chooseTrueMap(t, QStringLiteral("The file \"%1\" is not a grid: it has 4 header lines, and a grid needs five "
                                    "(ncols, nrows, xllcorner, yllcorner and cellsize).")
                         .arg(t));
    // A refused file does not reach the text box, so Go would still find no true map.
    EXPECT_TRUE(w.txtTrue->text().isEmpty());
    EXPECT_TRUE(w.isEnabled());
}

// The listed factor sets a 3 by 2 shape before the loop. The same message is expected from both
// dialogs, and after each refusal the window must be enabled and unchanged, so that one bad grid
// cannot affect the check of the next.
TEST_F(FitWindowTest, EveryHostileGridIsNamedAndRefusedAsTrueMapAndConstraint) {
    grid(QStringLiteral("f.asc"), header(3, 2), {"1 2 3", "4 5 6"});
    frmOptimize& w = open();
    addSelected({"f.asc"});
    for (const auto& hostile : testing_support::makeHostileGrids(dir.path().toStdString())) {
        SCOPED_TRACE(hostile.name);
        const QString path = QString::fromStdString(hostile.path);
        const QString message = QString::fromStdString(testing_support::hostileGridMessage(hostile));
        chooseTrueMap(path, message);
        EXPECT_TRUE(w.txtTrue->text().isEmpty());
        addConstraint(path, message);
        EXPECT_EQ(w.CFL->count(), 0);
        EXPECT_TRUE(w.isEnabled());
    }
    std::filesystem::remove(dir.path().toStdString() + "/sparse.asc");
}

}  // namespace
}  // namespace vorda
