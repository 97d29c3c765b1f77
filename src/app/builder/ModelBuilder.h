#pragma once
// What the two single-MCE model builders ("Build a Model": the linear frmBuild and the non-linear
// frmBuildC) share: the scrollable factor rows with their spinner, "Delete Checked" and the clear,
// each row's grid file, the constraint list and colour, the root folder, the palette box with its
// preview, and the close with its "Save Changes?" question.
//
// A builder is the open model while it exists: its start-up makes it CurrentModelForm, its close
// gives the model up. Other windows reach it through ModelWindow. The model file (save and load), the
// read-all dialog and the map generator plug in at the marked seams.
#include <QMainWindow>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/shell/ModelWindow.h"
#include "core/builder/ReadAll.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace vorda {

class ColorBox;
class PaletteStrip;
class RowFrame;
class SpinButton;
struct ModelFactor;
struct ModelFile;
enum class ModelKind;

// The controls of one factor row; those the builder's kind lacks stay null.
struct FactorRowControls {
    RowFrame* FrFac = nullptr;
    QPushButton* FileOpen = nullptr;
    QComboBox* FList = nullptr;
    QCheckBox* FCkBox = nullptr;
    // Linear builder: the weight as slider and text, and the direction.
    QScrollBar* FWt = nullptr;
    QLineEdit* ScrlVal = nullptr;
    QRadioButton* OptValHigh = nullptr;
    QRadioButton* OptValLow = nullptr;
    // Non-linear builder: "Customize Weight".
    QPushButton* cmdCW = nullptr;
};

// Places and sizes in twips of what differs between the model windows.
struct BuilderLayout {
    int width = 0, height = 0;       // the window's client area
    QRect factorsFrame;              // "Factors:"
    QRect scrollBar;                 // FScrl, in the frame
    QRect sidePanel;                 // count, spinner and buttons, in the frame
    bool sidePanelInFactors = true;  // false: sidePanel is a place in the window, beside the frame
    int countLeft = 0;               // lblfnum, in the panel
    int spinLeft = 0;                // fchng, in the panel
    int sideButtonWidth = 0;
    int firstRowTop = 0;             // an unscrolled row 1
    QSize rowFrame;
    QPoint constraintsFrame, propertiesFrame, buttonFrame;
};

class ModelBuilder : public QMainWindow, public ModelWindow {
    Q_OBJECT
public:
    ~ModelBuilder() override;

    // --- ModelWindow --------------------------------------------------------------------------------
    QWidget* window() override { return this; }
    // Closes the builder as its close box does; false when the user kept it open.
    bool unloadModel() override;
    int lblfnum() const override;
    QString FList(int i) const override;
    QStringList CFL() const override;
    // Read All From Directory: the dialog, whose Done hands its choice to readAll.
    void RA() override;
    // Saves through saveModel.
    void cmdSave_Click() override;
    // Clears the window to one empty row: no constraints, no title, no reference header, black
    // constraint colour. The palette, the root folder and row 1's folder stay.
    void clrFrm() override;
    // Creates row fn (FactorRowCount + 1 from every caller but movefac) with no file, holding the
    // root folder's grids in its list and the root folder as its folder.
    void loadfac(int fn) override;
    // Removes row fn; does nothing when there is no such row.
    void unloadfac(int fn) override;

    // True once the builder has closed (the object may outlive its close until Qt deletes it).
    bool isUnloaded() const { return unloaded_; }
    void centreOnScreen();

    // Adds the grids the read-all dialog chose (see core/builder/ReadAll.h): an unchanged model is
    // replaced, a changed one added to; grids failing the silent checks are reported once.
    ReadAllResult readAll(const ReadAllSelection& selection,
                          ReadAllStart start = ReadAllStart::ReplaceUnchangedModel);

    // The model as its file stores it: root folder and pattern, every factor row, the constraints
    // and the title.
    ModelFile modelFile() const;

    // --- Row procedures also used by the model-file loader ------------------------------------------
    // Points row fn at the folder of the path fname: its list is refilled with that folder's grids
    // (the row pattern), its folder recorded; its file name stays. Throws FileReadError when the
    // folder cannot be listed.
    void setlist(QString fname, int fn);
    // Refills the lists of the rows without a file from the root folder and points those rows at it.
    void refreshlists();
    // Moves row from into the free slot to (to < from), then removes row from.
    void movefac(int from, int to);
    // The file name of row fn as the program sets it: the change counts as an edit of the model.
    void setRowFileName(int fn, const QString& name);
    // Row i's controls (1 to FactorRowCount).
    const FactorRowControls& row(int i) const;
    bool hasRow(int i) const;

