#pragma once
// Step 5 of the time-step wizard ("Time Step Information - Step 5/5"): where and how the maps of the
// time steps are written and shown. "Finish >" starts the model's viewing utility, which computes one
// map per step while it loads and reads these settings (outputSettings()) and drives prog.
#include <QWidget>
#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class ColorBox;
class DirListBox;
class DriveListBox;
class PaletteStrip;

inline constexpr char kBadDefaultPaletteTitle[] = "Bad Default Palette";
inline constexpr char kDefaultPaletteMissingMessage[] = "The default palette file no longer exists. Please choose another.";
inline constexpr char kDefaultPaletteCorruptMessage[] = "The default palette file is corrupt. Please choose another.";

// What the viewing utility reads of step 5 (and the time-step information file stores).
struct TimeStepOutputSettings {
    std::string folder;       // the output folder (Dir), without a trailing "/" except the root
    std::string prefix;       // the output file prefix; output names are folder, "/", prefix, step number
    std::string paletteText;  // as the palette box shows it: "Default" (any case) or a path
    std::string palettePath;  // the palette file it names
    std::int32_t constraintColor = 0;  // packed R + 256 G + 65536 B
    bool exportRaster = false;
    bool exportBitmaps = false;
    bool writeInformation = false;
    bool groupFrameScale = true;  // "Group" rather than "Individual"

    bool operator==(const TimeStepOutputSettings&) const = default;
};

class frmTS4 : public QWidget {
    Q_OBJECT
public:
    explicit frmTS4(QWidget* owner = nullptr);

    // Initial settings: the working directory, the settings' constraint colour, the default palette's
    // preview; TimeStepStage raised to 5. Nothing while ProgrammaticUnload is set.
    void Form_Load();
    // The close box: the time-step exit runs unless ProgrammaticUnload is set; false when cancelled.
    bool Form_Unload();

    TimeStepOutputSettings outputSettings() const;
    // The viewing utility's "< Back" and its failures: step 5 shown again, modeless, and enabled.
    void showAgain();

    // --- Handlers ---------------------------------------------------------------------------------
    void Drive_Change();
    void cmdCreateFold_Click();
    void txtPal_Change();
    void cmdChngP_Click();
    void picCC_Click();
    void ckRaster_Click();
    void ckBMP_Click();
    void cmdFinish_Click();
    void Command3_Click();
    void Command4_Click();

    // --- Controls ---------------------------------------------------------------------------------
    QGroupBox* Frame1 = nullptr;
    DriveListBox* Drive = nullptr;
    DirListBox* Dir = nullptr;
    QPushButton* cmdCreateFold = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtoutname = nullptr;
    QLineEdit* txtPal = nullptr;
    QPushButton* cmdChngP = nullptr;
    ColorBox* picCC = nullptr;
    PaletteStrip* PicPP = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* ckRaster = nullptr;
    QCheckBox* ckBMP = nullptr;
    QCheckBox* ckInf = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* optScaletoSet = nullptr;
    QRadioButton* optScaleInd = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdFinish = nullptr;
    QProgressBar* prog = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace vorda
