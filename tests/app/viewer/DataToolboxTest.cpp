// The data layer toolbox over its viewer: files and columns, the load and its messages, the playback of
// markers through Play, ticks, Pause and Stop, the step size and interval checks, the colour pickers,
// the video hand-off, and the toolbox's place in its view group.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/pointdata/frmDataTB.h"
#include "app/shell/DataToolbox.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/QtText.h"
#include "app/shell/frmMain.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/frmView.h"
#include "ViewerTestSupport.h"
#include "support/Screenshots.h"
#include "support/UserInput.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

const QString kAddTitle = QStringLiteral("Add Data File(s)");

// Most tests here start from two open 100 by 50 grids and one toolbox registered as group 0. They
// drive it through button clicks and direct handler calls, then read back its widgets, its data
// and the viewer's markers. Dialog and message answers are scripted on ui before the action that
// raises them.
class DataToolboxTest : public ViewerTest {
protected:
    void SetUp() override {
        viewer = std::make_unique<frmView>();
        const auto value = [](int c, int) { return c % 256; };
        open(*viewer, grid(QStringLiteral("m1.asc"), GridSpec(100, 50), value), Answer::Yes);
        insert(*viewer, grid(QStringLiteral("m2.asc"), GridSpec(100, 50), value), Answer::Yes);
        // The marker counts in the tests rest on this: each step drawn for one file puts one
        // marker on each of the two maps.
        ASSERT_EQ(viewer->NumPictures(), 2);
        selector = std::make_unique<frmLstSelect>();
        toolbox = new frmDataTB(viewer.get());
        // Viewer, selector and toolbox share position 0 in these lists, and setMI(0) gives the
        // toolbox that same index.
        module1().ViewerWindows = {viewer.get()};
        module1().ListSelectors = {selector.get()};
        module1().DataToolboxes = {toolbox.data()};
        toolbox->setMI(0);
    }
    void TearDown() override {
        // The toolbox was created as a child of the viewer, so it goes before its parent. Had a
        // test already destroyed it, the QPointer would be null and the delete would do nothing.
        delete toolbox.data();
        viewer.reset();
        selector.reset();
        ui.verifyAllAnswered();
    }

    // A track file "Id,Easting,Northing,Date,Time" of records (id, x, y, time on 1/15/2004).
    QString track(const QString& name, const std::vector<std::tuple<const char*, int, int, const char*>>& records,
                  const std::string& header = "Id,Easting,Northing,Date,Time") {
        std::string text = header + "\r\n";
        // Each record is written with all five fields whatever the header says, so a custom header
        // only changes which columns the file claims to have. The date is fixed, which leaves the
        // time as the only thing that spaces the records.
        for (const auto& [id, x, y, t] : records)
            text += std::string(id) + "," + std::to_string(x) + "," + std::to_string(y) + ",1/15/2004," + t + "\r\n";
        return write(name, text);
    }
    // The answer is registered first because the click itself opens the dialog.
    void add(const QStringList& files) {
        ui.expectOpenFiles(kAddTitle, files);
        test::click(*toolbox, QStringLiteral("cmdAdd"));
    }
    // Calls the handler directly, so it runs whether or not the toolbox is shown.
    void load() { toolbox->cmdLoadData_Click(); }
    // Asks isVisibleTo rather than isVisible because most tests never show the toolbox, and
    // isVisible would then be false for every image.
    QStringList visibleImages() const {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            if (toolbox->MVC[static_cast<std::size_t>(i)]->isVisibleTo(toolbox)) out << QString::number(i);
        return out;
    }
    // Counts over all maps together, so one step of one file counts twice with the two grids open.
    std::size_t markers() const { return viewer->Markers().size(); }

    std::unique_ptr<frmView> viewer;
    std::unique_ptr<frmLstSelect> selector;
    // Turns null by itself when the toolbox is destroyed.
    QPointer<frmDataTB> toolbox;
};

