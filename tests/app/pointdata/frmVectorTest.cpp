/*
 * Drives the vector interpolation window through its own widgets and checks what follows: enabled
 * states, field lists, category lists and the bytes of the files a run writes. The fixture builds
 * a fresh window for each test over a temporary folder and resets the Module1 state before and
 * after it. Answers to file dialogs and message boxes are queued on the scripted platform, so an
 * expectation must be set before the click that raises the dialog. Tests that run an interpolation
 * first call ready(), which fills in a small complete job; the others click single controls or
 * call GetN directly.
 */
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "app/pointdata/frmVector.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmMain.h"
#include "app/timestep/DateRangePanel.h"
#include "core/pointdata/Gridding.h"
#include "platform/AvailableMemory.h"
#include "support/QtTestFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::click;
using test::ScriptedPlatform;
using test::typeText;

const QString kFinished = QStringLiteral("Finished Interpolating Data!");
// Start of each expected grid file. The tests compare whole files byte for byte, so the padding
// after the names and the CRLF line ends count as much as the numbers.
const QByteArray kHeader1x1 =
    "ncols           1\r\nnrows           1\r\nxllcorner       0\r\nyllcorner       0\r\ncellsize        10\r\n";

class VectorTest : public ::testing::Test {
protected:
    // The working directory is set and the folder "out" is made before the window is built, so the
    // window starts with both in place.
    VectorTest() {
        resetModule1();
        module1().Settings.WorkingDirectory = dir.path().toStdString() + "/";
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        window = std::make_unique<frmVector>();
    }
    // The window goes first, so that its destructor still finds the module state it was built on;
    // only then is that state reset.
    ~VectorTest() override {
        window.reset();
        resetModule1();
    }

    // Returns the full path, so a call can stand directly inside addFiles or an expected dialog
    // answer.
    QString file(const QString& name, const QByteArray& content) {
        const QString p = dir.filePath(name);
        test::writeFileBytes(p, content);
        return p;
    }
    void addFiles(const QStringList& paths) {
        ui.expectOpenFiles(QString(), paths);
        click(*window, "cmdAdd");
    }
    // Qt emits activated only when the user chooses an item, not on setCurrentIndex, so the signal
    // is sent by hand to run the handlers that depend on it. The text must be in the list:
    // findText gives -1 otherwise, which would clear the choice.
    static void pick(PickOnlyComboBox* box, const QString& item) {
        box->setCurrentIndex(box->findText(item));
        Q_EMIT box->activated(box->currentIndex());
    }
    QString out(const QString& name) const { return dir.filePath(QStringLiteral("out/") + name); }
    // Sorted by name, so a test can compare the result with a literal list.
    QStringList outputs() const { return QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }
    // Dated records with X, Y and V, their columns chosen, one cell of 10, nearest neighbour, the output
    // folder chosen.
    void ready(const QString& unitType = QStringLiteral("Date Interval")) {
        // The files come before the field names because the field lists are filled from the file
        // headers. The second record carries a time of day, so matching it to 1/5/2004 takes an
        // interval and not an equal date text.
        addFiles({file("a.csv", "Date,X,Y,V\n1/1/2004,5,5,1\n1/5/2004 6:00:00 AM,5,5,2\n1/10/2004,5,5,3\n")});
        typeText(*window, "CList0", "X");
        typeText(*window, "CList1", "Y");
        typeText(*window, "CList2", "V");
        typeText(*window, "AField", "Date");
        pick(window->CType, unitType);
        // The boxes are columns, rows, left, bottom and cell size: one cell from 0 to 10 both
        // ways, with the points at 5,5 in its centre.
        for (int i = 0; i < 5; ++i)
            typeText(*window, QStringLiteral("txtMapInfo%1").arg(i), QStringList{"1", "1", "0", "0", "10"}[i]);
        click(*window, "optInterpolate0");
        window->Dir->setPath(dir.filePath(QStringLiteral("out")));
    }

    // Members are destroyed in reverse order, so the folder and the scripted answers outlast the
    // window that uses them.
    QTemporaryDir dir;
    ScriptedPlatform ui;
    std::unique_ptr<frmVector> window;
};

