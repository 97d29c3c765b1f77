/*
 * Builds the "Export Data Layer AVI" window and turns a toolbox's time-stepped points into a video
 * over the viewer's map. LoadData fills the window from the toolbox and viewer that the Tag
 * property selects; the handlers then change settings and redraw the preview through DrawPreview.
 * Three images are passed along: map_ is the plain map, picBack_ is the map with overlays, and
 * picCS_ is the preview canvas at output size. "Go" validates the size and rate, then exportFrames
 * redraws the overlays, saves one bitmap per frame, hands the list to the AVI writer and deletes
 * the bitmaps. LoadData has to run before the window is shown, since the size boxes, palettes and
 * background come from it.
 */
#include "app/animation/frmDLAVI.h"

#include "app/builder/BuilderWidgets.h"
#include "app/shell/AviFrameFiles.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/shell/frmMain.h"
#include "app/pointdata/frmDataTB.h"
#include "app/vector/OverlayList.h"
#include "app/vector/OverlayPicture.h"
#include "app/vector/ShapeRenderers.h"
#include "app/viewer/frmView.h"
#include "core/animation/DataLayerFrames.h"
#include "core/shell/BitmapFile.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/vector/OverlayPlacement.h"
#include "core/vector/ShapefileReader.h"
#include "core/viewer/LatLongUtm.h"
#include "platform/AviWriter.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/PackedColor.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <span>

