/*
 * Lets the user mark, among the values found in one column of the owner's files, those a filter
 * row is to use. One window serves several owners: it keeps a list widget for each pair of owner
 * window and row, and NewShow makes one pair current through host_, hostWindow_ and ccc_, on which
 * the buttons then act. NewShow reopens a confirmed list or collects the values afresh, and OK
 * writes the choice back to the owner. Collecting yields to events, so the current pair is checked
 * again before its list is touched.
 */
#include "app/shell/frmLstSelect.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/shell/Module1.h"
#include "core/shell/ValueSelection.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Items reselected between two updates of the bar; events also get to run at each update.
constexpr int kReselectProgressItems = 20;

// A snapshot in plain strings and flags, so that the selection rules can work without the widgets.
std::vector<ListItem> itemsOf(const QListWidget& list) {
    std::vector<ListItem> items;
    items.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) items.push_back({list.item(i)->text().toStdString(), list.item(i)->isSelected()});
    return items;
}

std::vector<std::string> textsOf(const QListWidget& list) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Copies texts and selection states.
void copyList(const QListWidget& from, QListWidget& to) {
    to.clear();
    for (int i = 0; i < from.count(); ++i) {
        // The item must be in the list before it is selected, since an item without a list has no
        // selection to change. The target also needs a mode that allows several selected items, as
        // the lists here have.
        to.addItem(from.item(i)->text());
        to.item(i)->setSelected(from.item(i)->isSelected());
    }
}

void setProgress(QProgressBar* bar, double percent) {
    // The bar may be null: a caller can pass none, and a watched bar may have been deleted with
    // its owner. The fraction is cut off, so 66.7 shows as 66.
    if (!bar) return;
    bar->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

frmLstSelect::frmLstSelect(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmLstSelect"));
    setWindowTitle(QStringLiteral("Highlight Required Characteristics"));

    // Stays hidden for good: it only holds the texts and selection that Cancel puts back.
    lstTemp = new QListWidget(this);
    lstTemp->setObjectName(QStringLiteral("lstTemp"));
    lstTemp->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstTemp->hide();

    frB = new QFrame(this);
    frB->setObjectName(QStringLiteral("frB"));
    cmdSelectAll = button(QStringLiteral("Select All"), "cmdSelectAll", frB);
    cmdClearAll = button(QStringLiteral("Unselect All"), "cmdClearAll", frB);
    cmdInvert = button(QStringLiteral("Invert"), "cmdInvert", frB);
    cmdSort = button(QStringLiteral("Sort"), "cmdSort", frB);
    optAsc = new QRadioButton(QStringLiteral("Ascending"), frB);
    optAsc->setObjectName(QStringLiteral("optAsc"));
    Option2 = new QRadioButton(QStringLiteral("Decending"), frB);
    Option2->setObjectName(QStringLiteral("Option2"));
    // Radio buttons with the same parent exclude each other, so cmdSort_Click needs to read optAsc
    // alone.
    Option2->setChecked(true);
    cmdOK = button(QStringLiteral("OK"), "cmdOK", frB);
    cmdOK->setDefault(true);
    cmdCancel = button(QStringLiteral("Cancel"), "cmdCancel", frB);
    cmdReload = button(QStringLiteral("Reload Data"), "cmdReload", frB);
    prog = new QProgressBar(frB);
    prog->setObjectName(QStringLiteral("prog"));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    auto* buttons = new QVBoxLayout(frB);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSelectAll, cmdClearAll, cmdInvert, cmdSort, optAsc, Option2})
        buttons->addWidget(w);
    buttons->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, cmdReload, prog}) buttons->addWidget(w);

    setMinimumSize(twipsToPixels(3645), twipsToPixels(4875));
    resize(minimumSize());

    // The list of row 0 exists from the start (for an owner yet to come it is made on first use).
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, handlerSlot("cmdCancel_Click", [this] { cmdCancel_Click(); }));
    connect(cmdSelectAll, &QPushButton::clicked, this,
            handlerSlot("cmdSelectAll_Click", [this] { cmdSelectAll_Click(); }));
    connect(cmdClearAll, &QPushButton::clicked, this,
            handlerSlot("cmdClearAll_Click", [this] { cmdClearAll_Click(); }));
    connect(cmdInvert, &QPushButton::clicked, this, handlerSlot("cmdInvert_Click", [this] { cmdInvert_Click(); }));
    connect(cmdSort, &QPushButton::clicked, this, handlerSlot("cmdSort_Click", [this] { cmdSort_Click(); }));
    connect(cmdReload, &QPushButton::clicked, this, handlerSlot("cmdReload_Click", [this] { cmdReload_Click(); }));
}

