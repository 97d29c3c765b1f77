/*
 * Chooses between a global setting and its fallback in the program folder at each call, so a
 * changed setting takes effect the next time a window asks.
 */
#include "app/shell/SettingFolders.h"

#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"

namespace vorda {

QString workingDirectory() {
    const std::string& folder = module1().Settings.WorkingDirectory;
    return folder.empty() ? platform().programFolder().path() : qs(folder);
}

QString defaultPalettePath() {
    const std::string& path = module1().Settings.DefaultPalettePath;
    return path.empty() ? platform().programFolder().defaultPalette() : qs(path);
}

}  // namespace vorda
