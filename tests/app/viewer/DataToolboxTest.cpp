// The data layer toolbox over its viewer: files and columns, the load and its messages, the playback of
// markers through Play, ticks, Pause and Stop, the step size and interval checks, the colour pickers,
// the video hand-off, and the toolbox's place in its view group.
#include <QCoreApplication>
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
#include "app/shell/DataConstraintRows.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/frmMain.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/frmView.h"
#include "ViewerTestSupport.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

const QString kAddTitle = QStringLiteral("Add Data File(s)");

class DataToolboxTest : public ViewerTest {
protected:
    void SetUp() override {
        viewer = std::make_unique<frmView>();
        const auto value = [](int c, int) { return c % 256; };
        open(*viewer, grid(QStringLiteral("m1.asc"), GridSpec(100, 50), value), Answer::Yes);
        insert(*viewer, grid(QStringLiteral("m2.asc"), GridSpec(100, 50), value), Answer::Yes);
        ASSERT_EQ(viewer->NumPictures(), 2);
        selector = std::make_unique<frmLstSelect>();
        toolbox = new frmDataTB(viewer.get());
        module1().ViewerWindows = {viewer.get()};
        module1().ListSelectors = {selector.get()};
        module1().DataToolboxes = {toolbox};
        toolbox->setMI(0);
    }
    void TearDown() override {
        delete toolbox.data();
        viewer.reset();
        selector.reset();
        ui.verifyAllAnswered();
    }

    // A track file "Id,Easting,Northing,Date,Time" of records (id, x, y, time on 1/15/2004).
    QString track(const QString& name, const std::vector<std::tuple<const char*, int, int, const char*>>& records,
                  const std::string& header = "Id,Easting,Northing,Date,Time") {
        std::string text = header + "\r\n";
        for (const auto& [id, x, y, t] : records)
            text += std::string(id) + "," + std::to_string(x) + "," + std::to_string(y) + ",1/15/2004," + t + "\r\n";
        return write(name, text);
    }
    void add(const QStringList& files) {
        ui.expectOpenFiles(kAddTitle, files);
        test::click(*toolbox, QStringLiteral("cmdAdd"));
    }
    void load() { toolbox->cmdLoadData_Click(); }
    QStringList visibleImages() const {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            if (toolbox->MVC[static_cast<std::size_t>(i)]->isVisibleTo(toolbox)) out << QString::number(i);
        return out;
    }
    std::size_t markers() const { return viewer->Markers().size(); }

    std::unique_ptr<frmView> viewer;
    std::unique_ptr<frmLstSelect> selector;
    QPointer<frmDataTB> toolbox;
};

TEST_F(DataToolboxTest, LoadChecksColumnsAndReportsFilesWithoutThem) {
    ui.expectMessage(QString::fromLatin1(kNoDataFilesMessage));
    load();
    const QString a = track(QStringLiteral("a.csv"), {{"1", 10, 10, "10:00:00"}, {"2", 20, 20, "10:00:10"}},
                            "Id,Easting,Northing,Date,Time,Speed");
    const QString b = track(QStringLiteral("b.csv"), {{"1", 10, 10, "10:00:00"}}, "Id,Easting,Northing,Date");
    const QString c = track(QStringLiteral("c.csv"), {{"1", 10, 10, "10:00:01"}, {"2", 20, 20, "10:00:11"}});
    add({a, b, c, a});
    EXPECT_EQ(toolbox->lstFiles->count(), 3) << "a listed path is not added again";
    const QStringList picked{toolbox->CList[0]->text(), toolbox->CList[1]->text(), toolbox->CList[2]->text(),
                             toolbox->CList[3]->text()};
    EXPECT_EQ(picked, (QStringList{"Easting", "Northing", "Date", "Time"}));
    EXPECT_EQ(toolbox->CList[0]->count(), 6);
    EXPECT_EQ(toolbox->FileColorSettings().size(), 4u);

    toolbox->CList[3]->setText(QString());
    ui.expectMessage(QString::fromLatin1(kDataLayerColumnsMessage));
    load();
    toolbox->CList[3]->setText(QStringLiteral("Time"));
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled());
    ui.expectMessage(QString::fromLatin1(kDataLayerColumnsMissingMessage) + b);
    load();
    EXPECT_EQ(toolbox->lstXUBound(), 3);
    EXPECT_EQ(toolbox->lstLH->count(), 3);
    EXPECT_EQ(toolbox->Data().files[1].size(), 0u);
    EXPECT_EQ(toolbox->lstX(3, 1), QStringLiteral("20"));
    EXPECT_EQ(toolbox->lstTime(1, 0), QStringLiteral("1/15/2004 10:00:00"));
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("10"));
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
    row.txtLBound->setText(QStringLiteral("20"));
    row.txtUBound->setText(QStringLiteral("10"));
    load();
    EXPECT_EQ(row.txtLBound->text(), QStringLiteral("10"));
    EXPECT_EQ(row.txtUBound->text(), QStringLiteral("20"));
    ASSERT_EQ(toolbox->lstXUBound(), 1);
    EXPECT_EQ(toolbox->Data().files[0].size(), 1u);
    EXPECT_EQ(toolbox->lstX(1, 0), QStringLiteral("20"));
}