frmLstSelect::~frmLstSelect() = default;

frmLstSelect& frmLstSelect::defaultInstance() {
    QPointer<frmLstSelect>& instance = module1().SharedListSelector;
    // The QPointer turns null when the window is deleted, and the next call then makes a new one.
    // The window has no parent to delete it, hence the deleteLater when the application is about
    // to quit.
    if (!instance) {
        instance = new frmLstSelect;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}

// Owner window and row form the key together, so row 2 of one owner and row 2 of another have
// separate lists. Null when none has been loaded.
QListWidget* frmLstSelect::lstSelect(const FilterOwner& owner, int k) const {
    const auto it = lists_.find({&owner.filterWindow(), k});
    return it == lists_.end() ? nullptr : it->second;
}

// host_ keeps its old address after the owner has closed, while hostWindow_ turns null. Both are
// therefore tested before host_ is used.
QListWidget* frmLstSelect::lstSelect(int k) const { return host_ && hostWindow_ ? lstSelect(*host_, k) : nullptr; }

QListWidget* frmLstSelect::currentList() const { return lstSelect(ccc_); }

// Call this only for a pair that has no list yet: an existing entry would be replaced without its
// widget being deleted.
QListWidget& frmLstSelect::loadList(const FilterOwner& owner, int k) {
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstSelect"));
    list->setProperty("Index", k);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->hide();
    lists_[{&owner.filterWindow(), k}] = list;
    return *list;
}

void frmLstSelect::hideAllLists() {
    for (auto& [key, list] : lists_) list->hide();
}

void frmLstSelect::watchOwner(FilterOwner& owner) {
    const QObject* window = &owner.filterWindow();
    // The insertion fails for an owner already watched, which keeps it to one connection however
    // often NewShow is called for it.
    if (!watched_.insert(window).second) return;
    // A closed owner's lists go with it.
    connect(window, &QObject::destroyed, this, [this, window] {
        // The window is being destroyed here, so its address serves only as a key. Removing it
        // lets a later window at the same address be watched in its turn.
        watched_.erase(window);
        for (auto it = lists_.begin(); it != lists_.end();) {
            if (it->first.first == window) {
                it->second->deleteLater();
                it = lists_.erase(it);
            } else {
                ++it;
            }
        }
    });
}

// Deletes the row's list and moves those of later rows down by one, so that the keys keep matching
// the owner's rows: when row 1 of 0 to 3 goes, lists 2 and 3 become 1 and 2.
void frmLstSelect::removeRow(const FilterOwner& owner, int row) {
    const QObject* window = &owner.filterWindow();
    if (auto it = lists_.find({window, row}); it != lists_.end()) {
        delete it->second;
        lists_.erase(it);
    }
    // Keys sort by window, then row, so this window's later rows follow directly. Going upwards,
    // each list lands on a key that is already free, and behind the iterator, so it is not met
    // twice.
    for (auto it = lists_.upper_bound({window, row}); it != lists_.end() && it->first.first == window;) {
        const int k = it->first.second;
        QListWidget* list = it->second;
        it = lists_.erase(it);
        list->setProperty("Index", k - 1);
        lists_[{window, k - 1}] = list;
    }
}

void frmLstSelect::layoutCurrentList() {
    // The lower bound of 10 keeps the list's size positive in a very small window.
    if (QListWidget* list = currentList())
        list->setGeometry(4, 4, std::max(10, width() - twipsToPixels(1845)), std::max(10, height() - twipsToPixels(660)));
    frB->setGeometry(width() - twipsToPixels(1590), 4, twipsToPixels(1500), height() - 8);
}

void frmLstSelect::NewShow(FilterOwner& Host, int ccc, bool Reload, QProgressBar* ProgP, std::optional<int> Ttype) {
    // Without a Ttype the value of the last call stays in force; cmdReload_Click relies on that.
    if (Ttype) ttype_ = *Ttype;
    host_ = &Host;
    hostWindow_ = &Host.filterWindow();
    ccc_ = ccc;
    watchOwner(Host);
    // The owner may close while the values are collected, taking its bar with it.
    const QPointer<QProgressBar> bar = isVisible() ? prog : ProgP;

    QListWidget* existing = lstSelect(Host, ccc);
    // The list alone is not enough: after a first opening that was cancelled it exists, but the
    // owner may have no filter for the row, and the values are then collected again.
    if (!Reload && existing && Host.lstFilter(ccc)) {
        // A confirmed row opens as it was left; Cancel returns to this copy.
        hideAllLists();
        copyList(*existing, *lstTemp);
        existing->show();
        layoutCurrentList();
        return;
    }

    QListWidget& list = existing ? *existing : loadList(Host, ccc);
    list.clear();
    hideAllLists();
    // The collection yields to events: the owner may close, remove this row or pick another meanwhile.
    const QPointer<QListWidget> listAlive(&list);
    const auto stillCurrent = [&] { return hostWindow_ && listAlive && host_ == &Host && ccc_ == ccc; };

    // Files and column are copied before the first yield, so the loop asks nothing of Host, which
    // may have closed by then.
    const QStringList files = Host.lstFiles();
    const std::string column = Host.FC(ccc).toStdString();
    const double n = files.size();
    DistinctValues values;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::string path = files[i].toStdString();
        const ColumnRead read = collectColumnValues(path, column, values, [&](double fraction) {
            // Each file gets an equal share of the bar: halfway through the second of four, 100 *
            // (1 + 0.5) / 4 = 37.5. With no files the loop is not entered, so n = 0 is never a
            // divisor.
            setProgress(bar, 100 * (static_cast<double>(i) + fraction) / n);
            longWork().yield();
        });
        // A file without the column is reported and passed over; the values of the others still
        // count.
        if (read == ColumnRead::ColumnMissing)
            platform().messageBox(QString::fromStdString(missingColumnMessage(column, path)));
        setProgress(bar, 100 * static_cast<double>(i + 1) / n);
        longWork().yield();
        // After a yield `list` may refer to a deleted widget, so the call ends before using it
        // again.
        if (!stillCurrent()) return;
    }
    for (const std::string& value : values.values()) list.addItem(QString::fromStdString(value));

    if (Host.lstFilter(ccc)) {
        // This yields too, so the same check has to follow before the list is shown.
        reselectStoredValues(list, bar);
        if (!stillCurrent()) return;
    }
    setProgress(bar, 100);
    list.show();
    layoutCurrentList();
}

