#pragma once
// The evaluation window "Analyze Suitability Map": judges one suitability map against observed point
// events. It loads the map (previewed with its colour scale), lists the event files and their X and Y
// columns, counts the kept events per map cell ("Generate"), and shows the result as a location plot or
// a cell-frequency image, with the frequency table per suitability value kept for the result windows.
//
// Every picture keeps an image of one pixel per map cell (picMap, picPoints, picFreq) and the previews
// only stretch them, so repaints, resizes and a switch of the result view never read a file again.
//
// The main window opens it (Model, "Analyze", and the toolbar button "Model Evaluation") through
// plugEvaluationInto; it exists at most once and closing it brings the main window forward.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/viewer/MapWidgets.h"
#include "core/evaluation/AnalysisConstraint.h"
#include "core/evaluation/AnalysisMap.h"
#include "core/evaluation/CellFrequency.h"
#include "core/shell/Grid.h"
#include "core/shell/PaletteFile.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class ColorBox;
class ResultChart;
class frmFreq;
class frmROCA;
class frmSeries;
class DataConstraintFilter;
class DataConstraintRows;
class FileListEditor;
class RecordFilter;
class frmMain;

// A preview: the stretched copy of a one-pixel-per-cell image, with the crosshair when it sits here.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    PreviewPicture(int index, QWidget* parent);
    int index() const { return index_; }
    // The image shown stretched over the whole picture; a null image shows the background.
    void setImage(const QImage& image);
    void clearPicture() { setImage(QImage()); }
    const QImage& image() const { return image_; }
    // The crosshair lines' centre in twips of this picture, or nullopt when they are not here.
    void setCrossHair(std::optional<QPointF> centreTwips, double lengthTwips);
    std::optional<QPointF> crossHair() const { return crossHair_; }

    std::function<void(int index, double xTwips, double yTwips)> onMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int index_;
    QImage image_;
    std::optional<QPointF> crossHair_;
    double crossHairLength_ = 0;
};

class frmAnalyze1 : public QWidget {
    Q_OBJECT
public:
    // The window in its start-up state: no map, no files, the default palette.
    explicit frmAnalyze1(QWidget* owner = nullptr);
    ~frmAnalyze1() override;

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdLoadMap_Click();
    void txtMap_Change();  // Clear
    void cmdClear_Click();
    void cmdGenerate_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void CList_Change(int Index);
    void cmdChngPal_Click();
    void ckZFC_Click();
    void optDrawGen_Click(int Index);
    void picPC_DblClick();
    void picZFC_DblClick();
    void picND_DblClick();
    void ckUseConstraint_Click();
    void cmdAddConstraint_Click();
    void picCC_DblClick();
    void cmdExtractRandom_Click();
    void cmdPlotHistogram_Click();
    void cmdROC_Click();
    void txtNBins_LostFocus();
    void cmdExport_Click();
    // Shows the series options (modal), their analysis field list refilled from the X field's list.
    void cmdSeries_Click();
    void picPrev_MouseMove(int Index, double X, double Y);  // twips of the picture
    void Form_MouseMove();                                  // over the window outside the previews

    // --- Shared procedures of the window's parts -----------------------------------------------------
    // Reads the map named in txtMap: header, previews laid out, values, map image and scale. A map that
    // cannot be read is reported and leaves the loaded map as it was; false then.
    bool LoadSuitabilityMap();
    void DrawScaleLegend();
    void DrawMapPreview();
    void DrawResultPreview();
    // Count range, frequency table and cell-frequency image from the last count, then the result preview.
    void DrawCellFrequency();
    // The shared colour dialog "New Color"; the swatch takes the chosen colour, a cancel changes nothing.
    void PickColor(ColorBox& picture);
    // Paints the accepted constraint's excluded cells into the map image and shows it.
    void PaintConstraint();
    // The mask of the accepted constraint grid (the window's own: map generators never replace it);
    // nullptr while none is accepted.
    const ConstraintMask* analysisMask() const { return constraint_ ? &constraint_->mask : nullptr; }

    // --- Result windows ------------------------------------------------------------------------------
    // Appends the frequency table of fvs to frm's export text.
    void WriteFreqData(ResultChart& frm, const vorda::FrequencyTable& fvs);
    // Replaces frm's export text by the ROC table of Bins (bin 1 the highest class); the header alone when
    // they hold no events.
    void WriteROCExport(ResultChart& frm, const std::vector<std::int64_t>& Bins);
    // Saves frm's export text (and a CR LF) to a file chosen in the shared dialog, replacing it without a
    // question; a failed write is reported and leaves the old file.
    void ExportInfo(ResultChart& frm);
    // The histogram and ROC windows of the buttons; nullptr while closed.
    frmFreq* freqWindow() const;
    frmROCA* rocWindow() const;
    const std::vector<std::int64_t>& RocBinEvents() const { return rocBinEvents_; }

    // --- Series analysis -----------------------------------------------------------------------------
    // Lists the categories of cattype (0 the distinct values of the field af over the event files, 1 the
    // date bounds of the series window's panel) into lbox, moving progress; with go the series runs over
    // them once they are listed. A listing that fails is named and starts nothing; another cattype lists
    // nothing.
    void GetN(int cattype, const QString& af, QListWidget& lbox, QProgressBar& progress, bool go);
    // The series options window; nullptr until first opened and after its close box.
    frmSeries* seriesWindow() const;
    // The result windows the series runs opened that are still open, oldest first.
    std::vector<ResultChart*> seriesResultWindows() const;

