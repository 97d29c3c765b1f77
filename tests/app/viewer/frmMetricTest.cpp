#include "app/viewer/frmMetric.h"

#include "platform/Twips.h"
#include "support/WindowTest.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace vorda {
namespace {

using test::click;
using test::control;

QStringList captions(frmMetric& w) {
    QStringList out;
    for (int i = 0; i < 3; ++i) out << control<QLabel>(w, QStringLiteral("lblSLength(%1)").arg(i))->text();
    return out;
}

TEST(frmMetric, DesignOfTheReadOut) {
    frmMetric w;
    EXPECT_EQ(w.windowTitle(), "Metric Information");
    EXPECT_EQ(w.size(), QSize(twipsToPixels(2745), twipsToPixels(1590)));
    EXPECT_EQ(control<QLabel>(w, "Label1")->text(), "Segment Length:");
    EXPECT_EQ(control<QLabel>(w, "Label2")->text(), "Total  Length:");
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), "Polygon Area:");
    EXPECT_EQ(control<QRadioButton>(w, "optUnits(0)")->text(), "Metric");
    EXPECT_EQ(control<QRadioButton>(w, "optUnits(1)")->text(), "US");
    EXPECT_TRUE(w.optUnits[0]->isChecked());
    // The value labels stay empty until the first update.
    EXPECT_EQ(captions(w), QStringList({"", "", ""}));
    EXPECT_EQ(w.lblSLength[1]->pos(), QPoint(twipsToPixels(1200), twipsToPixels(480)));
}

TEST(frmMetric, SquareOfOneHectareInBothUnits) {
    frmMetric w;
    MetricReadout square;
    square.segment = 100;
    square.total = 400;
    square.area = 1;
    w.showReadout(square);
    EXPECT_EQ(w.Tag(1), "400");
    EXPECT_EQ(captions(w), QStringList({"100 m", "400 m", "1 ha"}));
    EXPECT_EQ(w.lblSLength[2]->toolTip(), "1 ha");

    // Switching units re-formats the captions from the tags without measuring again.
    w.show();
    click(w, "optUnits(1)");
    EXPECT_EQ(captions(w), QStringList({"328.084 ft", "1312.336 ft", "107639.1042 ft^2"}));
    EXPECT_EQ(w.lblSLength[0]->toolTip(), "328.084 ft");
    click(w, "optUnits(0)");
    EXPECT_EQ(captions(w), QStringList({"100 m", "400 m", "1 ha"}));
}

TEST(frmMetric, StepsChangeOnlyTheirOwnValues) {
    frmMetric w;
    MetricReadout release;
    release.total = 250;
    w.showReadout(release);
    // Tags never set count as 0.
    EXPECT_EQ(captions(w), QStringList({"0 m", "250 m", "0 ha"}));
    w.setTag(0, QStringLiteral("12.34565"));
    w.showReadout({});  // a step that set nothing leaves the captions as they are
    EXPECT_EQ(captions(w)[0], "0 m");
    w.UpdateLabels();
    EXPECT_EQ(captions(w)[0], "12.3456 m");  // four decimals, halves to even
}

TEST(frmMetric, SharedWindowBesideItsViewer) {
    QWidget viewer;
    viewer.setGeometry(600, 100, 400, 300);
    viewer.show();
    frmMetric& w = sharedMetricWindow();
    EXPECT_EQ(&w, &sharedMetricWindow());
    w.showBeside(viewer);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.parentWidget(), &viewer);
    EXPECT_EQ(w.y(), viewer.frameGeometry().top());
    EXPECT_EQ(w.frameGeometry().right() + 1 + 8, viewer.frameGeometry().left());  // 120 twips between
    w.hideFrom(&viewer);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.parentWidget(), nullptr);

    // Near the screen's top-left corner the window stays on the screen.
    viewer.move(10, -50);
    w.showBeside(viewer);
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    w.hideFrom(&viewer);
}

}  // namespace
}  // namespace vorda