TEST_F(DataToolboxTest, LoadChecksColumnsAndReportsFilesWithoutThem) {
    // Nothing has been added yet, so the load stops at its first check.
    ui.expectMessage(QString::fromLatin1(kNoDataFilesMessage));
    load();
    const QString a = track(QStringLiteral("a.csv"), {{"1", 10, 10, "10:00:00"}, {"2", 20, 20, "10:00:10"}},
                            "Id,Easting,Northing,Date,Time,Speed");
    // This header has no Time column, which makes b.csv the file that the load has to report.
    const QString b = track(QStringLiteral("b.csv"), {{"1", 10, 10, "10:00:00"}}, "Id,Easting,Northing,Date");
    const QString c = track(QStringLiteral("c.csv"), {{"1", 10, 10, "10:00:01"}, {"2", 20, 20, "10:00:11"}});
    add({a, b, c, a});
    EXPECT_EQ(toolbox->lstFiles->count(), 3) << "a listed path is not added again";
    const QStringList picked{toolbox->CList[0]->text(), toolbox->CList[1]->text(), toolbox->CList[2]->text(),
                             toolbox->CList[3]->text()};
    // Adding the files is enough to pick these four columns; the test has chosen nothing itself.
    EXPECT_EQ(picked, (QStringList{"Easting", "Northing", "Date", "Time"}));
    // The three headers hold 15 names, but only six different ones: Id, Easting, Northing, Date,
    // Time and Speed.
    EXPECT_EQ(toolbox->CList[0]->count(), 6);
    // Files are numbered from 1 in this list, so three files need four entries.
    EXPECT_EQ(toolbox->FileColorSettings().size(), 4u);

    // An empty column choice is refused before any file is read, with a different message from the
    // one for a file that lacks a chosen column.
    toolbox->CList[3]->setText(QString());
    ui.expectMessage(QString::fromLatin1(kDataLayerColumnsMessage));
    load();
    toolbox->CList[3]->setText(QStringLiteral("Time"));
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled());
    // The message names b.csv, yet the load goes on with the other two files.
    ui.expectMessage(QString::fromLatin1(kDataLayerColumnsMissingMessage) + b);
    load();
    // The file without the column keeps its place with zero records, so the numbers of the files
    // after it do not shift.
    EXPECT_EQ(toolbox->lstXUBound(), 3);
    EXPECT_EQ(toolbox->lstLH->count(), 3);
    EXPECT_EQ(toolbox->Data().files[1].size(), 0u);
    // The file number counts from 1 and the record from 0, so this is the second record of c.csv,
    // whose Easting is 20. Data().files, by contrast, counts files from 0.
    EXPECT_EQ(toolbox->lstX(3, 1), QStringLiteral("20"));
    EXPECT_EQ(toolbox->lstTime(1, 0), QStringLiteral("1/15/2004 10:00:00"));
    // Records lie 10 seconds apart within a.csv and within c.csv. The one-second gap between
    // 10:00:00 in one file and 10:00:01 in the other does not lower the step to 1.
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("10"));
    // The times span 11 seconds, from 10:00:00 to 10:00:11. Whole steps of 10 fit once, and the
    // starting step makes two.
    EXPECT_EQ(toolbox->scrlStep->maximum(), 2);
    EXPECT_EQ(toolbox->lblStep->text(), QStringLiteral("1/15/2004 10:00:00 AM"));
    EXPECT_TRUE(toolbox->frControl->isEnabled());
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled()) << "no video window plugged in";
}

TEST_F(DataToolboxTest, BetweenBoundsAreOrderedByTheLoad) {
    const QString a = track(QStringLiteral("a.csv"), {{"5", 10, 10, "10:00:00"}, {"15", 20, 20, "10:00:10"},
                                                      {"25", 30, 30, "10:00:20"}});
    add({a});
    toolbox->rows->cmdAddC_Click();
    const FilterRowControls& row = toolbox->rows->row(1);
    row.FC->setCurrentText(QStringLiteral("Id"));
    row.lstType->setText(QStringLiteral("Between"));
    toolbox->rows->lstType_Click(1);
    // The bounds are entered the wrong way round. Taken literally, no Id is both at least 20 and
    // at most 10, so a record can only survive if the load swaps them.
    row.txtLBound->setText(QStringLiteral("20"));
    row.txtUBound->setText(QStringLiteral("10"));
    load();
    EXPECT_EQ(row.txtLBound->text(), QStringLiteral("10"));
    EXPECT_EQ(row.txtUBound->text(), QStringLiteral("20"));
    ASSERT_EQ(toolbox->lstXUBound(), 1);
    // Of the Ids 5, 15 and 25 only 15 lies between 10 and 20, and its Easting is the 20 checked
    // next.
    EXPECT_EQ(toolbox->Data().files[0].size(), 1u);
    EXPECT_EQ(toolbox->lstX(1, 0), QStringLiteral("20"));
}

