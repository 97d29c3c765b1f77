/*
 * Keeps a scrollable set of filter rows in a frame and turns what the user enters there into a
 * DataConstraintFilter. Three vectors run in step, indexed by row number: the controls, their tops
 * in twips and the hidden lists of picked values. Index 0 is a template that is never shown; user
 * rows start at 1. Choosing a test reveals the inputs it needs, and Define has the picker fill the
 * row's value list through the FilterOwner methods. A run reads the rows into plain FilterRow
 * values, orders the bounds and builds the filter from them.
 */
#include "app/shell/DataConstraintRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>

#include "app/shell/ControlHelpers.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/frmLstSelect.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

QString indexed(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i); }

QPushButton* boldButton(const QString& caption, const char* name, QWidget* parent) {
    return bold(named(new QPushButton(caption, parent), name));
}

std::vector<std::string> textsOf(const QListWidget& list) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

}  // namespace

DataConstraintRows::DataConstraintRows(QWidget& window, QGroupBox& frConstraintC, DataConstraintRowsOptions options)
    : QObject(&frConstraintC), window_(window), frame_(frConstraintC), options_(std::move(options)) {
    setObjectName(QStringLiteral("DataConstraintRows"));
    scrlC = named(new QScrollBar(Qt::Vertical, &frame_), "scrlC");
    place(scrlC, 3240, 240, 255, 2175);
    scrlC->setRange(1, 1);
    scrlC->setValue(1);
    scrlC->setPageStep(1);
    cmdAddC = boldButton(QStringLiteral("Add"), "cmdAddC", &frame_);
    place(cmdAddC, 120, 2580, 1275, 255);
    cmdRemoveC = boldButton(QStringLiteral("Remove Checked"), "cmdRemoveC", &frame_);
    place(cmdRemoveC, 1440, 2580, 1695, 255);

    // The template row must exist before the first Add: makeRow copies its test captions from
    // rows_.front(), and cmdAddC_Click places a new row relative to the one before it.
    rows_.push_back(makeRow(0));
    tops_.push_back(kTemplateTop);
    lstFilter_.push_back(nullptr);
    placeRow(0, kTemplateTop);

    // Connected last: setRange(1, 1) above moves a new bar from 0 to 1, which would otherwise run
    // scrlC_Change before there is a row to place.
    connect(cmdAddC, &QPushButton::clicked, this, handlerSlot("cmdAddC_Click", [this] { cmdAddC_Click(); }));
    connect(cmdRemoveC, &QPushButton::clicked, this,
            handlerSlot("cmdRemoveC_Click", [this] { cmdRemoveC_Click(); }));
    connect(scrlC, &QScrollBar::valueChanged, this, handlerSlot("scrlC_Change", [this] { scrlC_Change(); }));
}

DataConstraintRows::~DataConstraintRows() = default;

