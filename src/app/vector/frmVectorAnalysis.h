#pragma once
// "Vector Analysis": an overlay list of shapefiles and CSV point files drawn over a raster or web
// background in a square preview, and the analyses of the selected overlay: the minimum convex
// polygon (exported as a shapefile) and Ripley's K (a CSV table); the frame "Group Attribution" holds
// the settings of the attribute groups.
//
// The main window opens it modeless (Tools and the "Vector Tools" drop-down); closing it destroys it and
// shows the main window. Its extent (GlobBounds) and web zone outlive it in Module1.
#include <QImage>
#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/vector/OverlayPicture.h"
#include "core/shell/PaletteFile.h"
#include "core/vector/OverlayCache.h"
#include "core/vector/PreviewBounds.h"
#include "core/vector/ShapefileFormat.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace vorda {

class DirListBox;
class DriveListBox;
class OverlayList;
class PickOnlyComboBox;

// The preview picture: shows the last drawing at its own size.
class OverlayPreview : public QWidget {
    Q_OBJECT
public:
    explicit OverlayPreview(QWidget* parent = nullptr);
    const QImage& image() const { return image_; }
    void setImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class frmVectorAnalysis : public QWidget {
    Q_OBJECT
public:
    explicit frmVectorAnalysis(QWidget* owner = nullptr);

    // --- Window state the analyses read -------------------------------------------------------------
    static GlobBounds& globBounds();
    static std::string& webZone();
    // The raster background's path (the Tag of cmdLoad); empty when there is none.
    const QString& rasterBackground() const { return rasterPath_; }
    const QImage& picBack() const { return picBack_; }
    const OverlayCache& overlayCache() const { return overlayCache_; }
    const Palette& BackgroundPalette() const { return palette_; }

    // --- Procedures -----------------------------------------------------------------------------------
    // The default palette into BackgroundPalette; entries the file does not reach (or all, for a file
    // that cannot be read) are black.
    void LoadPalettes();
    // The extent of the overlays from number start (1-based) on, unless a raster background fixes it.
    void SetGlobBounds(int start = 1);
    void RedrawPreview();
    // Paints a grid into the background picture; false (after a message) when it cannot be read.
    bool DrawRasterBackground(const QString& path);
    // Draws a ring over the preview in the selected overlay's point colour, 2 pixels wide.
    void PrevPoly(std::span<const PlanePoint> ring);

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdLoad_Click();
    void cmdGMFW_Click();
    void cmdClearBack_Click();
    void cmdMinConvexPoly_Click();
    void cmdRipleyK_Click();
    // Groups the fixes of the selected CSV overlay and writes the group outputs into the folder of Dir.
    void cmdAttributeGroups_Click();
    void scrlCT_Change();
    void Drive_Change();
    void cmdCreateFold_Click();

    // --- Controls -------------------------------------------------------------------------------------
    QGroupBox* Frame1;
    QPushButton* cmdLoad;
    QPushButton* cmdGMFW;
    QComboBox* cmbLayer;
    QPushButton* cmdClearBack;
    OverlayList* Frame7;
    QGroupBox* Frame2;
    QPushButton* cmdMinConvexPoly;
    QPushButton* cmdRipleyK;
    QLineEdit* txtMinDist;
    QLineEdit* txtMaxDist;
    QLineEdit* txtInc;
    QCheckBox* ckRipleyAll;
    QGroupBox* Frame3;
    PickOnlyComboBox* cmbDate;
    QComboBox* cmbTime;
    QLineEdit* txtMinGT;
    QLineEdit* txtMinDP;
    QScrollBar* scrlCT;
    QLabel* lblCT;
    QCheckBox* ckUMD;
    QLineEdit* txtMinRad;
    QLineEdit* txtMaxNum;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QPushButton* cmdAttributeGroups;
    OverlayPreview* picPrev;
    QProgressBar* prog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The points of a point overlay for an analysis and the zone an export of them names; none (after
    // the loader's message) when its columns are not chosen.
    LoadedPoints loadPoints(int index);
    void showProgress(double percent);
    // The run after its checks; false when it stopped at a group too small for a polygon.
    bool runAttributeGroups(const QString& trackPath, int maxGroups);

    QString rasterPath_;
    QImage picBack_;
    // The overlays' shapes between redraws: only files that changed are read again.
    OverlayCache overlayCache_;
    // What each overlay covered at the last redraw of the preview.
    OverlayCoverCache coverCache_;
    Palette palette_{};
};

inline constexpr char kNoOverlaySelectedMessage[] = "No Overlay Selected!";
inline constexpr char kNotPointOverlayMessage[] = "Your Overlay Must be a Point File!";
inline constexpr char kBadIncrementMessage[] = "The Increment Must be Greater than 0!";
inline constexpr char kBadMaxGroupsMessage[] = "The Max # of Groups Must be a Whole Number from 1 to 9999!";

}  // namespace vorda