void frmLstSelect::reselectStoredValues(QListWidget& list, QProgressBar* bar) {
    const QListWidget* stored = host_->lstFilter(ccc_);
    if (!stored) return;
    StoredChoice choice;
    choice.values = textsOf(*stored);
    // cmdOK_Click writes this tag; any text other than "True" counts as false.
    choice.passWhenListed = filterTag(*stored) == QStringLiteral("True");
    // Worked out in full before the first yield, so the loop below needs neither the stored list
    // nor host_.
    const std::vector<bool> selection = reselectStoredChoice(textsOf(list), choice, ttype_);
    // An owner without a filter-frame bar shows this on the bar of the call.
    const QPointer<QProgressBar> progress = host_->progC() ? host_->progC() : bar;
    const QPointer<QListWidget> alive(&list);
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        list.item(i)->setSelected(selection[static_cast<std::size_t>(i)]);
        // With 50 items the bar moves after items 20 and 40, to 40 and 80 percent; NewShow sets
        // the final 100.
        if ((i + 1) % kReselectProgressItems == 0) {
            setProgress(progress, 100.0 * (i + 1) / count);
            longWork().yield();
            // the owner closed meanwhile, and its lists go with it, or the row was removed
            if (!hostWindow_ || !alive) return;
        }
    }
}

