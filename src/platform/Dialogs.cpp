/*
 * Turns a set of buttons into its ordered answers, derives from that list what dismissing a box
 * means, and gives saveFileWithFilter() a default built on saveFile().
 */
#include "platform/Dialogs.h"

namespace vorda {

std::optional<ChosenFile> Dialogs::saveFileWithFilter(const FileDialogRequest& request) {
    std::optional<QString> path = saveFile(request);
    if (!path) return std::nullopt;
    // saveFile() returns only a path, so a filter changed in the dialog does not show here.
    return ChosenFile{*path, request.filterIndex};
}

std::vector<Answer> answersOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OK: return {Answer::OK};
    case MessageButtons::OKCancel: return {Answer::OK, Answer::Cancel};
    case MessageButtons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case MessageButtons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case MessageButtons::YesNo: return {Answer::Yes, Answer::No};
    case MessageButtons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    // Reached only by a value outside the enumeration; it keeps the list from being empty, so
    // dismissAnswer() can take its front.
    return {Answer::OK};
}

Answer dismissAnswer(MessageButtons buttons) {
    const auto offered = answersOf(buttons);
    // Preference is the outer loop, so YesNoCancel gives Cancel although No comes earlier in the
    // list; AbortRetryIgnore has neither and gives Abort.
    for (Answer preferred : {Answer::Cancel, Answer::No})
        for (Answer a : offered)
            if (a == preferred) return a;
    return offered.front();
}

QString answerName(Answer answer) {
    switch (answer) {
    case Answer::OK: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Abort: return QStringLiteral("Abort");
    case Answer::Retry: return QStringLiteral("Retry");
    case Answer::Ignore: return QStringLiteral("Ignore");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    }
    return QStringLiteral("?");
}

}  // namespace vorda
