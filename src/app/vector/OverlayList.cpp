/*
 * Builds and runs an overlay control: a list of files, a panel of style settings for the selected
 * one, and a group for the projection. Row p of the list and entry p of styles_ belong together,
 * so adding, removing and moving overlays must change both. The file editor's callbacks keep
 * styles_ in step, a click on a row loads its style into the controls, and the controls' handlers
 * write back into the selected style. Where the extent is recomputed, that comes before the
 * redraw; plain style edits only redraw. Parameters called index count from 1, list positions from
 * 0.
 */
#include "app/vector/OverlayList.h"

#include <QEvent>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointFile.h"
#include "core/vector/ShapefileReader.h"
#include "core/viewer/LatLongUtm.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The two connections step the value by one for each arrow press. They are made after the start
// value is set, and the spin button is their own receiver, so they end with it.
SpinButton* styleSpin(QWidget* parent, const char* name, int min, int max, int start, const QRect& place) {
    auto* spin = named(new SpinButton(parent), name, place);
    spin->setRange(min, max);
    spin->setValue(start);
    QObject::connect(spin, &SpinButton::SpinUp, spin, [spin] { spin->setValue(spin->value() + 1); });
    QObject::connect(spin, &SpinButton::SpinDown, spin, [spin] { spin->setValue(spin->value() - 1); });
    return spin;
}

QLabel* caption(QWidget* parent, const char* text, const QRect& place) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

StyleSample::StyleSample(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

void StyleSample::setLineWidth(int pixels) {
    lineWidth_ = pixels;
    update();
}

// The circle fills the widget's whole rectangle, so resizing the widget is what changes the
// sample. The line instead takes its thickness from lineWidth_ and runs across at half height.
void StyleSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape_ == Shape::Circle) {
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(rect());
    } else {
        painter.setPen(QPen(Qt::black, lineWidth_));
        painter.drawLine(0, height() / 2, width(), height() / 2);
    }
}

