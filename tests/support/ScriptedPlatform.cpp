/*
 * Stands in for the user in window tests: the expect calls append lines to script_, and each
 * dialog the code under test raises is recorded in shown_ and matched against the front line,
 * whose stored answer is returned. The dialog methods all go through take(), directly or by way of
 * takeFileDialog(), so recording, order checks and most failure texts sit in one place. Mismatches
 * are non-fatal gtest failures, so the code under test carries on with the scripted answer or as
 * if the dialog had been dismissed.
 */
#include "support/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace vorda::test {

namespace {

ShownDialog shownAs(DialogKind kind, const QString& text) {
    ShownDialog shown;
    shown.kind = kind;
    shown.text = text;
    return shown;
}

std::string quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

std::string offered(MessageButtons buttons) {
    std::string names;
    for (Answer a : answersOf(buttons)) names += (names.empty() ? "" : "/") + answerName(a).toStdString();
    return names;
}

QString windowName(const QWidget& window) {
    if (!window.objectName().isEmpty()) return window.objectName();
    QString name = QString::fromLatin1(window.metaObject()->className());
    // Drops the namespace: in ns::Form the last colon is at index 3, so mid(4) gives Form. Without
    // a colon lastIndexOf gives -1, and mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

}  // namespace

QString kindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message box");
    case DialogKind::Input: return QStringLiteral("input box");
    case DialogKind::OpenFile: return QStringLiteral("open dialog");
    case DialogKind::OpenFiles: return QStringLiteral("multi-select open dialog");
    case DialogKind::SaveFile: return QStringLiteral("save dialog");
    case DialogKind::Color: return QStringLiteral("colour dialog");
    case DialogKind::Font: return QStringLiteral("font dialog");
    case DialogKind::Modal: return QStringLiteral("modal window");
    }
    return QStringLiteral("dialog");
}

ScriptedPlatform::ScriptedPlatform() : ScriptedPlatform(QString()) {}

// An empty programFolder asks for a temporary folder, held by ownFolder_; otherwise ownFolder_
// stays null. Members are initialised in the header's declaration order, and this list depends on
// it: programFolder_ reads ownFolder_, services_ dereferences programFolder_, and installed_ takes
// services_. Destruction runs the other way, so the temporary folder goes after the members built
// on it.
ScriptedPlatform::ScriptedPlatform(const QString& programFolder)
    : ownFolder_(programFolder.isEmpty() ? std::make_unique<QTemporaryDir>() : nullptr),
      programFolder_(std::make_unique<ProgramFolder>(ownFolder_ ? ownFolder_->path() : programFolder)),
      services_(*this, *this, fileSystem_, *programFolder_),
      installed_(services_) {
    if (!ownFolder_) return;
    if (!ownFolder_->isValid()) {
        ADD_FAILURE() << "cannot create a temporary program folder";
        return;
    }
    // Windows find the default palette beside the program, as in a real installation.
    const QString palette = QCoreApplication::applicationDirPath() + QStringLiteral("/Palettes/default.ptf");
    // QFile::copy does not create missing folders, so the palettes folder has to exist first. When
    // there is no palette beside the test binary, the copy is skipped without failing the test.
    fileSystem_.createFolder(programFolder_->palettesFolder());
    if (QFile::exists(palette)) QFile::copy(palette, programFolder_->defaultPalette());
}

ScriptedPlatform::~ScriptedPlatform() { verifyAllAnswered(); }

void ScriptedPlatform::verifyAllAnswered() {
    for (const Line& line : script_)
        ADD_FAILURE_AT(line.where.file_name(), static_cast<int>(line.where.line()))
            << "expected " << kindName(line.kind).toStdString() << " " << quoted(line.expected)
            << " was never shown";
    // Emptying the script keeps the destructor from reporting the same lines again after a test
    // has called this itself.
    script_.clear();
}

QStringList ScriptedPlatform::messages() const {
    QStringList texts;
    for (const ShownDialog& d : shown_)
        if (d.kind == DialogKind::Message) texts << d.text;
    return texts;
}

// Searches from the newest record back. The pointer refers into shown_, so rely on it only until
// the next dialog is recorded, when the vector may reallocate; nullptr means no dialog of this
// kind was shown.
const ShownDialog* ScriptedPlatform::lastShown(DialogKind kind) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

// --- script ------------------------------------------------------------------------------------------

ScriptedPlatform& ScriptedPlatform::add(Line line) {
    script_.push_back(std::move(line));
    return *this;
}

