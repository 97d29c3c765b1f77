// New View and open-by-extension of grids through the main window, and the memory check before a map
// is loaded.
#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "app/shell/OpenByExtension.h"
#include "app/shell/frmMain.h"
#include "app/viewer/NewViewGroup.h"
#include "app/viewer/StatusPanels.h"
#include "platform/AvailableMemory.h"
#include "ViewerTestSupport.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

const QString kNoMemory = QStringLiteral("There is not enough memory to show this map.");

// module1() is shared state, so it is reset before and after each test; views left in its arrays
// would shift the indexes the next test expects.
class ViewGroupTest : public ::testing::Test {
protected:
    ViewGroupTest() { resetModule1(); }
    ~ViewGroupTest() override {
        // The window goes first: destroying it also deletes the views it parents, before the
        // arrays that list them are reset.
        main.reset();
        resetModule1();
    }
    void SetUp() override {
        main = std::make_unique<frmMain>();
        plugViewerInto(*main);
        main->show();
    }
    // Null when the entry is empty or holds no frmView; k counts from 0, like the Tag property.
    frmView* viewer(std::size_t k) { return qobject_cast<frmView*>(module1().ViewerWindows.at(k).data()); }

    test::ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
};

// The three arrays grow together, and the Tag of a view holds its index in ViewerWindows as text.
TEST_F(ViewGroupTest, NewViewAddsOneElementToEachArray) {
    ASSERT_TRUE(main->mNewView->isEnabled());
    EXPECT_EQ(main->mNewView->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    test::click(*main, QStringLiteral("mNewView"));
    test::click(*main, QStringLiteral("mNewView"));
    const Module1& m = module1();
    ASSERT_EQ(m.ViewerWindows.size(), 2u);
    EXPECT_EQ(m.DataToolboxes.size(), 2u);
    EXPECT_EQ(m.ListSelectors.size(), 2u);
    frmView* second = viewer(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(viewer(0)->property("Tag").toString(), QStringLiteral("0"));
    EXPECT_EQ(second->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->isWindow());
    EXPECT_EQ(second->parentWidget(), main.get());
    EXPECT_EQ(second->NumPictures(), 0);
    // The viewer starts with the default palette of the global settings.
    EXPECT_EQ(second->MapPalettes(1)[0], 16711680u);
}

TEST_F(ViewGroupTest, GridOpenedByExtensionGoesIntoANewView) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("valley.asc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ncols 4\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\n 0 255 7 8\r\n 1 2 3 4\r\n");
    file.close();
    // An empty view is already open at index 0, so a size of 2 below shows that the grid did not
    // reuse it.
    test::click(*main, QStringLiteral("mNewView"));
    // The path goes in with quotes around it, and MapFiles(1) must give it back without them.
    OpenByExtension(QLatin1Char('"') + path + QLatin1Char('"'));
    ASSERT_EQ(module1().ViewerWindows.size(), 2u);
    frmView* view = viewer(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->NumPictures(), 1);
    EXPECT_EQ(view->ViewIndex, 1);
    EXPECT_EQ(view->MapFiles(1), path);
    EXPECT_EQ(view->Width(), 9120);  // a 2 : 1 map
    EXPECT_FALSE(view->mOpen->isEnabled());
    // Any other extension is not the viewer's.
    OpenByExtension(dir.filePath(QStringLiteral("valley.ASC")));
    EXPECT_EQ(module1().ViewerWindows.size(), 2u);
}

TEST_F(ViewGroupTest, ClosedViewLeavesItsIndexEmptyAndShowsTheMainWindow) {
    test::click(*main, QStringLiteral("mNewView"));
    QPointer<frmView> view = viewer(0);
    // Hidden first, so that the visible main window below must come from closing the view.
    main->hide();
    view->close();
    EXPECT_TRUE(main->isVisible());
    // Closing only schedules the deletion; with no event loop running, deferred deletes must be
    // sent by hand before the pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    // The entry stays in place as a null, so the indexes of other views do not move.
    ASSERT_EQ(module1().ViewerWindows.size(), 1u);
    EXPECT_EQ(module1().ViewerWindows[0], nullptr);
    // The next view takes the next index.
    test::click(*main, QStringLiteral("mNewView"));
    EXPECT_EQ(viewer(1)->property("Tag").toString(), QStringLiteral("1"));
}

TEST_F(ViewerTest, MapTooLargeForTheMemoryLeavesTheViewerEmpty) {
    const QString path =
        grid(QStringLiteral("big.asc"), GridSpec(200, 100), [](int c, int r) { return (c + r) % 256; });
    // The check counts 12 bytes a cell: 200 x 100 x 12 = 240000, and one byte less must be
    // refused.
    ScopedAvailableMemory little(200 * 100 * 12 - 1);
    frmView v;
    // The answers are queued before the click, since the dialogs open during it.
    ui.expectOpenFile(QStringLiteral("Select Map to Add"), path)
        .expectMessage(kNoMemory, Answer::OK, QStringLiteral("Error Loading Map!"));
    v.mOpen_Click();
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.PicSpecs(1), 0);
    EXPECT_TRUE(v.picR(1).isNull());
    EXPECT_TRUE(v.mOpen->isEnabled());
    EXPECT_FALSE(v.mClose->isEnabled());
}

TEST_F(ViewerTest, HugeHeaderIsRefusedBeforeAnythingIsAllocated) {
    // 32767 x 32767 cells would take about 13 GB.
    const QString path = write(QStringLiteral("huge.asc"),
                               "ncols 32767\r\nnrows 32767\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n0 255\r\n");
    // 4 GiB is below the 12 bytes a cell for 32767 x 32767 cells. The 64-bit operand is needed
    // because 4 << 30 does not fit a 32-bit int.
    ScopedAvailableMemory plenty(std::uint64_t{4} << 30);
    frmView v;
    ui.expectMessage(kNoMemory, Answer::OK, QStringLiteral("Error Loading Map!"));
    // The file has just two cell values, so the memory message also shows that the size is judged
    // from the header.
    v.OpenMapFile(path);
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.CellValues().layers(), 0);
}

TEST_F(ViewerTest, InsertWithoutMemoryRollsBack) {
    const auto value = [](int c, int r) { return (c + r) % 256; };
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), GridSpec(200, 100), value));
    const double width = v.Width();
    // The limit starts after the first map is open; the second needs 240000 bytes, far above 1000.
    ScopedAvailableMemory little(1000);
    ui.expectOpenFile(QStringLiteral("Select Map"), grid(QStringLiteral("b.asc"), GridSpec(200, 100), value))
        .expectMessage(kNoMemory, Answer::OK, QStringLiteral("Error Loading Map!"));
    v.mInsert_Click();
    // From here on, no trace of map 2 may remain, map 1 must still be loaded, and the window must
    // keep its width and accept input.
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_EQ(v.picMap(2), nullptr);
    EXPECT_EQ(v.PSclP(2), nullptr);
    EXPECT_EQ(v.MapFiles(2), QString());
    EXPECT_EQ(v.CellValues().layers(), 1);
    EXPECT_EQ(v.sbView->count(), 5);
    EXPECT_EQ(v.Width(), width);
    EXPECT_TRUE(v.mClose->isVisible());
    EXPECT_TRUE(v.isEnabled());
}

}  // namespace
}  // namespace vorda
