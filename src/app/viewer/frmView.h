#pragma once
// frmView: the map viewer. Up to four maps of one grid geometry, laid out two by two; each map slot has
// its box on screen (picMap), its full image of one pixel per cell (picR), its palette scale bar (PSclP)
// and its zoom window. The window reads grids and palettes, zooms and pans, and reports the pointer's
// coordinates and the cell values under it in its status bar.
//
// Computation lives in core/viewer (layout, zoom steps, colouring, read-out); this class holds the
// state, asks the user through the platform and paints. Later tools hang into it through
// addOverlayPainter (markers, measuring lines) and the mouse hooks.
#include "app/shell/ViewGroup.h"
#include "core/shell/PaletteFile.h"
#include "core/viewer/DataMarkers.h"
#include "core/viewer/MapCells.h"
#include "core/viewer/MapImage.h"
#include "core/viewer/Measurement.h"
#include "core/viewer/ViewerLayout.h"
#include "core/viewer/ZoomWindow.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPainter;

namespace vorda {

class MapPicture;
class ScaleBar;
class StatusPanels;

// A line object of the viewer (zoom-box side or cursor-cross stroke), in twips of the picture it lies on.
struct ViewerLine {
    int picture = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
};

// The redraw that shows a map whole again.
enum class ZoomReset { Whole };

class frmView : public QWidget, public ViewerWindow {
    Q_OBJECT
public:
    explicit frmView(QWidget* owner = nullptr);
    ~frmView() override;

    // --- Members other windows use by name --------------------------------------------------------
    void Form_Resize();
    // Reads grid fn into slot 1; PicSpecs must hold its header.
    void LoadMap(const QString& fn);
    // Opens grid fn as map 1 (open-by-extension on a new view). A header that cannot be read leaves the
    // viewer empty without a message.
    void OpenMapFile(const QString& fn) override { OpenMapFile(fn, false); }
    // headerRead: the caller has already put the header into PicSpecs.
    void OpenMapFile(const QString& fn, bool headerRead);
    double x1(int n) const { return slotAt(n).zoom.x1; }
    double y1(int n) const { return slotAt(n).zoom.y1; }
    double ZW(int n) const { return slotAt(n).zoom.ZW; }
    double ZH(int n) const { return slotAt(n).zoom.ZH; }
    void setX1(int n, double v) { slotAt(n).zoom.x1 = v; }
    void setY1(int n, double v) { slotAt(n).zoom.y1 = v; }
    void setZW(int n, double v) { slotAt(n).zoom.ZW = v; }
    void setZH(int n, double v) { slotAt(n).zoom.ZH = v; }
    int NumPictures() const { return numPictures_; }
    // n = 1 to 5: ncols, nrows, xllcorner, yllcorner, cellsize; all 0 while no map is open.
    double PicSpecs(int n) const;
    void setPicSpecs(int n, double value);
    bool LockedZoom() const { return slots_[1].locked; }
    // True freezes the image of every map shown (markers and measuring lines then move over it) and the
    // window's size; False releases them and redraws each map from its zoom window.
    void setLockedZoom(bool b);
    // The image of map n, one pixel per cell; null while the slot holds no map.
    const QImage& picR(int n) const { return slotAt(n).picR; }

    // The view's index k in the view-group arrays is its "Tag" property, as decimal text.

    // --- Data-layer markers (frmViewTools.cpp) -----------------------------------------------------
    // Places data file shpNum's marker for the point (xx, yy) on every map (see DataMarkers.h), with
    // trail tail (0 none, a positive length, a negative number: every step keeps its marker), a circle
    // of colour (R + 256 G + 65536 B) and size twips; LDA(shpNum) := the index of the marker placed at
    // the point (the table grows as needed). The view keeps the markers, by their names.
    void DrawMark(double xx, double yy, int tail, int color, double size, int shpNum, std::vector<int>& LDA, int sn);
    const DataMarkers& Markers() const { return markers_; }
    // The toolbox brings its newest markers to the front and removes its markers by name.
    bool BringMarkerToFront(const QString& name);
    bool RemoveMarker(const QString& name);
    // Removes every marker of data file layer on map m (as RemoveMarker on each of their names).
    std::size_t RemoveMarkers(int map, int layer);

    // --- Window size in twips (outer size, border and caption included) --------------------------
    double Width() const { return width_; }
    double Height() const { return height_; }
    // Sets the window's size and lays it out.
    void setWindowTwips(double width, double height);

