#pragma once
// The one way windows reach dialogs, the event loop, the file system and the program folder:
//     if (platform().messageBox("Save Changes?", MessageButtons::YesNoCancel, MessageIcon::None,
//                               "Close Model") == Answer::Yes) ...
// The program runs on the real services; a test installs its own with ScopedPlatform.
#include <optional>

#include "platform/Dialogs.h"

class QWidget;

namespace vorda {

class EventLoop;
class FileSystem;
class ProgramFolder;

class Platform {
public:
    Platform(Dialogs& dialogs, EventLoop& eventLoop, FileSystem& fileSystem, ProgramFolder& programFolder);

    // No title means the program's title "VORDA"; an empty title stays empty.
    Answer messageBox(const QString& text, MessageButtons buttons = MessageButtons::OK,
                      MessageIcon icon = MessageIcon::None, std::optional<QString> title = std::nullopt) const;
    // std::nullopt when cancelled, which differs from an empty answer.
    std::optional<QString> inputBox(const QString& prompt, std::optional<QString> title = std::nullopt,
                                    const QString& defaultText = {}) const;
    std::optional<QString> openFile(const FileDialogRequest& request) const { return dialogs_.openFile(request); }
    std::optional<QStringList> openFiles(const FileDialogRequest& request) const { return dialogs_.openFiles(request); }
    // Asks nothing about an existing file; see OverwritePrompt.
    std::optional<QString> saveFile(const FileDialogRequest& request) const { return dialogs_.saveFile(request); }
    std::optional<ChosenFile> saveFileWithFilter(const FileDialogRequest& request) const {
        return dialogs_.saveFileWithFilter(request);
    }
    std::optional<int> chooseColor(int initialPacked, const QString& title = {}) const {
        return dialogs_.chooseColor(initialPacked, title);
    }
    std::optional<QFont> chooseFont(const QFont& initial, const QString& title = {}) const {
        return dialogs_.chooseFont(initial, title);
    }

    void showModal(QWidget& window) const;
    void processEvents() const;

    Dialogs& dialogs() const { return dialogs_; }
    EventLoop& eventLoop() const { return eventLoop_; }
    FileSystem& fileSystem() const { return fileSystem_; }
    ProgramFolder& programFolder() const { return programFolder_; }

private:
    Dialogs& dialogs_;
    EventLoop& eventLoop_;
    FileSystem& fileSystem_;
    ProgramFolder& programFolder_;
};

// The services in force: the innermost ScopedPlatform's, else the real ones (made on first use, after
// the QApplication).
Platform& platform();

// Puts a set of services in force for its lifetime; the previous set returns afterwards.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& services);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* previous_;
};

}  // namespace vorda
