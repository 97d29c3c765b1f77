// New View, open-by-extension of grids, and the memory check before a map is loaded.
#include <QCoreApplication>
#include <QPointer>

#include "app/viewer/StatusPanels.h"
#include "app/viewer/ViewGroup.h"
#include "platform/AvailableMemory.h"
#include "ViewerTestSupport.h"

namespace vorda {
namespace {

using test::GridSpec;
using test::ViewerTest;

const QString kNoMemory = QStringLiteral("There is not enough memory to show this map.");

class ViewGroup : public ViewerTest {
protected:
    ViewGroup() { resetModule1(); }
    ~ViewGroup() override {
        for (QWidget* w : module1().ViewerWindows) delete w;
        resetModule1();
    }
};

TEST_F(ViewGroup, NewViewAddsOneElementToEachArray) {
    QWidget owner;
    frmView* first = openNewViewGroup(&owner);
    frmView* second = openNewViewGroup(&owner);
    Module1& m = module1();
    ASSERT_EQ(m.ViewerWindows.size(), 2u);
    EXPECT_EQ(m.DataToolboxes.size(), 2u);
    EXPECT_EQ(m.ListSelectors.size(), 2u);
    EXPECT_EQ(m.ViewerWindows[1], second);
    EXPECT_EQ(first->property("Tag").toString(), QStringLiteral("0"));
    EXPECT_EQ(second->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->parentWidget(), &owner);
    EXPECT_TRUE(second->isWindow());
    EXPECT_EQ(second->NumPictures(), 0);
}

TEST_F(ViewGroup, GridOpenedByExtensionGoesIntoANewView) {
    const QString path =
        grid(QStringLiteral("valley.asc"), GridSpec(200, 100), [](int c, int r) { return (c + r) % 256; });
    openNewViewGroup(nullptr);
    frmView* view = openGridInNewView(path, nullptr);
    ASSERT_EQ(module1().ViewerWindows.size(), 2u);
    EXPECT_EQ(module1().ViewerWindows.back(), view);
    EXPECT_EQ(view->NumPictures(), 1);
    EXPECT_EQ(view->ViewIndex, 1);
    EXPECT_EQ(view->MapFiles(1), path);
    EXPECT_EQ(view->Width(), 9120);
    EXPECT_FALSE(view->mOpen->isEnabled());
}

TEST_F(ViewGroup, ClosedViewLeavesItsIndexEmpty) {
    QPointer<frmView> view = openNewViewGroup(nullptr);
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    ASSERT_EQ(module1().ViewerWindows.size(), 1u);
    EXPECT_EQ(module1().ViewerWindows[0], nullptr);
    // The next view takes the next index.
    frmView* next = openNewViewGroup(nullptr);
    EXPECT_EQ(next->property("Tag").toString(), QStringLiteral("1"));
}

TEST_F(ViewGroup, UnloadShowsTheOwner) {
    QWidget owner;
    frmView* view = openNewViewGroup(&owner);
    EXPECT_FALSE(owner.isVisible());
    view->close();
    EXPECT_TRUE(owner.isVisible());
}

TEST_F(ViewerTest, MapTooLargeForTheMemoryLeavesTheViewerEmpty) {
    const QString path =
        grid(QStringLiteral("big.asc"), GridSpec(200, 100), [](int c, int r) { return (c + r) % 256; });
    ScopedAvailableMemory little(200 * 100 * 12 - 1);
    frmView v;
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
    ScopedAvailableMemory plenty(std::uint64_t{4} << 30);
    frmView v;
    ui.expectMessage(kNoMemory, Answer::OK, QStringLiteral("Error Loading Map!"));
    v.OpenMapFile(path);
    EXPECT_EQ(v.NumPictures(), 0);
    EXPECT_EQ(v.CellValues().layers(), 0);
}

TEST_F(ViewerTest, InsertWithoutMemoryRollsBack) {
    const auto value = [](int c, int r) { return (c + r) % 256; };
    frmView v;
    open(v, grid(QStringLiteral("a.asc"), GridSpec(200, 100), value));
    const double width = v.Width();
    ScopedAvailableMemory little(1000);
    ui.expectOpenFile(QStringLiteral("Select Map"), grid(QStringLiteral("b.asc"), GridSpec(200, 100), value))
        .expectMessage(kNoMemory, Answer::OK, QStringLiteral("Error Loading Map!"));
    v.mInsert_Click();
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
