/*
 * Routes a window's calls to the set of services in force, filling in the program's title where a
 * message or input box has none. The set is found through one global pointer, which a
 * ScopedPlatform swaps and puts back; while it is null, the real services answer.
 */
#include "platform/Platform.h"

#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/LongWork.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"

namespace vorda {

namespace {

// Not owned: the Platform given to a ScopedPlatform must outlive that scope.
Platform* installed = nullptr;

Platform& realPlatform() {
    static QtDialogs dialogs;
    static QtEventLoop eventLoop;
    static LocalFileSystem fileSystem;
    static ProgramFolder programFolder;
    // Built last because it keeps references to the four statics above; statics are destroyed in
    // reverse order, so it also goes first.
    static Platform services(dialogs, eventLoop, fileSystem, programFolder);
    return services;
}

}  // namespace

Platform::Platform(Dialogs& dialogs, EventLoop& eventLoop, FileSystem& fileSystem, ProgramFolder& programFolder)
    : dialogs_(dialogs), eventLoop_(eventLoop), fileSystem_(fileSystem), programFolder_(programFolder) {}

Answer Platform::messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                            std::optional<QString> title) const {
    MessageRequest request{text, buttons, icon, QString::fromLatin1(kProgramTitle)};
    if (title) request.title = *title;
    return dialogs_.messageBox(request);
}

std::optional<QString> Platform::inputBox(const QString& prompt, std::optional<QString> title,
                                          const QString& defaultText) const {
    InputRequest request{prompt, QString::fromLatin1(kProgramTitle), defaultText};
    if (title) request.title = *title;
    return dialogs_.inputBox(request);
}

void Platform::showModal(QWidget& window) const { eventLoop_.showModal(window); }

// Through the long-work service, which holds closes and hand-offs meanwhile (see LongWork.h).
void Platform::processEvents() const { longWork().yield(); }

Platform& platform() { return installed ? *installed : realPlatform(); }

// Scopes nest like a stack, each remembering the one before, so they must end in reverse order.
ScopedPlatform::ScopedPlatform(Platform& services) : previous_(installed) { installed = &services; }

ScopedPlatform::~ScopedPlatform() {
    // The long-work service is stored under the platform's address, so it is dropped while
    // installed still points there.
    if (installed) forgetLongWork(*installed);
    installed = previous_;
}

}  // namespace vorda