// The default for where is evaluated at the call, so it names the test's own line, and later
// failures about this script line are reported there.
ScriptedPlatform& ScriptedPlatform::expectMessage(const QString& text, Answer answer, std::optional<QString> title,
                                                  std::optional<MessageButtons> buttons, Where where) {
    return add({.kind = DialogKind::Message, .expected = text, .where = where, .title = std::move(title),
                .buttons = buttons, .answer = answer});
}

// Attaches the hook to the newest line, so it must directly follow its expectMessage(). After any
// other line the hook is dropped and the test fails; a second hook for the same box replaces the
// first.
ScriptedPlatform& ScriptedPlatform::whileMessageShown(std::function<void()> hook) {
    if (script_.empty() || script_.back().kind != DialogKind::Message) {
        ADD_FAILURE() << "whileMessageShown follows no expected message box";
        return *this;
    }
    script_.back().whileMessage = std::move(hook);
    return *this;
}

ScriptedPlatform& ScriptedPlatform::expectInput(const QString& prompt, std::optional<QString> answer, Where where) {
    return add({.kind = DialogKind::Input, .expected = prompt, .where = where, .answerText = std::move(answer)});
}

ScriptedPlatform& ScriptedPlatform::expectOpenFile(const QString& title, std::optional<QString> path, Where where) {
    return add({.kind = DialogKind::OpenFile, .expected = title, .where = where, .answerText = std::move(path)});
}

ScriptedPlatform& ScriptedPlatform::expectOpenFiles(const QString& title, std::optional<QStringList> paths,
                                                    Where where) {
    return add({.kind = DialogKind::OpenFiles, .expected = title, .where = where, .answerFiles = std::move(paths)});
}

ScriptedPlatform& ScriptedPlatform::expectSaveFile(const QString& title, std::optional<QString> path, Where where) {
    return add({.kind = DialogKind::SaveFile, .expected = title, .where = where, .answerText = std::move(path)});
}

ScriptedPlatform& ScriptedPlatform::expectSaveFile(const QString& title, std::optional<QString> path, int filterIndex,
                                                   Where where) {
    return add({.kind = DialogKind::SaveFile,
                .expected = title,
                .where = where,
                .answerText = std::move(path),
                .answerFilter = filterIndex});
}

ScriptedPlatform& ScriptedPlatform::expectColor(const QString& title, std::optional<int> packed, Where where) {
    return add({.kind = DialogKind::Color, .expected = title, .where = where, .answerColor = packed});
}

ScriptedPlatform& ScriptedPlatform::expectFont(std::optional<QFont> font, const QString& title, Where where) {
    return add({.kind = DialogKind::Font, .expected = title, .where = where, .answerFont = std::move(font)});
}

ScriptedPlatform& ScriptedPlatform::expectModal(const QString& window, std::function<void(QWidget&)> whileShown,
                                                Where where) {
    return add({.kind = DialogKind::Modal, .expected = window, .where = where, .whileShown = std::move(whileShown)});
}

// --- the dialogs -------------------------------------------------------------------------------------

std::optional<ScriptedPlatform::Line> ScriptedPlatform::take(ShownDialog shown) {
    // Recorded before any check, so shown() and messages() include unexpected dialogs as well.
    shown_.push_back(shown);
    const std::string what = kindName(shown.kind).toStdString() + " " + quoted(shown.text);
    // Only the kind decides whether the front line is used; a differing text, title or button set
    // is reported, but the line is still used up and its answer stands. With a message box and
    // then a save dialog scripted, a surprise input box fails once and the message box after it
    // still matches.
    if (script_.empty() || script_.front().kind != shown.kind) {
        // The script line stays for the dialog it was meant for, so one surplus dialog is one failure.
        ADD_FAILURE() << "unexpected " << what
                      << (script_.empty() ? std::string(" (the script is used up)")
                                          : ", expected " + kindName(script_.front().kind).toStdString() + " " +
                                                quoted(script_.front().expected));
        return std::nullopt;
    }
    // The line leaves the queue before its hooks run, so a dialog raised inside whileMessage or
    // whileShown meets the next script line, and this moved-out copy stays valid while script_
    // changes.
    Line line = std::move(script_.front());
    script_.pop_front();
    const char* file = line.where.file_name();
    const int at = static_cast<int>(line.where.line());
    if (line.expected != shown.text)
        ADD_FAILURE_AT(file, at) << kindName(shown.kind).toStdString() << " text differs\n  expected: "
                                 << quoted(line.expected) << "\n  shown:    " << quoted(shown.text);
    if (line.title && *line.title != shown.title)
        ADD_FAILURE_AT(file, at) << what << " has the title " << quoted(shown.title) << ", expected "
                                 << quoted(*line.title);
    if (line.buttons && *line.buttons != shown.buttons)
        ADD_FAILURE_AT(file, at) << what << " offers " << offered(shown.buttons) << ", expected "
                                 << offered(*line.buttons);
    return line;
}