    // --- State of the window (read by the result windows and exports) -------------------------------
    bool mapLoaded() const { return mapLoaded_; }
    const AnalysisMap& map() const { return map_; }  // MapHeader and MapValues
    const Grid<std::int16_t>& CellCounts() const { return cellCounts_; }
    const vorda::FrequencyTable& FrequencyTable() const { return frequencyTable_; }
    std::optional<CountRange> countRange() const { return countRange_; }
    const Palette& drawingPalette() const { return palette_; }  // Palette
    bool UseConstraint() const { return useConstraint_; }
    bool HasResults() const { return hasResults_; }
    std::int32_t ConstraintDrawColor() const { return constraintDrawColor_; }
    double CrossHairLength() const { return crossHairLength_; }
    // The event files, full paths, in list order.
    QStringList eventFiles() const;

    // The hidden one-pixel-per-cell pictures.
    const QImage& picMap() const { return picMap_; }
    const QImage& picPoints() const { return picPoints_; }
    const QImage& picFreq() const { return picFreq_; }

    // --- Controls -------------------------------------------------------------------------------------
    QGroupBox* Frame1;
    QLineEdit* txtMap;
    QPushButton* cmdLoadMap;
    QCheckBox* ckUseConstraint;
    QLineEdit* txtConstraint;
    QPushButton* cmdAddConstraint;
    ColorBox* picCC;
    QGroupBox* Frame2;
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    std::array<QComboBox*, 2> CList{};  // 0 the X column, 1 the Y column
    QGroupBox* frConstraintC;
    DataConstraintRows* constraintRows;  // the rows of frConstraintC with scrlC, cmdAddC, cmdRemoveC
    QProgressBar* progC;
    QProgressBar* prog;
    QGroupBox* Frame4;
    QLineEdit* txtPal;
    QPushButton* cmdChngPal;
    std::array<QRadioButton*, 2> optDrawGen{};  // 1 "Location Plotter", 0 "Cell Frequency"
    ColorBox* picPC;
    QCheckBox* ckZFC;
    ColorBox* picZFC;
    ColorBox* picND;
    QLabel* lblDP;
    QGroupBox* frButtons;
    QPushButton* cmdGenerate;
    QPushButton* cmdClear;
    QPushButton* cmdPlotHistogram;
    QPushButton* cmdROC;
    QLineEdit* txtNBins;
    QPushButton* cmdExport;
    QPushButton* cmdExtractRandom;
    QPushButton* cmdSeries;
    std::array<PreviewPicture*, 2> picPrev{};
    ScaleBar* PSclP;
    std::array<QLabel*, 2> lblL{};
    QListWidget* lstInts;
    QListWidget* lstTemp;

    // Geometry in twips of the window's design.
    static constexpr int kMinWidthTwips = 13560;
    static constexpr int kHeightTwips = 8700;
    static constexpr int kPreviewLeftTwips = 3840;
    static constexpr int kPreviewTopTwips = 1440;
    static constexpr int kPreviewSizeTwips = 4455;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void applySizeRules();
    // Lays the previews, the scale and its labels out for previews of this size (twips).
    void placePreviews(int widthTwips, int heightTwips);
    void setResultButtons(bool enabled);
    void LoadFieldNames();
    void FillFilterFields();
    // The data constraints' test of the records of a run starting now, over a copy of the rows. Throws
    // FilterStopsRun naming an incomplete row.
    RecordFilter* dataFilter();
    // The message for the first input a count goes without (a constraint that is to be used but is
    // missing, the map, the files, the coordinate columns); empty when there is none.
    QString missingCountInput(bool constraintMissing) const;
    QImage blankPicture() const;
    void repaintMapImage();

    std::unique_ptr<FileListEditor> files_;
    std::unique_ptr<DataConstraintFilter> runFilter_;
    QPointer<frmFreq> freq_;
    QPointer<frmROCA> roc_;
    QPointer<frmSeries> series_;
    std::vector<QPointer<ResultChart>> seriesWindows_;
    // Counts the events of every category listed in lstInts and evaluates each as a step: result
    // windows or files as the series window's output options say, then "Done!".
    void RunSeries(int cattype, const QString& af);
    std::vector<std::int64_t> rocBinEvents_;
    AnalysisMap map_;
    bool mapLoaded_ = false;
    Grid<std::int16_t> cellCounts_;
    vorda::FrequencyTable frequencyTable_{};
    std::optional<CountRange> countRange_;
    Palette palette_{};
    bool useConstraint_ = false;
    std::optional<AnalysisConstraint> constraint_;
    // An accepted constraint read again for a newly loaded map, or dropped when it does not fit it.
    void recheckConstraint();
    bool hasResults_ = false;
    std::int32_t constraintDrawColor_ = 0;
    double crossHairLength_ = 240;
    QImage picMap_;
    QImage picPoints_;
    QImage picFreq_;
    int previewWidthTwips_ = kPreviewSizeTwips;
    int previewHeightTwips_ = kPreviewSizeTwips;
};

// Plugs the window into the main window's Model menu item "Analyze" and toolbar button 8.
void plugEvaluationInto(frmMain& main);

}  // namespace vorda
