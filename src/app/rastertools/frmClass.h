#pragma once
// "Create Factor from Class Data Set": every distinct value of a class grid becomes a row of a two-column
// table ("Class", "Output"); the user fills the outputs (typing, "AutoFill", "Scale", "Import CSV") and
// "Export .ASC" writes the grid with every cell replaced by its class's output. A load may draw a
// preview in which entering a class's output box marks that class red.
#include <QImage>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "core/mapgen/PreviewGeometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace vorda {

class frmClass : public QWidget {
    Q_OBJECT
public:
    explicit frmClass(QWidget* owner = nullptr);

    void cmdLoadClass_Click();
    void cmdLoad_Click();
    void cmdClear_Click();
    void cmdCopy_Click();
    void cmdScale_Click();
    void cmdImport_Click();
    void cmdExport_Click();
    void cmdGen_Click();
    void cmdExit_Click();
    void Scrl_Change();
    void txtOut_GotFocus(int key);

    // The boxes of the rows by row key (the hidden templates are row 31415).
    QLineEdit* classBox(int key) const;
    QLineEdit* outputBox(int key) const;
    // What the preview box shows, and the preview as drawn (without marking).
    QImage shownPreview() const;
    const QImage& keptPreview() const { return kept_; }

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* txtClassFile;
    QPushButton* cmdLoadClass;
    QLabel* picPrev;
    QGroupBox* Frame3;
    QPushButton* cmdLoad;
    QPushButton* cmdClear;
    QPushButton* cmdCopy;
    QPushButton* cmdScale;
    QPushButton* cmdImport;
    QPushButton* cmdExport;
    QPushButton* cmdGen;
    QPushButton* cmdExit;
    QProgressBar* prog;
    QGroupBox* Frame2;
    QScrollBar* Scrl;

    // The state of the last load.
    std::string ClassFilePath;
    int ClassCount = 0;
    std::vector<float> ClassValues;  // element 0 is the templates' 31415
    bool ShowPreview = false;
    std::vector<std::string> lstClass;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the class grid named in the file box into the table (and the preview).
    void loadClasses();
    void ClearClassRows();
    void createRow(int k, int key, const QString& text);
    void setBoxTop(int key, int topTwips);
    int rowKey(int i) const;
    std::vector<std::string> outputTexts() const;
    void setOutputTexts(const std::vector<std::string>& texts);
    void drawPreview();
    void showImage(const QImage& image);
    // The table of a finished load: its buttons do nothing after a load that ended in an error.
    bool tableReady() const { return ClassCount > 0 && !broken_; }

    std::map<int, QLineEdit*> txtClass;
    std::map<int, QLineEdit*> txtOut;
    std::vector<int> rowKeys_;  // of ClassValues, element 0 the templates'
    std::map<int, QRgb> rowColors_;
    int ncols_ = 0;
    int nrows_ = 0;
    int picWidthTwips_ = 3375;
    int picHeightTwips_ = 3375;
    PreviewGeometry preview_;
    QImage canvas_;  // what has been drawn so far: red at first, then each preview over it
    QImage kept_;
    bool broken_ = false;
};

}  // namespace vorda
