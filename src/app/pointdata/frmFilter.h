#pragma once
// The proximity filter: the records of the data files that lie within a radius of any point of the
// filter files are copied into one output CSV (core/pointdata/ProximityFilter.h).
//
// No menu entry opens it; the main window shows it, modeless and once, through
//     main.setOpener(MainWindowTool::ProximityFilter, singleToolWindow<frmFilter>(main));
//     main.showProximityFilter();
// Closing it destroys it and shows the main window.
#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class FileListEditor;

inline constexpr char kFilterNoDataMessage[] = "No Data Files Specified!";
inline constexpr char kFilterNoFiltersMessage[] = "No Filters Specified";
inline constexpr char kFilterNoColumnsMessage[] =
    "You must specify valid X and Y headers for both the data files and filters!";
inline constexpr char kFilterNoRadiusMessage[] = "You must specify a valid radius!";
inline constexpr char kFilterBadRadiusMessage[] = "Not a Valid Radius!";
inline constexpr char kFilterNoOutputMessage[] = "You must select an output file!";

class frmFilter : public QWidget {
    Q_OBJECT
public:
    explicit frmFilter(QWidget* owner = nullptr);

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdAddF_Click();
    void cmdRemoveF_Click();
    void cmdChngOut_Click();
    // A text that is no number gives "Not a Valid Radius!" and the focus goes back into the box.
    void txtRadius_LostFocus();
    void cmdGo_Click();
    void Command1_Click();

    // The full path of the output file; the working directory and "*.csv" until one is chosen.
    QString FilterOutputPath;

    QGroupBox* fraData;
    QListWidget* lstFiles;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    std::array<QComboBox*, 2> CList{};
    QGroupBox* fraFilter;
    QListWidget* lstFilters;
    QPushButton* cmdAddF;
    QPushButton* cmdRemoveF;
    std::array<QComboBox*, 2> CListF{};
    QGroupBox* fraOptions;
    QLineEdit* txtOutput;
    QPushButton* cmdChngOut;
    QLineEdit* txtRadius;
    QPushButton* cmdGo;
    QPushButton* Command1;
    QProgressBar* prog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillDataColumnCombos();
    void FillFilterColumnCombos();

    FileListEditor* dataFiles_ = nullptr;
    FileListEditor* filterFiles_ = nullptr;
    bool outputChosen_ = false;
    bool checkingRadius_ = false;
};

}  // namespace vorda
