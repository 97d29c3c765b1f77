#pragma once
// "Map Statistics": a list of grids; clicking one shows its header values, its statistics over the
// counted cells (core/rastertools/MapStatsReport.h) and a 256-bin frequency histogram. Three exports
// write the selected map's statistics, those of every listed map, and the histogram last shown.
//
// The main window opens it modeless (Tools and the "Raster Tools" drop-down):
//     main.setOpener(MainWindowTool::MapStatistics, singleToolWindow<frmMapStats>(main));
// Closing it destroys it and shows the main window.
#include <QImage>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "core/rastertools/MapStatsReport.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class FileListEditor;

class frmMapStats : public QWidget {
    Q_OBJECT
public:
    explicit frmMapStats(QWidget* owner = nullptr);

    // --- Handlers -----------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdLoadConstraint_Click();
    // Shows the first selected map; a map that cannot be read is named in a message and the display
    // stays as it was.
    void lstFiles_Click();
    void cmdExportCurrentStats_Click();
    // Yields after each map; the exports are disabled and the window stays open meanwhile.
    void cmdExportCumulativeStats_Click();
    void cmdExportFH_Click();

    // What picFH shows.
    const QImage& histogramPicture() const { return picture_; }

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* fraMaps;
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdExportCurrentStats;
    QPushButton* cmdExportCumulativeStats;
    QGroupBox* fraConstraint;
    QLineEdit* txtConstraint;
    QPushButton* cmdLoadConstraint;
    QGroupBox* fraMapParams;
    std::array<QLabel*, 6> lblMapParams{};
    QGroupBox* fraStats;
    std::array<QLabel*, 6> lblStats{};
    QGroupBox* fraFH;
    QLabel* picFH;
    QLabel* lblYMax;
    QLabel* lblYMin;
    QLabel* lblXMin;
    QLabel* lblXMax;
    QPushButton* cmdExportFH;
    QProgressBar* prog;

    // The histogram of the map last shown (no counts before the first).
    FrequencyHistogram Histogram;

protected:
    // Enter presses the default button.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The first selected map in list order; nullopt when none is selected.
    std::optional<QString> selectedMap() const;
    // The statistics of a map with the constraint in force; a failure is shown and gives nullopt.
    std::optional<MapStatistics> statisticsOf(const QString& map, HistogramCounts* histogram,
                                              GridHeader* header);
    // A save dialog on the shared dialog, starting from its last file without extension.
    std::optional<QString> chooseExport(const QString& title, const QString& filter, const QString& extension);
    bool writeExport(const QString& path, const std::string& content);
    void drawHistogram();

    FileListEditor* files_ = nullptr;
    QImage picture_;
};

}  // namespace vorda
