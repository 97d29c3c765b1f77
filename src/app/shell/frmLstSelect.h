#pragma once
// "Highlight Required Characteristics": picks the values of a "One of" / "None of" data-constraint
// row. The distinct values of the row's column are collected from the owner's point files; on OK
// the shorter side of the choice is stored in the owner's `lstFilter`(row) with its Tag.
//
// One instance serves the evaluation and the single-map interpolation windows (defaultInstance());
// each view group has one more for its data layer toolbox. The lists are kept per owner and row,
// so owners sharing an instance never see each other's values.
#include <QPointer>
#include <QWidget>
#include <map>
#include <set>
#include <optional>
#include <utility>

#include "app/shell/FilterOwner.h"

class QFrame;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorda {

class frmLstSelect : public QWidget {
    Q_OBJECT
public:
    explicit frmLstSelect(QWidget* parent = nullptr);
    ~frmLstSelect() override;

    // The instance shared by the evaluation and interpolation windows, created on first use.
    static frmLstSelect& defaultInstance();

    // Prepares the dialog for row ccc of Host; the owner then shows it modally. Without reload, a
    // row confirmed before opens at once with its list as it was left. Otherwise the point files
    // are read (progress on ProgP, or on the dialog's own bar while it is visible). Ttype (4 "One
    // of", 5 "None of") is kept from the last call that gave one.
    void NewShow(FilterOwner& Host, int ccc, bool Reload = false, QProgressBar* ProgP = nullptr,
                 std::optional<int> Ttype = std::nullopt);

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdInvert_Click();
    void cmdSort_Click();
    void cmdReload_Click();

    // The value list of row k of the current owner (`lstSelect`(k)), nullptr when not collected.
    QListWidget* lstSelect(int k) const;
    QListWidget* lstSelect(const FilterOwner& owner, int k) const;
    // The owner removed its filter row `row`: the lists of the rows after it move down by one.
    void removeRow(const FilterOwner& owner, int row);

    int ccc() const { return ccc_; }
    int Ttype() const { return ttype_; }

    QListWidget* lstTemp;
    QFrame* frB;
    QPushButton* cmdSelectAll;
    QPushButton* cmdClearAll;
    QPushButton* cmdInvert;
    QPushButton* cmdSort;
    QRadioButton* optAsc;
    QRadioButton* Option2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdReload;
    QProgressBar* prog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Key = std::pair<const QObject*, int>;
    QListWidget* currentList() const;
    QListWidget& loadList(const FilterOwner& owner, int k);
    void hideAllLists();
    void layoutCurrentList();
    void watchOwner(FilterOwner& owner);
    void reselectStoredValues(QListWidget& list, QProgressBar* bar);

    std::map<Key, QListWidget*> lists_;
    std::set<const QObject*> watched_;
    FilterOwner* host_ = nullptr;
    QPointer<QWidget> hostWindow_;
    int ccc_ = 0;
    int ttype_ = 4;
};

}  // namespace vorda