// The options are moved into options_ before the body runs, so the body must read options_ and not
// the parameter. The controls come first, then the file editor that refers to three of them, and
// the handlers last, so that the starting values set here do not reach handlers that use styles_
// or the window's callbacks.
OverlayList::OverlayList(OverlayListOptions options, QWidget* parent)
    : QGroupBox(QStringLiteral("Overlay"), parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("Frame7"));
    // This one is not made by styleSpin: its arrows carry no value but move the selected overlay
    // up or down the list.
    spSHP = named(new SpinButton(this), "spSHP", twipsRect(120, 360, 255, 1455));
    lstSHP = named(new QListWidget(this), "lstSHP", twipsRect(420, 300, 3720, 1515));
    lstSHP->setSelectionMode(QAbstractItemView::SingleSelection);

    Frame4 = named(new QGroupBox(this), "Frame4", twipsRect(420, 1800, 3720, 555));
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), Frame4), "cmdAdd", twipsRect(120, 120, 1680, 375));
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), Frame4), "cmdRemove", twipsRect(1920, 120, 1680, 375));

    // The style frames lie on top of each other; the selected overlay's kind shows one.
    const QRect framePlace = twipsRect(4260, 180, 1815, 2175);
    // The kind given here is the frame's index in frSHP, not the shape code of a file: polylines
    // have code 3 but use frame 2. Each frame starts hidden until a row is clicked.
    auto styleFrame = [&](int kind, const char* caption) {
        auto* frame = new QGroupBox(QString::fromUtf8(caption), this);
        frame->setObjectName(QStringLiteral("frSHP(%1)").arg(kind));
        frame->setGeometry(framePlace);
        frame->hide();
        frSHP[static_cast<std::size_t>(kind)] = frame;
        return frame;
    };
    QGroupBox* points = styleFrame(1, "Point Data");
    caption(points, "Point Color:", twipsRect(120, 300, 1000, 255));
    picPC = named(new ColorBox(points), "picPC", twipsRect(1200, 270, 375, 255));
    caption(points, "Point Size:", twipsRect(120, 720, 1000, 255));
    spPS = styleSpin(points, "spPS", 1, 15, 6, twipsRect(1200, 660, 255, 375));
    shpPS = named(new StyleSample(StyleSample::Shape::Circle, points), "shpPS", twipsRect(600, 1200, 90, 90));

    QGroupBox* lines = styleFrame(2, "Line Data");
    caption(lines, "Line Color:", twipsRect(120, 300, 1000, 255));
    picLC = named(new ColorBox(lines), "picLC", twipsRect(1200, 270, 375, 255));
    caption(lines, "Line Width:", twipsRect(120, 720, 1000, 255));
    spLW = styleSpin(lines, "spLW", 1, 10, 3, twipsRect(1200, 660, 255, 375));
    LnLW = named(new StyleSample(StyleSample::Shape::Line, lines), "LnLW", twipsRect(120, 1300, 1500, 300));

    QGroupBox* polygons = styleFrame(3, "Polygon Data");
    caption(polygons, "Line Color:", twipsRect(120, 300, 1000, 255));
    picPLC = named(new ColorBox(polygons), "picPLC", twipsRect(1200, 270, 375, 255));
    caption(polygons, "Border Width:", twipsRect(120, 720, 1000, 255));
    spBW = styleSpin(polygons, "spBW", 1, 10, 3, twipsRect(1200, 660, 255, 375));
    LnAW = named(new StyleSample(StyleSample::Shape::Line, polygons), "LnAW", twipsRect(120, 1300, 1500, 300));

    // Without CSV overlays these pointers and frSHP[99] stay null, so code that also runs for
    // shapefiles has to test them first. XHeading and YHeading are made together, which is why
    // testing XHeading is enough for both.
    if (options_.csvOverlays) {
        QGroupBox* csv = styleFrame(99, "CSV Point Data");
        caption(csv, "Color:", twipsRect(120, 270, 700, 255));
        picCSVPC = named(new ColorBox(csv), "picCSVPC", twipsRect(840, 240, 375, 255));
        caption(csv, "Point Size:", twipsRect(120, 600, 900, 255));
        spCSVPS = styleSpin(csv, "spCSVPS", 1, 15, 6, twipsRect(1080, 540, 255, 375));
        shpCSVPS = named(new StyleSample(StyleSample::Shape::Circle, csv), "shpCSVPS", twipsRect(1440, 600, 90, 90));
        caption(csv, "X Field:", twipsRect(120, 1020, 700, 255));
        XHeading = named(new PickOnlyComboBox(csv), "XHeading", twipsRect(120, 1260, 1575, 315));
        caption(csv, "Y Field:", twipsRect(120, 1620, 700, 255));
        YHeading = named(new PickOnlyComboBox(csv), "YHeading", twipsRect(120, 1860, 1575, 315));
    }

    Frame8 = named(new QGroupBox(QStringLiteral("Projection"), this), "Frame8", twipsRect(6180, 240, 1275, 2115));
    optLL = named(new QRadioButton(QStringLiteral("Lat/Long"), Frame8), "optLL", twipsRect(120, 270, 1100, 255));
    optUTM = named(new QRadioButton(QStringLiteral("UTM"), Frame8), "optUTM", twipsRect(120, 570, 1100, 255));
    optUTM->setChecked(true);
    caption(Frame8, "Datum:", twipsRect(120, 900, 1000, 255));
    cmbDatum = named(new PickOnlyComboBox(Frame8), "cmbDatum", twipsRect(120, 1140, 1035, 315));
    QStringList datums;
    // The name is passed with its length, so it need not end in a null character. The order of the
    // table matters: GetDatumNum turns the row into the datum number, row 0 being datum 1.
    for (const Ellipsoid& e : EllipsoidTable) datums.push_back(QString::fromUtf8(e.name.data(), static_cast<int>(e.name.size())));
    cmbDatum->addItems(datums);
    // Adding items to an empty combo selects the first one, so the choice is taken back before the
    // text is set. WGS-84 is then shown with no row chosen, and GetDatumNum answers with its fixed
    // number.
    cmbDatum->setCurrentIndex(-1);
    cmbDatum->setEditText(QStringLiteral("WGS-84"));
    caption(Frame8, "Zone:", twipsRect(120, 1560, 600, 255));
    txtZone = named(new QLineEdit(QStringLiteral("10"), Frame8), "txtZone", twipsRect(720, 1530, 435, 315));
    txtZone->setMaxLength(2);
    // The focus-out of the zone box reaches eventFilter this way, which runs the zone check.
    txtZone->installEventFilter(this);

    FileListEditorOptions files;
    files.filter = options_.csvOverlays
                       ? QStringLiteral("Shapefiles (.shp)|*.shp|Comma Separated Values File (.csv)|*.csv")
                       : QStringLiteral("Shapefiles (.shp)|*.shp");
    files.duplicates = DuplicateRule::SkipBlankOrListed;
    // The new rows are already at the end of the list when this runs, while styles_ still has its
    // old length.
    files.afterAdd = [this](const FileListAdd& add) {
        if (add.added.isEmpty()) return;
        // With 5 rows listed after 2 were added, first is 5 - 2 + 1 = 4, so overlays 4 and 5 get
        // fresh styles and the earlier ones keep theirs.
        const int first = count() - static_cast<int>(add.added.size()) + 1;
        for (int i = first; i <= count(); ++i) {
            // The entry has to exist before InitOverlayStyle writes to it, because that uses at()
            // and would throw.
            styles_.resize(static_cast<std::size_t>(i));
            InitOverlayStyle(i, path(i));
        }
        setBounds(first);
        redraw();
    };
    files.afterRemove = [this](const FileListRemove& removed) {
        if (removed.all) {
            styles_.clear();  // the extent stays as it was
        } else {
            // Each erase shifts the later entries down by one, so the rows must come in an order
            // that keeps the remaining numbers right, such as highest first.
            for (int row : removed.rows) styles_.erase(styles_.begin() + row);
            // The removed file may have set the edge of the extent, so it is computed again from
            // the first overlay.
            setBounds(1);
        }
        redraw();
    };
    files_ = new FileListEditor(*lstSHP, *cmdAdd, *cmdRemove, std::move(files), this);

    // itemClicked comes from the mouse only. Code that selects a row through select() must call
    // lstSHP_Click itself to bring the style panel up to date.
    connect(lstSHP, &QListWidget::itemClicked, this, handlerSlot("lstSHP_Click", [this] { lstSHP_Click(); }));
    connect(spSHP, &SpinButton::SpinUp, this, handlerSlot("spSHP_SpinUp", [this] { spSHP_SpinUp(); }));
    connect(spSHP, &SpinButton::SpinDown, this, handlerSlot("spSHP_SpinDown", [this] { spSHP_SpinDown(); }));
    connect(picPC, &ColorBox::Click, this, handlerSlot("picPC_Click", [this] { picPC_Click(); }));
    connect(picLC, &ColorBox::Click, this, handlerSlot("picLC_Click", [this] { picLC_Click(); }));
    connect(picPLC, &ColorBox::Click, this, handlerSlot("picPLC_Click", [this] { picPLC_Click(); }));
    connect(spPS, &SpinButton::Change, this, handlerSlot("spPS_Change", [this] { spPS_Change(); }));
    connect(spLW, &SpinButton::Change, this, handlerSlot("spLW_Change", [this] { spLW_Change(); }));
    connect(spBW, &SpinButton::Change, this, handlerSlot("spBW_Change", [this] { spBW_Change(); }));
    if (options_.csvOverlays) {
        connect(picCSVPC, &ColorBox::Click, this, handlerSlot("picCSVPC_Click", [this] { picCSVPC_Click(); }));
        connect(spCSVPS, &SpinButton::Change, this, handlerSlot("spCSVPS_Change", [this] { spCSVPS_Change(); }));
        connect(XHeading, &PickOnlyComboBox::Click, this, handlerSlot("XHeading_Click", [this] { XHeading_Click(); }));
        connect(YHeading, &PickOnlyComboBox::Click, this, handlerSlot("YHeading_Click", [this] { YHeading_Click(); }));
    }
    connect(optLL, &QRadioButton::clicked, this, handlerSlot("optLL_Click", [this] { optLL_Click(); }));
    connect(optUTM, &QRadioButton::clicked, this, handlerSlot("optUTM_Click", [this] { optUTM_Click(); }));
    connect(cmbDatum, &PickOnlyComboBox::Click, this, handlerSlot("cmbDatum_Click", [this] { cmbDatum_Click(); }));
}