// Builds the controls of one row. The index is fixed in the object names and in the connected
// handlers, so a row cannot be renumbered later; removal therefore moves contents between rows and
// drops the last one.
FilterRowControls DataConstraintRows::makeRow(int index) {
    FilterRowControls row;
    row.frConstraint = named(new QFrame(&frame_), indexed("frConstraint", index));
    row.frConstraint->setFrameShape(QFrame::StyledPanel);
    row.frConstraint->resize(twipsToPixels(3015), twipsToPixels(1095));
    QWidget* f = row.frConstraint;
    row.FC = named(new QComboBox(f), indexed("FC", index));
    row.FC->setEditable(true);
    // A typed column name is accepted as the row's text but does not join the drop-down entries.
    row.FC->setInsertPolicy(QComboBox::NoInsert);
    place(row.FC, 120, 240, 1815, 315);
    row.ckRemove = named(new QCheckBox(f), indexed("ckRemove", index));
    place(row.ckRemove, 2640, 240, 255, 195);
    row.lblMB = named(new QLabel(QStringLiteral("Must Be"), f), indexed("lblMB", index));
    row.lblMB->move(twipsToPixels(120), twipsToPixels(720));
    row.lblMB->adjustSize();
    row.lstType = named(new PickOnlyComboBox(f), indexed("lstType", index));
    row.lstType->setTypingAllowed(!options_.discardTypedKeys);
    place(row.lstType, 840, 660, 1095, 315);
    if (index == 0) {
        for (const std::string& caption : filterTestCaptions()) row.lstType->addItem(QString::fromStdString(caption));
    } else {
        // The tests of the template, in its order; no test is chosen.
        const QComboBox* model = rows_.front().lstType;
        for (int k = 0; k < model->count(); ++k) row.lstType->addItem(model->itemText(k));
    }
    row.lstType->setText(QString());
    row.txtLBound = named(new QLineEdit(f), indexed("txtLBound", index));
    place(row.txtLBound, 2040, 480, 855, 285);
    row.txtUBound = named(new QLineEdit(f), indexed("txtUBound", index));
    place(row.txtUBound, 2040, 720, 855, 285);
    row.txtMM = named(new QLineEdit(f), indexed("txtMM", index));
    place(row.txtMM, 2040, 660, 855, 285);
    // Define, txtMM and the two bounds overlap on the right of the row, so they start hidden and
    // lstType_Click shows only what the chosen test uses.
    row.cmdDefine = named(new QPushButton(QStringLiteral("Define"), f), indexed("cmdDefine", index));
    place(row.cmdDefine, 2040, 660, 855, 315);
    for (QWidget* input : std::initializer_list<QWidget*>{row.txtLBound, row.txtUBound, row.txtMM, row.cmdDefine})
        input->hide();

    // The template gets no handlers; the captured index is the row's own for as long as its
    // controls live.
    if (index > 0) {
        connect(row.lstType, &PickOnlyComboBox::Click, this,
                handlerSlot("lstType_Click", [this, index] { lstType_Click(index); }));
        connect(row.cmdDefine, &QPushButton::clicked, this,
                handlerSlot("cmdDefine_Click", [this, index] { cmdDefine_Click(index); }));
    }
    return row;
}

void DataConstraintRows::placeRow(int i, int topTwips) {
    QFrame* frame = rows_[static_cast<std::size_t>(i)].frConstraint;
    // The top is kept even for a row out of view, because the next added row is placed one step
    // below it.
    tops_[static_cast<std::size_t>(i)] = topTwips;
    frame->move(twipsToPixels(120), twipsToPixels(topTwips));
    frame->setVisible(i > 0 && topTwips >= 0 && topTwips < kVisibleBelow);
}

// Up to two rows leave nothing to scroll. Beyond that the highest value n - 1 puts the last two
// rows one and two steps below kTemplateTop: five rows give a maximum of 4.
void DataConstraintRows::setScrollMaximum() {
    const int n = rowCount();
    // The scroll bar clamps its value, and a changed value lays the rows out again.
    scrlC->setMaximum(n < 3 ? 1 : n - 1);
}

frmLstSelect& DataConstraintRows::picker() const {
    return options_.picker ? options_.picker() : frmLstSelect::defaultInstance();
}

// --- Handlers ------------------------------------------------------------------------------------------

void DataConstraintRows::cmdAddC_Click() {
    const int k = rowCount() + 1;
    // All three vectors grow together, since they share the row number as index. The 0 only
    // reserves the slot; placeRow writes the real top.
    rows_.push_back(makeRow(k));
    tops_.push_back(0);
    lstFilter_.push_back(nullptr);
    // Below the last row, as the scroll rule places it for the current value.
    placeRow(k, tops_[static_cast<std::size_t>(k - 1)] + kRowStep);
    // Called once the new row is counted and placed, so the callback can already reach it.
    if (options_.afterAdd) options_.afterAdd();
    setScrollMaximum();
}

void DataConstraintRows::scrlC_Change() {
    const int v = scrlC->value();
    // Row v lands one step below kTemplateTop, whatever v is. With v = 3, row 2 is at
    // kTemplateTop, row 3 one step down and row 4 two; placeRow hides those outside the visible
    // range.
    for (int i = 0; i <= rowCount(); ++i) placeRow(i, kTemplateTop + kRowStep * (i + 1 - v));
}

void DataConstraintRows::hideRowInputs(int i) {
    const FilterRowControls& r = row(i);
    for (QWidget* input : std::initializer_list<QWidget*>{r.cmdDefine, r.txtMM, r.txtLBound, r.txtUBound})
        input->hide();
}

