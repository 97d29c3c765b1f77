// How every window test is written: script the dialogs the window will raise, work its named controls,
// check what the user sees. The demo windows here stand in for real ones.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::Cancelled;
using test::ScriptedPlatform;

// A modal dialog that asks for a name.
class frmDemoName : public QWidget {
public:
    // The object names matter: the script recognises the dialog by its own name, and the tests
    // find the controls by theirs.
    frmDemoName() {
        setObjectName(QStringLiteral("frmDemoName"));
        auto* layout = new QVBoxLayout(this);
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        cmdOK = new QPushButton(QStringLiteral("OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        layout->addWidget(txtName);
        layout->addWidget(cmdOK);
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    }
    // A name of blanks only counts as empty and leaves the dialog open for another try. Otherwise
    // accepted is set before hide(), since hiding ends the modal display and the caller then reads
    // the flag.
    void cmdOK_Click() {
        if (txtName->text().trimmed().isEmpty()) {
            platform().messageBox(QStringLiteral("Not A Valid Name!"));
            return;
        }
        accepted = true;
        hide();
    }

    QLineEdit* txtName;
    QPushButton* cmdOK;
    // Stays false when the dialog is closed without OK, which is how the caller tells the two
    // endings apart.
    bool accepted = false;
};

class frmDemo : public QWidget {
public:
    frmDemo() {
        setObjectName(QStringLiteral("frmDemo"));
        auto* layout = new QVBoxLayout(this);
        cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
        cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
        cmdRename = new QPushButton(QStringLiteral("Rename"), this);
        cmdRename->setObjectName(QStringLiteral("cmdRename"));
        lblStatus = new QLabel(this);
        lblStatus->setObjectName(QStringLiteral("lblStatus"));
        // The casts give the list one element type; with a button and a label pointer side by
        // side, it could not be deduced.
        for (QWidget* w : {static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdRename),
                           static_cast<QWidget*>(lblStatus)})
            layout->addWidget(w);
        connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
        connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRename_Click(); });
    }

    // Only an explicit Yes deletes. No, or a dismissed box, takes the first branch and leaves rows
    // alone.
    void cmdDelete_Click() {
        if (platform().messageBox(QStringLiteral("Delete the selected rows?"), MessageButtons::YesNo,
                                  MessageIcon::Question, QStringLiteral("Delete Rows")) != Answer::Yes) {
            lblStatus->setText(QStringLiteral("Kept"));
            return;
        }
        rows = 0;
        lblStatus->setText(QStringLiteral("Deleted"));
        platform().messageBox(QStringLiteral("Rows deleted."));
    }

    void cmdRename_Click() {
        // The dialog lives on the stack and is only hidden when it ends, so its flag and text can
        // still be read after showModal returns.
        frmDemoName dialog;
        platform().showModal(dialog);
        if (dialog.accepted) lblStatus->setText(dialog.txtName->text());
    }

    QPushButton* cmdDelete;
    QPushButton* cmdRename;
    QLabel* lblStatus;
    int rows = 3;
};

// Reads the label by its object name, as a test of a real window would, not through the member
// pointer.
QString status(frmDemo& window) { return test::control<QLabel>(window, QStringLiteral("lblStatus"))->text(); }

TEST(PlatformPattern, ScriptedAnswersDriveTheWindow) {
    ScriptedPlatform ui;
    frmDemo window;
    // Script lines are queued in the order in which the dialogs will appear: the question first,
    // then the confirmation that follows a Yes.
    ui.expectMessage(QStringLiteral("Delete the selected rows?"), Answer::Yes, QStringLiteral("Delete Rows"),
                     MessageButtons::YesNo)
        .expectMessage(QStringLiteral("Rows deleted."));
    test::click(window, QStringLiteral("cmdDelete"));
    EXPECT_EQ(status(window), QStringLiteral("Deleted"));
    EXPECT_EQ(window.rows, 0);

    // A box given no title of its own carries the program's title.
    const test::ShownDialog* last = ui.lastShown(test::DialogKind::Message);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->title, QStringLiteral("VORDA"));
    EXPECT_EQ(last->buttons, MessageButtons::OK);
    EXPECT_EQ(ui.shown().front().icon, MessageIcon::Question);
    EXPECT_TRUE(ui.allAnswered());

    // The title and buttons are left out here and so are not compared; the box still carries
    // "Delete Rows".
    ui.expectMessage(QStringLiteral("Delete the selected rows?"), Answer::No);
    window.rows = 3;
    test::click(window, QStringLiteral("cmdDelete"));
    EXPECT_EQ(status(window), QStringLiteral("Kept"));
    EXPECT_EQ(window.rows, 3);
    // The record covers the whole life of ui, so the two boxes of the first click come before the
    // one of the second.
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Delete the selected rows?"), QStringLiteral("Rows deleted."),
                                          QStringLiteral("Delete the selected rows?")}));
}

