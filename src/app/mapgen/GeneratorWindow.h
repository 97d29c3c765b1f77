#pragma once
// The map generator, "Factor and MCE Viewer": frmDraw for linear models, frmDrawC for non-linear ones.
// The two windows are twins and share this class; the differences are told where they arise.
//
// The window is created and loaded inside the builder's OK (see GeneratorHandOff.h). Its load reads every
// factor grid once through the core's accumulation: each factor is painted into a view of its own (and,
// non-linear, its weighted values into a second one) while its contribution is added into the shared
// CompositeGrid under the ConstraintMask. "Generate Suitability Map" rescales the composite to 0..255,
// paints it, and writes it with its ".inf" file, or keeps it in memory only.
//
// Views: mapview(0) is the hidden template; mapview(i) shows factor i; mapview(102) the composite;
// frmDrawC's mapview(102 + i) the weighted values of factor i.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorPaint.h"
#include "core/mapgen/PreviewGeometry.h"
#include "core/shell/Grid.h"
#include "core/shell/PaletteFile.h"
#include "platform/FileDialogRequest.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class ColorBox;
class ScaleBar;
class CurveLegendPicture;
class MapView;
class MarkerShape;
class ModelWindow;

enum class GeneratorKind { Linear, NonLinear };

// What the builder's OK hands to the generator besides the builder itself, whose factor rows, directions
// and constraint list (lblfnum, FList, OptValHigh, CFL) the generator keeps reading while it is shown.
struct GeneratorHandOff {
    QString title;                     // the model title (txtTitle)
    QString palette;                   // the palette box (txtPal): a path, or "default" in any letter case
    std::int32_t constraintColor = 0;  // the model's constraint colour (DCC), packed
    QProgressBar* prog = nullptr;      // the builder's progress bar, which the load drives
};

inline constexpr int kCompositeView = 102;

class GeneratorWindow : public QWidget {
    Q_OBJECT
public:
    ~GeneratorWindow() override;

    GeneratorKind kind() const { return kind_; }
    bool nonLinear() const { return kind_ == GeneratorKind::NonLinear; }

    // The load: palette, labels, views, constraint mask, one pass over every factor grid, the colour scale.
    // False when the model could not be read (the message has been shown); the window is then of no use.
    bool Form_Load();

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdGenerate_Click();
    void cmdReturn_Click();   // "Exit to &Builder"
    void exitToMain_Click();  // "E&xit to Main": cmdExit_Click on frmDraw, Command1_Click on frmDrawC
    void cmdDispSel_Click();  // shows the first selected factor
    void PList_Click();
    void ckLoadData_Click();
    void ckWeighted_Click();  // frmDrawC
    void mapview_MouseMove(int Index, int Button, double X, double Y);
    void mapview_MouseUp(int Index, int Button, double X, double Y);
    void mapview_Resize(int Index);
    void cmdCGP_Click();       // "Change Palette" of the composite
    void cmdCP_Click();        // "Change Palette" of the selected factors
    void CV_Click(int Index);  // the constraint-colour swatch
    void cmdExpBmp_Click();    // "Export" of the composite: a grid or a bitmap
    void cmdExport_Click();    // "Export" of the selected factors: bitmaps (frmDrawC: grids or bitmaps)

    // Repaints view imnum (a factor, frmDrawC also its weighted view; or 102, the composite) from the grid
    // file imname with PaletteColors, re-reading the file.
    void chngpal(const QString& imname, int imnum);

    // Fills ReadoutValues from the grid at path while "Load Map Data (Slower)" is ticked, or always when
    // force is set. False (with the message shown) when the file could not be read.
    bool LoadMapData(const QString& path, bool force = false);
    // The colour scale from PaletteColors.
    void DrawColorScale();
    // frmDrawC: the legend of factor index (or of weighted view index), and the scale's end labels.
    void DrawCurveLegend(int index);
    // frmDrawC: factor f's weighted value of v, between table entries when v is fractional; NaN outside 0..255.
    double WeightAt(double v, int f) const;

    // --- State ------------------------------------------------------------------------------------------
    int factorCount() const { return factorCount_; }
    int DisplayedView() const { return displayedView_; }
    MapView* view(int index) const;
    const Palette& PaletteColors() const { return paletteColors_; }
    const QString& CompositePalettePath() const { return compositePalettePath_; }
    const QString& FactorPalettePath(int i) const;
    bool NoOutputFile() const { return noOutputFile_; }
    bool OutOfRangeFound() const { return outOfRangeFound_; }
    const CompositeRange& compositeRange() const { return compositeRange_; }
    const PreviewGeometry& geometry() const { return geometry_; }
    const Grid<float>& ReadoutValues() const { return readoutValues_; }
    const Grid<float>& UnsavedMapValues() const { return unsavedMapValues_; }
    // "0" until a map has been generated in this window, then "1".
    const QString& generateTag() const { return generateTag_; }
    float MarkerX() const { return markerX_; }
    float MarkerY() const { return markerY_; }
    std::int32_t constraintColor() const;