TEST_F(DataToolboxTest, PlayTicksPauseAndStopDriveTheMarkers) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"},
                                                      {"3", 300, 300, "10:00:20"}, {"4", 400, 400, "10:00:30"}});
    add({a});
    load();
    // 30 seconds in steps of 10 give three intervals and therefore four steps.
    ASSERT_EQ(toolbox->scrlStep->maximum(), 4);
    // The images form the pairs 0/1, 2/3 and 4/5, and one of each pair shows at a time: 0, 3, 5
    // when stopped, 1, 2, 4 while playing and 0, 3, 4 when paused. Clicking 0 plays, 2 pauses and
    // 4 stops.
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "5"}));

    test::click(*toolbox, QStringLiteral("MVC(0)"));
    EXPECT_TRUE(viewer->LockedZoom());
    EXPECT_TRUE(toolbox->Timer->isActive());
    EXPECT_EQ(toolbox->Timer->interval(), 100);
    EXPECT_EQ(visibleImages(), (QStringList{"1", "2", "4"}));
    // Play draws step 1 at once, before the timer has ticked.
    EXPECT_EQ(markers(), 2u) << "one head on each of the two maps";
    // Ticks are called by hand, so the test does not depend on real time passing.
    toolbox->Timer_Tick();
    toolbox->Timer_Tick();
    EXPECT_EQ(toolbox->scrlStep->value(), 3);
    // Three steps on two maps make six markers.
    EXPECT_EQ(markers(), 6u) << "a complete trail keeps every step's marker";
    // Without a trail the head is the oldest marker, slot 1: the tick brings it to the front.
    toolbox->optTrail[0]->setChecked(true);
    toolbox->Timer_Tick();
    // The step advanced to 4, but no marker was added: with the trail off an existing one serves
    // as the head.
    EXPECT_EQ(markers(), 6u);
    for (int map = 1; map <= 2; ++map) EXPECT_EQ(viewer->Markers().paintOrder(map).back()->index, 1) << map;
    // The step stays at 4 and the markers remain. Pausing also keeps the zoom locked, and only
    // Stop below releases it.
    toolbox->Timer_Tick();  // at the last step: pauses
    EXPECT_FALSE(toolbox->Timer->isActive());
    EXPECT_EQ(toolbox->scrlStep->value(), 4);
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "4"}));
    EXPECT_TRUE(viewer->LockedZoom());

    test::click(*toolbox, QStringLiteral("MVC(4)"));
    EXPECT_EQ(markers(), 0u);
    EXPECT_FALSE(viewer->LockedZoom());
    EXPECT_EQ(toolbox->scrlStep->value(), 1);
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "5"}));
    // The one loaded file has one cursor, which Stop sets back to 1 together with the step.
    EXPECT_EQ(toolbox->ListCursors, std::vector<int>{1});

    // A load after a pause leaves no marker behind.
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    test::click(*toolbox, QStringLiteral("MVC(2)"));
    // Makes sure there is something to clear, since the zero after the load would prove nothing
    // otherwise.
    EXPECT_GT(markers(), 0u);
    load();
    EXPECT_EQ(markers(), 0u);
}

TEST_F(DataToolboxTest, AMapOpenedAfterTheMapsOfAPausedPlaybackWereClosedIsShown) {
    add({track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}})});
    load();
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    test::click(*toolbox, QStringLiteral("MVC(2)"));
    ASSERT_TRUE(viewer->LockedZoom());
    // The frozen pictures go with the maps: a map opened next is drawn, and the window fits it.
    viewer->mCloseAll_Click();
    // The new grid is taller than wide, unlike the 100 by 50 maps before it, so a window that kept
    // its old shape would fail the height check. Its cells all hold 200, so the pixel in the
    // middle must show palette entry 200.
    open(*viewer, grid(QStringLiteral("next.asc"), GridSpec(40, 80), [](int, int) { return 200; }), Answer::No);
    EXPECT_EQ(screen(*viewer, 1).pixelColor(cellCentre(*viewer, 1, 20, 40)), entry(200));
    EXPECT_GT(viewer->Height(), viewer->Width());
}