    // The root folder (the folder whose grids fill the rows' lists), without a trailing "/" except
    // for "/" itself, and its file pattern; the pattern rows use when pointed at another folder.
    QString rootFolder() const { return rootFolder_; }
    void setRootFolder(const QString& folder);
    QString filePattern() const { return filePattern_; }
    void setFilePattern(const QString& pattern);
    QString rowFilePattern() const { return rowFilePattern_; }
    void setRowFilePattern(const QString& pattern) { rowFilePattern_ = pattern; }
    // The grid files of the root folder, as the rows' lists show them.
    const QStringList& rootFiles() const { return rootFiles_; }

    // Adds a constraint path that passed its check to the constraint list.
    void addConstraint(const QString& path);

    // --- Event handlers -----------------------------------------------------------------------------
    void FileOpen_Click(int index);
    void FList_Click(int index);
    void FList_Change(int index);
    void CmdSrchC_Click();
    void CmdRemoveC_Click();
    void DCC_Click();
    void mSetRoot_Click();
    void cmdLP_Click();
    void txtPal_Change();
    void fchng_SpinUp();
    void fchng_SpinDown();
    void fchng_Change();
    void lblfnum_Change();
    void FScrl_Change();
    void cmdDelFac_Click();
    void mNew_Click();
    void cmdClose_Click();
    void mExit_Click();
    void cmdReadAll_Click();
    void mRA_Click();
    void cmdLoad_Click();
    void mOpen_Click();
    void mSave_Click();
    void cmdOk_Click();
    void cmdHelp_Click() {}

    // --- State --------------------------------------------------------------------------------------
    int FactorRowCount = 0;
    // Unsaved edits: a row's file name, an added constraint, a typed weight (linear), "Customize
    // Weight" (non-linear). Cleared by start-up, the clear, a save and OK. Never set in a window that
    // does not track unsaved changes.
    bool ModelChanged = false;

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* fraFactors = nullptr;
    QScrollBar* FScrl = nullptr;
    QFrame* fraSide = nullptr;
    QLabel* lblNumFac = nullptr;
    QLabel* lblfnumLabel = nullptr;  // objectName "lblfnum": the factor count
    SpinButton* fchng = nullptr;
    QPushButton* cmdDelFac = nullptr;
    QPushButton* cmdReadAll = nullptr;

    QGroupBox* fraConstraints = nullptr;
    QListWidget* CFLList = nullptr;  // objectName "CFL"
    QPushButton* CmdSrchC = nullptr;
    QPushButton* CmdRemoveC = nullptr;
    ColorBox* DCC = nullptr;

    QGroupBox* fraProperties = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtPal = nullptr;
    QPushButton* cmdLP = nullptr;
    PaletteStrip* PicPP = nullptr;

    QGroupBox* fraButtons = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdHelp = nullptr;
    QProgressBar* prog = nullptr;

    QMenu* mFile = nullptr;
    QMenu* mTools = nullptr;
    QAction* mNew = nullptr;
    QAction* mOpen = nullptr;
    QAction* mSave = nullptr;
    QAction* mExit = nullptr;

protected:

    ModelBuilder(const QString& name, const BuilderLayout& layout, QWidget* parent);

    // The start-up; a derived builder calls it at the end of its constructor.
    void Form_Load();
    // The close: the save question, then the model is given up. False when the builder stays.
    bool Form_Unload();
    void closeEvent(QCloseEvent* event) override;