namespace vorda {

namespace {

// Side in twips of the square the preview label starts as; DrawPreview later gives the label the
// background's proportions.
constexpr int kPreviewTwips = 3015;

// Joined directly to the scratch folder's path to form the start of each frame's file name; no
// separator is added here.
const QString kFramePrefix = QStringLiteral("Avi998Tmp_");

// The six font properties the label font carries over.
QFont withFontOf(QFont target, const QFont& source) {
    target.setFamily(source.family());
    // Qt reports a size of -1 for the unit a font was not set in, so just one of the two applies.
    // A font specified in pixels would otherwise pass an invalid point size on.
    if (source.pointSizeF() > 0) target.setPointSizeF(source.pointSizeF());
    else if (source.pixelSize() > 0) target.setPixelSize(source.pixelSize());
    target.setBold(source.bold());
    target.setItalic(source.italic());
    target.setUnderline(source.underline());
    target.setStrikeOut(source.strikeOut());
    return target;
}

// Draws a filled circle straight onto the canvas, so it stays there until the background is
// painted again. The 1 pixel pen in the same colour widens the disc by about half a pixel beyond
// the radius. The painter ends with the function, which leaves the image free to be copied or
// painted by the caller.
void drawMarker(QImage& canvas, const PixelPoint& centre, double radius, PackedColor colour) {
    QPainter painter(&canvas);
    const QColor c = colorFromPacked(colour);
    painter.setPen(QPen(c, 1));
    painter.setBrush(c);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

// The text at (x, y), its top left, in the painter's font and pen.
void drawTextAt(QPainter& painter, double x, double y, const QString& text) {
    // QPainter places text by its baseline, so the ascent is added to turn a top edge into one:
    // with y = 5 and an ascent of 12 the baseline lies at 17. The metrics are taken for the
    // painter's device because the ascent in pixels depends on its resolution.
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

}  // namespace

// --- The toolboxes' hand-off ----------------------------------------------------------------------------

void plugDataLayerVideo() {
    // Installs the function through which other windows get this one without including its class.
    // A visible window is returned as it is, so repeated calls share one window; otherwise a fresh
    // one is built and still needs LoadData.
    module1().DataLayerAvi = []() -> DataLayerAviWindow* {
        // A reference to the shared QPointer, not a copy: deleting the widget clears the slot by
        // itself, so the next test finds it empty and builds a new window.
        QPointer<QWidget>& slot = module1().DataLayerAviForm;
        // Closing the window ended its opening: one left from an earlier opening goes with its settings.
        if (slot && !slot->isVisible()) delete slot.data();
        if (!slot) slot = new frmDLAVI(module1().MainForm);
        return static_cast<frmDLAVI*>(slot.data());
    };
}

// --- The window --------------------------------------------------------------------------------------------

frmDLAVI::frmDLAVI(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDLAVI"));
    setWindowTitle(QStringLiteral("Export Data Layer AVI"));

    auto* fraLabels = named(new QGroupBox(QStringLiteral("Image Labels"), this), "fraLabels");
    auto* labels = new QGridLayout(fraLabels);
    for (int c = 0; c < kLabelCells; ++c) {
        auto* box = new QComboBox(fraLabels);
        box->setObjectName(QStringLiteral("lstImgL(%1)").arg(c));
        // Editable, so a cell can hold text that is not among the toolbox's names; NoInsert keeps
        // such text out of the drop-down list. The export reads the edit text, not the selected
        // index.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(twipsToPixels(1455));
        // Fills the grid row by row, three cells to a row: c = 5 goes to row 5 / 3 = 1, column 5 %
        // 3 = 2.
        labels->addWidget(box, c / 3, c % 3);
        lstImgL[static_cast<std::size_t>(c)] = box;
    }
    cmdChngFont = named(new QPushButton(QStringLiteral("Change Font"), fraLabels), "cmdChngFont");
    picFC = named(new ColorBox(fraLabels), "picFC");
    picFC->setColor(0);
    picFC->setFixedSize(twipsToPixels(375), twipsToPixels(255));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(cmdChngFont);
    fontRow->addStretch(1);
    fontRow->addWidget(new QLabel(QStringLiteral("Font Color:"), fraLabels));
    fontRow->addWidget(picFC);
    labels->addLayout(fontRow, 3, 0, 1, 3);

    auto* fraMarker = named(new QGroupBox(QStringLiteral("Marker Type"), this), "fraMarker");
    spinSize = named(new SpinButton(fraMarker), "spinSize");
    // The size is in twips and is the diameter of the sample circle; markerRadius derives the
    // radius drawn in the preview and the frames from the same value.
    spinSize->setRange(40, 350);
    spinSize->setValue(135);
    spinSize->setFixedSize(twipsToPixels(255), twipsToPixels(495));
    shpMarker = named(new QLabel(fraMarker), "shpMarker");
    auto* marker = new QHBoxLayout(fraMarker);
    marker->addWidget(new QLabel(QStringLiteral("Size:"), fraMarker));
    marker->addWidget(spinSize);
    marker->addWidget(shpMarker);
    marker->addStretch(1);

    auto* fraOutDim = named(new QGroupBox(QStringLiteral("Output Dimensions (pixels)"), this), "fraOutDim");
    auto* dims = new QGridLayout(fraOutDim);
    const char* dimCaptions[2] = {"Width:", "Height:"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(fraOutDim);
        box->setObjectName(QStringLiteral("txtOutDim(%1)").arg(i));
        box->setMaxLength(5);
        // The filter lets eventFilter see the box lose focus, which is when its text is validated.
        box->installEventFilter(this);
        dims->addWidget(new QLabel(QString::fromLatin1(dimCaptions[i]), fraOutDim), i, 0);
        dims->addWidget(box, i, 1);
        txtOutDim[static_cast<std::size_t>(i)] = box;
    }
    cmdResetOutDim = named(new QPushButton(QStringLiteral("Reset"), fraOutDim), "cmdResetOutDim");
    dims->addWidget(cmdResetOutDim, 0, 2, 2, 1);

    // The vector window's overlay list, for shapefiles only; the overlays reach the background only
    // through "Preview Overlay" and "Go".
    OverlayListOptions overlayOptions;
    overlayOptions.csvOverlays = false;
    overlayOptions.defaultPointSize = 3;
    overlayOptions.samplePixelsPerSize = 5;
    overlayOptions.reportUnknownKind = false;
    Overlays = new OverlayList(std::move(overlayOptions), this);
    Overlays->setTitle(QStringLiteral("Shapefile Overlay"));
    Overlays->setMinimumSize(twipsToPixels(7575), twipsToPixels(2415));
    cmdDrawOverlay = named(new QPushButton(QStringLiteral("Preview Overlay"), this), "cmdDrawOverlay");
    cmdClear = named(new QPushButton(QStringLiteral("Clear Preview"), this), "cmdClear");

    auto* fraPreview = named(new QGroupBox(QStringLiteral("Preview"), this), "fraPreview");
    picPrev = named(new QLabel(fraPreview), "picPrev");
    picPrev->setScaledContents(true);
    picPrev->setFixedSize(twipsToPixels(kPreviewTwips), twipsToPixels(kPreviewTwips));
    prog = named(new QProgressBar(fraPreview), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    auto* preview = new QVBoxLayout(fraPreview);
    preview->addWidget(picPrev, 1, Qt::AlignCenter);
    preview->addWidget(prog);

    cmdGO = named(new QPushButton(QStringLiteral("Go"), this), "cmdGO");
    cmdGO->setDefault(true);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");

    // Hidden holder of the label font: the font dialog writes to it, and the preview and the
    // export read from it.
    lblSC = named(new QLabel(this), "lblSC");
    lblSC->hide();
    lblSC->setFont(font());
    // Hidden list of the frame files' paths. It feeds the AVI job and tells deleteFrames what to
    // remove, so it has to match what lies on disk.
    lstDIBlist = named(new QListWidget(this), "lstDIBlist");
    lstDIBlist->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(fraLabels);
    auto* settings = new QHBoxLayout;
    settings->addWidget(fraMarker);
    settings->addWidget(fraOutDim);
    left->addLayout(settings);
    left->addWidget(Overlays);
    auto* overlayButtons = new QHBoxLayout;
    overlayButtons->addWidget(cmdDrawOverlay);
    overlayButtons->addWidget(cmdClear);
    overlayButtons->addStretch(1);
    left->addLayout(overlayButtons);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraPreview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdGO);
    buttons->addWidget(cmdExit);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);

    connect(cmdChngFont, &QPushButton::clicked, this, handlerSlot("cmdChngFont_Click", [this] { cmdChngFont_Click(); }));
    connect(picFC, &ColorBox::Click, this, handlerSlot("picFC_Click", [this] { picFC_Click(); }));
    connect(spinSize, &SpinButton::SpinUp, this, [this] { spinSize->setValue(spinSize->value() + 5); });
    connect(spinSize, &SpinButton::SpinDown, this, [this] { spinSize->setValue(spinSize->value() - 5); });
    connect(spinSize, &SpinButton::Change, this, handlerSlot("spinSize_Change", [this] { spinSize_Change(); }));
    // textChanged fires for setText as well as for typing, which is why txtOutDim_Change needs its
    // guards.
    for (int i = 0; i < 2; ++i)
        connect(txtOutDim[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this,
                handlerSlot("txtOutDim_Change", [this, i] { txtOutDim_Change(i); }));
    connect(cmdResetOutDim, &QPushButton::clicked, this,
            handlerSlot("cmdResetOutDim_Click", [this] { cmdResetOutDim_Click(); }));
    connect(cmdDrawOverlay, &QPushButton::clicked, this,
            handlerSlot("cmdDrawOverlay_Click", [this] { cmdDrawOverlay_Click(); }));
    connect(cmdClear, &QPushButton::clicked, this, handlerSlot("cmdClear_Click", [this] { cmdClear_Click(); }));
    connect(cmdGO, &QPushButton::clicked, this, handlerSlot("cmdGO_Click", [this] { cmdGO_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    // The spin button got its value before its Change signal was connected, so the first sample
    // has to be drawn by an explicit call.
    showMarkerSample();
    adjustSize();
}

frmDLAVI::~frmDLAVI() = default;

// Looks the toolbox up afresh at each call instead of keeping a pointer, so one that has been
// closed is noticed. The result is null for a negative index, an index past the list, an empty
// entry or a window of another type, and callers have to test for it.
frmDataTB* frmDLAVI::toolbox() const {
    const auto& toolboxes = module1().DataToolboxes;
    const auto k = static_cast<std::size_t>(viewIndex_);
    return viewIndex_ >= 0 && k < toolboxes.size() ? qobject_cast<frmDataTB*>(toolboxes[k].data()) : nullptr;
}

// Same lookup and same null cases as toolbox(), with the same index into the list of viewers.
frmView* frmDLAVI::viewer() const {
    const auto& viewers = module1().ViewerWindows;
    const auto k = static_cast<std::size_t>(viewIndex_);
    return viewIndex_ >= 0 && k < viewers.size() ? qobject_cast<frmView*>(viewers[k].data()) : nullptr;
}

// --- Loading ---------------------------------------------------------------------------------------------------

void frmDLAVI::LoadData(const DateTime& mind, const DateTime& maxd, std::int64_t di,
                        const std::vector<FileColorSetting>& dinfo) {
    // The settings are copied, so the caller's vector need not outlive the call. They are indexed
    // by file number, with the files starting at 1.
    fileSettings_ = dinfo;
    mind_ = mind;
    maxd_ = maxd;
    di_ = di;
    // The caller must have set the Tag property beforehand, as it selects both the toolbox and the
    // viewer. Numbers below -1 are raised to -1, which both lookups treat as no window, and the
    // upper limit keeps the cast to int in range.
    viewIndex_ = static_cast<int>(std::clamp(leadingNumber(ss(property("Tag").toString())), -1.0, 32767.0));

    if (const frmDataTB* T = toolbox()) {
        QStringList names;
        for (int i = 0; i < T->CList[0]->count(); ++i) names << T->CList[0]->itemText(i);
        for (QComboBox* box : lstImgL) {
            // Adding items to an empty combo box makes the first one current and overwrites the
            // edit text. The text is therefore saved, the selection cleared and the text put back,
            // so a cell does not acquire a label nobody chose.
            const QString shown = box->currentText();
            box->addItems(names);
            box->setCurrentIndex(-1);
            box->setEditText(shown);
        }
    }
    // map_ is kept free of overlays so that they can be redrawn or cleared at will, while picBack_
    // is what gets painted. Without a viewer both stay null, and paintBackground leaves the canvas
    // white.
    map_ = QImage();
    if (const frmView* view = viewer()) map_ = view->picR(1).convertToFormat(QImage::Format_RGB32);
    picBack_ = map_;
    // The window is not shown yet: the boxes do not follow each other here.
    txtOutDim[0]->setText(QString::number(picBack_.width()));
    txtOutDim[1]->setText(QString::number(picBack_.height()));
    LoadPalettes();
}

void frmDLAVI::LoadPalettes() {
    const frmDataTB* T = toolbox();
    const int F = T ? T->lstXUBound() : 0;
    // One entry per file, addressed by file number; entry 0 is a filler so that no index has to be
    // shifted. Starting from empty palettes also drops those of an earlier load.
    filePalettes_.assign(static_cast<std::size_t>(F) + 1, Palette{});
    for (int f = 1; f <= F; ++f) {
        const auto k = static_cast<std::size_t>(f);
        // Files without a setting or without a palette path keep the default palette.
        if (k >= fileSettings_.size() || fileSettings_[k].palette.isEmpty()) continue;
        try {
            filePalettes_[k] = readPaletteFile(ss(fileSettings_[k].palette));
        } catch (const FileReadError&) {
            // a palette that can no longer be read leaves the file's entries black
        }
    }
}

// --- Preview ---------------------------------------------------------------------------------------------------

void frmDLAVI::paintBackground(QImage& canvas) const {
    // The white fill comes first because a new QImage holds undefined pixels and there may be no
    // background to cover them. The background is then stretched to the whole canvas, so
    // proportions that differ from the map's distort it.
    canvas.fill(Qt::white);
    if (picBack_.isNull()) return;
    QPainter painter(&canvas);
    painter.drawImage(QRect(0, 0, canvas.width(), canvas.height()), picBack_);
}

void frmDLAVI::showPreview(const QImage& canvas) {
    if (canvas.isNull()) return;
    const QSize box = picPrev->size();
    // The canvas has the output's size and is squeezed into the label, so text and markers appear
    // in the proportion they will have in the video.
    picPrev->setPixmap(QPixmap::fromImage(canvas.scaled(box, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void frmDLAVI::DrawPreview() {
    // Each step stands on its own: one that cannot be done (no background, a size that is no size) is
    // left out and the next runs.
    const int W = picBack_.width(), H = picBack_.height();
    if (W > 0 && H > 0) {
        // The side matching the background's longer one is kept and the other recomputed. For a
        // 900 x 300 map and a stored width of 3015 the height becomes 3015 * 300 / 900 = 1005
        // twips.
        if (W >= H) previewTwips_.setHeight(previewTwips_.width() * H / W);
        else previewTwips_.setWidth(previewTwips_.height() * W / H);
        picPrev->setFixedSize(twipsToPixels(static_cast<int>(std::lround(previewTwips_.width()))),
                              twipsToPixels(static_cast<int>(std::lround(previewTwips_.height()))));
    }
    const std::optional<int> width = outputDimension(ss(txtOutDim[0]->text()));
    const std::optional<int> height = outputDimension(ss(txtOutDim[1]->text()));
    // The canvas is reallocated only when the size differs. While a box holds text that is no
    // valid size, the canvas of the last valid size stays in use, so the preview does not vanish
    // in the middle of typing.
    if (width && height && (picCS_.width() != *width || picCS_.height() != *height))
        picCS_ = QImage(*width, *height, QImage::Format_RGB32);
    if (picCS_.isNull()) return;
    paintBackground(picCS_);
    {
        // The inner block ends this painter before drawMarker opens its own: Qt allows one active
        // painter per image.
        QPainter painter(&picCS_);
        painter.setFont(lblSC->font());
        painter.setPen(colorFromPacked(static_cast<PackedColor>(picFC->color())));
        drawTextAt(painter, 5, 5, QStringLiteral("Sample Text"));
    }
    // A sample marker in black at the canvas's centre, for example at (320, 240) on 640 x 480. It
    // uses the same radius function as the export.
    drawMarker(picCS_, {static_cast<float>(picCS_.width()) / 2, static_cast<float>(picCS_.height()) / 2},
               markerRadius(spinSize->value()), 0);
    showPreview(picCS_);
}

// --- Settings ------------------------------------------------------------------------------------------------

void frmDLAVI::cmdChngFont_Click() {
    // Cancelling yields no font and leaves the old one. A chosen font passes through withFontOf,
    // so attributes outside the six copied ones keep their present values.
    if (const std::optional<QFont> chosen = platform().chooseFont(lblSC->font())) lblSC->setFont(withFontOf(lblSC->font(), *chosen));
    DrawPreview();
}

void frmDLAVI::picFC_Click() {
    const std::optional<int> c = platform().chooseColor(picFC->color(), QStringLiteral("Font Color"));
    if (!c) return;
    picFC->setColor(*c);
    // The label's text colour merely follows along; the preview and the export take the colour
    // from picFC.
    QPalette colours = lblSC->palette();
    colours.setColor(QPalette::WindowText, colorFromPacked(static_cast<PackedColor>(*c)));
    lblSC->setPalette(colours);
    DrawPreview();
}

void frmDLAVI::showMarkerSample() {
    const int side = twipsToPixels(spinSize->value());
    shpMarker->setFixedSize(side, side);
    QPixmap sample(side, side);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(0, 0, side - 1, side - 1);
    // The painter would otherwise still be active on the pixmap when the label takes it.
    painter.end();
    shpMarker->setPixmap(sample);
}

void frmDLAVI::spinSize_Change() {
    showMarkerSample();
    DrawPreview();
}

void frmDLAVI::txtOutDim_Change(int Index) {
    // Two cases are ignored: text set while the window is hidden, as LoadData does, and the change
    // this handler itself makes to the other box.
    if (!isVisible() || dimensionGuard_) return;
    const int W = picBack_.width(), H = picBack_.height();
    const double typed = leadingNumber(ss(txtOutDim[static_cast<std::size_t>(Index)]->text()));
    // The background's dimension for the typed box goes first and its partner second. On an 800 x
    // 400 map a typed width is passed with (800, 400) and a typed height with (400, 800).
    const std::optional<long long> other = Index == 0 ? coupledDimension(typed, W, H) : coupledDimension(typed, H, W);
    if (other) {
        // setText emits textChanged at once. Without the guard the other box would compute this
        // one back and could alter the digits being typed.
        dimensionGuard_ = true;
        txtOutDim[static_cast<std::size_t>(1 - Index)]->setText(QString::number(*other));
        dimensionGuard_ = false;
    }
    DrawPreview();
}

bool frmDLAVI::txtOutDim_LostFocus(int Index) {
    QLineEdit* box = txtOutDim[static_cast<std::size_t>(Index)];
    if (outputDimension(ss(box->text()))) return true;
    // The message box and setFocus both move the focus. The flag stops eventFilter from validating
    // again and stacking a second message on the first.
    validating_ = true;
    platform().messageBox(QString::fromLatin1(kNotAValidDimensionMessage));
    box->setFocus();
    validating_ = false;
    return false;
}

// While the window is visible, the first assignment may also change the height through the
// coupling, so the height is assigned second and ends on the background's own value.
void frmDLAVI::cmdResetOutDim_Click() {
    txtOutDim[0]->setText(QString::number(picBack_.width()));
    txtOutDim[1]->setText(QString::number(picBack_.height()));
}

std::optional<std::array<int, 2>> frmDLAVI::outputSize() {
    // Both boxes are validated here whatever happened when they lost the focus, and the first
    // refusal ends the attempt. The dereferences that follow rely on this check.
    for (int i = 0; i < 2; ++i)
        if (!txtOutDim_LostFocus(i)) return std::nullopt;
    const int W = *outputDimension(ss(txtOutDim[0]->text()));
    const int H = *outputDimension(ss(txtOutDim[1]->text()));
    if (!aviWriter().canWrite(W, H)) {
        txtOutDim_LostFocus(0);
        return std::nullopt;
    }
    return std::array<int, 2>{W, H};
}

// --- Overlays --------------------------------------------------------------------------------------------------

void frmDLAVI::drawOverlays() {
    OverlayPicture back(map_);
    const frmView* view = viewer();
    // The projection is read once, so all overlays of a pass use the same settings.
    const OverlayProjection projection = Overlays->projection();
    // Polygon overlays are taken as WGS-84, whatever the datum box says.
    const OverlayProjection polygons{projection.isLatLong, WGS84DatumNumber, projection.zone};
    // The overlay list counts from 1 and is drawn in order, so a later overlay covers an earlier
    // one. With no map, nothing is drawn.
    for (int i = 1; i <= Overlays->count() && !map_.isNull(); ++i) {
        const QString path = Overlays->path(i);
        const OverlayStyle& s = Overlays->style(i);
        switch (s.ShapeKind) {
        case PointShapeType:
            DrawPointShapefile(path, back, s.PointColor, static_cast<float>(s.PointSize), view, projection);
            break;
        case PolylineShapeType:
            DrawLineShapefile(path, back, s.LineColor, s.LineWidth, view, projection);
            break;
        case PolygonShapeType:
            DrawPolygonShapefile(path, back, s.FillColor, s.DrawBorder, s.BorderColor, s.BorderWidth, view, polygons);
            break;
        default:
            break;  // not drawn
        }
    }
    // Each pass began from map_, so the result replaces the old background: overlays do not pile
    // up, and one removed from the list disappears at the next pass.
    picBack_ = back.image();
}

void frmDLAVI::cmdDrawOverlay_Click() {
    drawOverlays();
    DrawPreview();
}

void frmDLAVI::cmdClear_Click() {
    // Affects just the preview: the overlays remain in the list, and "Go" draws them again.
    picBack_ = map_;
    DrawPreview();
}

// --- Colours -----------------------------------------------------------------------------------------------------

PackedColor frmDLAVI::GetStepColor(int sn, int ts, int lstnum, std::optional<int> css, std::optional<double> GP) const {
    // Without a toolbox there is neither a trail mode nor a colour rule, so the result is 0, which
    // is black.
    const frmDataTB* T = toolbox();
    if (!T) return 0;
    const TrailMode mode = T->trailMode();
    const int L = trailLength(ss(T->txtTrailL->text()));
    // With trails of fixed length the position within the trail, css, takes the place of sn, and
    // is 1 when not given. The other modes ignore css.
    const double t = stepColorFraction(mode, L, mode == TrailMode::FixedLength ? css.value_or(1) : sn, ts);
    const auto k = static_cast<std::size_t>(lstnum);
    // A file number beyond the loaded settings or palettes gets default values instead of reading
    // past the vector.
    const FileColorSetting s = k < fileSettings_.size() ? fileSettings_[k] : FileColorSetting{};
    const Palette palette = k < filePalettes_.size() ? filePalettes_[k] : Palette{};
    // GP overrides the last of the three fractions; when it is missing, the step fraction t stands
    // in for it.
    return markerColor(T->colorRule(), {0, t, GP.value_or(t)}, {s.fixed, s.first, s.last}, palette);
}

// --- Export ------------------------------------------------------------------------------------------------------

void frmDLAVI::cmdGO_Click() {
    const frmDataTB* T = toolbox();
    // exportFrames dereferences both windows without testing them, so this check has to stay ahead
    // of it.
    if (!T || !viewer()) return;
    const std::optional<std::array<int, 2>> size = outputSize();
    if (!size) return;
    const std::optional<int> rate = dataLayerFrameRate(ss(T->txtSInt->text()));
    if (!rate) {
        platform().messageBox(QString::fromLatin1(kNotAValidIntervalMessage));
        return;
    }

    // An old file of the chosen name is replaced only once the new video is complete.
    const std::optional<QString> output = askAviOutputFile();
    if (!output) return;

    // The work holds references to locals of this handler, so it must finish before the handler
    // returns. A run that ends in any way other than Done removes its frames through atEnd; a
    // completed one has already done so itself.
    longWork().run({.name = "cmdGO_Click", .window = this, .atEnd = [this](LongWork::Outcome o) {
                        if (o != LongWork::Outcome::Done) deleteFrames();
                    }},
                   [&] { exportFrames(*output, *rate, (*size)[0], (*size)[1]); });
}

void frmDLAVI::exportFrames(const QString& output, int rate, int W, int H) {
    const Platform& ui = platform();
    const frmDataTB& T = *toolbox();
    const frmView& view = *viewer();
    lstDIBlist->clear();

    // Preparation.
    drawOverlays();
    DrawPreview();
    // Font, colour, label columns and radius are read once before the first frame, so every frame
    // is drawn with the same settings even if a control changes while the export yields.
    QFont labelFont = lblSC->font();
    const QColor labelColour = colorFromPacked(static_cast<PackedColor>(picFC->color()));
    std::array<std::string, kLabelCells> names;
    for (int c = 0; c < kLabelCells; ++c) names[static_cast<std::size_t>(c)] = ss(lstImgL[static_cast<std::size_t>(c)]->currentText());
    const std::string header = T.lstLH->count() > 0 ? ss(T.lstLH->item(0)->text()) : std::string();
    // Translates each cell's name into a column of the header line; 0 marks a cell that gets no
    // text.
    const std::array<int, kLabelCells> columns = labelColumns(header, names);
    const double radius = markerRadius(spinSize->value());
    const int F = T.lstXUBound();
    // The toolbox may hold a different number of files than when the palettes were loaded.
    // Resizing keeps the loaded ones and gives added files a default palette, so palettes and
    // colours both have F + 1 entries.
    filePalettes_.resize(static_cast<std::size_t>(F) + 1, Palette{});

    DataLayerFramesRequest request;
    // A pointer into the toolbox, not a copy: the toolbox and its data must stay in place until
    // the frames are written.
    request.data = &T.Data();
    request.calendar = DataLayerCalendar{mind_, maxd_, di_, T.scrlStep->maximum()};
    request.trail = TrailSettings{T.trailMode(), trailLength(ss(T.txtTrailL->text()))};
    request.rule = T.colorRule();
    request.colors.resize(static_cast<std::size_t>(F) + 1);
    // Entry 0 is skipped because files count from 1; files without a setting keep the default
    // colours.
    for (int f = 1; f <= F; ++f)
        if (static_cast<std::size_t>(f) < fileSettings_.size()) {
            const FileColorSetting& s = fileSettings_[static_cast<std::size_t>(f)];
            request.colors[static_cast<std::size_t>(f)] = {s.fixed, s.first, s.last};
        }
    request.palettes = filePalettes_;
    request.map = {view.PicSpecs(3), view.PicSpecs(4), view.PicSpecs(1) * view.PicSpecs(5),
                   view.PicSpecs(2) * view.PicSpecs(5)};
    request.width = W;
    request.height = H;

    QImage canvas(W, H, QImage::Format_RGB32);
    // Paints the canvas before the first frame, so its content is defined even if that frame does
    // not ask for a new background.
    paintBackground(canvas);
    // Declared outside the drawer because the span it returns points into this image and the
    // progress callback shows it. The span is good until the next frame replaces the image.
    QImage frame;
    const DataLayerFrameDrawer draw = [&](const DataLayerFrame& shown) {
        // Markers gather on the canvas from frame to frame, which is how a trail grows; a new
        // background wipes them.
        if (shown.newBackground) paintBackground(canvas);
        for (const FrameMarker& m : shown.markers) drawMarker(canvas, m.centre, radius, m.colour);
        // Labels are drawn on a copy. On the canvas itself each step's text would be printed over
        // the text of the step before.
        frame = canvas.copy();
        if (shown.labelLine) {
            QPainter painter(&frame);
            painter.setFont(labelFont);
            painter.setPen(labelColour);
            const QFontMetricsF metrics(labelFont, &frame);
            for (int c = 0; c < kLabelCells; ++c) {
                const int p = columns[static_cast<std::size_t>(c)];
                if (p == 0) continue;
                const QString text = qs(labelText(*shown.labelLine, p));
                const LabelPlace place = labelPosition(c, W, H, metrics.horizontalAdvance(text), metrics.height());
                drawTextAt(painter, place.x, place.y, text);
            }
        }
        // A 32-bit image has no padding at the end of its lines, so the pixels form one run of W *
        // H values: 640 x 480 gives 307200.
        return std::span<const std::uint32_t>(reinterpret_cast<const std::uint32_t*>(frame.constBits()),
                                              static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    };

    // Frames.
    std::vector<std::string> frames;
    try {
        // Stands inside the try block because asking for the scratch folder can itself raise the
        // UserError handled below.
        request.framePrefix = ss(ui.programFolder().scratchFolder() + kFramePrefix);
        frames = writeDataLayerFrames(request, draw, [&](int percent) {
            showPreview(frame);
            prog->setValue(percent);
            longWork().yield();
            return true;
        });
    } catch (const UserError& e) {
        // A frame that cannot be saved (or no scratch folder) stops the export: no video with frames missing.
        deleteFrames();
        ui.messageBox(qs(e.what()));
        return;
    }
    // The paths enter the list before the video is written, so that a run stopped during the
    // writing can still delete them.
    for (const std::string& path : frames) lstDIBlist->addItem(qs(path));

    // Writing.
    if (lstDIBlist->count() > 0) {
        AviJob job;
        job.path = output;
        for (int i = 0; i < lstDIBlist->count(); ++i) job.frames << lstDIBlist->item(i)->text();
        job.first = 0;
        // first and last are both inclusive and count from 0: 30 frames run from 0 to 29.
        job.last = lstDIBlist->count() - 1;
        job.rate = rate;
        job.owner = this;
        job.progress = [this](int percent) { prog->setValue(percent); };
        aviWriter().write(job);
    }
    // The bitmaps are needed until write returns, so they are deleted after it.
    deleteFrames();
    longWork().yield();
    // The window is enabled ahead of the closing message, so it can be used again once that is
    // dismissed.
    setEnabled(true);
    ui.messageBox(QString::fromLatin1(kFinishedMessage));
}

// Called at the end of a completed export, after a frame that could not be saved, and when a run
// ends early.
void frmDLAVI::deleteFrames() { deleteFrameFiles(*lstDIBlist, *prog); }

void frmDLAVI::cmdExit_Click() { close(); }

// --- Events ------------------------------------------------------------------------------------------------------

bool frmDLAVI::eventFilter(QObject* watched, QEvent* event) {
    // Validates a size box when it loses the focus, except while a refusal is being shown or the
    // window is hidden.
    if (event->type() == QEvent::FocusOut && !validating_ && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as the box's context menu is not
        // leaving the box, so it brings up no message.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (int i = 0; i < 2; ++i)
                if (watched == txtOutDim[static_cast<std::size_t>(i)])
                    runHandler("txtOutDim_LostFocus", [this, i] { txtOutDim_LostFocus(i); });
    }
    // The event is passed on in every case, so the box still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

// Closing hides the window without destroying it here; the function set by plugDataLayerVideo
// deletes the hidden window at the next opening.
void frmDLAVI::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace vorda