    // --- Controls ---------------------------------------------------------------------------------
    QMenuBar* menuBar;
    QMenu* mFile;
    QAction* mOpen;
    QAction* mInsert;
    QMenu* mGMFW;
    QAction* mClose;
    QAction* mCloseSelected;
    QAction* mCloseAll;
    QAction* mExit;
    QMenu* mPicture;
    QAction* mChngPal;
    QMenu* mTools;
    QMenu* mZoom;
    QAction* mHome;
    QAction* mZoomIn;
    QAction* mZoomOut;
    QAction* mZoomBox;
    QAction* mCenter;
    QAction* mAutoZoom;
    QAction* mExpCur;
    QAction* mDataTB;
    QAction* mMetric;
    QAction* mConvertASC;
    // The items of "Get Map from Web" by index, which is also the theme of their imagery: 1 "Aerial
    // Photograph", 2 "Topographic Map", 4 "Urban Area"; nullptr for any other index.
    QAction* mTerraServer(int i) const;
    QWidget* mapArea;  // the client area below the menus, where boxes and bars are placed
    StatusPanels* sbView;
    // The controls of slot n; nullptr while the slot has none (slots 2 to 4 exist only while used).
    MapPicture* picMap(int n) const { return slotAt(n).picMap; }
    ScaleBar* PSclP(int n) const { return slotAt(n).PSclP; }
    // The box and bar positions of the last layout, in twips.
    const ViewerLayout& layoutTwips() const { return layout_; }

    // --- Event handlers ---------------------------------------------------------------------------
    void mOpen_Click();
    void mInsert_Click();
    void mClose_Click();
    void mCloseAll_Click();
    void mCloseSelected_Click();
    void mExit_Click();
    void mChngPal_Click();
    // Web layers (frmViewWeb.cpp). "Get Map from Web": the view's extent in the imagery of item i, as
    // one more map. "Convert to Raster Data": the selected web layer as a grid.
    void mTerraServer_Click(int i);
    void mConvertASC_Click();
    void mHome_Click();
    void mZoomIn_Click();
    void mZoomOut_Click();
    void mZoomBox_Click();
    void mCenter_Click();
    // The menu has toggled the check mark; checking it zooms every map to the selected one's window.
    void mAutoZoom_Click();
    // Tools menu (frmViewTools.cpp): region export, the data layer toolbox, the measurement tool.
    void mExpCur_Click();
    void mDataTB_Click();
    void mMetric_Click();
    // Picture events of picMap(i): button 1 left, 2 right, 4 middle; x, y in twips of the picture.
    void picMap_MouseDown(int i, int button, int shift, double x, double y);
    void picMap_MouseMove(int i, int button, int shift, double x, double y);
    void picMap_MouseUp(int i, int button, int shift, double x, double y);
    void picMap_DblClick(int i);
    void picMap_KeyDown(int i, int keyCode, int shift);
    void picMap_KeyPress(int i, QChar character);
    void picMap_Resize(int i);
    // Paints picMap(i): the zoom window of its map, the overlays, the zoom box and the cross.
    void picMap_Paint(int i, QPainter& painter);

    // --- Operations -------------------------------------------------------------------------------
    void ReadAndDrawMap(const QString& path, int n);
    // Reads a palette into slot n (0: slot 1 without recolouring), draws its bar and recolours map n.
    void LoadPalette(const QString& path, int n);
    void DrawScaleBar(int n);
    void ShowAddedMap(int n);
    // The zoom-window redraw: plain, box (corners in twips of picMap(n)) and reset.
    void DrawZoomWindow(int n);
    void DrawZoomWindow(int n, double X1, double Y1, double X2, double Y2);
    void DrawZoomWindow(int n, ZoomReset);
    void FitWindowToMap();
    void ClearMapSlots();
    void ZoomPicture(int n, double factor);
    void CenterPicture(int n, double x, double y);
    void AutoZoomAll();
    void MarkValuePanel(int n);
    void UpdateRegionMenus();
    void ResetStatusBar();
    double ScreenToMapX(double x) const;
    double ScreenToMapY(double y) const;
    // The measurement tool (frmViewTools.cpp).
    void CloseMetricTool();
    void ClearMetricLines();
    double MeasuredArea() const;

    // --- State the viewer's tools share -----------------------------------------------------------
    int CurrentPicture = 0;
    int ViewIndex = 0;
    bool ZoomBoxMode = false;
    bool CenterMode = false;
    bool MetricMode = false;  // the measurement tool
    bool Measuring() const { return measurement_.measuring(); }
    // The measuring lines lMetric(1) ... lMetric(U), in twips of their pictures.
    const std::vector<MetricLine>& lMetric() const { return measurement_.lines(); }
    double BoxStartX = 0;
    double BoxStartY = 0;
    std::array<ViewerLine, 4> LB;  // zoom box: 0 top, 1 right, 2 bottom, 3 left
    double LockedWidth = 0;
    double LockedHeight = 0;