TEST_F(DataToolboxTest, IntervalAndStepSizeChecks) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:20"},
                                                      {"3", 300, 300, "15:33:20"}});
    add({a});
    load();
    // From 10:00:00 to 15:33:20 is 5 hours, 33 minutes and 20 seconds, or 20000 seconds. The long
    // span is what makes a step of 1 too small further down.
    ASSERT_EQ(toolbox->Data().calendar.spanSeconds(), 20000);
    toolbox->txtSInt->setText(QStringLiteral("0"));
    ui.expectMessage(QString::fromLatin1(kNotAValidIntervalMessage));
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    EXPECT_FALSE(toolbox->Timer->isActive()) << "Play checks the interval itself";
    // The same message is scripted a second time because leaving the field makes its own check,
    // separate from the one in Play.
    ui.expectMessage(QString::fromLatin1(kNotAValidIntervalMessage));
    EXPECT_FALSE(toolbox->txtSInt_LostFocus());
    toolbox->txtSInt->setText(QStringLiteral("2"));
    EXPECT_TRUE(toolbox->txtSInt_LostFocus());

    test::click(*toolbox, QStringLiteral("MVC(0)"));
    // The interval is typed in seconds while the timer counts milliseconds.
    EXPECT_EQ(toolbox->Timer->interval(), 2000);
    // One text that is not a number, one zero, and one fraction that is above zero but comes to no
    // whole second.
    for (const char* bad : {"x", "0", "0.4"}) {
        toolbox->txtStepSize->setText(QString::fromLatin1(bad));
        ui.expectMessage(QString::fromLatin1(kNotAValidStepSizeMessage));
        EXPECT_FALSE(toolbox->txtStepSize_LostFocus()) << bad;
    }
    EXPECT_TRUE(toolbox->Timer->isActive()) << "a refused step changes nothing";
    // A step of 1 would need 20001 steps. The toolbox raises it to 3, which gives 6666 whole steps
    // plus the first, or 6667; a step of 2 would still give 10001.
    toolbox->txtStepSize->setText(QStringLiteral("1"));
    ui.expectMessage(QString::fromLatin1(kStepSizeTooSmallMessage));
    // The check succeeds despite the message, because the field now holds a usable value. Unlike a
    // refused step, a changed one stops the playback and removes its markers.
    EXPECT_TRUE(toolbox->txtStepSize_LostFocus());
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("3"));
    EXPECT_EQ(toolbox->scrlStep->maximum(), 6667);
    EXPECT_FALSE(toolbox->Timer->isActive());
    EXPECT_EQ(markers(), 0u);
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "5"}));
}

TEST_F(DataToolboxTest, ColourPickersAndPalettes) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}});
    const QString b = track(QStringLiteral("b.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}});
    add({a, b});
    const QString defaultPalette = qs(module1().Settings.DefaultPalettePath);
    ASSERT_EQ(toolbox->FileColorSettings().size(), 3u);
    EXPECT_EQ(toolbox->FileColorSettings()[1].palette, defaultPalette) << "every added file starts with it";
    EXPECT_EQ(toolbox->FileColorSettings()[2].palette, defaultPalette);
    // List rows count from 0 and colour settings from 1, so row 1 is the file at entry 2. The
    // pickers write to the selected file only, which is why entry 1 stays untouched.
    toolbox->lstFiles->setCurrentRow(1);
    ui.expectColor(QStringLiteral("Point Color"), 255);
    toolbox->picPC_Click();
    EXPECT_EQ(toolbox->FileColorSettings()[2].fixed, 255u);
    EXPECT_EQ(toolbox->FileColorSettings()[1].fixed, 0u);
    // Picking a colour also selects the rule that uses it: option 0 for the fixed colour, and
    // option 3 for the colour range below.
    EXPECT_TRUE(toolbox->optPC[0]->isChecked());
    ui.expectColor(QStringLiteral("Point Color"), test::Cancelled);
    toolbox->picCR_Click(1);
    EXPECT_TRUE(toolbox->optPC[0]->isChecked()) << "a cancelled colour changes nothing";
    ui.expectColor(QStringLiteral("Point Color"), 16711680);
    toolbox->picCR_Click(1);
    EXPECT_TRUE(toolbox->optPC[3]->isChecked());
    EXPECT_EQ(toolbox->FileColorSettings()[2].last, 16711680u);

    // Ten values are too few for a palette of 256 entries, which brings up the question whether to
    // read the file anyway.
    const QString tenValues = write(QStringLiteral("ten.ptf"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::No,
                       QStringLiteral("Load Palettte"));
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    EXPECT_NE(toolbox->FileColorSettings()[2].palette, tenValues);
    EXPECT_FALSE(toolbox->optPC[1]->isChecked()) << "No keeps everything as it was";
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::Yes,
                       QStringLiteral("Load Palettte"));
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    EXPECT_TRUE(toolbox->optPC[1]->isChecked());
    // The ten lines fill entries 0 to 9, so entry 9 holds the last value, 10. Entries 10 to 255
    // are zero rather than left over from the palette used before.
    EXPECT_EQ(toolbox->PaletteTables()[2][9], 10u);
    for (std::size_t i = 10; i <= 255; ++i) ASSERT_EQ(toolbox->PaletteTables()[2][i], 0u) << "entry " << i;
    ui.expectOpenFile(QStringLiteral("Open Palette"), test::Cancelled);
    // Follow Palette is still selected from the accepted palette, so another option is chosen
    // first to make the switch visible.
    toolbox->optPC[0]->setChecked(true);
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    EXPECT_TRUE(toolbox->optPC[1]->isChecked()) << "a cancelled palette still selects Follow Palette";
    EXPECT_EQ(toolbox->FileColorSettings()[2].palette, tenValues);
}

TEST_F(DataToolboxTest, StepColoursFollowTheTrailAndColourOptions) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"},
                                                      {"3", 300, 300, "10:00:20"}, {"4", 400, 400, "10:00:30"},
                                                      {"5", 500, 500, "10:00:40"}});
    add({a});
    ui.expectColor(QStringLiteral("Point Color"), 255);
    toolbox->picCR_Click(0);
    ui.expectColor(QStringLiteral("Point Color"), 16711680);
    toolbox->picCR_Click(1);
    const QString tenValues = write(QStringLiteral("ten.ptf"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::Yes,
                       QStringLiteral("Load Palettte"));
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    load();
    // Five steps put step 3 exactly halfway, which the mixed colour in the table below relies on.
    ASSERT_EQ(toolbox->scrlStep->maximum(), 5);

    // Colours carry red in the lowest byte and blue in the third, so 255 is red and 16711680 is
    // blue. Step 3 of 5 mixes them half and half: 128 in both bytes, 128 + 128 * 65536 = 8388736.
    // With the palette rule the first step takes entry 0, which holds 1, and the last takes entry
    // 255, which is 0 in this short palette. Without a trail every step counts as the last.
    const struct {
        int trail;  // optTrail index
        int rule;   // optPC index
        int step;
        PackedColor colour;
    } cases[] = {
        {2, 3, 1, 255},      {2, 3, 3, 8388736}, {2, 3, 5, 16711680},  // "Complete" runs red to blue
        {0, 3, 1, 16711680}, {0, 3, 3, 16711680},                      // "None": the last colour
        {2, 1, 1, 1},        {2, 1, 5, 0},        {0, 1, 2, 0},         // palette entries 0 and 255
    };
    for (const auto& c : cases) {
        toolbox->optTrail[static_cast<std::size_t>(c.trail)]->setChecked(true);
        toolbox->optPC[static_cast<std::size_t>(c.rule)]->setChecked(true);
        toolbox->scrlStep->setValue(c.step);
        // The argument is the same in every case, so the differences come from the options and the
        // step position that GetStepColor reads from the toolbox.
        EXPECT_EQ(toolbox->GetStepColor(1), c.colour) << c.trail << " " << c.rule << " step " << c.step;
    }
}