int OverlayList::count() const { return lstSHP->count(); }
// The index must lie between 1 and count(); outside that range item() returns null and is
// dereferenced here.
QString OverlayList::path(int index) const { return lstSHP->item(index - 1)->text(); }
QStringList OverlayList::paths() const { return listedFiles(*lstSHP); }

// Asks for the selected items and not the current row, because a Qt list can have a current row
// that is not selected.
int OverlayList::listIndex() const {
    const auto selected = lstSHP->selectedItems();
    return selected.isEmpty() ? -1 : lstSHP->row(selected.front());
}

void OverlayList::select(int position) {
    lstSHP->setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
}

int OverlayList::GetOverlayNum() const {
    const int p = listIndex();
    return p >= 1 ? p + 1 : 1;
}

// The text must still match the chosen row, otherwise the WGS-84 number is used. Row 4 with its
// own name showing gives 5.
int OverlayList::GetDatumNum() const {
    const int p = cmbDatum->currentIndex();
    return p >= 0 && cmbDatum->currentText() == cmbDatum->itemText(p) ? p + 1 : WGS84DatumNumber;
}

std::string OverlayList::zoneText() const { return shortestText(leadingNumber(ss(txtZone->text()))) + "S"; }

bool OverlayList::isLatLong() const { return optLL->isChecked(); }