    QString MapFiles(int n) const { return slotAt(n).file; }
    bool isWebLayer(int n) const { return slotAt(n).webLayer; }
    const Palette& MapPalettes(int n) const { return palettes_[static_cast<std::size_t>(clampSlot(n))]; }
    const MapColouring& MapRanges(int n) const { return slotAt(n).range; }
    const CellLayers& CellValues() const { return cells_; }
    bool PictureLocked(int n) const { return slotAt(n).locked; }
    const ViewerLine& CH(int n) const { return slotAt(n).CH; }
    const ViewerLine& CV(int n) const { return slotAt(n).CV; }

    // Painting hook for later tools (data-layer markers, measuring lines): called after the map of
    // picMap(slot) is drawn, in picture pixels. Returns an id for removeOverlayPainter.
    using OverlayPainter = std::function<void(QPainter& painter, int slot)>;
    int addOverlayPainter(OverlayPainter painter);
    void removeOverlayPainter(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Slot {
        MapPicture* picMap = nullptr;
        ScaleBar* PSclP = nullptr;
        QImage picR;
        ZoomWindow zoom;
        QString file;
        // The grid the picture was drawn from, kept open for the region export.
        std::unique_ptr<AsciiGridReader> grid;
        bool webLayer = false;
        MapColouring range;
        bool locked = false;
        QPixmap frozen;  // the picture's image while locked
        QImage markerLayer;  // the data-layer markers drawn so far (a long trail is drawn once)
        ViewerLine CH, CV;
    };
    static int clampSlot(int n) { return n >= 1 && n <= 4 ? n : 0; }
    Slot& slotAt(int n) { return slots_[static_cast<std::size_t>(clampSlot(n))]; }
    const Slot& slotAt(int n) const { return slots_[static_cast<std::size_t>(clampSlot(n))]; }

    void buildMenus();
    void Form_Load();
    void Form_Unload();
    bool CheckMapSpecs(const QString& path);
    // The cells and image of one more map fit in the memory there is; otherwise the user is told.
    bool mapFitsInMemory();
    void showNoMemory();
    void createSlotControls(int n);
    void destroySlotControls(int n);
    void placeSlotControls();
    void setZoomMenusEnabled(bool enabled);
    void setMapCommandsEnabled(bool enabled);
    void showSelection(int i);
    void readOut(int i, double x, double y);
    void setPointer(int i, const QCursor& cursor);
    void zoomBoxMove(int i, int button, double x, double y);
    void centreMove(int i, int button, double x, double y);
    void repaintPicture(int n);
    QString titleOf(int n) const;
    void growPalettes(int n);
    void setStatus(const QString& text);
    int ncols() const;
    int nrows() const;
    // Twips of a picture's drawing area (there is no border, so inner and outer sizes agree).
    double pictureWidth(int n) const;
    double pictureHeight(int n) const;
    int menuPixels(int width) const;
    QSize clientPixels(double width, double height) const;
    // The map part of a picture's painting: its zoom window of the map image.
    void paintMap(int i, QPainter& painter);
    // frmViewTools.cpp: markers and measuring lines over map i, the measuring steps of the mouse.
    void paintTools(QPainter& painter, int i);
    void repaintAll();
    PictureToMap pictureToMap() const;
    void metricPress(int i, int button, double x, double y);
    void metricMove(int i, double x, double y);
    void metricRelease(int i, double x, double y);
    static QCursor measuringCursor();

    std::array<Slot, 5> slots_;  // by slot 1..4; entry 0 stands in for a slot outside 1..4
    std::array<Palette, 5> palettes_{};
    int paletteColumns_ = 1;
    CellLayers cells_;
    GridGeometry specs_{};
    // The map CheckMapSpecs opened and checked, which ReadAndDrawMap reads on: a map is opened once.
    struct OpenedMap {
        QString path;
        std::unique_ptr<AsciiGridReader> grid;
    };
    OpenedMap opened_;
    std::unique_ptr<AsciiGridReader> takeOpened(const QString& path);
    int numPictures_ = 0;
    double width_ = 0;
    double height_ = 0;
    QSize lastSystemSize_;
    ViewerLayout layout_{};
    std::map<int, OverlayPainter> overlays_;
    int nextOverlayId_ = 1;
    QCursor zoomCursor_;
    QCursor centreCursor_;
    QCursor metricCursor_;
    DataMarkers markers_;
    Measurement measurement_;
};

}  // namespace vorda