TEST_F(VectorTest, OpensFromTheMainWindowWithItsInitialValues) {
    frmMain main;
    plugSeriesInterpolationInto(main);
    ASSERT_TRUE(main.mInterpSeries->isEnabled());
    click(main, "mInterpSeries");
    auto* w = main.findChild<frmVector*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Automatic Sort and Interpolate Vector Data");
    // A second click on the menu entry must bring back the same window and not add another child.
    click(main, "mInterpSeries");
    EXPECT_EQ(main.findChildren<frmVector*>().size(), 1);

    EXPECT_TRUE(w->optFieldValues->isChecked());
    EXPECT_TRUE(w->optENS[0]->isChecked());
    EXPECT_TRUE(w->optInterpolate[3]->isChecked());
    EXPECT_FALSE(w->optInterpolate[1]->isVisibleTo(w) || w->optInterpolate[4]->isVisibleTo(w));
    EXPECT_EQ(w->txtExp->text(), "2");
    EXPECT_TRUE(w->txtIDWMD->text().isEmpty());
    EXPECT_EQ(w->txtNDV->text(), "-9999");
    EXPECT_TRUE(w->optName[1]->isChecked());
    EXPECT_FALSE(w->ckScale->isChecked());
    EXPECT_FALSE(w->ckScale->geometry().intersects(w->frMethod->contentsRect()));
    EXPECT_EQ(w->CType->currentIndex(), -1);
    EXPECT_FALSE(w->frCat->isEnabled());
    EXPECT_EQ(w->panel->YS->text(), "2004");
    EXPECT_EQ(w->panel->DE->text(), "10");
    EXPECT_EQ(w->panel->UnitTSI->text(), "Day");
    EXPECT_EQ(w->panel->UnitTSI->count(), 6);
    // isEnabledTo leaves out the state of frCat itself, which is disabled at this point; plain
    // isEnabled would be false here.
    EXPECT_TRUE(w->panel->hs->isEnabledTo(w->frCat));  // the time lists are always enabled
    EXPECT_EQ(w->Dir->path(), QDir::currentPath());

    // The guard turns null if Exit deletes the window, so the check holds whether the window is
    // deleted or only hidden.
    const QPointer<frmVector> guard(w);
    click(*w, "cmdExit");
    EXPECT_TRUE(!guard || !guard->isVisible());
}

TEST_F(VectorTest, EnablingRules) {
    // Gives one digit per widget in the order listed, 1 for enabled. "00011" below thus means that
    // the two map boxes and their load button are off, while the constraint button and txtNDV are
    // on.
    auto enabled = [&](std::initializer_list<QWidget*> widgets) {
        QString s;
        for (QWidget* w : widgets) s += w->isEnabled() ? u'1' : u'0';
        return s;
    };
    pick(window->CType, "Date Interval");
    click(*window, "ckIF");
    EXPECT_TRUE(window->lstIF->isEnabled());
    click(*window, "ckIF");
    EXPECT_FALSE(window->lstIF->isEnabled());

    click(*window, "ckUC");
    EXPECT_EQ(enabled({window->txtMapInfo[0], window->txtMapInfo[4], window->cmdLoadMapInfo, window->cmdLoadC,
                       window->txtNDV}),
              "00011");
    click(*window, "ckUC");
    EXPECT_EQ(enabled({window->txtMapInfo[0], window->txtMapInfo[4], window->cmdLoadMapInfo, window->cmdLoadC,
                       window->txtNDV}),
              "11100");

    pick(window->CType, "Date Interval");
    EXPECT_TRUE(window->frCat->isEnabled());
    pick(window->CType, "Unique");
    EXPECT_FALSE(window->frCat->isEnabled());

    // With this option the association controls come on and the first two column lists go off, but
    // the third list stays on: coordinates then come from the association file, values still from
    // the data.
    click(*window, "optENS1");
    EXPECT_EQ(enabled({window->txtAF, window->cmdLoadAF, window->lstAF[0], window->lstAF[2], window->CList[0],
                       window->CList[1], window->CList[2]}),
              "1111001");
    click(*window, "optENS0");
    EXPECT_EQ(enabled({window->txtAF, window->cmdLoadAF, window->lstAF[0], window->lstAF[2], window->CList[0],
                       window->CList[1], window->CList[2]}),
              "0000111");
}

