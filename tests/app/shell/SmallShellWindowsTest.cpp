// The about box and the list-box scroll extent.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

#include "app/shell/ProgramIdentity.h"
#include "app/shell/frmAbout.h"
#include "app/shell/modLBScrl.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// Checks two small pieces of the shell: the about box with its texts, buttons and closing keys,
// and the horizontal scroll extent computed for a list box. The about box is driven by clicks and
// key events. The list is measured with font metrics and then laid out for real, to see that the
// extent has the promised effect on the scroll bar.
TEST(About, NamesTheProgramWithTheMainWindowsVersion) {
    ScriptedPlatform ui;
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About VORDA"));
    EXPECT_EQ(box.lblTitle->text(), QStringLiteral("VORDA Modeler ") + programVersion());
    EXPECT_EQ(mainWindowCaption(), QStringLiteral("VORDA Model ") + programVersion());
    EXPECT_TRUE(box.lblTitle->font().bold());
    EXPECT_DOUBLE_EQ(box.lblTitle->font().pointSizeF(), 13.5);
    EXPECT_EQ(box.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    EXPECT_FALSE(box.Image1->pixmap().isNull());
}

TEST(About, SystemInformationIsUnavailableAndTheBoxStaysOpen) {
    ScriptedPlatform ui;
    frmAbout box;
    box.show();
    ui.expectMessage(QStringLiteral("System Information Is Unavailable At This Time"), Answer::OK,
                     QStringLiteral("VORDA"), MessageButtons::OK);
    test::click(box, QStringLiteral("cmdSysInfo"));
    EXPECT_TRUE(box.isVisible());
}

TEST(About, EnterEscapeAndOKCloseTheBox) {
    ScriptedPlatform ui;
    // The 0 stands for a click on cmdOK instead of a key. A new box is made for each round, as the
    // previous one has been closed.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), 0}) {
        frmAbout box;
        box.show();
        if (key == 0) {
            test::click(box, QStringLiteral("cmdOK"));
        } else {
            // The event is sent straight to the box, so the result does not depend on which child
            // has the focus.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&box, &press);
        }
        EXPECT_FALSE(box.isVisible()) << key;
    }
}

TEST(ListScroll, ExtentIsTheWidestItemPlusTheScrollBar) {
    QWidget window;
    // The window's font is bold and the list's own font sets only family, size and italic, so Qt
    // lets the list inherit the bold. A measurement in either font alone would give another width.
    QFont parentFont(QStringLiteral("DejaVu Sans"));
    parentFont.setPointSizeF(8.25);
    parentFont.setBold(true);
    window.setFont(parentFont);
    auto* list = new QListWidget(&window);
    QFont listFont(QStringLiteral("DejaVu Sans"), 11);
    listFont.setItalic(true);
    list->setFont(listFont);

    EXPECT_EQ(SetListHScroll(*list), 0);  // empty: no horizontal bar
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    const QString wide = QStringLiteral("/data/a/rather/long/folder/name/with/a/grid/file/name.asc");
    // The widest text stands in the middle, so neither the first nor the last item gives the right
    // answer by chance.
    list->addItems({QStringLiteral("short"), wide, QStringLiteral("mid length")});
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int extent = SetListHScroll(*list);
    // Measured in the list's own font (its bold comes from the window).
    const QFontMetrics metrics(list->font());
    EXPECT_TRUE(list->font().italic());
    EXPECT_EQ(extent, metrics.horizontalAdvance(wide) + bar);  // the maximum, not the last
    EXPECT_EQ(listHorizontalExtent(*list), extent);
    EXPECT_EQ(window.font(), parentFont);
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 8.25);

    // The widest item does not fit: the bar appears and reaches the item's end.
    list->setGeometry(0, 0, 120, 100);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // The bar's maximum plus the visible width is how far the content reaches, and that must cover
    // the whole text.
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(),
              metrics.horizontalAdvance(wide));

    // Everything fits: no bar.
    list->setGeometry(0, 0, extent + 60, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace vorda
