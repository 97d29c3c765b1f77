// The Insolation Modeler as the user drives it: box checks, prefix, grid loading with the UTM position,
// a run to "Finished", and Exit in the middle of a run.
#include "app/rastertools/Frmdirectradiation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/rastertools/InsolationInputs.h"
#include "support/HostileGrids.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;

const QString kReadLatLong = QStringLiteral("Would you like to read the latitude and longitude automatically?");
const QString kBadZone = QStringLiteral("Not a Valid Zone Number (1 to 60)");

// Opens the window the way the program does, through a frmMain that owns it. Tests call open()
// first and then queue dialog answers just ahead of the click that needs them.
class FrmdirectradiationTest : public ::testing::Test {
protected:
    FrmdirectradiationTest() { resetModule1(); }
    // Objects released with deleteLater are destroyed only when their event is delivered, and no
    // event loop runs here, so those events are sent by hand. The module state is reset last, once
    // the windows are gone.
    ~FrmdirectradiationTest() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetModule1();
    }
    // The setup is here and not in the constructor because ASSERT_TRUE returns from the function,
    // which a constructor does not allow. The opener must be registered before open() presses the
    // toolbar button.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        main = std::make_unique<frmMain>();
        main->setOpener(MainWindowTool::Insolation, singleToolWindow<Frmdirectradiation>(*main));
        main->show();
    }

    // Button 6 leads to the opener registered in SetUp. Calling this again after Exit gives the
    // same window object, so what a test left in it is still there.
    Frmdirectradiation& open() {
        main->TBMain_ButtonClick(6);
        window = main->findChild<Frmdirectradiation*>();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Opening for writing truncates, so a second grid of the same name replaces the first. The
    // file is closed as f goes out of scope, before the caller can use the path.
    QString write(const QString& name, const QByteArray& content) const {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // A grid of ncols x nrows at the corner, every cell value.
    QString grid(const QString& name, const QByteArray& corner, int ncols = 20, int nrows = 15, int value = 100) const {
        QByteArray text = "ncols " + QByteArray::number(ncols) + "\nnrows " + QByteArray::number(nrows) + "\n" + corner +
                          "cellsize 30\nNODATA_value -9999\n";
        for (int r = 0; r < nrows; ++r) {
            // The surface is a tilted plane, value + column - row, with a single pit. For value
            // 100, row 2 and column 5 give 103, while row 7, column 10 gives 50 where the plane
            // would have 103.
            for (int c = 0; c < ncols; ++c) text += " " + QByteArray::number(value + (r == 7 && c == 10 ? -50 : c - r));
            text += "\n";
        }
        return write(name, text);
    }
    // Setting the text moves no focus, so the check made on leaving a box does not run by itself;
    // the tests call field_LostFocus or txtPrefix_LostFocus afterwards.
    void type(QLineEdit* box, const QString& text) { box->setText(text); }

    QTemporaryDir dir;
    test::ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
    // Clears itself when main deletes the window, so it does not dangle during teardown.
    QPointer<Frmdirectradiation> window;
};

TEST_F(FrmdirectradiationTest, BoxesAreCheckedAsTheFocusLeavesThem) {
    Frmdirectradiation& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Insolation Modeler"));
    EXPECT_EQ(w.Txtlatitude->text(), QStringLiteral("45"));
    EXPECT_EQ(w.txtsconst->maxLength(), 6);
    EXPECT_TRUE(w.ckExport[2]->isChecked());
    EXPECT_TRUE(w.Optinterval->isChecked());

    struct Case {
        InsolationField field;
        QLineEdit* box;
        QString text;
        QString message;  // empty: valid
    };
    // Each row is checked with the other boxes at their starting values. The latitude rows lie on
    // both sides of the range, with -45.5 as the valid one between them, for which no message is
    // queued.
    const Case cases[] = {
        {InsolationField::Latitude, w.Txtlatitude, QStringLiteral("-300"), QStringLiteral("Not a valid Latitude!")},
        {InsolationField::Latitude, w.Txtlatitude, QStringLiteral("91"), QStringLiteral("Not a valid Latitude!")},
        {InsolationField::Latitude, w.Txtlatitude, QStringLiteral("-45.5"), {}},
        {InsolationField::Longitude, w.Txtlongitude, QStringLiteral("-181"), QStringLiteral("Not a valid Longitude!")},
        {InsolationField::HourInterval, w.txthourint, QStringLiteral("abc"), QStringLiteral("Not a valid Hour Interval!")},
        {InsolationField::HourInterval, w.txthourint, QStringLiteral("0"), QStringLiteral("Not a valid Hour Interval!")},
        {InsolationField::Transmittivity, w.txttransmittivity, QStringLiteral("-1"), QStringLiteral("Not a valid Transimittivity!")},
        {InsolationField::SolarConstant, w.txtsconst, QStringLiteral("x"), QStringLiteral("Not a valid Solar Constant!")},
        {InsolationField::StartMonth, w.Txtstartmonth, QStringLiteral("13"), QStringLiteral("Not a valid Start Month!")},
    };
    for (const Case& k : cases) {
        // The old text is put back after the check, so a bad value cannot reach the check of a
        // later row.
        const QString before = k.box->text();
        type(k.box, k.text);
        if (!k.message.isEmpty()) ui.expectMessage(k.message, Answer::OK, QStringLiteral("VORDA"));
        w.field_LostFocus(k.field);
        ui.verifyAllAnswered();
        type(k.box, before);
    }
    // The date of the group: 2/31 is no date.
    type(w.Txtstartmonth, QStringLiteral("2"));
    // Each number is valid alone as a month or a day; only the two together fail. The message
    // names the box that was left, here the day.
    type(w.txtstartday, QStringLiteral("31"));
    ui.expectMessage(QStringLiteral("Not a valid Start Day!"));
    w.field_LostFocus(InsolationField::StartDay);
    ui.verifyAllAnswered();
    // The hour does not enter the date; the end group is tested on its own.
    type(w.Txtendmonth, QStringLiteral("2"));
    // Leaving the end hour checks the end month and day too, so the impossible 2/31 is reported
    // under the name of the hour. The start group still holds 2/31 as well, yet only one message
    // is due.
    type(w.Txtendday, QStringLiteral("31"));
    ui.expectMessage(QStringLiteral("Not a valid End Hour!"));
    w.field_LostFocus(InsolationField::EndHour);
    type(w.Txtstartmonth, QStringLiteral("1"));
    type(w.txtstartday, QStringLiteral("1"));
    // The start date is valid again while the end date is still 2/31, so passing here shows that
    // the start group ignores the end group.
    w.field_LostFocus(InsolationField::StartHour);  // passes
    ui.verifyAllAnswered();

    // Which messages hold the focus: the start day does, the end day does not.
    EXPECT_TRUE(checkInsolationField(InsolationField::StartDay, [] {
                    InsolationRequest q;
                    q.startDay = "0";
                    return q;
                }()).focusBack);
    // The rule is called without the window, on a default request with one field spoiled. A
    // verdict carries the message and the focus decision separately: this one has a message and
    // still lets the focus go.
    InsolationRequest q;
    q.endDay = "0";
    const FieldVerdict endDay = checkInsolationField(InsolationField::EndDay, q);
    EXPECT_EQ(endDay.message, "Not a valid End Day!");
    EXPECT_FALSE(endDay.focusBack);
}

TEST_F(FrmdirectradiationTest, PrefixIsCleanedAsItIsLeft) {
    Frmdirectradiation& w = open();
    // A colon is kept only as the second character, as after a drive letter: "a:bc" stays, but in
    // "ab:c?" the colon is third and becomes an underscore, as does the question mark. Two dots
    // become two underscores, so the prefix cannot name the parent folder.
    const std::pair<QString, QString> cases[] = {{QStringLiteral("ab:c?"), QStringLiteral("ab_c_")},
                                                 {QStringLiteral("a:bc"), QStringLiteral("a:bc")},
                                                 {QStringLiteral("a/b"), QStringLiteral("a_b")},
                                                 {QStringLiteral(".."), QStringLiteral("__")}};
    for (const auto& [typed, kept] : cases) {
        type(w.txtPrefix, typed);
        w.txtPrefix_LostFocus();
        EXPECT_EQ(w.txtPrefix->text(), kept);
    }
}

TEST_F(FrmdirectradiationTest, StarMakesANewOutputFolder) {
    Frmdirectradiation& w = open();
    ASSERT_TRUE(w.Dir->setPath(dir.path()));
    ui.expectInput(QStringLiteral("Folder Name:"), QString());
    test::click(w, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(w.Dir->path(), dir.path());
    // A given name does two things: the folder is made inside the current one, and it becomes the
    // selected path.
    ui.expectInput(QStringLiteral("Folder Name:"), QStringLiteral("runs"));
    test::click(w, QStringLiteral("cmdCreateFold"));
    EXPECT_EQ(w.Dir->path(), dir.filePath(QStringLiteral("runs")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("runs"))).exists());
    // The request passes the folder on with a trailing slash, which the path shown by Dir does not
    // have.
    EXPECT_EQ(w.request().outputFolder, dir.filePath(QStringLiteral("runs")).toStdString() + "/");
}

TEST_F(FrmdirectradiationTest, GridsMustFitTheFirstAndItsCornerGivesThePosition) {
    Frmdirectradiation& w = open();
    const QString dem = grid(QStringLiteral("dem.asc"), "xllcorner 500000\nyllcorner 5000000\n");
    // Zones refused, then zone 10 taken.
    ui.expectOpenFile(QStringLiteral("Load DEM"), dem).expectMessage(kReadLatLong, Answer::Yes, QStringLiteral("Read Lat/Long?"));
    // Each refusal asks for the zone again, so the queue alternates question and message four
    // times. 0 and 61 lie just outside the range, 10.5 is not whole and "ten" is no number.
    for (const char* bad : {"0", "61", "10.5", "ten"})
        ui.expectInput(QStringLiteral("Zone?"), QString::fromLatin1(bad)).expectMessage(kBadZone, Answer::OK);
    // "10.0" is taken because its value is whole, although it is not written as an integer.
    ui.expectInput(QStringLiteral("Zone?"), QStringLiteral("10.0"));
    test::click(w, QStringLiteral("cmdLoadDEM"));
    ui.verifyAllAnswered();
    EXPECT_EQ(w.txtDEM->text(), QStringLiteral("dem"));
    // The corner's northing of 5,000,000 m gives the latitude. Its easting of 500,000 m lies on
    // the central meridian of the zone, 10 * 6 - 183 = -123, which is why the longitude can be
    // held to a far smaller tolerance.
    EXPECT_NEAR(w.Txtlatitude->text().toDouble(), 45.15, 0.01);
    EXPECT_NEAR(w.Txtlongitude->text().toDouble(), -123, 1e-6);
    // Header entries are counted from 0 in file order, so 4 is the cell size.
    EXPECT_EQ(w.InputGridHeader.number(4), 30);

    // A slope grid that writes 30.0 for 30 fits; one shifted by half a metre does not.
    const QString slope = write(QStringLiteral("slope.asc"), "ncols 20\nnrows 15\nxllcorner 500000\nyllcorner 5000000\n"
                                                             "cellsize 30.0\n1\n");
    ui.expectOpenFile(QStringLiteral("Load Slope File"), slope);
    test::click(w, QStringLiteral("cmdLoadSlope"));
    EXPECT_EQ(w.txtSlope->text(), QStringLiteral("slope"));
    const QString shifted = grid(QStringLiteral("shifted.asc"), "xllcorner 500000.5\nyllcorner 5000000\n");
    // The aspect grid is compared with the header kept from the DEM, the first grid loaded. The
    // refusal must leave both the box and the stored path empty.
    ui.expectOpenFile(QStringLiteral("Load Aspect File"), shifted)
        .expectMessage(QString::fromLatin1(kInconsistentGridMessage), Answer::OK, QStringLiteral("VORDA"));
    test::click(w, QStringLiteral("cmdLoadAsp"));
    EXPECT_TRUE(w.txtAspect->text().isEmpty());
    EXPECT_TRUE(w.AspectPath.empty());
    // A cancelled dialog changes nothing.
    ui.expectOpenFile(QStringLiteral("Load Aspect File"), Cancelled);
    test::click(w, QStringLiteral("cmdLoadAsp"));
    ui.verifyAllAnswered();

    // After Exit the next grid is the first again.
    test::click(w, QStringLiteral("Cmdexitcalc3"));
    // Exit hides the window and empties the grid boxes and the kept header, but the DEM path and
    // the position stay. Code that asks whether a grid is loaded cannot go by the path alone.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.txtDEM->text().isEmpty());
    EXPECT_TRUE(w.InputGridHeader.empty());
    EXPECT_FALSE(w.DemPath.empty());
    Frmdirectradiation& again = open();
    EXPECT_EQ(&again, &w);
    EXPECT_NEAR(again.Txtlatitude->text().toDouble(), 45.15, 0.01);
    // The grid refused above is accepted now, because the empty header leaves nothing to compare
    // it with. Being the first again, it also brings back the question about the position.
    ui.expectOpenFile(QStringLiteral("Load Aspect File"), shifted).expectMessage(kReadLatLong, Answer::No);
    test::click(again, QStringLiteral("cmdLoadAsp"));
    EXPECT_EQ(again.txtAspect->text(), QStringLiteral("shifted"));
}

TEST_F(FrmdirectradiationTest, GridsTheGridRuleRefusesAreNamedAndNotTaken) {
    Frmdirectradiation& w = open();
    QDir(dir.path()).mkdir(QStringLiteral("hostile"));
    const QString hostile = dir.filePath(QStringLiteral("hostile"));
    // Ties each load button to the title of its dialog and the box it fills, so that the same
    // refusal is tried through the three ways in.
    const struct {
        const char* button;
        const char* title;
        QLineEdit* box;
    } inputs[] = {{"cmdLoadDEM", "Load DEM", w.txtDEM}, {"cmdLoadSlope", "Load Slope File", w.txtSlope},
                  {"cmdLoadAsp", "Load Aspect File", w.txtAspect}};
    for (const auto& g : testing_support::makeHostileGrids(hostile.toStdString())) {
        SCOPED_TRACE(g.name);
        // Only the file dialog and the refusal are queued, not the position question: a grid must
        // be turned down before its corner is used. The header stays empty throughout, so each
        // attempt is still that of a first grid.
        for (const auto& input : inputs) {
            ui.expectOpenFile(QString::fromLatin1(input.title), QString::fromStdString(g.path))
                .expectMessage(QString::fromStdString(testing_support::hostileGridMessage(g)));
            test::click(w, QString::fromLatin1(input.button));
            EXPECT_TRUE(input.box->text().isEmpty());
        }
        EXPECT_TRUE(w.InputGridHeader.empty());
        // A refusal must not leave the window disabled.
        EXPECT_TRUE(w.isEnabled());
    }
    QFile::remove(hostile + QStringLiteral("/sparse.asc"));
}

TEST_F(FrmdirectradiationTest, ThePositionFitsItsBoxesAsANumberNotACutText) {
    // Corners of zone 10 as (xllcorner, yllcorner), and the position they give.
    struct Case {
        const char* corner;
        double latitude, within, longitude;
    };
    // The second corner lies 5 m north of the equator, about 0.000045 degrees. Such a number may
    // be written with an exponent, and cut off before it the text would read as about 4.5 degrees.
    // The tolerance of 1e-7 is small against the value itself, so a zero would fail as well.
    const Case cases[] = {
        {"xllcorner 500000\nyllcorner 5000000\n", 45.153477, 1e-6, -123},
        {"xllcorner 500000\nyllcorner 5\n", 4.5237e-5, 1e-7, -123},  // a few metres north of the equator
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.corner);
        Frmdirectradiation& w = open();
        ui.expectOpenFile(QStringLiteral("Load DEM"), grid(QStringLiteral("dem.asc"), k.corner))
            .expectMessage(kReadLatLong, Answer::Yes, QStringLiteral("Read Lat/Long?"))
            .expectInput(QStringLiteral("Zone?"), QStringLiteral("10"));
        test::click(w, QStringLiteral("cmdLoadDEM"));
        ui.verifyAllAnswered();
        EXPECT_NEAR(w.Txtlatitude->text().toDouble(), k.latitude, k.within);
        EXPECT_NEAR(w.Txtlongitude->text().toDouble(), k.longitude, 1e-6);
        // Exit clears the kept header, so the next pass loads a first grid again and is asked for
        // its position.
        test::click(w, QStringLiteral("Cmdexitcalc3"));
    }
}

