#pragma once
// "Generate Slope and Aspect from DEM": picks a DEM and the two output grids, the gradient method and
// the slope format, and writes the slope and the aspect grid (core/rastertools/TerrainSlope.h).
//
// The main window opens it modeless (Tools and the "Raster Tools" drop-down):
//     main.setOpener(MainWindowTool::SlopeAspect, singleToolWindow<frmGenSA>(main));
// "Exit" destroys it and shows the main window; its close box only destroys it.
#include <QWidget>
#include <array>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class frmGenSA : public QWidget {
    Q_OBJECT
public:
    explicit frmGenSA(QWidget* owner = nullptr);

    // --- Handlers -----------------------------------------------------------------------------------
    void cmdLoadDEM_Click();
    void cmdLoadSlope_Click();
    void cmdLoadAspect_Click();
    // The run: refusals in a message box, then "Done". Go and Exit are disabled while it runs.
    void cmdGo_Click();
    void cmdExit_Click();

    // --- Controls -----------------------------------------------------------------------------------
    QGroupBox* fraDEM;
    QLineEdit* txtDEM;
    QPushButton* cmdLoadDEM;
    QGroupBox* fraOutput;
    QLineEdit* txtSlopeOut;
    QPushButton* cmdLoadSlope;
    QLineEdit* txtAspectOut;
    QPushButton* cmdLoadAspect;
    QGroupBox* fraMethod;
    // Index 0 Rook's, 3 Queen's; 1 and 2 do not exist (nullptr).
    std::array<QRadioButton*, 4> optSlope{};
    QGroupBox* fraFormat;
    std::array<QRadioButton*, 4> optSF{};
    QGroupBox* fraBorder;
    std::array<QRadioButton*, 1> optBorder{};
    QPushButton* cmdGo;
    QPushButton* cmdExit;
    QProgressBar* prog;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showProgress(double percent);
};

}  // namespace vorda
