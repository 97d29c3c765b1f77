/*
 * Holds one optional settings value that takes precedence over defaults worked out anew on each
 * read.
 */
#include "app/viewer/ViewerSettings.h"

#include "platform/Platform.h"
#include "platform/ProgramFolder.h"

namespace vorda {

namespace {
// A function-local static is built on first use, whatever the start-up order.
std::optional<ViewerSettings>& installed() {
    static std::optional<ViewerSettings> settings;
    return settings;
}
}  // namespace

ViewerSettings viewerSettings() {
    if (installed()) return *installed();
    const ProgramFolder& folder = platform().programFolder();
    ViewerSettings defaults;
    defaults.WorkingDirectory = folder.path();
    defaults.DefaultPalettePath = folder.defaultPalette();
    return defaults;
}

void setViewerSettings(const ViewerSettings& settings) { installed() = settings; }

ScopedViewerSettings::ScopedViewerSettings(const ViewerSettings& settings) : previous_(installed()) {
    installed() = settings;
}

// Copies the optional itself, so "nothing installed" is restored too.
ScopedViewerSettings::~ScopedViewerSettings() { installed() = previous_; }

}  // namespace vorda
