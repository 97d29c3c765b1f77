#pragma once
// Test services: dialogs answered from a script, modal windows recorded, the real file system and a
// program folder of the test's own. Constructing one puts it in force until it is destroyed; it fails
// the test on a dialog the script did not expect, on a text that differs from the script, and (when
// destroyed) on script lines left over. Each test binary's main holds one with an empty script, so an
// unscripted dialog fails the test instead of waiting for a user.
//
//     ScriptedPlatform ui;
//     ui.expectMessage("Save Changes?", Answer::No).expectSaveFile("Save Model Information", path);
//     click(window, "cmdSave");
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <deque>
#include <optional>
#include <source_location>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "support/QtPrinters.h"

namespace vorda::test {

// The answer of a dialog the user cancels.
inline constexpr std::nullopt_t Cancelled = std::nullopt;

enum class DialogKind { Message, Input, OpenFile, OpenFiles, SaveFile, Color, Font, Modal };
QString kindName(DialogKind kind);

// One dialog as the code under test raised it.
struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    QString text;  // message text, input prompt, file/colour/font dialog title, or the modal window's name
    QString title;  // message and input boxes
    MessageButtons buttons = MessageButtons::OK;
    MessageIcon icon = MessageIcon::None;
    QString defaultText;     // input box
    FileDialogRequest file;     // file dialogs
    int initialColor = 0;    // colour dialog
    QFont initialFont;       // font dialog
};

class ScriptedPlatform final : private Dialogs, private EventLoop {
public:
    // The program folder is a fresh temporary folder holding a copy of the default palette.
    ScriptedPlatform();
    explicit ScriptedPlatform(const QString& programFolder);
    ~ScriptedPlatform() override;

    using Where = std::source_location;

    // Each expect* adds one line to the script; dialogs must come in script order. An answer the box
    // does not offer fails the test. title and buttons are checked only when given.
    ScriptedPlatform& expectMessage(const QString& text, Answer answer = Answer::OK,
                                    std::optional<QString> title = std::nullopt,
                                    std::optional<MessageButtons> buttons = std::nullopt,
                                    Where where = Where::current());
    ScriptedPlatform& expectInput(const QString& prompt, std::optional<QString> answer, Where where = Where::current());
    // File dialogs are recognised by their title.
    ScriptedPlatform& expectOpenFile(const QString& title, std::optional<QString> path, Where where = Where::current());
    ScriptedPlatform& expectOpenFiles(const QString& title, std::optional<QStringList> paths,
                                      Where where = Where::current());
    ScriptedPlatform& expectSaveFile(const QString& title, std::optional<QString> path, Where where = Where::current());
    // A save dialog whose filters choose the format: the user picks path with filter filterIndex (1 = first).
    ScriptedPlatform& expectSaveFile(const QString& title, std::optional<QString> path, int filterIndex,
                                     Where where = Where::current());
    ScriptedPlatform& expectColor(const QString& title, std::optional<int> packed, Where where = Where::current());
    ScriptedPlatform& expectFont(std::optional<QFont> font, const QString& title = {}, Where where = Where::current());
    // A window shown modally, named by its objectName (else its class name). The window is shown while
    // whileShown runs (it may click, type and raise further scripted dialogs) and hidden afterwards, as
    // the user closing it would.
    ScriptedPlatform& expectModal(const QString& window, std::function<void(QWidget&)> whileShown = {},
                                  Where where = Where::current());

    // Runs hook while the message box of the last script line is shown (as events arriving meanwhile would).
    ScriptedPlatform& whileMessageShown(std::function<void()> hook);

    // Called by every processEvents() of the code under test, e.g. to press Stop during a long loop.
    void onProcessEvents(std::function<void()> hook) { processEventsHook_ = std::move(hook); }
    int processEventsCount() const { return processEventsCount_; }

    // Fails the test for each script line not yet used, then forgets them.
    void verifyAllAnswered();
    bool allAnswered() const { return script_.empty(); }

    const std::vector<ShownDialog>& shown() const { return shown_; }
    QStringList messages() const;  // texts of the message boxes shown, in order
    const ShownDialog* lastShown(DialogKind kind) const;

    Platform& services() { return services_; }
    ProgramFolder& programFolder() { return *programFolder_; }
    LocalFileSystem& fileSystem() { return fileSystem_; }

private:
    struct Line {
        DialogKind kind = DialogKind::Message;
        QString expected;  // as ShownDialog::text
        Where where;
        std::optional<QString> title = std::nullopt;
        std::optional<MessageButtons> buttons = std::nullopt;
        Answer answer = Answer::OK;
        std::optional<QString> answerText = std::nullopt;        // input, open and save; nullopt = cancel
        int answerFilter = 0;                                    // save: the filter chosen; 0 = as opened
        std::optional<QStringList> answerFiles = std::nullopt;   // multi-select
        std::optional<int> answerColor = std::nullopt;
        std::optional<QFont> answerFont = std::nullopt;
        std::function<void(QWidget&)> whileShown = {};
        std::function<void()> whileMessage = {};  // message boxes
    };
    ScriptedPlatform& add(Line line);

    // Records the dialog and takes the script line for it; std::nullopt (after failing the test) when
    // the dialog was not expected.
    std::optional<Line> take(ShownDialog shown);
    // Records a file dialog and takes its script line.
    std::optional<Line> takeFileDialog(DialogKind kind, const FileDialogRequest& request);

    Answer messageBox(const MessageRequest& request) override;
    std::optional<QString> inputBox(const InputRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<ChosenFile> saveFileWithFilter(const FileDialogRequest& request) override;
    std::optional<int> chooseColor(int initial, const QString& title) override;
    std::optional<QFont> chooseFont(const QFont& initial, const QString& title) override;
    void showModal(QWidget& window) override;
    void processEvents() override;

    std::unique_ptr<QTemporaryDir> ownFolder_;
    std::unique_ptr<ProgramFolder> programFolder_;
    LocalFileSystem fileSystem_;
    Platform services_;
    ScopedPlatform installed_;
    std::deque<Line> script_;
    std::vector<ShownDialog> shown_;
    std::function<void()> processEventsHook_;
    int processEventsCount_ = 0;
};

}  // namespace vorda::test
