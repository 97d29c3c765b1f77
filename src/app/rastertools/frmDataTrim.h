#pragma once
// "Trim Information": the extent a trim brings its grids to. Modal over the data preparation window;
// OK hides it, runs the trim (which reads the choice) and closes it; Cancel closes it and nothing is
// written. It opens afresh with "Intersection" every time.
#include <QStringList>
#include <QWidget>

#include "core/rastertools/GridTrim.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace vorda {

class frmDataPrep;

class frmDataTrim : public QWidget {
    Q_OBJECT
public:
    // names: the file names of the grids the trim processes, offered for "Single Factor".
    frmDataTrim(frmDataPrep& owner, const QStringList& names);

    void optLargest_Click();
    void optSmallest_Click();
    void optSingle_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    TrimMode mode() const;
    // The index among the offered names of the chosen single factor: the first one that reads as the
    // combo's text.
    int chosenFactor() const;

    QRadioButton* optLargest;
    QRadioButton* optSmallest;
    QRadioButton* optSingle;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QComboBox* cboFactors;

private:
    frmDataPrep& owner_;
};

}  // namespace vorda