// The data-layer video window as the toolbox sees it, recording the hand-off.
class StubAviWindow : public DataLayerAviWindow {
public:
    // The modal expectation finds the window by this object name.
    StubAviWindow() { widget.setObjectName(QStringLiteral("frmDLAVI")); }
    void setTag(const QString& tag) override { calls << QStringLiteral("Tag ") + tag; }
    void LoadData(const DateTime& mind, const DateTime& maxd, std::int64_t di,
                  const std::vector<FileColorSetting>& dinfo) override {
        calls << QStringLiteral("LoadData %1 %2 %3 %4")
                     .arg(qs(formatGeneralDate(mind)), qs(formatGeneralDate(maxd)))
                     .arg(di)
                     .arg(dinfo.size());
    }
    void DrawPreview() override { calls << QStringLiteral("DrawPreview"); }
    QWidget& window() override { return widget; }
    // All calls go into one list, so a test can check their order as well as their arguments.
    QStringList calls;
    // A plain member, not a heap object. Qt deletes the children of a widget with it, so the
    // toolbox must not still be its parent when it is destroyed.
    QWidget widget;
};

TEST_F(DataToolboxTest, ExportAviHandsThePlaybackToTheVideoWindow) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}});
    add({a});
    load();
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled()) << "no video window plugged in";

    StubAviWindow avi;
    module1().DataLayerAvi = [&avi] { return &avi; };
    // Plugging the window in does not change the button by itself; the next load does.
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled()) << "not before a load";
    load();
    ASSERT_TRUE(toolbox->cmdExportDLAVI->isEnabled());
    // This runs while the window is open, the only time when the toolbox should be its parent.
    ui.expectModal(QStringLiteral("frmDLAVI"), [&](QWidget& w) {
        EXPECT_EQ(w.parentWidget(), toolbox.data()) << "owned by the toolbox while shown";
        avi.calls << QStringLiteral("shown");
    });
    test::click(*toolbox, QStringLiteral("cmdExportDLAVI"));
    // The 0 is the toolbox's group index, 10 is the step in seconds, and 2 is the size of the
    // colour settings for one file, counted from 1. The window is filled and drawn before it is
    // shown.
    EXPECT_EQ(avi.calls, (QStringList{"Tag 0", "LoadData 1/15/2004 10:00:00 AM 1/15/2004 10:00:10 AM 10 2",
                                      "DrawPreview", "shown"}));
    EXPECT_EQ(avi.widget.parentWidget(), nullptr) << "given back after it closed";
}

TEST_F(DataToolboxTest, ALoadThatKeepsNoRecordLeavesNothingToPlay) {
    const QString a = track(QStringLiteral("a.csv"), {{"5", 100, 100, "10:00:00"}, {"6", 200, 200, "10:00:10"}});
    StubAviWindow avi;
    module1().DataLayerAvi = [&avi] { return &avi; };
    add({a});
    load();
    // The first load enables the controls, so the checks after the second one show that they were
    // really switched off.
    ASSERT_TRUE(toolbox->frControl->isEnabled());
    toolbox->rows->cmdAddC_Click();
    const FilterRowControls& row = toolbox->rows->row(1);
    row.FC->setCurrentText(QStringLiteral("Id"));
    row.lstType->setText(QStringLiteral("At Most"));
    toolbox->rows->lstType_Click(1);
    // Both Ids, 5 and 6, are above 1, so the filter drops every record.
    row.txtUBound->setText(QStringLiteral("1"));
    load();
    // The file keeps its place although it has no records. The scroll bar keeps a maximum of 1,
    // and the label shows 0/0 in place of a date.
    EXPECT_EQ(toolbox->lstXUBound(), 1);
    EXPECT_EQ(toolbox->Data().files[0].size(), 0u);
    EXPECT_FALSE(toolbox->frControl->isEnabled());
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled());
    EXPECT_EQ(toolbox->scrlStep->maximum(), 1);
    EXPECT_EQ(toolbox->lblStep->text(), QStringLiteral("0/0"));
    // Calls the handler itself, so its own check for an empty load is tested and not only the
    // disabled frame around the button.
    toolbox->MVC_Click(0);
    EXPECT_FALSE(toolbox->Timer->isActive());
    EXPECT_EQ(markers(), 0u);
}

TEST_F(DataToolboxTest, RecordsWithoutADateAreLeftOutAndCountedPerFile) {
    // "soon" and "x1" do not read as times, which makes two records here; b.csv has one, "later".
    // The two counts cover the plural and the singular wording of the message.
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "soon"},
                                                      {"3", 300, 300, "x1"}, {"4", 400, 400, "10:00:30"}});
    const QString b = track(QStringLiteral("b.csv"), {{"1", 100, 100, "later"}, {"2", 200, 200, "10:00:05"},
                                                      {"3", 200, 200, "10:00:07"}});
    add({a, b});
    ui.expectMessage(a + QStringLiteral(": 2 records were left out: their date and time do not read as a date-time."))
        .expectMessage(b + QStringLiteral(": 1 record was left out: its date and time do not read as a date-time."));
    load();
    EXPECT_EQ(toolbox->Data().files[0].size(), 2u);
    EXPECT_EQ(toolbox->Data().files[1].size(), 2u);
    // The smallest gap within a file is between 10:00:05 and 10:00:07 in b.csv. The whole span
    // runs from 10:00:00 to 10:00:30 in a.csv, so steps of 2 seconds give 15 + 1 = 16.
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("2"));
    EXPECT_EQ(toolbox->scrlStep->maximum(), 16);
}

