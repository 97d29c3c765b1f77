#pragma once
// "Export Data Layer AVI": the playback of a view group's data layer toolbox as a video, one frame per
// playback step, drawn over the first map of the group's viewer with shapefile overlays, the data
// markers with their trails and colours, and up to nine text labels from the first data file's current
// record. The frames are composed with core/animation/DataLayerFrames, saved as bitmaps in this run's
// scratch folder, handed to the AVI writer and deleted.
//
// Opened only by a toolbox's "Export AVI" through the DataLayerAviWindow interface (the toolbox's view
// index as the "Tag", LoadData, DrawPreview, a modal show over the toolbox). The dialog reads the toolbox
// (DataToolboxes[k]) and the viewer (ViewerWindows[k]) and writes nothing back; both stay open while it
// is shown. Closing it ends its life: the next "Export AVI" gets a fresh one.
//
//     plugDataLayerVideo();   // at start-up: every toolbox's "Export AVI" now opens it
#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/shell/DataToolbox.h"
#include "core/shell/Calendar.h"
#include "core/shell/PaletteFile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class ColorBox;
class OverlayList;
class SpinButton;
class frmDataTB;
class frmView;

inline constexpr char kFinishedMessage[] = "Finished";

// Makes the toolboxes' "Export AVI" open the dialog (Module1's DataLayerAvi): one window at a time, made
// when a toolbox first asks for it and made afresh for each opening.
void plugDataLayerVideo();

class frmDLAVI : public QWidget, public DataLayerAviWindow {
    Q_OBJECT
public:
    explicit frmDLAVI(QWidget* owner = nullptr);
    ~frmDLAVI() override;

    // --- Called by the toolbox ------------------------------------------------------------------------
    void setTag(const QString& tag) override { setProperty("Tag", tag); }
    QWidget& window() override { return *this; }
    // Takes the toolbox's first and last record time, its step in seconds and its per-file settings
    // (column f for data file f, column 0 unused), the label names of the first data file, the viewer's
    // first map as the background and its size as the output size, then the palettes. "Tag" must hold
    // the view index. Called once per opening.
    void LoadData(const DateTime& mind, const DateTime& maxd, std::int64_t di,
                  const std::vector<FileColorSetting>& dinfo) override;
    // Each data file's palette (settings row 4) into FilePalettes; entries a file does not reach, and
    // every entry of a palette that cannot be read, are black.
    void LoadPalettes();
    // The background scaled to the output size, "Sample Text" in the label font and the marker size.
    void DrawPreview() override;

    // The marker colour of data file lstnum by the toolbox's colour option: sn of ts the step (or, in a
    // fixed trail, the record of the trail's head), css the place in a fixed trail (from 1), GP the
    // palette position 0 to 1 (without one, the colour-range position).
    PackedColor GetStepColor(int sn, int ts, int lstnum, std::optional<int> css = std::nullopt,
                             std::optional<double> GP = std::nullopt) const;

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdChngFont_Click();
    void picFC_Click();
    void spinSize_Change();
    void txtOutDim_Change(int Index);
    // False (after "Not a Valid Dimension!", with the focus put back) for a size that is not a whole
    // number of pixels from 1 to the largest frame side.
    bool txtOutDim_LostFocus(int Index);
    void cmdResetOutDim_Click();
    void cmdDrawOverlay_Click();
    void cmdClear_Click();
    void cmdGO_Click();
    void cmdExit_Click();

    // --- Controls -------------------------------------------------------------------------------------
    std::array<QComboBox*, 9> lstImgL{};
    QPushButton* cmdChngFont;
    ColorBox* picFC;
    SpinButton* spinSize;
    QLabel* shpMarker;
    std::array<QLineEdit*, 2> txtOutDim{};
    QPushButton* cmdResetOutDim;
    OverlayList* Overlays;
    QPushButton* cmdDrawOverlay;
    QPushButton* cmdClear;
    QLabel* picPrev;
    QProgressBar* prog;
    QPushButton* cmdGO;
    QPushButton* cmdExit;
    QLabel* lblSC;  // hidden: the label font and colour
    QListWidget* lstDIBlist;  // hidden: the frame files of an export

    // --- State, as the export reads it ----------------------------------------------------------------
    int viewIndex() const { return viewIndex_; }
    const std::vector<FileColorSetting>& FileSettings() const { return fileSettings_; }
    const std::vector<Palette>& FilePalettes() const { return filePalettes_; }
    // The background (the first map, one pixel per cell, with the previewed overlays).
    const QImage& picBack() const { return picBack_; }
    // The output-size canvas as the preview last drew it.
    const QImage& picCS() const { return picCS_; }
    // The preview box's size in twips.
    QSizeF previewTwips() const { return previewTwips_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmDataTB* toolbox() const;
    frmView* viewer() const;
    void showMarkerSample();
    void paintBackground(QImage& canvas) const;
    void drawOverlays();
    void showPreview(const QImage& canvas);
    std::optional<std::array<int, 2>> outputSize();
    void exportFrames(const QString& output, int rate, int width, int height);
    void deleteFrames();

    int viewIndex_ = 0;
    DateTime mind_, maxd_;
    std::int64_t di_ = 0;
    std::vector<FileColorSetting> fileSettings_;  // column 0 unused
    std::vector<Palette> filePalettes_;           // file 0 unused
    QImage map_;      // the first map alone
    QImage picBack_;  // the map with the previewed overlays
    QImage picCS_;
    QSizeF previewTwips_{3015, 3015};
    bool dimensionGuard_ = false;
    bool validating_ = false;
};

}  // namespace vorda
