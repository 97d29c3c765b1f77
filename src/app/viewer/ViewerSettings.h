#pragma once
// The global settings the viewer reads: the working directory of its file dialogs, the decimal places
// of the read-out, the default palette and the constraint colour.
#include <QString>
#include <optional>

namespace vorda {

struct ViewerSettings {
    QString WorkingDirectory;  // ends with "/"
    int DecimalPlaces = 2;
    QString DefaultPalettePath;
    int ConstraintColor = 0;  // R + 256 * G + 65536 * B
};

// The settings in force: those last installed, else the defaults beside the program (the program
// folder as working directory and its "Palettes/default.ptf").
ViewerSettings viewerSettings();
// Installs the values the global settings hold (start-up, the settings window).
void setViewerSettings(const ViewerSettings& settings);

// Tests: other settings while this object lives.
class ScopedViewerSettings {
public:
    explicit ScopedViewerSettings(const ViewerSettings& settings);
    ~ScopedViewerSettings();
    ScopedViewerSettings(const ScopedViewerSettings&) = delete;
    ScopedViewerSettings& operator=(const ScopedViewerSettings&) = delete;

private:
    std::optional<ViewerSettings> previous_;
};

}  // namespace vorda