// Adds a complete set of inputs to the fixture, for the tests that start a calculation.
class FrmdirectradiationRunTest : public FrmdirectradiationTest {
protected:
    // Loads a 20 x 15 DEM, slope and aspect, and points the output at the folder "out".
    Frmdirectradiation& ready() {
        Frmdirectradiation& w = open();
        const QByteArray corner = "xllcorner 500000\nyllcorner 5000000\n";
        // The answers for the three clicks are queued together, in the order the clicks use them.
        // Only the first grid raises the position question, so a single No is enough. The grids
        // share corner and size; otherwise the second and third would be refused.
        ui.expectOpenFile(QStringLiteral("Load DEM"), grid(QStringLiteral("dem.asc"), corner))
            .expectMessage(kReadLatLong, Answer::No)
            .expectOpenFile(QStringLiteral("Load Slope File"), grid(QStringLiteral("slope.asc"), corner, 20, 15, 10))
            .expectOpenFile(QStringLiteral("Load Aspect File"), grid(QStringLiteral("aspect.asc"), corner, 20, 15, 150));
        test::click(w, QStringLiteral("cmdLoadDEM"));
        test::click(w, QStringLiteral("cmdLoadSlope"));
        test::click(w, QStringLiteral("cmdLoadAsp"));
        // The folder was made in SetUp; the window must point at it before a run, because
        // outputs() looks nowhere else.
        EXPECT_TRUE(w.Dir->setPath(dir.filePath(QStringLiteral("out"))));
        return w;
    }
    QStringList outputs() const { return QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }
};

