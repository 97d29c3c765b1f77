#pragma once
// "Data Layer Toolbox": the tool window each view group has beside its viewer. It loads time-stamped point
// files (filtered by its data constraint rows, each file sorted by time; core/pointdata/DataLayer) and
// plays them over the viewer's maps as coloured markers with trails, one step per timer tick. The
// data-layer video replays the same data: it reads the loaded records, the playback options and the
// per-file colours through the members below, which keep their historical names.
//
// Created hidden with its view group (newViewGroup); the viewer's "Data Layer Toolbox" shows it and sets
// MI. Closing it ends the playback, takes its markers off the viewer and destroys it.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/shell/DataToolbox.h"
#include "core/pointdata/DataLayer.h"
#include "core/shell/PaletteFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace vorda {

class ColorBox;
class DataConstraintRows;
class FileListEditor;
class PaletteStrip;
class PickOnlyComboBox;
class SpinButton;
class frmPTData;
class frmView;
struct FileListAdd;

inline constexpr char kNotAValidStepSizeMessage[] = "Not a Valid Step Size!";
inline constexpr char kNotAValidIntervalMessage[] = "Not a Valid Interval!";

class frmDataTB : public QWidget, public DataToolbox {
    Q_OBJECT
public:
    explicit frmDataTB(QWidget* owner = nullptr);
    ~frmDataTB() override;

    // --- DataToolbox ----------------------------------------------------------------------------------
    int MI() const override { return mi_; }
    void setMI(int k) override;

    // --- Handlers -------------------------------------------------------------------------------------
    void lstFiles_Click();
    void cmdLoadData_Click();
    void MVC_Click(int Index);
    void Timer_Tick();
    void scrlStep_Change();
    void txtTrailL_Change();
    void spinSize_Change();
    void picPC_Click();
    void picCR_Click(int Index);
    void cmdFollowPal_Click();
    bool txtStepSize_LostFocus();
    bool txtSInt_LostFocus();
    void cmdExportDLAVI_Click();

    // --- Procedures -----------------------------------------------------------------------------------
    void LoadColumnNames();
    void UpdateFieldLists();
    // Reads every listed file's palette; a palette that cannot be read stops at that file (FileReadError).
    void LoadPalettes();
    void DrawPalettePreview();
    int CurrentFileIndex() const;
    void ClearMarkers();
    // The record (from 1) of data file lstnum to show at curtime, cursors moving forward; -1 for none.
    int GetIndex(std::vector<int>& curlistp, int lstnum, const DateTime& curtime) const;
    PackedColor GetStepColor(int lstnum) const;
    double StepColorFraction() const;

    // --- The loaded data, as the video reads it ---------------------------------------------------------
    const DataLayerLoad& Data() const { return data_; }
    // The number of data files of the last load (the upper index of lstX).
    int lstXUBound() const { return static_cast<int>(data_.files.size()); }
    // Item j (from 0) of data file k (from 1).
    QString lstX(int k, int j) const;
    QString lstY(int k, int j) const;
    QString lstTime(int k, int j) const;
    QString lstLine(int k, int j) const;
    TrailMode trailMode() const;
    PointColorRule colorRule() const;
    const std::vector<FileColorSetting>& FileColorSettings() const { return fileColorSettings_; }
    const std::vector<Palette>& PaletteTables() const { return paletteTables_; }

    // --- Controls -------------------------------------------------------------------------------------
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    std::array<PickOnlyComboBox*, 4> CList{};
    QListWidget* lstLH;
    QGroupBox* frConstraintC;
    QProgressBar* progC;
    std::array<QRadioButton*, 3> optTrail{};
    QLineEdit* txtTrailL;
    SpinButton* spinSize;
    QLabel* shpMark2;
    std::array<QRadioButton*, 4> optPC{};  // 0 Fixed, 1 Follow Palette, 3 Color Range; no 2
    ColorBox* picPC;
    std::array<ColorBox*, 2> picCR{};
    QPushButton* cmdFollowPal;
    PaletteStrip* PicPP;
    QLineEdit* txtStepSize;
    QLineEdit* txtSInt;
    QPushButton* cmdExportDLAVI;
    QProgressBar* prog;
    QPushButton* cmdLoadData;
    QGroupBox* frControl;
    std::array<QToolButton*, 6> MVC{};
    QTimer* Timer;
    QScrollBar* scrlStep;
    QLabel* lblStep;
    frmPTData* PTData;
    DataConstraintRows* rows;

    // --- State ----------------------------------------------------------------------------------------
    std::vector<int> ListCursors;
    double ParkX = 0;
    double ParkY = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmView* viewer() const;
    void afterAdd(const FileListAdd& add);
    void drawFile(int k, const DateTime& t, int s, std::vector<int>& LDA);
    void drawStep(std::vector<int>& LDA);
    void setImages(std::initializer_list<int> shown);
    void stopPlayback();
    void showSwatches();
    FileColorSetting& currentSettings();
    bool refuse(QLineEdit& box, const char* message);
    void refreshExportButton();
    // The step bar from 1 to steps at step 1 and its time; "0/0" while nothing is loaded.
    void showSteps(int steps);

    int mi_ = 0;
    DataLayerLoad data_;
    bool loaded_ = false;
    std::vector<FileColorSetting> fileColorSettings_;  // column 0 unused
    std::vector<Palette> paletteTables_;
    FileListEditor* files_ = nullptr;
    bool validating_ = false;
};

}  // namespace vorda