TEST_F(DataToolboxTest, PlayTicksPauseAndStopDriveTheMarkers) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"},
                                                      {"3", 300, 300, "10:00:20"}, {"4", 400, 400, "10:00:30"}});
    add({a});
    load();
    ASSERT_EQ(toolbox->scrlStep->maximum(), 4);
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "5"}));

    test::click(*toolbox, QStringLiteral("MVC(0)"));
    EXPECT_TRUE(viewer->LockedZoom());
    EXPECT_TRUE(toolbox->Timer->isActive());
    EXPECT_EQ(toolbox->Timer->interval(), 100);
    EXPECT_EQ(visibleImages(), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(markers(), 2u) << "one head on each of the two maps";
    toolbox->Timer_Tick();
    toolbox->Timer_Tick();
    EXPECT_EQ(toolbox->scrlStep->value(), 3);
    EXPECT_EQ(markers(), 6u) << "a complete trail keeps every step's marker";
    toolbox->Timer_Tick();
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
    EXPECT_EQ(toolbox->ListCursors, std::vector<int>{1});

    // A load after a pause leaves no marker behind.
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    test::click(*toolbox, QStringLiteral("MVC(2)"));
    EXPECT_GT(markers(), 0u);
    load();
    EXPECT_EQ(markers(), 0u);
}

TEST_F(DataToolboxTest, IntervalAndStepSizeChecks) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:20"},
                                                      {"3", 300, 300, "15:33:20"}});
    add({a});
    load();
    ASSERT_EQ(toolbox->Data().calendar.spanSeconds(), 20000);
    toolbox->txtSInt->setText(QStringLiteral("0"));
    ui.expectMessage(QString::fromLatin1(kNotAValidIntervalMessage));
    test::click(*toolbox, QStringLiteral("MVC(0)"));
    EXPECT_FALSE(toolbox->Timer->isActive()) << "Play checks the interval itself";
    ui.expectMessage(QString::fromLatin1(kNotAValidIntervalMessage));
    EXPECT_FALSE(toolbox->txtSInt_LostFocus());
    toolbox->txtSInt->setText(QStringLiteral("2"));
    EXPECT_TRUE(toolbox->txtSInt_LostFocus());

    test::click(*toolbox, QStringLiteral("MVC(0)"));
    EXPECT_EQ(toolbox->Timer->interval(), 2000);
    for (const char* bad : {"x", "0", "0.4"}) {
        toolbox->txtStepSize->setText(QString::fromLatin1(bad));
        ui.expectMessage(QString::fromLatin1(kNotAValidStepSizeMessage));
        EXPECT_FALSE(toolbox->txtStepSize_LostFocus()) << bad;
    }
    EXPECT_TRUE(toolbox->Timer->isActive()) << "a refused step changes nothing";
    toolbox->txtStepSize->setText(QStringLiteral("1"));
    ui.expectMessage(QString::fromLatin1(kStepSizeTooSmallMessage));
    EXPECT_TRUE(toolbox->txtStepSize_LostFocus());
    EXPECT_EQ(toolbox->txtStepSize->text(), QStringLiteral("3"));
    EXPECT_EQ(toolbox->scrlStep->maximum(), 6667);
    EXPECT_FALSE(toolbox->Timer->isActive());
    EXPECT_EQ(markers(), 0u);
    EXPECT_EQ(visibleImages(), (QStringList{"0", "3", "5"}));
}

