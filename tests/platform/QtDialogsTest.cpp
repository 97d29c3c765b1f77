// The real dialogs, worked through Qt as a user would: each test arranges to act on the modal dialog once
// it is open, then calls the service.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/AviCompressorDialog.h"
#include "platform/EventLoop.h"
#include "platform/PackedColor.h"
#include "platform/QtDialogs.h"

namespace vorda {
namespace {

// Closes every modal widget above and including dialog, innermost first: a question the dialog raised
// of its own (Qt's "File not found" box) would otherwise keep it open.
void closeModalsDownTo(QWidget* dialog) {
    // A modal window that refuses to close would stay the active one for good, so the loop is
    // bounded at 16 rounds.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == dialog) break;
        // For a dialog, reject() ends its exec() with a cancelled result, which lets the call that
        // opened it return. Other widgets have no such result and are simply closed.
        if (auto* box = qobject_cast<QDialog*>(modal)) box->reject();
        else modal->close();
    }
    // The dialog itself goes last, once nothing modal is left above it. A null pointer is allowed
    // and leaves nothing to do here.
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    else if (dialog) dialog->close();
}

// How long a dialog may stay open after the test has acted on it before the test fails.
constexpr int kDialogDeadlineMs = 5000;

// Runs act on the next modal widget of type T as soon as it is open. Gives up (failing the test) after a
// few seconds, closing whatever is modal; a dialog that act leaves open is closed the same way once its
// deadline has passed, so a test can fail but never hang.
template <class T>
void whenOpen(std::function<void(T&)> act, int triesLeft = 300) {
    // The call that opens the dialog blocks, so this must be armed before it; the dialog's own
    // event loop then fires the timer. With 10 ms between looks and 300 repeats, the wait is about
    // three seconds at least.
    QTimer::singleShot(10, qApp, [act = std::move(act), triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        // The cast gives null when nothing is modal or when the modal widget is of another type.
        // Both cases are polled again instead of being acted on.
        if (auto* dialog = qobject_cast<T*>(modal); dialog && dialog->isVisible()) {
            // Armed before act, so that a nested modal loop started by act is covered too.
            QTimer::singleShot(kDialogDeadlineMs, dialog, [dialog] {
                // The dialog is the timer's context object, so the timer is dropped if the dialog
                // is destroyed and the captured pointer is not used after that. A dialog that is
                // merely hidden has ended normally.
                if (!dialog->isVisible()) return;
                ADD_FAILURE() << "the " << T::staticMetaObject.className() << " was still open after "
                              << kDialogDeadlineMs << " ms";
                closeModalsDownTo(dialog);
            });
            act(*dialog);
            return;
        }
        if (triesLeft > 0) {
            // Each look is a new single-shot timer with one try fewer. The action is copied along,
            // because the captured one is const inside this lambda.
            whenOpen<T>(act, triesLeft - 1);
            return;
        }
        // The tries are used up. The failure is recorded first, then whatever is modal gets closed
        // so that the blocked service call can return.
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " opened";
        if (modal) closeModalsDownTo(modal);
    });
}

// Presses the dialog's accepting button (QFileDialog keeps accept() protected, QDialog does not).
void accept(QDialog& dialog) { dialog.accept(); }

// Types a name into the file dialog's name box and accepts. selectFile() leaves the box alone while it
// has the keyboard focus, which the dialog takes at some point after it is shown, so it cannot be relied on.
void chooseName(QFileDialog& dialog, const QString& name) {
    // This is the object name Qt gives the name box in its own file dialog. If no such child is
    // found, selectFile() is used instead.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit) edit->setText(name);
    else dialog.selectFile(name);
    // Goes through the helper, which sees a QDialog, where accept() is public.
    accept(dialog);
}

// The switch has no default, so a compiler can warn when an Answer is added without a button. The
// return after it serves values outside the enumeration.
QMessageBox::StandardButton buttonOf(Answer a) {
    switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

TEST(QtDialogsTest, MessageBoxButtonsAnswerAsPressed) {
    QtDialogs dialogs;
    // Each button of each set is pressed in a box of its own, since one press ends the box.
    for (MessageButtons set : {MessageButtons::OK, MessageButtons::OKCancel, MessageButtons::AbortRetryIgnore,
                               MessageButtons::YesNoCancel, MessageButtons::YesNo, MessageButtons::RetryCancel}) {
        const auto answers = answersOf(set);
        for (Answer pressed : answers) {
            int buttonCount = 0;
            bool firstIsDefault = false;
            // The buttons are read before the click because the click closes the box. The results
            // go to locals by reference and are checked once messageBox() has returned.
            whenOpen<QMessageBox>([&](QMessageBox& box) {
                buttonCount = static_cast<int>(box.buttons().size());
                // The first answer of a set is the one that Enter gives, so the order in
                // answersOf() matters to the user and not only to the layout.
                firstIsDefault = box.defaultButton() == box.button(buttonOf(answers.front()));
                box.button(buttonOf(pressed))->click();
            });
            MessageRequest request;
            request.text = QStringLiteral("Continue?");
            request.buttons = set;
            EXPECT_EQ(dialogs.messageBox(request), pressed) << answerName(pressed).toStdString();
            // Equal counts rule out an extra button that pressing the expected ones would not
            // reveal.
            EXPECT_EQ(buttonCount, static_cast<int>(answers.size()));
            EXPECT_TRUE(firstIsDefault);
        }
    }
}

TEST(QtDialogsTest, MessageBoxShowsTitleIconAndPlainText) {
    QtDialogs dialogs;
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenOpen<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        format = box.textFormat();
        icon = box.icon();
        box.button(QMessageBox::Ok)->click();
    });
    MessageRequest request;
    // The text looks like markup on purpose. Under automatic detection Qt could render the 5 in
    // bold and lose the tags; plain text shows the characters as they are.
    request.text = QStringLiteral("Value <b>5</b> < 10");
    request.icon = MessageIcon::Warning;
    EXPECT_EQ(dialogs.messageBox(request), Answer::OK);
    // The request sets no title, so the default one is expected.
    EXPECT_EQ(title, QStringLiteral("VORDA"));
    EXPECT_EQ(text, request.text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtDialogsTest, MessageBoxClosedWithoutAButtonIsCancel) {
    QtDialogs dialogs;
    // Closing a message box that has a Cancel button counts as pressing that button, which is how
    // the window's close control and Escape reach the caller.
    whenOpen<QMessageBox>([](QMessageBox& box) { box.close(); });
    MessageRequest request;
    request.text = QStringLiteral("Save Changes?");
    request.buttons = MessageButtons::YesNoCancel;
    EXPECT_EQ(dialogs.messageBox(request), Answer::Cancel);
}

TEST(QtDialogsTest, InputBoxTellsEmptyFromCancelled) {
    QtDialogs dialogs;
    InputRequest request;
    request.prompt = QStringLiteral("Folder Name:");
    request.title = QStringLiteral("Create a New Folder");
    request.defaultText = QStringLiteral("maps");

    QString shownTitle, shownPrompt, shownText;
    whenOpen<QInputDialog>([&](QInputDialog& d) {
        shownTitle = d.windowTitle();
        shownPrompt = d.labelText();
        shownText = d.textValue();
        // The default text is cleared before accepting, so the answer is an empty string that was
        // confirmed. It must not fall back to the default, nor be taken for a cancelled box.
        d.setTextValue(QString());
        d.accept();
    });
    EXPECT_EQ(dialogs.inputBox(request), QString());
    EXPECT_EQ(shownTitle, request.title);
    EXPECT_EQ(shownPrompt, request.prompt);
    EXPECT_EQ(shownText, QStringLiteral("maps"));

    // The same request is now rejected: the result holds no string at all, which differs from the
    // empty one above.
    whenOpen<QInputDialog>([](QInputDialog& d) { d.reject(); });
    EXPECT_EQ(dialogs.inputBox(request), std::nullopt);
}

class QtFileDialogTest : public ::testing::Test {
protected:
    // Puts one existing file in the folder and a request that starts from a pattern there, so the
    // dialog should open in that folder with no name proposed.
    void SetUp() override {
        QFile f(dir.path() + QStringLiteral("/model.mif"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        request.title = QStringLiteral("Save Model Information");
        request.filter = QStringLiteral("Model Information Files (*.mif)|*.mif");
        request.fileName = dir.path() + QStringLiteral("/*.mif");
        request.defaultExtension = QStringLiteral("mif");
    }
    QTemporaryDir dir;
    FileDialogRequest request;
    QtDialogs dialogs;
};

TEST_F(QtFileDialogTest, SaveDialogAsksNothingAboutAnExistingFile) {
    // Starts as true so that the check below also fails if the dialog was never reached.
    bool confirms = true;
    QString suffix, shownDir, title;
    QStringList filters;
    whenOpen<QFileDialog>([&](QFileDialog& d) {
        confirms = !d.testOption(QFileDialog::DontConfirmOverwrite);
        suffix = d.defaultSuffix();
        shownDir = d.directory().absolutePath();
        filters = d.nameFilters();
        title = d.windowTitle();
        // Should Qt ask its own question after all, answer it so the test fails instead of hanging.
        QTimer::singleShot(2000, &d, [&d] {
            if (auto* question = d.findChild<QMessageBox*>(); question && question->isVisible()) {
                ADD_FAILURE() << "the save dialog asked about overwriting";
                // The question is closed before the file dialog is rejected, as it is modal on top
                // of it.
                question->close();
                d.reject();
            }
        });
        // The default suffix turns model into model.mif, the file that SetUp wrote. The name
        // therefore collides with an existing file only after the suffix is added.
        chooseName(d, QStringLiteral("model"));  // typed without extension
    });
    EXPECT_EQ(dialogs.saveFile(request), dir.path() + QStringLiteral("/model.mif"));
    EXPECT_FALSE(confirms);
    EXPECT_EQ(suffix, QStringLiteral("mif"));
    EXPECT_EQ(shownDir, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, QStringList{QStringLiteral("Model Information Files (*.mif)")});
    EXPECT_EQ(title, request.title);

    whenOpen<QFileDialog>([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(dialogs.saveFile(request), std::nullopt);
}

TEST_F(QtFileDialogTest, OpenDialogTakesANameThatDoesNotExistYet) {
    request.title = QStringLiteral("Specify Interpolation Output");
    // Some callers use the open dialog to name an output. A mode restricted to existing files
    // would make Qt refuse this name with a message and stay open.
    whenOpen<QFileDialog>([](QFileDialog& d) {
        chooseName(d, QStringLiteral("surface.mif"));
    });
    EXPECT_EQ(dialogs.openFile(request), dir.path() + QStringLiteral("/surface.mif"));
}

TEST_F(QtFileDialogTest, MultiSelectReturnsAListOrCancelled) {
    whenOpen<QFileDialog>([](QFileDialog& d) {
        chooseName(d, QStringLiteral("model.mif"));
    });
    // A single choice still comes back as a list with one entry, and cancelling gives no list, so
    // callers need not guess from an empty one.
    EXPECT_EQ(dialogs.openFiles(request), QStringList{dir.path() + QStringLiteral("/model.mif")});

    whenOpen<QFileDialog>([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(dialogs.openFiles(request), std::nullopt);
}

TEST(QtDialogsTest, ColourDialogTakesAndGivesPackedColours) {
    QtDialogs dialogs;
    QColor initial;
    whenOpen<QColorDialog>([&](QColorDialog& d) {
        // Read before it is changed: the packed 255 must arrive as pure red, which checks the way
        // in. The colour set next, packed as 197121, checks the way out.
        initial = d.currentColor();
        d.setCurrentColor(QColor(1, 2, 3));
        d.accept();
    });
    EXPECT_EQ(dialogs.chooseColor(255, QStringLiteral("Point Color")), 1 + 256 * 2 + 65536 * 3);
    EXPECT_EQ(initial, QColor(255, 0, 0));

    whenOpen<QColorDialog>([](QColorDialog& d) { d.reject(); });
    EXPECT_EQ(dialogs.chooseColor(255, QStringLiteral("Point Color")), std::nullopt);
}

TEST(QtDialogsTest, FontDialogReturnsTheFontOrCancelled) {
    QtDialogs dialogs;
    QFont initial(QStringLiteral("DejaVu Sans"), 12);
    initial.setBold(true);
    QFont shown;
    whenOpen<QFontDialog>([&](QFontDialog& d) {
        shown = d.currentFont();
        // Accepted unchanged, so the font returned should be the initial one. Bold and size 12 are
        // checked because they show that the attributes survive both directions.
        d.accept();
    });
    const auto chosen = dialogs.chooseFont(initial, QString());
    // A fatal check, since the lines below dereference the result.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->bold());
    EXPECT_EQ(chosen->pointSize(), 12);
    EXPECT_TRUE(shown.bold());

    whenOpen<QFontDialog>([](QFontDialog& d) { d.reject(); });
    EXPECT_EQ(dialogs.chooseFont(initial, QString()), std::nullopt);
}

TEST(QtEventLoopTest, ShowModalReturnsWhenTheWindowIsHidden) {
    QtEventLoop loop;
    QWidget window;
    bool modalWhileShown = false;
    // Every widget matches this type, so the callback compares addresses to be sure that it was
    // given the test's own window.
    whenOpen<QWidget>([&](QWidget& w) {
        modalWhileShown = &w == &window && w.isModal();
        // Hidden and not closed: a window that merely hides itself must also end the modal loop.
        w.hide();
    });
    loop.showModal(window);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);  // a later modeless show stays modeless
}

TEST(QtEventLoopTest, ShowModalReturnsWhenTheWindowDeletesItselfOnClose) {
    QtEventLoop loop;
    // Allocated on the heap because closing deletes it. QPointer turns null at that moment, which
    // makes the deletion visible to the test.
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    whenOpen<QWidget>([](QWidget& w) { w.close(); });
    loop.showModal(*window);
    // Deleting on close goes through a deferred delete event, which may still be queued when
    // showModal() returns. Sending it here makes the next check independent of timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(AviCompressorDialogTest, OffersTheCompressorsWithAQualityForLossyOnes) {
    // The first entry is lossless and the second lossy, as the last field says; the quality box
    // follows that field.
    const std::vector<AviCompressor> offered{{"", QStringLiteral("Full Frames (Uncompressed)"), false},
                                             {"mjpeg", QStringLiteral("Motion JPEG"), true}};
    AviCompressorDialog chooser;
    QString title;
    QStringList names;
    bool qualityAtFirst = true;
    whenOpen<QDialog>([&](QDialog& d) {
        title = d.windowTitle();
        // The controls are found by object name, so renaming them in the dialog leaves these
        // pointers null.
        auto* list = d.findChild<QComboBox*>(QStringLiteral("cboCompressor"));
        auto* quality = d.findChild<QSpinBox*>(QStringLiteral("txtQuality"));
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        // Read while the first compressor is still selected. It is lossless, so the quality box
        // has to be disabled, and the flag starts as true to make that a real check.
        qualityAtFirst = quality->isEnabled();
        // Choosing the second entry and the quality 40 should come back as the encoder name mjpeg
        // with 40, and not as the label shown in the list.
        list->setCurrentIndex(1);
        quality->setValue(40);
        d.accept();
    });
    const std::optional<AviCompression> chosen = chooser.choose(offered, nullptr);
    EXPECT_EQ(title, QStringLiteral("Video Compression"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Full Frames (Uncompressed)"), QStringLiteral("Motion JPEG")}));
    EXPECT_FALSE(qualityAtFirst);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->encoder, "mjpeg");
    EXPECT_EQ(chosen->quality, 40);

    // Cancelling gives no compression at all, which differs from choosing the uncompressed entry,
    // whose encoder name is empty.
    whenOpen<QDialog>([](QDialog& d) { d.reject(); });
    EXPECT_EQ(chooser.choose(offered, nullptr), std::nullopt);
}

}  // namespace
}  // namespace vorda