OverlayProjection OverlayList::projection() const { return {isLatLong(), GetDatumNum(), zoneText()}; }

// Replaces the whole style with defaults, taking only the kind from the file and the point size
// from the options. The entry must already exist in styles_.
void OverlayList::InitOverlayStyle(int index, const QString& file) {
    OverlayStyle s;
    s.ShapeKind = GetShapeType(ss(file));
    s.PointSize = options_.defaultPointSize;
    styles_.at(static_cast<std::size_t>(index - 1)) = s;
}

// Null when nothing is selected or when the row has no style yet. The pointer goes into styles_,
// so it must not be kept across an add or remove.
OverlayStyle* OverlayList::selectedStyle() {
    const int p = listIndex();
    if (p < 0 || p >= static_cast<int>(styles_.size())) return nullptr;
    return &styles_[static_cast<std::size_t>(p)];
}

void OverlayList::ShowOverlayStyle(int index) {
    if (index == 0) index = 1;
    if (index < 1 || index > static_cast<int>(styles_.size())) return;
    // A copy, not a reference: the spin buttons' Change handlers write into the selected style,
    // and the values still to be shown must not depend on that.
    const OverlayStyle s = styles_[static_cast<std::size_t>(index - 1)];
    picPC->setColor(s.PointColor);
    spPS->setValue(s.PointSize);
    if (picCSVPC) picCSVPC->setColor(s.PointColor);
    if (spCSVPS) spCSVPS->setValue(s.PointSize);
    picLC->setColor(s.LineColor);
    spLW->setValue(s.LineWidth);
    // The border controls are left alone for a CSV overlay. For the other kinds the extra heading
    // combos are emptied, since such a file offers no columns to pick.
    if (s.ShapeKind != CsvOverlayKind) {
        picPLC->setColor(s.BorderColor);
        spBW->setValue(s.BorderWidth);
        for (QComboBox* box : moreHeadings_) {
            box->clear();
            box->setEditText(QString());
        }
    } else if (XHeading) {
        XHeading->setText(s.XField);
        YHeading->setText(s.YField);
        LoadCsvHeadings(index);
    }
}

// Refills the column combos from the overlay's header line. The X and Y names survive the
// clearing, while the extra combos lose their choice. If the index is out of range or the header
// cannot be read, the names stay visible over empty lists.
void OverlayList::LoadCsvHeadings(int index) {
    if (!XHeading) return;
    const QString x = XHeading->text();
    const QString y = YHeading->text();
    std::vector<QComboBox*> boxes{XHeading, YHeading};
    boxes.insert(boxes.end(), moreHeadings_.begin(), moreHeadings_.end());
    for (QComboBox* box : boxes) box->clear();
    XHeading->setText(x);
    YHeading->setText(y);
    for (QComboBox* box : moreHeadings_) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    if (index < 1 || index > count()) return;
    const auto header = readPointFileHeader(ss(path(index)));
    if (!header) return;
    QStringList names;
    for (const auto& name : csvFieldNames(*header)) names.push_back(qs(name));
    for (QComboBox* box : boxes) {
        // Adding items to an empty combo would select the first column, so the earlier text is
        // remembered and put back. A name missing from this file gives row -1 but stays visible.
        const QString shown = box->currentText();
        box->addItems(names);
        box->setCurrentIndex(box->findText(shown));
        box->setEditText(shown);
    }
}

void OverlayList::lstSHP_Click() {
    const int p = listIndex();
    if (p < 0) return;
    // The kind is read from the file again here, whereas ShowOverlayStyle goes by the ShapeKind
    // stored when the overlay was added.
    const int kind = GetShapeType(ss(path(p + 1)));
    for (QGroupBox* frame : frSHP)
        if (frame) frame->hide();
    // Points show frame 1, lines frame 2, polygons frame 3, CSV points frame 99.
    const int frame = kind == PointShapeType      ? 1
                      : kind == PolylineShapeType ? 2
                      : kind == PolygonShapeType  ? 3
                      : kind == CsvOverlayKind    ? 99
                                                  : 0;
    // Frame 99 is null where CSV overlays are not offered, so such a file is reported like an
    // unknown kind.
    if (frame != 0 && frSHP[static_cast<std::size_t>(frame)]) {
        frSHP[static_cast<std::size_t>(frame)]->show();
    } else if (options_.reportUnknownKind) {
        platform().messageBox(QString::fromLatin1(kUnrecognizedShapeTypeMessage));
    }
    ShowOverlayStyle(p + 1);
}