// Replaces what the owner stored for this row, making the stored list on the first confirmation.
// The window's own list is kept, so the row can open again without reading the files. If the owner
// has closed, only the tidying up at the end is done.
void frmLstSelect::cmdOK_Click() {
    if (QListWidget* list = currentList(); list && host_ && hostWindow_) {
        QListWidget* stored = host_->lstFilter(ccc_);
        if (stored)
            stored->clear();
        else
            stored = &host_->loadLstFilter(ccc_);
        const StoredChoice choice = storeChoice(itemsOf(*list), ttype_);
        for (const std::string& value : choice.values) stored->addItem(QString::fromStdString(value));
        setFilterTag(*stored, choice.passWhenListed ? QStringLiteral("True") : QStringLiteral("False"));
    }
    lstTemp->clear();
    hide();
}

// Nothing has to be undone at the owner, as this window writes to the stored filter only in
// cmdOK_Click.
void frmLstSelect::cmdCancel_Click() {
    if (QListWidget* list = currentList()) {
        list->hide();
        copyList(*lstTemp, *list);
    }
    lstTemp->clear();
    hide();
}

void frmLstSelect::cmdSelectAll_Click() {
    if (QListWidget* list = currentList()) {
        // Hidden during the change, the list is not repainted until it is shown again; the other
        // list buttons do the same.
        list->hide();
        list->selectAll();
        list->show();
    }
}

void frmLstSelect::cmdClearAll_Click() {
    if (QListWidget* list = currentList()) {
        list->hide();
        list->clearSelection();
        list->show();
    }
}

void frmLstSelect::cmdInvert_Click() {
    if (QListWidget* list = currentList(); list && list->count() > 0) {
        list->hide();
        // The range needs a first and a last item, hence the count test above. A single toggle
        // over it flips every item in one selection change.
        const QItemSelection all(list->model()->index(0, 0), list->model()->index(list->count() - 1, 0));
        list->selectionModel()->select(all, QItemSelectionModel::Toggle);
        list->show();
    }
}

// Sorts a snapshot and writes it back into the same items. The selected state travels with its
// text, so it is set for unselected items too, or an item would keep the state of the text it held
// before.
void frmLstSelect::cmdSort_Click() {
    QListWidget* list = currentList();
    if (!list) return;
    list->hide();
    std::vector<ListItem> items = itemsOf(*list);
    sortListItems(items, optAsc->isChecked());
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setText(QString::fromStdString(items[static_cast<std::size_t>(i)].text));
        list->item(i)->setSelected(items[static_cast<std::size_t>(i)].selected);
    }
    list->show();
}

void frmLstSelect::cmdReload_Click() {
    // Passing true skips the reopening of the kept list. The window is visible at this point, so
    // progress shows on its own bar.
    if (host_ && hostWindow_) NewShow(*host_, ccc_, true);
}

void frmLstSelect::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lists are not in a layout, so their place and size are set by hand at each resize.
    layoutCurrentList();
}

void frmLstSelect::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not press a default button on Enter as a QDialog does, so the key is
    // passed to OK here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorda
