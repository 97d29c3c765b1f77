#pragma once
// "Options": the five global settings (working directory, decimal places, default palette,
// constraint colour, datum). Loaded once, hidden, when the main window starts (which reads
// "Settings.inf" into the settings in force); shown modal by "Global Settings"; OK applies the
// controls to the settings in force, Save writes them to the file.
#include <QString>
#include <QWidget>

#include "app/builder/BuilderWidgets.h"
#include "core/shell/Settings.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vorda {

class ColorBox;
class DirListBox;
class DriveListBox;
class PaletteStrip;

inline constexpr char kBadPaletteMessage[] = "Bad Palette File, Please Choose Another!";
inline constexpr char kBadPaletteTitle[] = "Bad Palette";
inline constexpr char kSaveAsDefaultQuestion[] = "Make Changes Program Default for Future Use?";
inline constexpr char kSaveAsDefaultTitle[] = "Save as Default?";

class frmOptions : public QWidget {
    Q_OBJECT
public:
    // settings: the settings in force (kept by the shared state), written by the load and by OK.
    explicit frmOptions(GlobalSettings& settings, QWidget* parent = nullptr);

    // Reads the settings file (creating or repairing it), shows any message about it, puts the
    // controls on the values and applies them to the settings in force.
    void Form_Load();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdReset_Click();
    void cmdLoadPal_Click();
    void DCC_Click();
    void Drive_Change();
    void Dir_Change();
    void spnSpin_Change();
    void txtDecimal_Change();
    void txtPal_Change();

    // The changed flag: the first OK after it asks to save the values as the program's defaults.
    bool changed() const { return changed_; }
    // The full path of the chosen palette (the box shows only its name).
    const QString& palettePath() const { return palettePath_; }
    // The 1-based position of the datum chosen among the 23 entries, -1 when none.
    int datumSelection() const;

    DriveListBox* Drive;
    DirListBox* Dir;
    QLineEdit* txtDecimal;
    SpinButton* spnSpin;
    QLineEdit* txtPal;
    QPushButton* cmdLoadPal;
    PaletteStrip* PicPP;
    ColorBox* DCC;
    QComboBox* cmbDatum;
    QPushButton* cmdReset;
    QPushButton* cmdSave;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box cancels.
    void closeEvent(QCloseEvent* event) override;

private:
    QString programFolder() const;
    QString settingsFile() const;
    // Keeps the palette path, shows its name and draws its strip.
    void choosePalette(const QString& path);
    GlobalSettings controlValues() const;

    GlobalSettings& settings_;
    QString palettePath_;
    bool changed_ = false;
};

}  // namespace vorda