TEST_F(DataToolboxTest, ClicksWhileTheLoadOrTheMarkerRemovalYieldAreIgnored) {
    std::vector<std::tuple<const char*, int, int, const char*>> records;
    // The records hold only pointers into these strings, so the strings must outlive them. The
    // list is filled completely before the second loop takes any pointer, because a growing vector
    // may move its strings and leave earlier pointers dangling.
    static std::vector<std::string> times;
    times.clear();
    for (int i = 0; i < 40; ++i) times.push_back("10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (int i = 0; i < 40; ++i) records.emplace_back("1", 100 + i, 100, times[static_cast<std::size_t>(i)].c_str());
    add({track(QStringLiteral("a.csv"), records)});
    load();
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    toolbox->Timer_Tick();
    ASSERT_GT(markers(), 0u);

    viewer->show();
    toolbox->show();
    int yields = 0, viewerRefused = 0;
    // Runs each time the code under test lets events through, which is when a real user's click or
    // close could get in.
    ui.onProcessEvents([&] {
        ++yields;
        test::userClick(*toolbox->cmdLoadData);  // would reload the lists under the running load
        test::userClick(*toolbox->MVC[0]);       // would draw markers the load is about to forget
        toolbox->Timer_Tick();                   // the playback's timer
        // Closing the viewer would delete its toolbox, a child of it, under the load.
        viewerRefused += viewer->close() ? 0 : 1;
    });
    load();  // stops the playback first: its marker removal yields too
    // Takes the callback out again, so that it does not act on events handled later in the test.
    ui.onProcessEvents({});
    // More than two yields show that events really got in, so the ignored clicks were tried. The
    // next check requires that the viewer refused to close at every one of them.
    EXPECT_GT(yields, 2);
    EXPECT_EQ(viewerRefused, yields);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(toolbox->isEnabled());
    EXPECT_FALSE(toolbox->Timer->isActive());
    EXPECT_EQ(markers(), 0u);
    EXPECT_EQ(toolbox->scrlStep->value(), 1);
    EXPECT_EQ(toolbox->Data().files[0].size(), 40u);
    // The viewer's close, held meanwhile, is carried out once the load has ended.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(viewer->isVisible());
}

// Works with a real main window and its viewer groups instead of a toolbox put together by hand.
class DataToolboxGroups : public ViewerTest {
protected:
    // The derived destructor runs while the base members still exist. The main window goes first,
    // so a dialog raised during its shutdown is covered by the check that follows.
    ~DataToolboxGroups() override {
        main.reset();
        ui.verifyAllAnswered();
    }
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
};

TEST_F(DataToolboxGroups, EachViewerHasItsOwnToolboxAndAClosedOneComesBackFresh) {
    plugViewerInto(*main);
    test::click(*main, QStringLiteral("mNewView"));
    test::click(*main, QStringLiteral("mNewView"));
    Module1& m = module1();
    ASSERT_EQ(m.DataToolboxes.size(), 2u);
    auto* first = qobject_cast<frmDataTB*>(m.DataToolboxes[0].data());
    auto* second = qobject_cast<frmDataTB*>(m.DataToolboxes[1].data());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each new view brings its own toolbox and picker at the same position in the lists, but the
    // toolbox appears only when it is asked for.
    EXPECT_FALSE(first->isVisible()) << "loaded hidden";
    auto* firstPicker = qobject_cast<frmLstSelect*>(m.ListSelectors[0].data());
    auto* secondPicker = qobject_cast<frmLstSelect*>(m.ListSelectors[1].data());
    ASSERT_NE(firstPicker, nullptr);
    ASSERT_NE(secondPicker, nullptr);
    EXPECT_NE(firstPicker, secondPicker);

    auto* view = qobject_cast<frmView*>(m.ViewerWindows[1].data());
    open(*view, grid(QStringLiteral("m.asc"), GridSpec(100, 50), [](int c, int) { return c; }), Answer::Yes);
    view->mDataTB_Click();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->MI(), 1);

    // Rows and the values their picker collects stay with the toolbox of their own viewer.
    const QString a = write("a.csv", "Id,Easting,Northing,Date,Time\r\n1,100,100,1/15/2004,10:00:00\r\n"
                                     "2,200,200,1/15/2004,10:00:10\r\n3,300,300,1/15/2004,10:00:20\r\n");
    ui.expectOpenFiles(kAddTitle, QStringList{a});
    test::click(*second, QStringLiteral("cmdAdd"));
    second->rows->cmdAddC_Click();
    second->rows->row(1).FC->setCurrentText(QStringLiteral("Id"));
    // No callback is needed here: showing the picker is enough to fill its list with the values of
    // the chosen column.
    ui.expectModal(QStringLiteral("frmLstSelect"));
    second->rows->cmdDefine_Click(1);
    // The picker keeps its lists by rows object and row number, so row 1 of one toolbox cannot be
    // mistaken for row 1 of another. The file has three different Ids, hence three entries.
    ASSERT_NE(secondPicker->lstSelect(*second->rows, 1), nullptr);
    EXPECT_EQ(secondPicker->lstSelect(*second->rows, 1)->count(), 3);
    EXPECT_EQ(first->rows->rowCount(), 0);
    EXPECT_EQ(firstPicker->lstSelect(*second->rows, 1), nullptr);
    EXPECT_EQ(firstPicker->lstSelect(*first->rows, 1), nullptr);

    // A closed toolbox takes its markers with it and comes back empty.
    second->rows->row(1).ckRemove->setChecked(true);
    second->rows->cmdRemoveC_Click();
    second->cmdLoadData_Click();
    test::click(*second, QStringLiteral("MVC(0)"));
    second->Timer_Tick();
    EXPECT_GT(view->Markers().size(), 0u);
    EXPECT_TRUE(view->LockedZoom());
    second->close();
    // Closing only schedules the deletion. No event loop runs here to carry it out, so the pending
    // delete events are delivered explicitly, and the QPointer in the list turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.DataToolboxes[1].data(), nullptr);
    EXPECT_EQ(view->Markers().size(), 0u);
    EXPECT_FALSE(view->LockedZoom());
    view->mDataTB_Click();
    // The old pointer, second, is dangling from here on, so the new toolbox is read from the list
    // again. It takes the same group index but none of the rows or files.
    auto* fresh = qobject_cast<frmDataTB*>(m.DataToolboxes[1].data());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->rows->rowCount(), 0);
    EXPECT_EQ(fresh->lstFiles->count(), 0);
    EXPECT_EQ(fresh->MI(), 1);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(m.DataToolboxes[0].data(), first) << "the other group keeps its toolbox";
}

