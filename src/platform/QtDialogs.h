/*
 * Implements the abstract Dialogs interface with Qt, so code that asks the user through it needs
 * no Qt dialog class; the std::optional results let a caller tell a missing value from an empty
 * string or a colour of 0, while messageBox returns its Answer directly.
 */
#pragma once
// The real dialogs, on Qt's message box, input, file, colour and font dialogs.
#include "platform/Dialogs.h"

class QWidget;

namespace vorda {

class QtDialogs final : public Dialogs {
public:
    Answer messageBox(const MessageRequest& request) override;
    std::optional<QString> inputBox(const InputRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<ChosenFile> saveFileWithFilter(const FileDialogRequest& request) override;
    std::optional<int> chooseColor(int initial, const QString& title) override;
    std::optional<QFont> chooseFont(const QFont& initial, const QString& title) override;
};

}  // namespace vorda