Answer ScriptedPlatform::messageBox(const MessageRequest& request) {
    ShownDialog shown = shownAs(DialogKind::Message, request.text);
    shown.title = request.title;
    shown.buttons = request.buttons;
    shown.icon = request.icon;
    const auto line = take(shown);
    if (!line) return dismissAnswer(request.buttons);
    const auto answers = answersOf(request.buttons);
    // When the script says No and the box has no such answer, the failure is placed at the script
    // line, the box counts as dismissed and whileMessage does not run.
    if (std::find(answers.begin(), answers.end(), line->answer) == answers.end()) {
        ADD_FAILURE_AT(line->where.file_name(), static_cast<int>(line->where.line()))
            << "the script answers " << answerName(line->answer).toStdString() << " but message box "
            << quoted(request.text) << " offers " << offered(request.buttons);
        return dismissAnswer(request.buttons);
    }
    if (line->whileMessage) line->whileMessage();
    return line->answer;
}

std::optional<QString> ScriptedPlatform::inputBox(const InputRequest& request) {
    ShownDialog shown = shownAs(DialogKind::Input, request.prompt);
    shown.title = request.title;
    shown.defaultText = request.defaultText;
    const auto line = take(shown);
    // An empty result stands for both a scripted cancel and an unexpected dialog; the unexpected
    // one has already failed the test in take().
    return line ? line->answerText : std::nullopt;
}

std::optional<ScriptedPlatform::Line> ScriptedPlatform::takeFileDialog(DialogKind kind,
                                                                     const FileDialogRequest& request) {
    ShownDialog shown = shownAs(kind, request.title);
    shown.file = request;
    return take(shown);
}

std::optional<QString> ScriptedPlatform::openFile(const FileDialogRequest& request) {
    const auto line = takeFileDialog(DialogKind::OpenFile, request);
    return line ? line->answerText : std::nullopt;
}

std::optional<QStringList> ScriptedPlatform::openFiles(const FileDialogRequest& request) {
    const auto line = takeFileDialog(DialogKind::OpenFiles, request);
    return line ? line->answerFiles : std::nullopt;
}

std::optional<QString> ScriptedPlatform::saveFile(const FileDialogRequest& request) {
    const auto line = takeFileDialog(DialogKind::SaveFile, request);
    return line ? line->answerText : std::nullopt;
}

std::optional<ChosenFile> ScriptedPlatform::saveFileWithFilter(const FileDialogRequest& request) {
    const auto line = takeFileDialog(DialogKind::SaveFile, request);
    if (!line || !line->answerText) return std::nullopt;
    // Filter 0 means the script named none, so the request's own index is returned: with a request
    // of 1, a scripted 2 gives 2 and a scripted 0 gives 1. A cancelled dialog has returned above,
    // whatever filter the script held.
    return ChosenFile{*line->answerText, line->answerFilter ? line->answerFilter : request.filterIndex};
}

std::optional<int> ScriptedPlatform::chooseColor(int initial, const QString& title) {
    ShownDialog shown = shownAs(DialogKind::Color, title);
    shown.initialColor = initial;
    const auto line = take(shown);
    return line ? line->answerColor : std::nullopt;
}

std::optional<QFont> ScriptedPlatform::chooseFont(const QFont& initial, const QString& title) {
    ShownDialog shown = shownAs(DialogKind::Font, title);
    shown.initialFont = initial;
    const auto line = take(shown);
    return line ? line->answerFont : std::nullopt;
}

// Returns as soon as whileShown has run, without an event loop of its own. An unexpected window is
// recorded but not shown.
void ScriptedPlatform::showModal(QWidget& window) {
    ShownDialog shown = shownAs(DialogKind::Modal, windowName(window));
    auto line = take(shown);
    if (!line) return;
    // whileShown may hide or even delete the window. The QPointer turns null on deletion, so the
    // window is not touched again after that.
    QPointer<QWidget> guard(&window);
    window.show();
    if (line->whileShown) line->whileShown(window);
    if (guard && guard->isVisible()) guard->hide();
}

void ScriptedPlatform::processEvents() {
    // Counted before the hook runs, so a hook that reads processEventsCount() sees 1 on the first
    // call. No Qt events are dispatched here; whatever should happen meanwhile has to come from
    // the hook.
    ++processEventsCount_;
    if (processEventsHook_) processEventsHook_();
}

}  // namespace vorda::test
