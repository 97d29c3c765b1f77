#pragma once
// "Optimum Solution Finder": fits the weights of a linear model to a known ("true") suitability map.
// The user lists factor grids, optional constraint grids and the true map, all of one grid shape (the
// window's own map shape, set by the first layer accepted); "Go" reads them all, zeroes the
// cells a constraint excludes, solves the least-squares problem and lists the weights as percentages of
// the largest, draws the true, best-fit and difference maps, and the three "Export" buttons write the
// weights and the two maps.
//
// At most one window; the main window opens it through open() (Model, "Find Optimum"), which
// plugOptimizeInto(main) sets up.
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "core/evaluation/FitResults.h"
#include "core/evaluation/WeightSolvers.h"
#include "core/shell/ModelLayerCheck.h"
#include "core/shell/PaletteFile.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vorda {

class DirListBox;
class DriveListBox;
class FileListBox;
class frmMain;

// A result picture: what was last stretched onto it, kept as an image of its own size.
class FitPicture : public QWidget {
    Q_OBJECT
public:
    explicit FitPicture(QWidget* parent);
    void clearPicture();
    // The whole of source over the whole picture, one source pixel to a block of pixels.
    void stretchFrom(const QImage& source);
    const QImage& picture() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};

class frmOptimize : public QWidget {
    Q_OBJECT
public:
    explicit frmOptimize(QWidget* owner = nullptr);
    ~frmOptimize() override;

    // Shows the one window modeless over owner, creating it (centred on the screen) when none is open.
    static frmOptimize* open(QWidget* owner);
    static frmOptimize* instance();

    // --- Operations ---------------------------------------------------------------------------------
    // Whether the grid may join the window: not listed as a factor yet (unless asTrueMap), and its
    // first five header values equal the map shape in number (the first layer sets it). A
    // file that cannot be read, or has fewer than five lines, fails without a message.
    bool CheckFitLayer(const QString& path, bool showMessages, bool asTrueMap = false);
    // Forgets the map shape when no factor, constraint or true map is listed.
    void ResetMapSpec();
    // Reads the default palette into the drawing colours.
    void LoadFitPalette();
    // Computes and draws the best-fit and difference maps of the last run from its weights (one per
    // factor, in list order).
    void GetOtherMaps(const std::vector<double>& weights);

    // --- Handlers -----------------------------------------------------------------------------------
    void Drive1_Change();
    void Dir1_Change();
    void File_DblClick();
    void cmdAddSelected_Click();
    void cmdReadDir_Click();
    void cmdRemoveSel_Click();
    void lstFactors_KeyDown(int keyCode);
    void cmdReset_Click();
    void CmdSrchC_Click();
    void CmdRemoveC_Click();
    void cmdLoadTrue_Click();
    void cmdGo_Click();
    void cmdExit_Click();
    void cmdExportWeights_Click();
    void cmdExportBestFit_Click();
    void cmdExportDiff_Click();

    // --- State --------------------------------------------------------------------------------------
    // MapSpec(k): 0 ncols, 1 nrows, 2 xllcorner, 3 yllcorner, 4 cellsize; all 0 while unset.
    double MapSpec(int k) const;
    bool mapSpecSet() const { return !mapHeader_.empty(); }
    const FactorValues& factorValues() const { return factorValues_; }
    const std::vector<double>& trueMap() const { return trueMap_; }
    const std::vector<double>& bestFitMap() const { return bestFitMap_; }
    const std::vector<double>& differenceMap() const { return differenceMap_; }
    const Palette& palette() const { return palette_; }
    // The true map's header lines as the last Go read them (lines 1 to 4 each followed by CR LF).
    const std::string& mapSpecsText() const { return mapSpecsText_; }
    // The scratch picture of one pixel per cell.
    const QImage& picTemp() const { return picTemp_; }

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* frTSDir;
    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File;
    QListWidget* lstFactors;
    QPushButton* cmdAddSelected;
    QPushButton* cmdReadDir;
    QPushButton* cmdReset;
    QPushButton* cmdRemoveSel;
    QGroupBox* Constraints;
    QListWidget* CFL;
    QPushButton* CmdSrchC;
    QPushButton* CmdRemoveC;
    QGroupBox* Frame1;
    QLineEdit* txtTrue;
    QPushButton* cmdLoadTrue;
    QGroupBox* Frame3;
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QProgressBar* prog;
    QGroupBox* Frame2;
    QListWidget* lstResults;
    FitPicture* picTrue;
    FitPicture* picBF;
    FitPicture* picDiff;
    QPushButton* cmdExportWeights;
    QPushButton* cmdExportBestFit;
    QPushButton* cmdExportDiff;
    QPlainTextEdit* txtMapSpecs;  // hidden; shows mapSpecsText()
    QCheckBox* ckAltSolver;       // hidden, unchecked: checked selects the Gram-Schmidt solver

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void addFactorFromFile(int row, bool showMessages);
    void removeSelectedFactors();
    // The run after its two checks; throws a UserError with the message when it has to stop.
    void runFit(int ncols, int nrows);
    void releaseArrays();
    void showUnresolved(const std::vector<int>& unresolved, bool alternative);
    void exportMap(const QString& title, const std::vector<double>& cells);
    // Colours the scratch picture with a fit's map.
    void paintScratch(const std::vector<double>& cells, FitMapKind kind);
    // Sizes the three result pictures so their longer side is 2655 twips, in the grid's proportions.
    void sizeResultPictures(int ncols, int nrows);

    vorda::GridHeader mapHeader_{};  // of the first layer; empty while unset
    FactorValues factorValues_;
    std::vector<double> trueMap_;
    std::vector<double> bestFitMap_;
    std::vector<double> differenceMap_;
    // The shape and header of bestFitMap_ and differenceMap_, kept with them: a later run of the other
    // solver, or a new true map, must not pair them with another header.
    int fitNcols_ = 0;
    int fitNrows_ = 0;
    std::string fitMapHeader_;
    Palette palette_{};
    std::string mapSpecsText_;
    QImage picTemp_;
};

// Plugs the window into the main window's Model menu ("Find Optimum").
void plugOptimizeInto(frmMain& main);

}  // namespace vorda