// The example collar track over the example valley, as a new user would first play it.
class DataToolboxExample : public ViewerTest {
protected:
    static QString example(const char* name) {
        return QDir(QStringLiteral(VORDA_TEST_DATA_DIR "/../../examples")).absoluteFilePath(QString::fromLatin1(name));
    }
};

TEST_F(DataToolboxExample, TheElkWalksTheValleyWithItsTrack) {
    // Set before the toolbox exists because every added file starts with the default palette path.
    module1().Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
    frmView view;
    open(view, example("elevation.asc"), Answer::Yes);
    frmLstSelect selector;
    auto* toolbox = new frmDataTB(&view);
    module1().ViewerWindows = {&view};
    module1().ListSelectors = {&selector};
    module1().DataToolboxes = {toolbox};
    toolbox->setMI(0);
    ui.expectOpenFiles(kAddTitle, QStringList{example("elk_track.csv")});
    test::click(*toolbox, QStringLiteral("cmdAdd"));
    toolbox->cmdLoadData_Click();
    // The track has a position every 1200 seconds, or 20 minutes. 72 steps are 71 intervals, so it
    // covers 23 hours and 40 minutes.
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("1200"));
    EXPECT_EQ(toolbox->scrlStep->maximum(), 72);
    EXPECT_EQ(toolbox->lblStep->text(), QStringLiteral("6/12/2004")) << "midnight shows as the date alone";

    ui.expectColor(QStringLiteral("Point Color"), 255);
    toolbox->picCR_Click(0);
    // With red in the lowest byte, 16776960 is 0 red, 255 green and 255 blue, which is cyan.
    ui.expectColor(QStringLiteral("Point Color"), 16776960);
    toolbox->picCR_Click(1);
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    // Play has already drawn step 1, so 59 ticks lead to step 60. With one map and the complete
    // trail this makes 60 markers.
    for (int s = 2; s <= 60; ++s) toolbox->Timer_Tick();
    // Every step so far has its marker on the map: the track never leaves the valley.
    const double width = view.picMap(1)->width() * 15.0, height = view.picMap(1)->height() * 15.0;
    ASSERT_EQ(view.Markers().size(), 60u);
    for (const DataMarker* m : view.Markers().paintOrder(1)) {
        EXPECT_GE(m->left, 0) << m->index;
        EXPECT_LT(m->left, width) << m->index;
        EXPECT_GE(m->top, 0) << m->index;
        EXPECT_LT(m->top, height) << m->index;
    }
    view.show();
    // Lets the window handle its pending show and paint events before it is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    test::saveScreenshot(shot, QStringLiteral("frmDataTB_elk_track.png"));
    const DataMarker* head = view.Markers().find(1, 1, 60);
    ASSERT_NE(head, nullptr);
    // Moves from the marker's corner to its middle, divides by 15 to get pixels, and maps from the
    // picture to the whole window, since the screenshot covers the window.
    const QPoint centre = view.picMap(1)->mapTo(&view, QPoint(static_cast<int>((head->left + 67) / 15),
                                                               static_cast<int>((head->top + 67) / 15)));
    // Step 60 of 72 on the range from red to cyan: 59/71 of the way.
    EXPECT_EQ(shot.pixelColor(centre), QColor(43, 212, 212));
    toolbox->close();
    // Deleted by hand so that the toolbox is gone before the selector and the view, both local
    // objects, are destroyed.
    delete toolbox;
}

}  // namespace
}  // namespace vorda