void DataConstraintRows::lstType_Click(int Index) {
    if (Index < 1 || Index > rowCount()) return;
    // Starts from nothing shown, so an empty or unknown test leaves the row without inputs. Hiding
    // keeps the text, and rows() copies hidden fields as well.
    hideRowInputs(Index);
    const FilterRowControls& r = row(Index);
    switch (filterTestCode(r.lstType->text().toStdString())) {
        case Between:
            r.txtUBound->show();
            r.txtLBound->show();
            break;
        case AtLeast:
        case AtMost: r.txtMM->show(); break;
        case OneOf:
        case NoneOf: r.cmdDefine->show(); break;
        default: break;
    }
}

void DataConstraintRows::cmdDefine_Click(int Index) {
    if (Index < 1 || Index > rowCount()) return;
    const FilterRowControls& r = row(Index);
    if (r.FC->currentText().isEmpty()) {
        platform().messageBox(QStringLiteral("You must specify a column header to filter!"));
        return;
    }
    const int test = filterTestCode(r.lstType->text().toStdString());
    // The picker is told the test only when it works on a list of values; any other gives 0.
    const int t = test == OneOf || test == NoneOf ? test : 0;
    frmLstSelect& dialog = picker();
    dialog.hide();
    // The window can be destroyed while NewShow yields, and the reference window_ cannot tell;
    // this pointer turns null instead.
    QPointer<QWidget> alive(&window_);
    {
        // The collection yields while it reads the files: meanwhile no row may be added, removed or
        // defined, since the picker fills the list of this row.
        QPointer<QGroupBox> frame(&frame_);
        frame->setEnabled(false);
        struct Enable {
            // Enables the frame again on leaving the block, also when NewShow throws, unless the
            // frame itself has been destroyed.
            QPointer<QGroupBox>& frame;
            ~Enable() {
                if (frame) frame->setEnabled(true);
            }
        } enable{frame};
        dialog.NewShow(*this, Index, false, options_.pickerProgress, t);
    }
    if (!alive) return;  // the window closed while the values were collected
    const QPoint centre = window_.frameGeometry().center();
    dialog.move(centre.x() - dialog.width() / 2, centre.y() - dialog.height() / 2);
    platform().showModal(dialog);
}

// Removes the checked rows by moving later contents up one place and unloading the last row. With
// rows 2 and 4 of four checked, row 4 is unloaded first, then row 3 is copied into row 2 and the
// third row is unloaded, leaving the old rows 1 and 3.
void DataConstraintRows::cmdRemoveC_Click() {
    // From the last row up, so the marks below a removed row are already dealt with.
    for (int i = rowCount(); i >= 1; --i) {
        if (!row(i).ckRemove->isChecked()) continue;
        const int n = rowCount();
        for (int j = i + 1; j <= n; ++j) {
            const FilterRowControls& from = row(j);
            const FilterRowControls& to = row(j - 1);
            to.txtLBound->setText(from.txtLBound->text());
            to.txtUBound->setText(from.txtUBound->text());
            to.txtMM->setText(from.txtMM->text());
            to.lstType->setText(from.lstType->text());
            to.FC->setEditText(from.FC->currentText());
            // Rows after i are unmarked by now, as a marked one was removed at its own turn, so
            // the row taking their contents is unmarked too.
            to.ckRemove->setChecked(false);
            // Runs after the caption is copied, because it reads the caption of row j - 1 to
            // decide which inputs to show.
            lstType_Click(j - 1);
            // The stored values move with their row, entries and Tag.
            auto& stored = lstFilter_;
            // On the first pass this frees the list of the removed row. On later passes the slot
            // is already null, its list having moved up in the pass before.
            delete stored[static_cast<std::size_t>(j - 1)];
            stored[static_cast<std::size_t>(j - 1)] = stored[static_cast<std::size_t>(j)];
            stored[static_cast<std::size_t>(j)] = nullptr;
            if (QListWidget* list = stored[static_cast<std::size_t>(j - 1)])
                list->setObjectName(indexed("lstFilter", j - 1));
        }
        // The picker's value lists move up the same way; row i's own list goes.
        picker().removeRow(*this, i);
        // The contents now sit one row higher, so the surplus controls are those at the end,
        // whichever row was checked.
        unloadLastRow();
    }
    // Needed only once, after the last removal. If the new maximum is below the current value, the
    // clamped bar calls scrlC_Change and the remaining rows come back into view.
    setScrollMaximum();
}