// Swaps the selected overlay with its neighbour, text and style together, then selects it at its
// new place. The set of files stays the same, so the extent is not recomputed.
void OverlayList::moveSelected(int by) {
    const int p = listIndex();
    const int q = p + by;
    // The test of p is needed as well as that of q: with nothing selected p is -1, and moving down
    // would give q = 0, a valid row.
    if (p < 0 || q < 0 || q >= count()) return;
    QListWidgetItem* a = lstSHP->item(p);
    QListWidgetItem* b = lstSHP->item(q);
    const QString text = a->text();
    a->setText(b->text());
    b->setText(text);
    std::swap(styles_.at(static_cast<std::size_t>(p)), styles_.at(static_cast<std::size_t>(q)));
    select(q);
    lstSHP_Click();
    redraw();
}

void OverlayList::spSHP_SpinUp() { moveSelected(-1); }
void OverlayList::spSHP_SpinDown() { moveSelected(+1); }

// The member pointer says which colour of the style is edited, so one routine serves all the
// colour boxes. When no colour comes back, neither the box nor the style changes.
void OverlayList::chooseColor(ColorBox& box, const QString& title, int OverlayStyle::*entry) {
    const std::optional<int> colour = platform().chooseColor(box.color(), title);
    if (!colour) return;
    box.setColor(*colour);
    if (OverlayStyle* s = selectedStyle()) {
        s->*entry = *colour;
        redraw();
    }
}

void OverlayList::spinChanged(SpinButton& spin, int OverlayStyle::*entry) {
    if (OverlayStyle* s = selectedStyle()) {
        s->*entry = spin.value();
        redraw();
    }
}

// The sample is resized even with no overlay selected. At 4 pixels per step, size 6 gives a circle
// 24 pixels across.
void OverlayList::spPS_Change() {
    const int side = options_.samplePixelsPerSize * spPS->value();
    shpPS->resize(side, side);
    spinChanged(*spPS, &OverlayStyle::PointSize);
}

void OverlayList::spCSVPS_Change() {
    const int side = options_.samplePixelsPerSize * spCSVPS->value();
    shpCSVPS->resize(side, side);
    spinChanged(*spCSVPS, &OverlayStyle::PointSize);
}

void OverlayList::spLW_Change() {
    LnLW->setLineWidth(spLW->value());
    spinChanged(*spLW, &OverlayStyle::LineWidth);
}

void OverlayList::spBW_Change() {
    LnAW->setLineWidth(spBW->value());
    spinChanged(*spBW, &OverlayStyle::BorderWidth);
}

// Stores the column for the selected overlay and fills it in for CSV overlays whose entry is still
// empty; a column chosen earlier is not overwritten. Since several overlays may have changed, the
// extent is computed from the first one.
void OverlayList::chooseField(PickOnlyComboBox& box, QString OverlayStyle::*entry) {
    OverlayStyle* s = selectedStyle();
    if (!s) return;
    const QString name = box.text();
    s->*entry = name;
    // One choice serves every CSV overlay with the same columns that has none yet.
    for (OverlayStyle& other : styles_)
        if (other.ShapeKind == CsvOverlayKind && (other.*entry).isEmpty()) other.*entry = name;
    setBounds(1);
    redraw();
}

// The projection applies to the whole list and not to one overlay, so the extent starts again from
// overlay 1.
void OverlayList::projectionChanged() {
    setBounds(1);
    redraw();
}

bool OverlayList::txtZone_LostFocus() {
    const std::string text = ss(txtZone->text());
    const double zone = leadingNumber(text);
    // Comparing with the floor refuses fractions, and the limits refuse 0 and 61. A refused zone
    // leaves the extent and the picture as they were.
    if (!isNumber(text) || zone != std::floor(zone) || zone < 1 || zone > 60) {
        platform().messageBox(QString::fromLatin1(kInvalidZoneMessage));
        txtZone->setFocus();
        return false;
    }
    setBounds(1);
    redraw();
    return true;
}

// The check is skipped while the control is disabled. The event still goes to the base class, so
// the zone box handles its own loss of focus as usual.
bool OverlayList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtZone && event->type() == QEvent::FocusOut && isEnabled())
        runHandler("txtZone_LostFocus", [this] { txtZone_LostFocus(); });
    return QGroupBox::eventFilter(watched, event);
}

// Calling an empty std::function throws, so a window that sets no callback is passed over here and
// in redraw.
void OverlayList::setBounds(int first) {
    if (options_.setBounds) options_.setBounds(first);
}

void OverlayList::redraw() {
    if (options_.redraw) options_.redraw();
}

}  // namespace vorda
