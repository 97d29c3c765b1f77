/*
 * Lets the user fill a matrix of pairwise factor comparisons and turns it into factor weights. The
 * constructor lays out the controls, and Form_Load then creates one text box per matrix cell from
 * the model's current weights. An edit runs through txtCompare_Change, which writes the mirrored
 * cell, while the scroll bars only choose which 5 x 5 part PlaceCells shows. Focus changes reach
 * the cells through eventFilter, which marks the current cell and checks the one being left.
 * Calculate reads every cell, visible or not, and writes to the model only when the whole
 * computation has succeeded.
 */
#include "app/builder/frmEigen.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "app/builder/ModalOver.h"
#include "app/shell/modLBScrl.h"
#include "app/shell/QtText.h"
#include "app/shell/ControlHelpers.h"
#include "core/builder/PairwiseWeights.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// A window of 5 x 5 cells is visible at a time.
constexpr int VisibleCells = 5;
// The layout constants are twips, 1440 to the inch, and become pixels only in twipsRect and
// twipsToPixels.
constexpr int CellWidth = 855;
constexpr int CellHeight = 360;
constexpr int CellsTop = 600;
constexpr int CellsLeft = 435;
constexpr int LabelHeight = 255;
constexpr int LabelWidth = 255;
constexpr int ScrollBarSize = 255;
// Dynamic property holding a cell's index in txtCompare. eventFilter uses it to tell which cell an
// event belongs to.
constexpr char CellIndexProperty[] = "cellIndex";


}  // namespace