TEST(PlatformPattern, ModalWindowIsWorkedWhileShown) {
    ScriptedPlatform ui;
    frmDemo window;
    bool wasVisible = false;
    // The callback runs while the dialog is up. The message scripted after it is used up inside
    // the callback, by the first click on OK.
    ui.expectModal(QStringLiteral("frmDemoName"), [&](QWidget& dialog) {
        wasVisible = dialog.isVisible();
        test::click(dialog, QStringLiteral("cmdOK"));  // empty name: refused with a message
        test::typeText(dialog, QStringLiteral("txtName"), QStringLiteral("Valley"));
        test::click(dialog, QStringLiteral("cmdOK"));
    });
    ui.expectMessage(QStringLiteral("Not A Valid Name!"));
    test::click(window, QStringLiteral("cmdRename"));
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(status(window), QStringLiteral("Valley"));
}

TEST(PlatformPattern, ModalWindowLeftOpenIsClosedAsTheUserWould) {
    ScriptedPlatform ui;
    frmDemo window;
    // Without a callback the dialog is simply closed. accepted stays false, so the label keeps its
    // empty text.
    ui.expectModal(QStringLiteral("frmDemoName"));
    test::click(window, QStringLiteral("cmdRename"));
    EXPECT_EQ(status(window), QString());
}

TEST(PlatformPattern, UnexpectedDialogFailsTheTest) {
    ScriptedPlatform ui;
    frmDemo window;
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text. A deletion would also have raised "Rows deleted.", a second unscripted box, and failed
    // the check.
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")),
                            "unexpected message box \"Delete the selected rows?\"");
    // The unexpected question is dismissed: the safe way out, nothing deleted.
    EXPECT_EQ(status(window), QStringLiteral("Kept"));
    EXPECT_EQ(window.rows, 3);
}

TEST(PlatformPattern, DifferentTextFailsTheTest) {
    ScriptedPlatform ui;
    frmDemo window;
    ui.expectMessage(QStringLiteral("Delete all rows?"), Answer::No);
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "message box text differs");
}

// A mismatched line is still used up by the box it met, so the second click is compared with the
// second line. A title of std::nullopt means it is not compared.
TEST(PlatformPattern, DifferentTitleOrButtonsFailTheTest) {
    ScriptedPlatform ui;
    frmDemo window;
    ui.expectMessage(QStringLiteral("Delete the selected rows?"), Answer::No, QStringLiteral("Delete"));
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "has the title \"Delete Rows\"");
    ui.expectMessage(QStringLiteral("Delete the selected rows?"), Answer::No, std::nullopt, MessageButtons::YesNoCancel);
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "offers Yes/No, expected Yes/No/Cancel");
}

TEST(PlatformPattern, AnswerTheBoxDoesNotOfferFailsTheTest) {
    ScriptedPlatform ui;
    frmDemo window;
    // The box offers only Yes and No, so OK cannot be given; the question then counts as dismissed
    // and the rows are kept.
    ui.expectMessage(QStringLiteral("Delete the selected rows?"), Answer::OK);
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "offers Yes/No");
    EXPECT_EQ(status(window), QStringLiteral("Kept"));
}

TEST(PlatformPattern, DialogOfAnotherKindFailsAndKeepsTheScriptLine) {
    ScriptedPlatform ui;
    frmDemo window;
    // A dialog of another kind does not use up this line, so it is still pending after the click.
    ui.expectSaveFile(QStringLiteral("Save Rows"), Cancelled);
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")),
                            "expected save dialog \"Save Rows\"");
    EXPECT_FALSE(ui.allAnswered());
    // Reporting the leftover line inside the macro catches the failure here; the next test shows
    // that the destructor would otherwise raise it.
    EXPECT_NONFATAL_FAILURE(ui.verifyAllAnswered(), "save dialog \"Save Rows\" was never shown");
}

TEST(PlatformPattern, ScriptLeftOverFailsTheTest) {
    // The inner block makes the destructor of ui run inside the macro, where its failure can be
    // caught.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPlatform ui;
            ui.expectMessage(QStringLiteral("Rows deleted."));
        },
        "message box \"Rows deleted.\" was never shown");
}

TEST(PlatformPattern, DialogWithoutAnyScriptFailsInsteadOfWaiting) {
    // No ScriptedPlatform of the test's own: the one every test binary installs answers.
    frmDemo window;
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "unexpected message box");
    EXPECT_EQ(status(window), QStringLiteral("Kept"));
}

TEST(PlatformPattern, ClickingADisabledOrHiddenControlFailsTheTest) {
    ScriptedPlatform ui;
    frmDemo window;
    window.cmdDelete->setEnabled(false);
    // Exactly one failure also means that the handler did not run, since its unscripted question
    // would have added another.
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdDelete")), "cmdDelete is disabled");
    // The window itself is never shown in these tests, so click goes by an explicit hide() and not
    // by whether the button is on screen.
    window.cmdRename->hide();
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdRename")), "cmdRename is hidden");
    EXPECT_NONFATAL_FAILURE(test::click(window, QStringLiteral("cmdMissing")), "no button or menu item cmdMissing");
}

}  // namespace
}  // namespace vorda