    // A side-panel button in slot 0 to 3 (tops 1200, 1800, 2280, 2760).
    QPushButton* addSideButton(const char* name, const QString& caption, int slot);
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                         std::function<void()> handler);
    // Puts a new row control into the row's frame: named "<name>(<fn>)", placed in twips, shown.
    void placeRowControl(QWidget* control, const FactorRowControls& row, const char* name, int fn,
                         const QRect& twips);

    FactorRowControls& rowAt(int i);
    void setFactorCountCaption(int n);
    // Puts names into row fn's list; its text stays and no edit is counted.
    void fillRowList(int fn, const QStringList& names);
    // The window's font, not bold: what the bold-captioned frames hold is written in it.
    QFont regularFont() const;

    // --- Seams for the parts that plug in -----------------------------------------------------------
    // Writes the model file. True when it was written; false when the user cancelled or writing failed
    // (the writer has said why). The close keeps the builder open when this is false.
    virtual bool saveModel();
    // Opens the model file dialog or loads fname ("" asks): loadmif / loadCMF.
    virtual void loadModel(const QString& fname) = 0;
    // What loadmif and loadCMF share: with "" the question about unsaved changes and the open dialog.
    // The file is read whole first; a file that is no model of this kind is reported and leaves the
    // window as it was. Otherwise the window is cleared and takes the model's rows one by one: each
    // factor with a file goes through the factor check (one that fails is dropped, the rows closing
    // up), then each constraint through the constraint check.
    void loadModelFile(const QString& fname);
    // Shows the read-all dialog modally over the builder.
    virtual void showReadAll();
    // Closes the map generator window of this builder, if open.
    virtual void unloadGenerator();

    // An edit of the model: ModelChanged is set when the window tracks unsaved changes.
    void markChanged() {
        if (tracksUnsavedChanges()) ModelChanged = true;
    }

    // --- What the model windows do differently ------------------------------------------------------
    // The builders ask before a load replaces unsaved changes and before they close; a window that
    // does not track changes (the time-step wizard's, saved as a whole through the main window) does not.
    virtual bool tracksUnsavedChanges() const { return true; }
    // Whether a load asks "This will clear existing data!" first: the builders when they hold unsaved
    // changes.
    virtual bool asksBeforeLoad() const { return ModelChanged; }
    // The model file the builder writes and reads: ".mif" (linear) or ".cmf" (non-linear).
    virtual ModelKind modelKind() const = 0;
    // Row i's own fields of its factor record: weight and direction, or colour and weighting function.
    virtual void describeFactor(int i, ModelFactor& factor) const = 0;
    // Loading: row n's own fields from its record, before its grid is checked, and after the check
    // passed; then the end of the load.
    virtual void takeFactorSettings(int /*n*/, const ModelFactor& /*factor*/) {}
    virtual void takeCheckedFactor(int /*n*/, const ModelFactor& /*factor*/) {}
    virtual void afterModelLoaded() {}
    virtual void onLoadStart() {}
    virtual void onRowsReady() {}
    virtual void onLoadEnd() {}
    virtual void onUnload() {}
    // Creates the row's own controls in its frame.
    virtual void beforeRowCreated(int /*fn*/) {}
    virtual void createRowControls(FactorRowControls& row, int fn) = 0;
    virtual void afterRowCreated(int /*fn*/) {}
    virtual void beforeRowRemoved(int /*fn*/) {}
    virtual void afterRowRemoved(int /*fn*/) {}
    // movefac: what follows the row besides its file name and folder.
    virtual void copyRow(int from, int to) = 0;
    // The clear: row 1's weight or weighting function, then what follows the emptied file name.
    virtual void resetFirstRow() = 0;
    virtual void afterClear() {}
    virtual void rowFileChosen(int /*row*/) {}
    virtual bool beforeDeleteChecked() { return false; }
    virtual void afterDeleteChecked(bool /*noted*/) {}
    virtual void afterCountChanged(int /*n*/) {}
    // The linear builder refuses a constraint already listed with a message of its own.
    virtual bool refusesListedConstraint() const = 0;
    virtual QString constraintFileNamePattern() const = 0;

    QString tag_;

private:
    void buildCommonControls(const BuilderLayout& layout);
    void layOutRow(int fn);

    BuilderLayout layout_;
    std::vector<FactorRowControls> rows_;  // index = row number; 0 unused
    QString rootFolder_;
    QString filePattern_ = QStringLiteral("*.asc");
    QString rowFilePattern_ = QStringLiteral("*.asc");
    QStringList rootFiles_;
    bool unloaded_ = false;
};

// Shows the builder held in slot, modeless and owned by owner: the open one, or a new one (which then
// becomes the open model) centred on the screen when none is open. A closed builder is deleted by Qt.
template <class Builder>
Builder* openBuilder(QPointer<Builder>& slot, QWidget* owner) {
    if (!slot || slot->isUnloaded()) {
        slot = new Builder(owner);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->centreOnScreen();
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

// The builder in slot while it is open, else nullptr.
template <class Builder>
Builder* openBuilderOf(const QPointer<Builder>& slot) {
    Builder* builder = slot;
    return builder && !builder->isUnloaded() ? builder : nullptr;
}

}  // namespace vorda
