#pragma once
// The Insolation Modeler: time range, position, atmosphere, output type and quantities, the DEM with its
// slope and aspect grids, the output folder and a file prefix; "Calculate" runs the insolation model
// (core/rastertools/InsolationRun.h) on a thread of its own while this window keeps the event loop going.
//
// The main window's toolbar button 6 shows it:
//     main.setOpener(MainWindowTool::Insolation, singleToolWindow<Frmdirectradiation>(main));
// "Exit" hides it (the inputs stay, the loaded grids are forgotten); the close box destroys it.
#include <QWidget>
#include <array>
#include <atomic>
#include <string>

#include "core/shell/AsciiGrid.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class DirListBox;
class DriveListBox;
enum class InsolationField;
struct InsolationRequest;

class Frmdirectradiation : public QWidget {
    Q_OBJECT
public:
    explicit Frmdirectradiation(QWidget* owner = nullptr);
    ~Frmdirectradiation() override;

    // --- The six trigonometric members (core/rastertools/InsolationMath.h) -------------------------------
    static double sin2(double degrees);
    static double cos511(double degrees);
    static double tan2(double degrees);
    static double arcsin2(double ratio);
    static double arccos511(double degrees);
    static double arccos(double ratio);

    // --- Handlers -----------------------------------------------------------------------------------
    void Cmddirectradiation_Click();
    void Cmdexitcalc3_Click();
    void cmdLoadDEM_Click();
    void cmdLoadSlope_Click();
    void cmdLoadAsp_Click();
    void Drive_Change();
    // "*": a new folder inside the one Dir shows, which becomes the output folder.
    void cmdCreateFold_Click();
    // The check of a box as the focus leaves it; the prefix is cleaned as it leaves.
    void field_LostFocus(InsolationField field);
    void txtPrefix_LostFocus();

    // --- State --------------------------------------------------------------------------------------
    // The header of the first grid loaded; empty while none is.
    GridHeader InputGridHeader;
    std::string DemPath, SlopePath, AspectPath;

    // The request a run would take from the boxes.
    InsolationRequest request() const;

    // --- Controls -----------------------------------------------------------------------------------
    QRadioButton* Optinterval;
    QRadioButton* Optdvalue;
    QLineEdit* Txtlatitude;
    QLineEdit* Txtlongitude;
    std::array<QCheckBox*, 3> ckExport{};
    QLineEdit* Txtstartmonth;
    QLineEdit* txtstartday;
    QLineEdit* Txtstartyear;
    QLineEdit* Txtstarthour;
    QLineEdit* Txtendmonth;
    QLineEdit* Txtendday;
    QLineEdit* Txtendyear;
    QLineEdit* Txtendhour;
    QLineEdit* txthourint;
    QLineEdit* txtdiffuse;
    QLineEdit* txttransmittivity;
    QLineEdit* txtsconst;
    QLineEdit* txtSlope;
    QPushButton* cmdLoadSlope;
    QLineEdit* txtAspect;
    QPushButton* cmdLoadAsp;
    QLineEdit* txtDEM;
    QPushButton* cmdLoadDEM;
    DriveListBox* Drive;
    DirListBox* Dir;
    QPushButton* cmdCreateFold;
    QLineEdit* txtPrefix;
    QPushButton* Cmddirectradiation;
    QPushButton* Cmdexitcalc3;
    QProgressBar* prog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadGrid(const QString& title, std::string& path, QLineEdit* box);
    bool LoadInsolationGrid(const std::string& path);
    void readLatLong();
    QLineEdit* fieldBox(InsolationField field) const;
    void forgetGrids();
    void showMainWindow();

    // The cancel of the run in progress, which Exit sets; Exit then hides the window once it has stopped.
    std::atomic<bool>* cancel_ = nullptr;
    bool hideAfterRun_ = false;
};

}  // namespace vorda
