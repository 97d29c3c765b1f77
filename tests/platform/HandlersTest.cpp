// A failure escaping a window's handler: the user's own errors keep their text, a fault of the program
// is told as an internal error, and either way the program goes on with nothing half-written on disk.
#include "platform/Handlers.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/shell/Array2D.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

namespace fs = std::filesystem;
using testing_support::slurp;

class HandlersTest : public testing_support::ScratchDirTest {
protected:
    // A window with one button whose handler writes its answer over answer.txt and then calls body.
    void press(const std::function<void()>& body) {
        QWidget window;
        auto* button = new QPushButton(&window);
        button->setObjectName(QStringLiteral("cmdGo"));
        QObject::connect(button, &QPushButton::clicked, &window, handlerSlot("cmdGo_Click", [&] {
                             FileWriter out(path("answer.txt"));
                             out.line("new answer");
                             body();
                             out.commit();
                         }));
        test::click(window, QStringLiteral("cmdGo"));
    }

    test::ScriptedPlatform ui;
};

TEST_F(HandlersTest, AProgrammingErrorIsReportedAsAnInternalErrorAndTheOldFileStays) {
    file("answer.txt", "old answer\r\n");
    const QString text = QStringLiteral(
        "An internal error stopped cmdGo_Click: Array index out of range.\n\nThis is a fault of the program, not "
        "of your data. The action was not completed; the program goes on.");
    ui.expectMessage(text);
    press([] {
        Array2D<int> table;
        table.resize(1, 1);
        table.at(3, 0) = 1;  // the wrong call: past the table's end
    });
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(slurp(dir / "answer.txt"), "old answer\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a scratch file was left";

    // The program goes on: the next press works and writes its file.
    press([] {});
    EXPECT_EQ(slurp(dir / "answer.txt"), "new answer\r\n");
}

TEST_F(HandlersTest, TheUsersOwnErrorsKeepTheirText) {
    const struct {
        std::function<void()> body;
        QString shown;
    } cases[] = {
        {[] { throw FileReadError("The file cannot be read."); }, QStringLiteral("The file cannot be read.")},
        {[] { throw UserError("Not a Valid UTM Coordinate"); }, QStringLiteral("Not a Valid UTM Coordinate")},
        {[] { throw 42; },
         QStringLiteral("An internal error stopped cmdGo_Click: an unknown failure\n\nThis is a fault of the program, "
                        "not of your data. The action was not completed; the program goes on.")},
    };
    for (const auto& c : cases) {
        ui.expectMessage(c.shown);
        press(c.body);
        EXPECT_FALSE(fs::exists(dir / "answer.txt"));
    }
}

TEST(HandlerSlot, HandsTheSignalsArgumentsOnWhenTheHandlerTakesThem) {
    int got = -1;
    int plain = 0;
    handlerSlot("a", [&](int v) { got = v; })(7);
    handlerSlot("b", [&] { ++plain; })(true);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(plain, 1);
}

}  // namespace
}  // namespace vorda