TEST_F(DataToolboxTest, ColoursPalettesAndTheVideoHandOff) {
    const QString a = track(QStringLiteral("a.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}});
    const QString b = track(QStringLiteral("b.csv"), {{"1", 100, 100, "10:00:00"}, {"2", 200, 200, "10:00:10"}});
    add({a, b});
    toolbox->lstFiles->setCurrentRow(1);
    ui.expectColor(QStringLiteral("Point Color"), 255);
    toolbox->picPC_Click();
    EXPECT_EQ(toolbox->FileColorSettings()[2].fixed, 255u);
    EXPECT_TRUE(toolbox->optPC[0]->isChecked());
    ui.expectColor(QStringLiteral("Point Color"), test::Cancelled);
    toolbox->picCR_Click(1);
    EXPECT_TRUE(toolbox->optPC[0]->isChecked()) << "a cancelled colour changes nothing";
    ui.expectColor(QStringLiteral("Point Color"), 16711680);
    toolbox->picCR_Click(1);
    EXPECT_TRUE(toolbox->optPC[3]->isChecked());
    EXPECT_EQ(toolbox->FileColorSettings()[2].last, 16711680u);

    const QString tenValues = write(QStringLiteral("ten.ptf"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::No,
                       QStringLiteral("Load Palettte"));
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    EXPECT_NE(toolbox->FileColorSettings()[2].palette, tenValues);
    ui.expectOpenFile(QStringLiteral("Open Palette"), tenValues)
        .expectMessage(QStringLiteral("Bad Palette File, attempt to read anyway?"), Answer::Yes,
                       QStringLiteral("Load Palettte"));
    test::click(*toolbox, QStringLiteral("cmdFollowPal"));
    EXPECT_TRUE(toolbox->optPC[1]->isChecked());
    EXPECT_EQ(toolbox->PaletteTables()[2][9], 10u);
    EXPECT_EQ(toolbox->PaletteTables()[2][10], 0u);

    frmDataTB* handedOver = nullptr;
    toolbox->ExportAvi = [&](frmDataTB& t) { handedOver = &t; };
    EXPECT_FALSE(toolbox->cmdExportDLAVI->isEnabled()) << "not before a load";
    load();
    ASSERT_TRUE(toolbox->cmdExportDLAVI->isEnabled());
    test::click(*toolbox, QStringLiteral("cmdExportDLAVI"));
    EXPECT_EQ(handedOver, toolbox.data());
    EXPECT_EQ(toolbox->property("Tag").toString(), QStringLiteral("0"));
    // The colour of file 2 at the last step of a complete trail: the range's last colour.
    toolbox->optPC[3]->setChecked(true);
    toolbox->scrlStep->setValue(2);
    EXPECT_EQ(toolbox->GetStepColor(2), 16711680u);
}

class DataToolboxGroups : public ::testing::Test {
protected:
    DataToolboxGroups() { resetModule1(); }
    ~DataToolboxGroups() override {
        main.reset();
        resetModule1();
    }
    test::ScriptedPlatform ui;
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
    EXPECT_FALSE(first->isVisible()) << "loaded hidden";
    ASSERT_NE(m.ListSelectors[1].data(), nullptr);
    EXPECT_NE(m.ListSelectors[0].data(), m.ListSelectors[1].data());

    auto* view = qobject_cast<frmView*>(m.ViewerWindows[1].data());
    view->mDataTB_Click();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->MI(), 1);
    second->rows->cmdAddC_Click();
    EXPECT_EQ(second->rows->rowCount(), 1);
    EXPECT_EQ(first->rows->rowCount(), 0);

    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.DataToolboxes[1].data(), nullptr);
    view->mDataTB_Click();
    auto* fresh = qobject_cast<frmDataTB*>(m.DataToolboxes[1].data());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->rows->rowCount(), 0);
    EXPECT_EQ(fresh->MI(), 1);
    EXPECT_TRUE(fresh->isVisible());
}

}  // namespace
}  // namespace vorda
