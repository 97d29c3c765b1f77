#pragma once
// The modal dialogs the program asks the user through. Windows reach them via platform(); the real
// implementation is QtDialogs, tests install a scripted one that answers from a queue.
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/FileDialogRequest.h"

namespace vorda {

// Title of every message and input box that is given none of its own.
inline constexpr char kProgramTitle[] = "VORDA";

// Numbered as the original's message-box constants so values read from old code stay recognisable.
enum class MessageButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MessageIcon { None, Critical, Question, Warning, Information };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The answers a box offers, in the order its buttons are shown (the first is the default button).
std::vector<Answer> answersOf(MessageButtons buttons);
// What closing a box without pressing a button means: Cancel where offered, else No, else the first button.
Answer dismissAnswer(MessageButtons buttons);
QString answerName(Answer answer);

struct MessageRequest {
    QString text;
    MessageButtons buttons = MessageButtons::OK;
    MessageIcon icon = MessageIcon::None;
    QString title = QString::fromLatin1(kProgramTitle);
};

struct InputRequest {
    QString prompt;
    QString title = QString::fromLatin1(kProgramTitle);
    QString defaultText;
};

// A file chosen in a save dialog with the filter selected when it was chosen (1 for the first).
struct ChosenFile {
    QString path;
    int filterIndex = 1;
};

// Every call blocks until the user answers. std::nullopt means the user cancelled; an empty text or an
// empty list of files is an answer of its own.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer messageBox(const MessageRequest& request) = 0;
    virtual std::optional<QString> inputBox(const InputRequest& request) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QStringList> openFiles(const FileDialogRequest& request) = 0;
    // Never asks about an existing file: the caller does (OverwritePrompt).
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // As saveFile, also telling which filter the user had selected; for saves whose filters choose the
    // file's format. Unless overridden, the filter the dialog opened with.
    virtual std::optional<ChosenFile> saveFileWithFilter(const FileDialogRequest& request);
    // Colours are packed as R + 256 * G + 65536 * B.
    virtual std::optional<int> chooseColor(int initial, const QString& title) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial, const QString& title) = 0;
};

}  // namespace vorda
