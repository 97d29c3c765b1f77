#pragma once
// "Point Monitor": a folder of grids, one of them the reference map drawn as a grey preview on which a
// cell is picked; "Go" writes the values of every map at that cell ("Single Point") or at every cell
// ("Entire Map") to a CSV, or appends map values to prefixed copies of point CSVs ("Points are Time
// Dependent"; the CSVs, their columns and the map times are set in frmLoadCSVs and frmMapTimes). The
// computations are core/pointdata/PointMonitor.h and CsvReattribution.h.
//
// The main window opens it modeless, one instance:
//     main.setOpener(MainWindowTool::PointMonitor, singleToolWindow<frmPointMonitor>(main));
// Closing it destroys it and shows the main window.
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/pointdata/PointMonitor.h"
#include "core/shell/Calendar.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;
class FileListBox;
class PickOnlyComboBox;
class frmLoadCSVs;
class frmMapTimes;

inline constexpr char kMonitorNoPrefixMessage[] = "You must have a prefix to append to the output file names!";
inline constexpr char kMonitorNoCsvsMessage[] = "No CSVs have been specified!";
inline constexpr char kMonitorNoReferenceMessage[] = "No Reference File Specified!";
inline constexpr char kMonitorNoOutputMessage[] = "No Output Filename Specified!";
inline constexpr char kMonitorOutputIsAMapMessage[] =
    "The output file cannot be one of the maps! Please choose another output file.";
inline constexpr char kMonitorNoPickMessage[] = "You must click a location on one map!";
inline constexpr char kMonitorNoXYMessage[] = "X and Y Fields Have not Been Specified for the CSV!";
inline constexpr char kMonitorNoDateTimeMessage[] = "Date and Time Fields Have not Been Specified for the CSV!";
inline constexpr char kMonitorAllMapsQuestion[] = "ReAttribute Using All Maps?";
inline constexpr char kMonitorAllMapsTitle[] = "ReAttribute CSV";

// The preview picture: shows an image stretched over its whole area and reports mouse releases.
class MonitorPreview : public QWidget {
public:
    explicit MonitorPreview(QWidget* parent) : QWidget(parent) {}
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    std::function<void(double x, double y)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

class frmPointMonitor : public QWidget {
    Q_OBJECT
public:
    explicit frmPointMonitor(QWidget* owner = nullptr);
    ~frmPointMonitor() override;

    // --- Handlers -----------------------------------------------------------------------------------
    void Drive_Change();
    void Dir_Change();
    // Draws the selected map as the preview.
    void lstFiles_Click();
    // A mouse release at (x, y) pixels of the preview picks a cell.
    void picPrev_MouseUp(double x, double y);
    void ckUseMultMaps_Click();
    void cmdOut_Click();
    void cmdCSV_Click();
    void cmdMapTimes_Click();
    void cmdGo_Click();
    void cmdExit_Click();

    // --- Members other code reaches by name --------------------------------------------------------
    // The map list holds exactly the text fn.
    bool AlreadyAdded(const QString& fn) const;
    // The grid at path matches RunHeader (false for a file that cannot be read or is too short).
    bool FitsRunHeader(const QString& path) const;
    // The position (from 1) in lstDates of the map time nearest to curtime; nullopt when curtime is no
    // date or there are no map times.
    std::optional<int> GetCurMap(const QString& curtime) const;

    // The header of the map last selected (empty until the first selection).
    std::optional<int> cols, rows;
    std::optional<double> Xll, Yll, CSize;
    // The picked cell, from 1 (empty until the first pick).
    std::optional<int> PickColumn, PickRow;
    GridGeometry RunHeader{};

    // The preview's size in twips, as the window sets it.
    QSizeF previewTwips() const { return previewTwips_; }
    // picTemp: one pixel per cell of the selected map.
    const QImage& picTemp() const { return picTemp_; }

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* fraInput;
    DriveListBox* Drive;
    DirListBox* Dir;
    QLabel* lblReference;
    FileListBox* lstFiles;
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QGroupBox* fraOutput;
    std::array<QRadioButton*, 3> optOutput{};
    QLineEdit* txtOF;
    QPushButton* cmdOut;
    QPushButton* cmdCSV;
    QCheckBox* ckUseMultMaps;
    QPushButton* cmdMapTimes;
    QLineEdit* txtVFH;
    QLineEdit* txtPrefix;
    QListWidget* lstCSV;
    std::array<PickOnlyComboBox*, 4> CList{};
    QLineEdit* txtDate;
    QLineEdit* txtIntNum;
    QLineEdit* txtIntType;
    QListWidget* lstDates;
    MonitorPreview* picPrev;
    QLabel* lblCol;
    QLabel* lblRow;
    QLabel* lblEast;
    QLabel* lblNorth;
    QProgressBar* prog;

    // The two dialogs, made at their first opening and kept while the window lives.
    QPointer<frmLoadCSVs> LoadCSVs;
    QPointer<frmMapTimes> MapTimes;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int mode() const;
    // The full path of the map in row i: the folder, "/" and its name, through FixPath.
    std::string mapPath(int row) const;
    std::vector<MonitorMap> listedMaps() const;
    std::vector<std::string> listedCsvs() const;
    // The step-1 checks (and the refusals that must come before anything is written); the message of
    // the first that fails is shown and false returned.
    bool runChecks(std::string& prefix, std::vector<DateTime>& mapTimes);
    void setPreviewSize(int columns, int rowCount);

    QImage picTemp_;
    QSizeF previewTwips_{6015, 6015};
};

}  // namespace vorda
