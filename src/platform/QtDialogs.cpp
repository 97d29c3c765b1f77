/*
 * Carries out the dialog requests with Qt's own modal dialogs, placed over the active window. Each
 * method translates the request into Qt's terms, waits for the user and translates the result
 * back, with std::nullopt for a cancelled dialog; a message box always yields an Answer instead.
 * The file methods share runFileDialog() and differ in accept mode, file mode and what they take
 * from its result.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/PackedColor.h"

namespace vorda {

namespace {

// Null when no window of the program is active; the dialog then simply has no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    // Reached only by a value outside the enumeration, as every named answer returns above.
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// One file dialog for all three uses. The program asks its own overwrite question, so Qt's is off; an
// open dialog accepts a name that does not exist yet, as several fields choose output files with it.
std::optional<QStringList> runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode,
                                         QFileDialog::FileMode fileMode, int* chosenFilter = nullptr) {
    const InitialLocation where = initialLocation(request);
    const QString filters = qtFileFilter(request.filter);
    QFileDialog dialog(dialogParent(), request.title, where.folder, filters);
    // Qt separates filters with ";;", so the list keeps the order of the request's filters and a
    // position in it can serve as the filter index.
    const QStringList filterList = filters.split(QStringLiteral(";;"));
    // filterIndex counts from 1: 2 selects filterList[1]. An index of 0 or past the end selects
    // nothing, and the dialog keeps its own initial filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filterList.size())
        dialog.selectNameFilter(filterList[request.filterIndex - 1]);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
    if (!where.name.isEmpty()) dialog.selectFile(where.name);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList files = dialog.selectedFiles();
    // An accepted dialog without a file counts as cancelled, so callers may use front() on any
    // list they get.
    if (files.isEmpty()) return std::nullopt;
    // Back to counting from 1: the first filter gives 0 + 1 = 1. A filter not found in the list
    // gives -1 + 1 = 0, which saveFileWithFilter() checks for.
    if (chosenFilter) *chosenFilter = static_cast<int>(filterList.indexOf(dialog.selectedNameFilter())) + 1;
    return files;
}

}  // namespace

Answer QtDialogs::messageBox(const MessageRequest& request) {
    QMessageBox box(messageIcon(request.icon), request.title, request.text, QMessageBox::NoButton, dialogParent());
    box.setTextFormat(Qt::PlainText);  // a "<" in a message must not turn it into markup
    const auto answers = answersOf(request.buttons);
    for (Answer a : answers) box.addButton(standardButton(a));
    // The first answer of the set is the one Enter takes, so answersOf() must never give an empty
    // set.
    box.setDefaultButton(standardButton(answers.front()));
    box.exec();
    // Qt reports the button object, so it is compared with the button made for each answer. If
    // none matches, the box was dismissed without a choice and dismissAnswer() decides.
    for (Answer a : answers)
        if (box.clickedButton() == box.button(standardButton(a))) return a;
    return dismissAnswer(request.buttons);
}

std::optional<QString> QtDialogs::inputBox(const InputRequest& request) {
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    // QInputDialog offers no setter for the format of its label, so the label is looked up among
    // its children; a "<" in the prompt then stays text.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& request) {
    auto files = runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    if (!files) return std::nullopt;
    return files->front();
}

std::optional<QStringList> QtDialogs::openFiles(const FileDialogRequest& request) {
    // ExistingFiles allows several files but only ones that exist, unlike the AnyFile of
    // openFile().
    return runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& request) {
    auto files = runFileDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    if (!files) return std::nullopt;
    return files->front();
}

std::optional<ChosenFile> QtDialogs::saveFileWithFilter(const FileDialogRequest& request) {
    int filter = request.filterIndex;
    auto files = runFileDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile, &filter);
    if (!files) return std::nullopt;
    // A 0 means the chosen filter was not recognised; the index from the request is returned in
    // its place.
    return ChosenFile{files->front(), filter >= 1 ? filter : request.filterIndex};
}

std::optional<int> QtDialogs::chooseColor(int initial, const QString& title) {
    const QColor chosen = QColorDialog::getColor(colorFromPacked(initial), dialogParent(), title);
    // getColor() signals a cancelled dialog with an invalid colour.
    if (!chosen.isValid()) return std::nullopt;
    return packedFromColor(chosen);
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial, const QString& title) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, dialogParent(), title);
    // On cancel getFont() hands back the initial font, so only ok tells a cancelled dialog from an
    // unchanged choice.
    if (!ok) return std::nullopt;
    return chosen;
}

}  // namespace vorda