// The model is kept by reference and is written to when Calculate succeeds, so it has to outlive
// the dialog.
frmEigen::frmEigen(ModelWindow& model, int decimals, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model),
      decimals_(decimals) {
    setObjectName(QStringLiteral("frmEigen"));
    setWindowTitle(QStringLiteral("Derive Factor Weights"));

    // With 5 visible cells the grid ends at 435 + 5 * 855 = 4710 across and 600 + 5 * 360 = 2400
    // down. The frame, the scroll bars and everything below them are placed from these two values.
    const int cellsRight = CellsLeft + VisibleCells * CellWidth;
    const int cellsBottom = CellsTop + VisibleCells * CellHeight;
    fraWeights = named(new QGroupBox(this), QStringLiteral("fraWeights"));
    fraWeights->setGeometry(twipsRect(120, 60, cellsRight + ScrollBarSize + 180, cellsBottom + ScrollBarSize + 180));
    HS = named(new QScrollBar(Qt::Horizontal, fraWeights), QStringLiteral("HS"));
    HS->setGeometry(twipsRect(CellsLeft, cellsBottom + 60, VisibleCells * CellWidth, ScrollBarSize));
    VS = named(new QScrollBar(Qt::Vertical, fraWeights), QStringLiteral("VS"));
    VS->setGeometry(twipsRect(cellsRight + 60, CellsTop, ScrollBarSize, VisibleCells * CellHeight));
    // A range of 1 to 1 means no scrolling; Form_Load widens it for larger matrices. The value is
    // the number of the first row or column shown, so it counts from 1 like the factors.
    for (QScrollBar* bar : {HS, VS}) {
        bar->setRange(1, 1);
        bar->setValue(1);
    }

    // Frame top 60, frame height 2400 + 255 + 180 = 2835, and a gap of 120 put the next control at
    // 3015.
    const int belowFrame = 60 + cellsBottom + ScrollBarSize + 180 + 120;
    lblRIL = named(new QLabel(this), QStringLiteral("lblRIL"));
    lblRIL->setFrameShape(QFrame::Box);
    lblRIL->setGeometry(twipsRect(120, belowFrame, cellsRight + ScrollBarSize + 180, 300));

    const int bottomRow = belowFrame + 420;
    fl = named(new QListWidget(this), QStringLiteral("fl"));
    fl->setGeometry(twipsRect(120, bottomRow, 3000, 1215));
    cmdAutoFill = named(new QPushButton(QStringLiteral("&AutoFill"), this), QStringLiteral("cmdAutoFill"));
    cmdReset = named(new QPushButton(QStringLiteral("&Reset"), this), QStringLiteral("cmdReset"));
    cmdCompute = named(new QPushButton(QStringLiteral("&Calculate"), this), QStringLiteral("cmdCompute"));
    cmdExit = named(new QPushButton(QStringLiteral("E&xit"), this), QStringLiteral("cmdExit"));
    cmdAutoFill->setGeometry(twipsRect(3300, bottomRow, 1080, 375));
    cmdReset->setGeometry(twipsRect(4500, bottomRow, 1080, 375));
    cmdCompute->setGeometry(twipsRect(3300, bottomRow + 480, 1080, 375));
    cmdExit->setGeometry(twipsRect(4500, bottomRow + 480, 1080, 375));
    // Qt acts on a default button only inside a QDialog, and this window is a plain QWidget. The
    // setting marks the button; keyPressEvent does the pressing.
    cmdCompute->setDefault(true);
    // At least as wide as the second column of buttons.
    setFixedSize(twipsToPixels(std::max(cellsRight + ScrollBarSize + 420, 4500 + 1080 + 120)),
                 twipsToPixels(bottomRow + 1215 + 180));

    // Element 0 of each control array is the hidden template the rows are made from.
    txtCompare.push_back(named(new QLineEdit(fraWeights), QStringLiteral("txtCompare(0)")));
    // makeCell copies the template's size and font, so every cell gets its dimensions from here.
    txtCompare[0]->setGeometry(twipsRect(CellsLeft, CellsTop, CellWidth, CellHeight));
    txtCompare[0]->hide();
    lblLeft.push_back(named(new QLabel(fraWeights), QStringLiteral("lblLeft(0)")));
    lblLeft[0]->hide();
    lblTop.push_back(named(new QLabel(fraWeights), QStringLiteral("lblTop(0)")));
    lblTop[0]->hide();

    connect(HS, &QScrollBar::valueChanged, this, handlerSlot("HS_Change", [this] { HS_Change(); }));
    connect(VS, &QScrollBar::valueChanged, this, handlerSlot("VS_Change", [this] { VS_Change(); }));
    connect(cmdAutoFill, &QPushButton::clicked, this,
            handlerSlot("cmdAutoFill_Click", [this] { cmdAutoFill_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(cmdCompute, &QPushButton::clicked, this, handlerSlot("cmdCompute_Click", [this] { cmdCompute_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    // Has to come last: it needs the template cell, the frame, the list and the palette of
    // cmdCompute, which makeCell uses for read-only cells.
    Form_Load();
}

// The namespace is spelled out because this member hides the free function of the same name.
void frmEigen::showModalOver(QWidget* owner) { vorda::showModalOver(*this, owner); }

// Makes one hidden cell, which PlaceCells later positions and shows. The caller must store it in
// txtCompare before setting its text, since the change handler connected here looks the cell up by
// index.
QLineEdit* frmEigen::makeCell(int index) {
    const QLineEdit& templ = *txtCompare[0];
    auto* cell = named(new QLineEdit(fraWeights), QStringLiteral("txtCompare(%1)").arg(index));
    cell->setFont(templ.font());
    cell->resize(templ.size());
    cell->setProperty(CellIndexProperty, index);
    cell->installEventFilter(this);
    cell->hide();
    // Read-only cells take the button colour as background, which sets them apart from those the
    // user can type in.
    if (isReadOnlyCell(index)) {
        cell->setReadOnly(true);
        QPalette p = cell->palette();
        p.setColor(QPalette::Base, cmdCompute->palette().color(QPalette::Button));
        cell->setPalette(p);
    }
    connect(cell, &QLineEdit::textChanged, this,
            handlerSlot("txtCompare_Change", [this, index] { txtCompare_Change(index); }));
    return cell;
}

void frmEigen::Form_Load() {
    // A negative count is treated as no factors, which leaves only the template in txtCompare.
    n_ = std::max(0, model_.lblfnum());
    std::vector<std::string> weights;
    for (int i = 1; i <= n_; ++i) weights.push_back(ss(model_.ScrlVal(i)));
    // One slot per cell plus the template in element 0. The slots stay null until the loop below
    // reaches them.
    txtCompare.resize(static_cast<size_t>(n_) * static_cast<size_t>(n_) + 1, nullptr);

    for (int i = 1; i <= n_; ++i) {
        fl->addItem(qs(legendEntry(i, ss(model_.FList(i)))));
        auto* left = named(new QLabel(QString::number(i), fraWeights), QStringLiteral("lblLeft(%1)").arg(i));
        left->setAlignment(Qt::AlignCenter);
        left->hide();
        lblLeft.push_back(left);
        auto* top = named(new QLabel(QString::number(i), fraWeights), QStringLiteral("lblTop(%1)").arg(i));
        top->setAlignment(Qt::AlignCenter);
        top->hide();
        lblTop.push_back(top);
        for (int j = 1; j <= n_; ++j) {
            // Row by row from 1: with 3 factors, cell (2, 1) has index 1 + 3 * 1 = 4.
            const int index = j + n_ * (i - 1);
            QLineEdit* c = makeCell(index);
            txtCompare[static_cast<size_t>(index)] = c;
            // The mirror of an editable cell lies in an earlier row, so it already exists here.
            c->setText(qs(initialCellText(weights, i, j)));
        }
    }
    PlaceCells();
    // The last scroll position still fills the window: 8 factors give a maximum of 4, which shows
    // rows 4 to 8. With 5 factors the maximum stays 1.
    if (n_ > VisibleCells - 1) {
        HS->setMaximum(n_ - (VisibleCells - 1));
        VS->setMaximum(n_ - (VisibleCells - 1));
    }
    SetListHScroll(*fl);
}

// The diagonal and everything right of it are read-only. With 3 factors, index 4 is row 2, column
// 1 and can be edited; its mirror, index 2, is row 1, column 2 and cannot.
bool frmEigen::isReadOnlyCell(int index) const { return columnOf(index) >= rowOf(index); }

// Gives nullptr for a position outside the matrix, which cmdCompute_Click relies on when an error
// names no usable cell.
QLineEdit* frmEigen::cell(int i, int j) const {
    if (i < 1 || j < 1 || i > n_ || j > n_) return nullptr;
    return txtCompare[static_cast<size_t>(j + n_ * (i - 1))];
}

// Shows the cells and labels inside the window that starts at row v and column h, and hides the
// others. With h = 2, column 4 is drawn two cell widths from the left edge, at 435 + 855 * 2 =
// 2145.
void frmEigen::PlaceCells() {
    const int v = VS->value();
    const int h = HS->value();
    auto rowShown = [v](int i) { return i >= v && i < v + VisibleCells; };
    auto columnShown = [h](int j) { return j >= h && j < h + VisibleCells; };
    for (int i = 1; i <= n_; ++i) {
        lblLeft[static_cast<size_t>(i)]->setGeometry(
            twipsRect(120, CellsTop + CellHeight * (i - v), LabelWidth, CellHeight));
        lblLeft[static_cast<size_t>(i)]->setVisible(rowShown(i));
        lblTop[static_cast<size_t>(i)]->setGeometry(
            twipsRect(CellsLeft + CellWidth * (i - h), CellsTop - LabelHeight - 60, CellWidth, LabelHeight));
        lblTop[static_cast<size_t>(i)]->setVisible(columnShown(i));
        for (int j = 1; j <= n_; ++j) {
            QLineEdit* c = cell(i, j);
            const bool shown = rowShown(i) && columnShown(j);
            // Hidden cells keep their old position, as they are moved again before they are next
            // shown.
            if (shown)
                c->move(twipsToPixels(CellsLeft + CellWidth * (j - h)), twipsToPixels(CellsTop + CellHeight * (i - v)));
            c->setVisible(shown);
        }
    }
}

void frmEigen::HS_Change() { PlaceCells(); }

void frmEigen::VS_Change() { PlaceCells(); }

void frmEigen::txtCompare_Change(int index) {
    // Setting a mirror's text raises this handler again for the mirror, and the read-only test
    // ends it there. The test for zero factors comes first because rowOf and columnOf divide by
    // n_.
    if (n_ == 0 || isReadOnlyCell(index)) return;
    const QLineEdit* c = txtCompare[static_cast<size_t>(index)];
    if (!c) return;
    // When the text yields no reciprocal, for instance half-way through typing, the mirror keeps
    // its last value.
    if (std::optional<std::string> mirror = mirroredText(ss(c->text()), decimals_))
        cell(columnOf(index), rowOf(index))->setText(qs(*mirror));
}

void frmEigen::setCellStyle(QLineEdit& c, bool highlighted) {
    QFont f = c.font();
    f.setBold(highlighted);
    c.setFont(f);
    QPalette p = c.palette();
    p.setColor(QPalette::Text, highlighted ? QColor(255, 0, 0) : QColor(0, 0, 0));
    c.setPalette(p);
}

void frmEigen::txtCompare_GotFocus(int index) {
    QLineEdit* c = txtCompare[static_cast<size_t>(index)];
    // Rows and columns count from 1, list items from 0.
    lblRIL->setText(qs(relativeImportanceText(ss(fl->item(rowOf(index) - 1)->text()),
                                              ss(fl->item(columnOf(index) - 1)->text()))));
    setCellStyle(*c, true);
}

// Checks the cell being left. One with a problem stays highlighted and gets the focus back, which
// also refills lblRIL through txtCompare_GotFocus.
void frmEigen::txtCompare_LostFocus(int index) {
    QLineEdit* c = txtCompare[static_cast<size_t>(index)];
    const CellProblem problem = cellProblem(ss(c->text()));
    if (problem != CellProblem::None) platform().messageBox(qs(std::string(cellProblemMessage(problem))));
    // Goes through the change handler like typed text, so the mirror follows. Other problems leave
    // the text as typed for the user to correct.
    if (problem == CellProblem::NotANumber) c->setText(QStringLiteral("1"));
    if (problem == CellProblem::None) setCellStyle(*c, false);
    lblRIL->clear();
    // The focus goes back once the change of focus under way has ended, as the user left the cell.
    if (problem != CellProblem::None)
        QMetaObject::invokeMethod(c, [c] { c->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// Writes each editable cell as a quotient of the model's present weights; the change handler fills
// the mirrors. With weights 30 and 10 for factors 1 and 2, cell (2, 1) becomes 10/30.
void frmEigen::cmdAutoFill_Click() {
    for (int i = 2; i <= n_; ++i)
        for (int j = 1; j < i; ++j) cell(i, j)->setText(model_.ScrlVal(i) + u'/' + model_.ScrlVal(j));
}

void frmEigen::cmdReset_Click() {
    // Starts at 1 to skip the template. The diagonal and the mirrors are set as well.
    for (size_t k = 1; k < txtCompare.size(); ++k) txtCompare[k]->setText(QStringLiteral("1"));
}

void frmEigen::cmdCompute_Click() {
    std::vector<std::string> cells;
    cells.reserve(txtCompare.size());
    // Row by row from cell (1, 1), the order in which txtCompare holds them.
    for (size_t k = 1; k < txtCompare.size(); ++k) cells.push_back(ss(txtCompare[k]->text()));
    std::vector<std::string> weights;
    try {
        weights = derivePairwiseWeights(cells, n_, decimals_);
    } catch (const PairwiseWeightError& e) {
        // A cell that cannot be used (typed and not yet left, or started from a weight of 0) is shown
        // to the user to fix; nothing is written.
        platform().messageBox(QString::fromStdString(e.what()));
        if (QLineEdit* c = cell(e.row, e.column)) {
            // Scrolls a cell outside the window into view before focusing it. The value is capped
            // at the maximum: with 8 factors, row 6 gives position 4, which shows rows 4 to 8.
            // setValue runs PlaceCells at once, so the cell is visible by the time it gets the
            // focus.
            if (c->isHidden()) {
                VS->setValue(std::min(e.row, VS->maximum()));
                HS->setValue(std::min(e.column, HS->maximum()));
            }
            c->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Reached only with a full set of weights, so a failed calculation leaves the model's weights
    // untouched.
    for (int i = 1; i <= n_; ++i) model_.setScrlVal(i, qs(weights[static_cast<size_t>(i - 1)]));
    close();
}

void frmEigen::cmdExit_Click() { close(); }

// Only observes: the event is passed on to the cell in every case.
bool frmEigen::eventFilter(QObject* watched, QEvent* event) {
    const QVariant index = watched->property(CellIndexProperty);
    if (index.isValid()) {
        if (event->type() == QEvent::FocusIn) {
            txtCompare_GotFocus(index.toInt());
        } else if (event->type() == QEvent::FocusOut) {
            // Another window taking the focus (a message box, the dialog closing) is no leaving of the cell.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The popup reason covers menus, such as the cell's own context menu. Without this
            // test the message box in txtCompare_LostFocus could set off another check of the same
            // cell.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtCompare_LostFocus(index.toInt());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A line edit passes Enter on to its parent, so the key arrives here from a cell too. That cell
// has not been left yet, so its text is first checked by the calculation.
void frmEigen::keyPressEvent(QKeyEvent* event) {
    // Calculate is the default button: Enter presses it, wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdCompute->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorda
