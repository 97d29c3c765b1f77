#pragma once
// "Create Time Step Factor Files": one map and one step table become one grid per time step, by a
// row of the table (each cell times the row's step value) or by class ("Class Data": each cell takes its
// class's step value). The outputs go to the folder shown, named from the map and a suffix.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;

class frmGenTSMaps : public QWidget {
    Q_OBJECT
public:
    explicit frmGenTSMaps(QWidget* owner = nullptr);

    void cmdLoadFactor_Click();
    void cmdLoadCSV_Click();
    void ckClassData_Click();
    void cmdWrite_Click();
    void cmdExit_Click();
    void cmdCreateFold_Click();
    void Drive_Change();

    // The output path of every step of the run; an empty list means the user cancelled the naming.
    // steps: the number of time steps of the table read.
    std::vector<std::string> BuildOutputNames(std::size_t steps);

    QLineEdit* txtFactor;
    QPushButton* cmdLoadFactor;
    QLineEdit* txtCSV;
    QPushButton* cmdLoadCSV;
    QCheckBox* ckClassData;
    QLabel* lblRow;
    QComboBox* RoW;
    std::array<QRadioButton*, 2> OptIncludeFname{};
    std::array<QRadioButton*, 4> optSuffix{};
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QProgressBar* prog;
    QPushButton* cmdWrite;
    QPushButton* cmdExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ListTableRows(const QString& path);
};

}  // namespace vorda
