#pragma once
// The palette editor: a palette of 256 colours shown as 16 x 16 swatches, with a read-out of the entry
// under the pointer, colours set through the colour dialog or typed as red, green and blue, the palette
// tools (fill, smooth, flip, clear and move ranges, take a palette from a bitmap), and load and save of
// palette files (".ptf").
//
// There is at most one editor. The main window opens it through open() (Tools, "&Palette Editor",
// Ctrl+P, toolbar button 2) and, for a ".ptf" file opened by extension, calls loadpal with the path:
//
//     main.setOpener(MainWindowTool::PaletteEditor, [&main] { frmPEdit::open(&main); });
//     main.setPaletteLoader([&main](const QString& path) { frmPEdit::open(&main)->loadpal(path); });
#include <QWidget>
#include <array>

#include "core/shell/PaletteFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vorda {

class frmPEdit : public QWidget {
    Q_OBJECT
public:
    // A window in its load state: every entry 0, no file, the read-out unlocked.
    explicit frmPEdit(QWidget* owner = nullptr);

    // Shows the one editor modeless over owner (normally the main window), creating it, centred on the
    // screen, when none is open, and brings it to the front. Closing the editor destroys it, so a
    // later opening starts afresh.
    static frmPEdit* open(QWidget* owner);
    // The open editor, or nullptr.
    static frmPEdit* instance();

    // Loads a palette file; with an empty name the user picks it. A file that fails the palette check
    // is read only when the user agrees.
    void loadpal(const QString& fname = {});
    // Paints every swatch and shows the components of the entry named by txtValue (if it names one).
    void RedrawSwatches();

    const Palette& table() const { return palette_; }
    // The palette file last loaded or saved, or the bitmap last translated; empty when none.
    QString currentFile() const;

    // --- Handlers -----------------------------------------------------------------------------------
    void cmdAuto_Click();
    void cmdSmooth_Click();
    void cmdReverse_Click();
    void Command2_Click();  // "&Clear All": a new, all-black palette
    void cmdClrRng_Click();
    void cmdMove_Click();
    void cmdLoadPal_Click();
    void Command3_Click();  // "&Save Palette"
    void cmdTranslate_Click();
    void cmdExit_Click();
    void PCol_MouseMove(int k);
    void PCol_MouseUp(int k, Qt::MouseButton button);
    void PCol_DblClick(int k);
    // Any change typed into one of the three component boxes sets the selected entry.
    void txtRed_KeyUp() { applyTypedColor(); }
    void txtGreen_KeyUp() { applyTypedColor(); }
    void txtBlue_KeyUp() { applyTypedColor(); }

    // --- Controls -----------------------------------------------------------------------------------
    QLineEdit* txtValue;
    QLabel* CLock;  // the lock beside txtValue; while shown the read-out stays on its entry
    QLineEdit* txtRed;
    QLineEdit* txtGreen;
    QLineEdit* txtBlue;
    QPushButton* cmdAuto;
    QPushButton* cmdSmooth;
    QPushButton* cmdReverse;
    QPushButton* Command2;
    QPushButton* cmdClrRng;
    QPushButton* cmdMove;
    QPushButton* cmdLoadPal;
    QPushButton* Command3;
    QPushButton* cmdTranslate;
    QPushButton* cmdExit;
    QProgressBar* prog;
    QGroupBox* FrPCol;  // its title is the current file
    std::array<QLabel*, 256> PCol{};

protected:
    // Closing in any way brings the owner (the main window) to the front; nothing is saved or asked.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveAs();
    bool writePalette(const QString& path);
    void setCurrentFile(const QString& path);
    void paintSwatch(int k);
    void showComponents(PackedColor color);
    void applyTypedColor();
    int swatchIndex(const QObject* object) const;

    Palette palette_{};
};

}  // namespace vorda
