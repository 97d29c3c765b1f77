#pragma once
// The data-constraint rows of a window's "Data Constraints" frame: each row names a column of the
// point files and a test on its value ("Between", "At Least", "At Most", "One of", "None of").
// The evaluation window, the single-map interpolation window and each data layer toolbox own one; they
// differ only in the value picker, the progress bar handed to it and whether the test box takes typed
// keys, which are options here. All of them lay the rows out by the one scroll rule.
//
//     DataConstraintRowsOptions options;
//     options.files = [this] { return lstFiles(); };
//     options.pickerProgress = progC;
//     options.afterAdd = [this] { FillFilterFields(); };
//     rows = new DataConstraintRows(*this, *frConstraintC, std::move(options));
//     ...
//     std::unique_ptr<DataConstraintFilter> filter = rows->startRun();  // throws FilterStopsRun
//
// Row 0 is a hidden template; rows 1..n are added by "Add" and never leave a gap. The hidden
// `lstFilter`(i) lists (with their Tag) live on the window, outside the frames, as the value picker
// expects of a FilterOwner.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/FilterOwner.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace vorda {

class DataConstraintFilter;
class PickOnlyComboBox;
class frmLstSelect;
struct FilterRow;

struct DataConstraintRowsOptions {
    // The value picker "Define" opens; the application's shared one unless given.
    std::function<frmLstSelect&()> picker;
    // The bar the picker reports its collection on while it is hidden (`progC`, or the window's `prog`).
    QProgressBar* pickerProgress = nullptr;
    // The frame's own bar, where the picker reports re-marking stored values; nullptr when there is none.
    QProgressBar* progC = nullptr;
    // Whether keys typed into a row's test box are discarded (the test then only comes from its list).
    bool discardTypedKeys = true;
    // The point files (`lstFiles`), full paths, in list order.
    std::function<QStringList()> files;
    // Called at the end of "Add", to refresh the column lists of the rows.
    std::function<void()> afterAdd;
};

// The controls of one row.
struct FilterRowControls {
    QFrame* frConstraint = nullptr;
    QComboBox* FC = nullptr;
    QCheckBox* ckRemove = nullptr;
    QLabel* lblMB = nullptr;
    PickOnlyComboBox* lstType = nullptr;
    QLineEdit* txtLBound = nullptr;
    QLineEdit* txtUBound = nullptr;
    QLineEdit* txtMM = nullptr;
    QPushButton* cmdDefine = nullptr;
};

class DataConstraintRows final : public QObject, public FilterOwner {
    Q_OBJECT
public:
    // Builds the template row, `scrlC`, `cmdAddC` and `cmdRemoveC` inside frConstraintC.
    DataConstraintRows(QWidget& window, QGroupBox& frConstraintC, DataConstraintRowsOptions options);
    ~DataConstraintRows() override;

    // --- Handlers ------------------------------------------------------------------------------------
    void cmdAddC_Click();
    void cmdRemoveC_Click();
    void scrlC_Change();  // also Scroll
    void lstType_Click(int Index);
    void cmdDefine_Click(int Index);

    // --- Rows ----------------------------------------------------------------------------------------
    // n, the rows 1..n.
    int rowCount() const { return static_cast<int>(rows_.size()) - 1; }
    // Row i's controls, 0 the hidden template.
    const FilterRowControls& row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    // Top of row i's frame in twips of the frame "Data Constraints".
    int rowTopTwips(int i) const { return tops_.at(static_cast<std::size_t>(i)); }
    // Gives every row's column list these names, template included; each keeps its text.
    void setColumnNames(const QStringList& names);
    // Rows 1..n as a run reads them.
    std::vector<FilterRow> rows() const;
    // The start of a run: puts the bounds of every "Between" row in order (the exchange shows in the
    // boxes and lasts) and returns the run's test over a copy of the rows. Throws FilterStopsRun
    // naming the first incomplete row; the boxes are then left as they were.
    std::unique_ptr<DataConstraintFilter> startRun();

    // --- FilterOwner ---------------------------------------------------------------------------------
    QWidget& filterWindow() const override { return window_; }
    QString FC(int row) const override;
    QStringList lstFiles() const override;
    QListWidget* lstFilter(int row) const override;
    QListWidget& loadLstFilter(int row) override;
    QProgressBar* progC() const override { return options_.progC; }

    QScrollBar* scrlC;
    QPushButton* cmdAddC;
    QPushButton* cmdRemoveC;

    // Design geometry in twips.
    static constexpr int kTemplateTop = -1020;
    static constexpr int kRowStep = 1200;
    static constexpr int kVisibleBelow = 2000;

private:
    FilterRowControls makeRow(int index);
    void placeRow(int i, int topTwips);
    void setScrollMaximum();
    void hideRowInputs(int i);
    void unloadLastRow();
    frmLstSelect& picker() const;

    QWidget& window_;
    QGroupBox& frame_;
    DataConstraintRowsOptions options_;
    std::vector<FilterRowControls> rows_;
    std::vector<int> tops_;
    std::vector<QListWidget*> lstFilter_;  // per row; nullptr while the row has no stored values
};

}  // namespace vorda
