// The layout check itself: each fault it looks for, made on purpose in a small window, is found, and the
// sound arrangements around it (a frame holding its controls, hidden and exempt controls, a file path
// whose name shows) are not reported.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <functional>

#include "support/LayoutCheck.h"

namespace vorda {
namespace {

// Runs a table of small window layouts through test::layoutProblems and compares each answer with
// one expected text. Each case builds its controls with add() in a fresh 300 x 200 window, which
// is shown before it is measured. A sound case must give an empty list; a faulty one must give
// exactly one problem, so a second report of the same fault fails as well. A separate test checks
// that an exemption takes a reported control off the list. Positions count from the parent's top
// left corner, and the parent deletes the control.
template <class W>
W* add(W* w, const char* name, QWidget* parent, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setParent(parent);
    w->setGeometry(x, y, width, height);
    return w;
}

struct FaultCase {
    const char* what;
    std::function<void(QWidget&)> build;
    const char* expected;  // a part of the one problem reported; nullptr when the window is sound
};

TEST(LayoutCheckTest, FindsEachFaultAndOnlyThose) {
    const std::vector<FaultCase> cases = {
        {"a button covering an option",
         [](QWidget& w) {
             // The option covers x 10 to 160 and the button x 100 to 180, so they share 60 pixels.
             // The pair must come out as one problem, named from the option's side.
             add(new QRadioButton(QStringLiteral("Inverse"), &w), "optIDW", &w, 10, 10, 150, 20);
             add(new QPushButton(QStringLiteral("Exit"), &w), "cmdExit", &w, 100, 5, 80, 30);
         },
         "optIDW: overlaps cmdExit"},
        {"side by side", [](QWidget& w) {
             add(new QRadioButton(QStringLiteral("Inverse"), &w), "optIDW", &w, 10, 10, 150, 20);
             add(new QPushButton(QStringLiteral("Exit"), &w), "cmdExit", &w, 170, 5, 80, 30);
         }, nullptr},
        {"hidden controls do not count",
         [](QWidget& w) {
             add(new QRadioButton(QStringLiteral("Inverse"), &w), "optIDW", &w, 10, 10, 150, 20);
             // The same overlap as in the first case. Calling hide() before the window is shown
             // marks the control as hidden, and window.show() leaves it so.
             add(new QPushButton(QStringLiteral("Exit"), &w), "cmdExit", &w, 100, 5, 80, 30)->hide();
         },
         nullptr},
        {"a control past the window's edge",
         [](QWidget& w) { add(new QLineEdit(&w), "txtSeconds", &w, 250, 10, 80, 20); }, "txtSeconds: lies partly outside its window"},
        {"a frame holds its controls",
         [](QWidget& w) {
             auto* frame = add(new QGroupBox(QStringLiteral("Method"), &w), "frMethod", &w, 5, 5, 200, 100);
             add(new QRadioButton(QStringLiteral("Nearest"), frame), "optNearest", frame, 10, 25, 150, 20);
         },
         nullptr},
        {"a control past its frame",
         [](QWidget& w) {
             auto* frame = add(new QGroupBox(QStringLiteral("Method"), &w), "frMethod", &w, 5, 5, 200, 100);
             // 90 + 20 = 110 goes past the frame's height of 100. The expected name puts the
             // frame's name in front.
             add(new QRadioButton(QStringLiteral("Nearest"), frame), "optNearest", frame, 10, 90, 150, 20);
         },
         "frMethod/optNearest: lies partly outside frMethod"},
        {"a label on the frame's title",
         [](QWidget& w) {
             auto* frame = add(new QGroupBox(QStringLiteral("End"), &w), "frEnd", &w, 5, 5, 200, 100);
             // At y 0 the label is inside the frame's rectangle but on its title line, which must
             // count as outside the room for controls.
             add(new QLabel(QStringLiteral("Year"), frame), "lblYear", frame, 60, 0, 40, 16);
         },
         "frEnd/lblYear: lies partly outside frEnd"},
        {"a frame's title cut", [](QWidget& w) {
             add(new QGroupBox(QStringLiteral("Date Interval Specification"), &w), "frInterval", &w, 5, 5, 60, 100);
         }, "frInterval: title needs"},
        {"a check box whose text is cut",
         [](QWidget& w) {
             add(new QCheckBox(QStringLiteral("Export Percent Association"), &w), "ckPercent", &w, 10, 10, 90, 20);
         },
         "ckPercent: text needs"},
        {"a radio button's indicator counts",
         [](QWidget& w) {
             auto* option = add(new QRadioButton(QStringLiteral("Count Hits"), &w), "optCount", &w, 10, 10, 0, 20);
             // The width is the text's own in the option's font plus 2 pixels: the words alone
             // would fit, and what makes the text too wide is the round indicator beside them.
             option->resize(option->fontMetrics().horizontalAdvance(option->text()) + 2, 20);
         },
         "optCount: text needs"},
        {"a label whose text is cut",
         [](QWidget& w) { add(new QLabel(QStringLiteral("Frames/Sec."), &w), "lblFPS", &w, 10, 10, 30, 16); }, "lblFPS: text needs"},
        {"a button whose caption is cut",
         [](QWidget& w) { add(new QPushButton(QStringLiteral("Load Map Info"), &w), "cmdLoad", &w, 10, 10, 40, 25); },
         "cmdLoad: text needs"},
        {"a value that does not fit its box",
         [](QWidget& w) { add(new QLineEdit(QStringLiteral("0.694791666666667"), &w), "txtArea", &w, 10, 10, 40, 20); },
         "txtArea: value \"0.694791666666667\""},
        {"a spin box whose number does not fit",
         [](QWidget& w) {
             auto* spin = add(new QSpinBox(&w), "spnDay", &w, 10, 10, 30, 20);
             // The range comes first: a new spin box ends at 99, so setValue(10000) would be cut
             // to 99 and the shorter number tested.
             spin->setRange(0, 100000);
             spin->setValue(10000);
         },
         "spnDay: value \"10000\""},
        {"a long path whose file name shows",
         [](QWidget& w) {
             // At 200 pixels the file name at the end of the path has room, at 60 in the next case
             // it has not. A cut folder part is accepted.
             add(new QLineEdit(QStringLiteral("/home/analyst/projects/elk_range_2004/inputs/landcover_suit.asc"), &w),
                 "txtFile", &w, 10, 10, 200, 20);
         },
         nullptr},
        {"a long path whose file name is cut",
         [](QWidget& w) {
             add(new QLineEdit(QStringLiteral("/home/analyst/projects/elk_range_2004/inputs/landcover_suit.asc"), &w),
                 "txtFile", &w, 10, 10, 60, 20);
         },
         "txtFile: file name \"landcover_suit.asc\""},
        {"a list whose names are cut",
         [](QWidget& w) {
             auto* list = add(new QListWidget(&w), "lstFactors", &w, 10, 10, 60, 80);
             // Without a sideways scroll bar the end of the name cannot be reached. The next case
             // keeps the default policy, and the same name in the same width must pass.
             list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             list->addItem(QStringLiteral("landcover_suit.asc"));
         },
         "lstFactors: item \"landcover_suit.asc\""},
        {"a list that scrolls sideways to a long line",
         [](QWidget& w) {
             add(new QListWidget(&w), "lstFiles", &w, 10, 10, 60, 80)->addItem(QStringLiteral("landcover_suit.asc"));
         },
         nullptr},
        {"frames sharing a border",
         [](QWidget& w) {
             auto* top = add(new QGroupBox(QStringLiteral("Value"), &w), "frValue", &w, 5, 5, 200, 60);
             add(new QLineEdit(top), "txtValue", top, 10, 20, 50, 20);
             // The upper frame ends at y 65 and this one starts at 60. Such a strip of 5 pixels
             // between two frames must not be reported.
             auto* below = add(new QGroupBox(&w), "frTools", &w, 5, 60, 200, 60);
             add(new QPushButton(QStringLiteral("Exit"), below), "cmdExit", below, 10, 20, 80, 25);
         },
         nullptr},
        {"a button over a frame's title",
         [](QWidget& w) {
             add(new QGroupBox(QStringLiteral("Interpolation Method"), &w), "frMethod", &w, 5, 30, 200, 100);
             // The button reaches down to y 35 and the frame begins at 30. These are also 5
             // pixels, but they cover the title, so they must be reported.
             add(new QPushButton(QStringLiteral("Exit"), &w), "cmdExit", &w, 10, 10, 80, 25);
         },
         "frMethod: overlaps cmdExit"},
        {"a combo box whose choice is cut",
         [](QWidget& w) {
             add(new QComboBox(&w), "cboField", &w, 10, 10, 50, 22)->addItem(QStringLiteral("Distance_to_Water"));
         },
         "cboField: value \"Distance_to_Water\""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 200);
        c.build(window);
        window.show();
        QCoreApplication::processEvents();
        const QStringList problems = test::layoutProblems(window);
        if (!c.expected) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // ASSERT, not EXPECT: problems[0] below needs an entry. A failure here ends the whole
        // test, and the cases after it do not run.
        ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(problems[0].contains(QString::fromLatin1(c.expected))) << problems[0].toStdString();
    }
}

TEST(LayoutCheckTest, AnExemptControlIsLeftOut) {
    QWidget window;
    window.resize(300, 200);
    add(new QLineEdit(&window), "txtReceive", &window, 10, 250, 80, 20);
    window.show();
    // The box starts at y 250 in a window 200 high. This first call proves that the check reports
    // it, so the empty list below comes from the exemption.
    EXPECT_EQ(test::layoutProblems(window).size(), 1);
    EXPECT_TRUE(test::layoutProblems(window, {{QStringLiteral("txtReceive"), QStringLiteral("below on purpose")}}).isEmpty());
}

}  // namespace
}  // namespace vorda