    // --- Controls ---------------------------------------------------------------------------------------
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdCGP = nullptr;
    QPushButton* cmdExpBmp = nullptr;
    QGroupBox* frFactors = nullptr;
    QListWidget* PList = nullptr;
    QPushButton* cmdCP = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdDispSel = nullptr;
    QCheckBox* ckWeighted = nullptr;        // frmDrawC
    CurveLegendPicture* picDisp = nullptr;  // frmDrawC
    MarkerShape* shpCur = nullptr;          // frmDrawC
    QGroupBox* frFileInfo = nullptr;
    QLabel* lblFName = nullptr;
    QLabel* lblWeight = nullptr;  // frmDraw
    QLabel* lblColN = nullptr;
    QLabel* lblRowN = nullptr;
    QLabel* lblCSize = nullptr;
    QLabel* lblPal = nullptr;
    QGroupBox* frConstraints = nullptr;
    QListWidget* CList = nullptr;
    std::array<ColorBox*, 2> CV{};
    QCheckBox* ckLoadData = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblXLV = nullptr;
    QLabel* lblYLV = nullptr;
    QLabel* lblVL = nullptr;
    MarkerShape* shpLP = nullptr;
    QLabel* lblXL = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblYL = nullptr;
    QLabel* lblY = nullptr;
    QLabel* lblValueL = nullptr;
    QLabel* lblvalue = nullptr;
    QLabel* lblWeightedL = nullptr;
    QLabel* lblWeighted = nullptr;
    ScaleBar* PSclP = nullptr;
    std::array<QLabel*, 2> lblL{};
    QProgressBar* prog = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* exitToMain = nullptr;  // named cmdExit (frmDraw) or Command1 (frmDrawC)

protected:
    GeneratorWindow(GeneratorKind kind, ModelWindow& builder, GeneratorHandOff handOff, QWidget* owner,
                    const char* windowName, const char* exitButtonName);
    void closeEvent(QCloseEvent* event) override;
    // frmDrawC: Enter presses "Generate Suitability Map", the window's default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend void unloadGenerator();

    void buildControls();
    QString factorPath(int i) const;
    QString factorName(int i) const;
    MapView* createView(int index);
    void showView(int index);
    void placeMarker();
    int shownFactor() const;  // the factor of the shown factor or weighted view; 0 for the composite
    void startLoad();
    std::optional<std::string> loadModelPalette();
    bool takeModelGeometry(const std::string& palettePath);
    void createViews();
    bool accumulateFactors();
    void finishLoad();
    void paintCompositeRow(int row, std::span<const float> values);
    void paintWeightedView(int factor, const FactorPass& pass);
    // The palette in force and the constraint colour as pixels.
    PixelPalette viewColours() const;
    // Dots the lattice cells of a row with their pixels, keeping the cells whose pixel says so.
    void paintLatticeRow(MapView* v, int row, const std::vector<Pixel>& pixels);
    bool writeOutputs(const std::string& mapPath);
    void writeInfoFile(const std::string& mapPath);
    void loadPalette(const QString& path);
    void setBuilderProgress(double percent);
    void setMarkerValue();
    QString readoutText(int c, int r) const;
    std::optional<QString> choosePalette();
    void repaintFromGrid(const QString& path, int index, int done, int selected, int progressRows);
    bool compositeValues(Grid<float>& values);
    std::optional<QString> askExportPath(FileDialogRequest& dialog, bool formatByFilter, const QString& overwriteTitle,
                                         bool& bitmap, bool& cancelled);
    bool saveViewBitmap(int index, const QString& path);
    // Tells the user and answers true when path names one of the model's factor or constraint grids: an
    // output written there would replace the model's own data.
    bool refusesModelGrid(const QString& path);

    GeneratorKind kind_;
    ModelWindow& builder_;
    GeneratorHandOff handOff_;
    int factorCount_ = 0;
    // Runs a loop of the window that yields (a generation, a map read for the read-out, a repaint) as
    // long work; false when it failed (the failure has been told).
    bool work(const char* name, const std::function<void()>& body);

    int ncols_ = 0;
    int nrows_ = 0;

    bool returningToBuilder_ = false;
    bool closingWithBuilder_ = false;
    bool outOfRangeFound_ = false;
    bool noOutputFile_ = false;
    QString generateTag_ = QStringLiteral("0");
    Palette paletteColors_{};
    std::vector<QString> factorPalettePaths_;  // from 1
    QString compositePalettePath_;
    float markerX_ = 1;
    float markerY_ = 1;
    int displayedView_ = 0;
    CompositeRange compositeRange_;
    PreviewGeometry geometry_;
    double gridXllCorner_ = 0;
    double gridYllCorner_ = 0;
    Grid<float> readoutValues_;
    Grid<float> unsavedMapValues_;
    std::optional<double> readoutNoData_;  // the no-data value of the grid the read-out values came from
    std::map<int, MapView*> views_;
    // Non-linear load: the weighted values of the lattice cells of the factor being read, and per factor
    // the range its weighted view was spread over.
    std::vector<double> latticeWeights_;
    std::vector<WeightedRange> weightedRanges_;
};

}  // namespace vorda