TEST_F(FrmdirectradiationRunTest, CalculateWritesTheGridsAndFinishes) {
    Frmdirectradiation& w = ready();
    // A second Calculate while the run works on its thread does not reach the window.
    int yields = 0;
    // Called each time the window yields during the run; the counter limits the extra press to the
    // first call. Just one "Finished" is queued, so a second run would show up as a message
    // without an answer.
    ui.onProcessEvents([&] {
        if (yields++ == 0) test::userClick(*w.Cmddirectradiation);
    });
    ui.expectMessage(QStringLiteral("Finished"), Answer::OK, QStringLiteral("VORDA"));
    test::click(w, QStringLiteral("Cmddirectradiation"));
    // The handler refers to locals of this test and would also run during the next calculation, so
    // it is taken out first.
    ui.onProcessEvents({});
    // Without at least one yield the second press never happened and the test would prove nothing
    // about it.
    EXPECT_GT(yields, 0);
    EXPECT_EQ(w.prog->value(), 100);
    const QStringList files = outputs();
    // The count takes in Settings.inf as well as the grids.
    EXPECT_EQ(files.size(), 38);
    EXPECT_TRUE(files.contains(QStringLiteral("Total Interval 01.asc")));
    EXPECT_TRUE(files.contains(QStringLiteral("Settings.inf")));

    // The run's checks come first, in a message box.
    for (QCheckBox* c : w.ckExport) c->setChecked(false);
    // With the export boxes cleared the run is refused at the start, so no "Finished" is queued
    // after this message.
    ui.expectMessage(QStringLiteral("You Have Chosen not to Export Anything!"));
    test::click(w, QStringLiteral("Cmddirectradiation"));
}

