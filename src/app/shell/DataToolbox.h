#pragma once
// What a map viewer calls on its data layer toolbox (element k of Module1's DataToolboxes), and what the
// toolbox's "Export AVI" calls on the data-layer video window.
#include <QString>
#include <cstdint>
#include <vector>

#include "core/shell/Calendar.h"
#include "core/shell/PackedColor.h"

class QWidget;

namespace vorda {

class DataToolbox {
public:
    virtual ~DataToolbox() = default;
    // The toolbox's view-group index: its viewer is ViewerWindows[MI], its value picker ListSelectors[MI].
    virtual int MI() const = 0;
    virtual void setMI(int k) = 0;
};

// The display settings of one data file of a toolbox (one column of its settings table).
struct FileColorSetting {
    PackedColor fixed = 0;  // row 1
    PackedColor first = 0;  // row 2: the colour range
    PackedColor last = 0;   // row 3
    QString palette;        // row 4
};

// The data-layer video window ("Export Data Layer AVI"), one for the program. A toolbox's "Export AVI"
// hands its playback over in this order: setTag(MI), LoadData, DrawPreview, then shows window() modally,
// owning it while it is shown. The window then reads the rest from DataToolboxes[Tag] (a frmDataTB).
class DataLayerAviWindow {
public:
    virtual ~DataLayerAviWindow() = default;
    virtual void setTag(const QString& tag) = 0;
    // The first and last playback time, the step in seconds and the per-file settings (entry k for data
    // file k, entry 0 unused).
    virtual void LoadData(const DateTime& mind, const DateTime& maxd, std::int64_t di,
                          const std::vector<FileColorSetting>& dinfo) = 0;
    virtual void DrawPreview() = 0;
    virtual QWidget& window() = 0;
};

}  // namespace vorda