void DataConstraintRows::unloadLastRow() {
    const std::size_t n = rows_.size() - 1;
    // The template row stays, whatever is removed.
    if (n == 0) return;
    delete rows_[n].frConstraint;  // and the row's controls inside it
    // Still holds a list only when the last row itself was checked; otherwise the moves left null
    // here.
    delete lstFilter_[n];
    rows_.pop_back();
    tops_.pop_back();
    lstFilter_.pop_back();
}

// --- Rows --------------------------------------------------------------------------------------------

void DataConstraintRows::setColumnNames(const QStringList& names) {
    for (const FilterRowControls& r : rows_) {
        // Clearing the combo also clears its edit text, so the user's column is saved and put
        // back, even when the new names lack it. Rows added later start without names, since
        // makeRow adds none.
        const QString text = r.FC->currentText();
        r.FC->clear();
        r.FC->addItems(names);
        r.FC->setEditText(text);
    }
}

std::vector<FilterRow> DataConstraintRows::rows() const {
    std::vector<FilterRow> out;
    out.reserve(static_cast<std::size_t>(rowCount()));
    // The template is skipped, so row i becomes element i - 1 of the result.
    for (int i = 1; i <= rowCount(); ++i) {
        const FilterRowControls& r = row(i);
        FilterRow f;
        f.column = r.FC->currentText().toStdString();
        f.test = r.lstType->text().toStdString();
        f.lower = r.txtLBound->text().toStdString();
        f.upper = r.txtUBound->text().toStdString();
        f.bound = r.txtMM->text().toStdString();
        // Values count as confirmed only under a Tag the test can read.
        if (const QListWidget* stored = lstFilter(i)) {
            const QString tag = filterTag(*stored);
            if (tag == QStringLiteral("True") || tag == QStringLiteral("False"))
                f.stored = StoredChoice{textsOf(*stored), tag == QStringLiteral("True")};
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Builds the filter for a run from a copy of the rows. The text boxes are written only after the
// filter has been made, so a refused row leaves them as the user typed them.
std::unique_ptr<DataConstraintFilter> DataConstraintRows::startRun() {
    std::vector<FilterRow> copy = rows();
    orderBetweenBounds(copy);
    auto filter = std::make_unique<DataConstraintFilter>(copy);  // refuses an incomplete row
    for (int i = 1; i <= rowCount(); ++i) {
        const FilterRow& f = copy[static_cast<std::size_t>(i - 1)];
        const FilterRowControls& r = row(i);
        // A changed lower bound marks a pair that orderBetweenBounds altered, and then both boxes
        // are updated to show the values the run uses. Unchanged rows are not touched.
        if (r.txtLBound->text().toStdString() != f.lower) {
            r.txtLBound->setText(QString::fromStdString(f.lower));
            r.txtUBound->setText(QString::fromStdString(f.upper));
        }
    }
    return filter;
}

// --- FilterOwner ---------------------------------------------------------------------------------------

QString DataConstraintRows::FC(int row) const {
    if (row < 0 || row > rowCount()) return {};
    // The parameter hides the member function row, hence the explicit this.
    return this->row(row).FC->currentText();
}

QStringList DataConstraintRows::lstFiles() const { return options_.files ? options_.files() : QStringList(); }

QListWidget* DataConstraintRows::lstFilter(int row) const {
    // Null also comes back for a valid row that has no value list yet, so callers must test the
    // result.
    if (row < 0 || row > rowCount()) return nullptr;
    return lstFilter_[static_cast<std::size_t>(row)];
}

QListWidget& DataConstraintRows::loadLstFilter(int row) {
    if (row < 0 || row > rowCount()) throw std::out_of_range("loadLstFilter: no such data constraint row");
    // A reference to the slot itself, so the list created below is stored in lstFilter_ and found
    // by later calls.
    QListWidget*& list = lstFilter_[static_cast<std::size_t>(row)];
    if (!list) {
        list = named(new QListWidget(&window_), indexed("lstFilter", row));
        list->hide();
    }
    // A list kept from an earlier definition is reused, so its old entries go before the caller
    // fills it again.
    list->clear();
    return *list;
}

}  // namespace vorda