TEST_F(VectorTest, FieldListsAssociationFileAndMapInformation) {
    const QString a = file("a.csv", "Id,X,Y\n1,2,3\n");
    const QString b = file("b.csv", "Kind,East,North\na,1,2\n");
    addFiles({a});
    typeText(*window, "AField", "Id");
    addFiles({b, a});  // a is listed already
    EXPECT_EQ(window->lstFiles->count(), 2);
    // Both files have three columns, so a count of 3 also shows that the lists hold one header and
    // not the two joined.
    for (PickOnlyComboBox* box : {window->CList[0], window->CList[2], window->AField, window->AField2})
        EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(window->AField->text(), "Id");  // adding more files keeps the choices
    // With a.csv gone, b.csv supplies the lists: Kind, East, North. "Id" is not among them, so the
    // earlier choice is dropped.
    window->lstFiles->item(0)->setSelected(true);
    click(*window, "cmdRemove");
    EXPECT_EQ(window->AField2->itemText(1), "East");
    EXPECT_TRUE(window->AField->text().isEmpty());

    click(*window, "optENS1");
    ui.expectOpenFile("Load Filename Association File", file("names.csv", "name,x,y\nb,1,2\n"));
    click(*window, "cmdLoadAF");
    // Reads list 0 at item 0, list 1 at item 1 and list 2 at item 2, so one pass covers the three
    // lists and the three header names.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window->lstAF[static_cast<std::size_t>(i)]->itemText(i), QStringList({"name", "x", "y"})[i]);
    EXPECT_EQ(window->txtAF->text(), dir.filePath("names.csv"));

    const QString constraint = file("c.asc", "ncols 200\r\nnrows 150\r\nxllcorner 100\r\nyllcorner 50\r\ncellsize 30\r\n 1\r\n");
    click(*window, "ckUC");
    ui.expectOpenFile("Load Constraint", constraint);
    click(*window, "cmdLoadC");
    EXPECT_EQ(window->txtC->text(), constraint);
    QStringList boxes;
    for (const QLineEdit* box : window->txtMapInfo) boxes << box->text();
    EXPECT_EQ(boxes, (QStringList{"200", "150", "100", "50", "30"}));
    // This grid differs from the accepted one in holding a 2 as its cell. The refusal must leave
    // the earlier path in the box.
    ui.expectOpenFile("Load Constraint", file("two.asc", "ncols 1\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 2\r\n"))
        .expectMessage("Bad Constraint!");
    click(*window, "cmdLoadC");
    EXPECT_EQ(window->txtC->text(), constraint);

    click(*window, "ckUC");
    ui.expectOpenFile("Load Map Info", file("m.asc", "ncols 4\r\nnrows 3\r\nxllcorner 2\r\nyllcorner 1\r\ncellsize 5\r\n 1\r\n"));
    click(*window, "cmdLoadMapInfo");
    EXPECT_EQ(window->txtMapInfo[0]->text(), "4");
    EXPECT_EQ(window->txtC->text(), constraint);
}

TEST_F(VectorTest, GetNListsTheCategories) {
    addFiles({file("a.csv", "Kind\nA\nB\nB\n"), file("b.csv", "Kind\nB\nC\n")});
    // The old entry shows that GetN replaces the contents of the list and does not append to them.
    std::vector<std::string> list = {"old"};
    window->GetN(0, "Kind", list, window->prog);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(window->prog->value(), 100);

    // Kind 1 takes its list from the date panel. From 1/1 a step of 4 days gives 1/5, and the last
    // entry is the final date 1/10, not 1/9.
    window->panel->txtTSI->setText("4");
    window->GetN(1, QString(), list, window->prog);
    EXPECT_EQ(list, (std::vector<std::string>{"1/1/2004", "1/5/2004", "1/10/2004"}));
    EXPECT_EQ(window->IntervalUnitCode, "d");

    // The final day now equals the initial one. GetN reports it and also empties the list that the
    // call before had filled.
    window->panel->DE->setText("1");
    ui.expectMessage("Your Initial and Final Dates Cannot be the Same!");
    window->GetN(1, QString(), list, window->prog);
    EXPECT_TRUE(list.empty());

    window->GetN(7, QString(), list, window->prog);
    EXPECT_TRUE(list.empty());
}

TEST_F(VectorTest, FromTheFilesToTheGridsOfEachInterval) {
    ready();
    // Three intervals give three maps. The record of 1/5 at 6:00 falls in the second, so 2.asc
    // holds its value 2, and the record of 1/10 gives 3.asc its 3.
    window->panel->txtTSI->setText("4");
    ui.expectMessage(kFinished);
    click(*window, "cmdGo");
    EXPECT_EQ(outputs(), (QStringList{"1.asc", "2.asc", "3.asc", "steps.inf"}));
    EXPECT_EQ(test::fileBytes(out("steps.inf")), "1: 1/1/2004\r\n2: 1/5/2004\r\n3: 1/10/2004\r\n");
    EXPECT_EQ(test::fileBytes(out("2.asc")), kHeader1x1 + " 2\r\n");
    EXPECT_EQ(test::fileBytes(out("3.asc")), kHeader1x1 + " 3\r\n");
    EXPECT_EQ(window->lstInts.size(), 3u);
    EXPECT_EQ(window->IntervalUnitCode, "d");
    EXPECT_EQ(window->prog->value(), 100);
    EXPECT_TRUE(window->lblProg->text().isEmpty());
    EXPECT_TRUE(window->cmdGo->isEnabled());
    EXPECT_TRUE(window->frCat->isEnabled());  // enabled again as it was

    // Descriptive names from the labels.
    click(*window, "optName0");
    ui.expectMessage(kFinished);
    click(*window, "cmdGo");
    // The label 1/10/2004 becomes a file name with its slashes turned into underscores. The
    // numbered files of the first run are still in the folder, hence contains and not an exact
    // list.
    EXPECT_TRUE(outputs().contains("1_10_2004.asc"));
}

TEST_F(VectorTest, RefusalsComeBeforeAnythingRuns) {
    ready(QStringLiteral("Unique"));
    // The changes run in order on one window and add up, so the second case has to type the filter
    // field back in before it sets its own obstacle.
    const struct {
        const char* what;
        std::function<void()> change;
        QString message;
    } cases[] = {
        {"no filter field", [&] { typeText(*window, "AField", ""); }, "No Filter Field Specified!"},
        {"constraint 30 against 30.0",
         [&] {
             typeText(*window, "AField", "Date");
             click(*window, "ckUC");
             // Setting the path directly skips the load button, which would have copied the grid's
             // header into the boxes. The other four numbers agree, so only the spelling of 30 is
             // left to cause the refusal.
             window->txtC->setText(file("c.asc", "ncols 1\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\n 1\r\n"));
             window->txtMapInfo[4]->setText("30.0");
         },
         "Your constraint does not fit the output map specifications!"},
    };
    for (const auto& c : cases) {
        c.change();
        ui.expectMessage(c.message);
        click(*window, "cmdGo");
        ui.verifyAllAnswered();
        EXPECT_TRUE(outputs().isEmpty()) << c.what;
        EXPECT_TRUE(window->cmdGo->isEnabled()) << c.what;
    }

    // Grids larger than the memory left are refused before anything runs.
    click(*window, "ckUC");
    // 2000 x 2000 is 4,000,000 cells, well above the 1 << 20 (1,048,576) set as available memory
    // below.
    for (int i = 0; i < 5; ++i)
        typeText(*window, QStringLiteral("txtMapInfo%1").arg(i), QStringList{"2000", "2000", "0", "0", "10"}[i]);
    {
        const ScopedAvailableMemory little(1 << 20);
        ui.expectMessage(QString::fromStdString(gridMemoryMessage({2000, 2000, 0, 0, 10})));
        click(*window, "cmdGo");
    }
    ui.verifyAllAnswered();
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_TRUE(window->cmdGo->isEnabled());
}

TEST_F(VectorTest, ClosingTheWindowStopsTheRun) {
    ready();
    QPointer<frmVector> guard(window.get());
    // The handler runs whenever the window yields during the run. The label it waits for means
    // that map 1 of 10 is done and map 2 has begun; close() must then return false, because the
    // run has to unwind before the window can go.
    ui.onProcessEvents([&] {
        if (!guard) return;
        if (guard->lblProg->text() == "Step 4/4: Interpolating Map 2/10") {
            EXPECT_FALSE(guard->close());
        }
    });
    window->show();
    click(*window, "cmdGo");  // no message: the run was stopped
    // The handler refers to the local guard, so it is removed before the test returns.
    ui.onProcessEvents({});
    EXPECT_TRUE(window->isVisible());
    // Only the first map and its line in steps.inf remain. Ten maps were planned, so the number is
    // padded to two digits, where the run with three maps wrote 1.asc.
    EXPECT_EQ(outputs(), (QStringList{"01.asc", "steps.inf"}));
    EXPECT_EQ(test::fileBytes(out("steps.inf")), "1: 1/1/2004\r\n");
    // The close, held while the run stopped, is carried out now.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace vorda