TEST_F(FrmdirectradiationRunTest, ExitDuringARunKeepsOnlyWholeGrids) {
    Frmdirectradiation& w = ready();
    type(w.txthourint, QStringLiteral("60"));
    bool pressed = false;
    // Exit is pressed once, at the first yield with progress between 1 and 49: late enough that
    // work has begun, early enough that much of it remains. The flag also keeps later yields from
    // pressing it again.
    ui.onProcessEvents([&] {
        // Exit once the run is under way.
        if (!pressed && w.prog->value() > 0 && w.prog->value() < 50) {
            pressed = true;
            test::click(w, QStringLiteral("Cmdexitcalc3"));
        }
    });
    test::click(w, QStringLiteral("Cmddirectradiation"));
    ui.onProcessEvents({});
    // Shows that a yield did fall in that range; if none had, the run would have ended normally
    // and the checks below would say nothing about Exit.
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(w.isVisible());
    // The bar ends at 100 after a stopped run too, so it does not tell a finished run from a
    // broken one.
    EXPECT_EQ(w.prog->value(), 100);
    const QStringList files = outputs();
    // A completed run leaves Settings.inf, as the test above shows, so its absence marks this run
    // as cut short.
    EXPECT_FALSE(files.contains(QStringLiteral("Settings.inf")));
    EXPECT_LT(files.size(), 541);
    for (const QString& f : files) EXPECT_TRUE(f.startsWith(QStringLiteral("Total Interval "))) << f.toStdString();
    // The plain listing leaves out hidden files. Counting again with them must give the same
    // number, so no hidden file stays behind from a grid that was still being written.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Hidden | QDir::Files).size() == files.size());
}

}  // namespace
}  // namespace vorda
