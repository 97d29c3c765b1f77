/*
 * Builds the vector analysis window and runs its tools over the overlays listed in Frame7: a
 * preview over a raster or web background, a convex polygon, Ripley's K and group attribution of a
 * CSV track. The map extent kept in module1() ties these together, since it sets the shape of the
 * preview, the place of each shape in it and the area used by Ripley's K. A loaded raster fixes
 * that extent; otherwise it follows the overlays. Handlers check their input first, then do the
 * slow part inside longWork().run, where UserErrors from the calculations and file work end as
 * message boxes.
 */
#include "app/vector/frmVectorAnalysis.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/vector/OverlayList.h"
#include "app/vector/OverlayPicture.h"
#include "app/vector/ShapeRenderers.h"
#include "app/viewer/FetchWebTileMosaic.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/Calendar.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/PackedColor.h"
#include "core/vector/AttributeGroupOutputs.h"
#include "core/vector/AttributeGroups.h"
#include "core/vector/ConvexHull.h"
#include "core/vector/CsvOverlays.h"
#include "core/vector/RipleysK.h"
#include "core/vector/ShapefileReader.h"
#include "core/vector/ShapefileWriter.h"
#include "platform/DbfTables.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/TileService.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Returns void, so a handler can write "return say(...)" to show a message and leave in one
// statement.
void say(const QString& text) { platform().messageBox(text); }
void say(const char* text) { say(QString::fromUtf8(text)); }

// The parent widget owns the label and deletes it, which is why callers can drop the returned
// pointer.
QLabel* caption(QWidget* parent, const char* text, const QRect& place) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    return label;
}

// The starting text goes in before the length limit, and QLineEdit cuts text that is longer than a
// new limit. A default must therefore fit: "300" under a limit of 7 stays whole.
QLineEdit* textBox(QWidget* parent, const char* name, const QString& text, int maxLength, const QRect& place) {
    auto* box = named(new QLineEdit(text, parent), name, place);
    box->setMaxLength(maxLength);
    return box;
}

}  // namespace

OverlayPreview::OverlayPreview(QWidget* parent) : QWidget(parent) {}

// Keeps the picture and asks Qt for a repaint, which comes later through paintEvent. The stored
// copy also serves repaints after the window was covered, and PrevPoly reads it back to draw on
// top of it.
void OverlayPreview::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void OverlayPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!image_.isNull()) painter.drawImage(0, 0, image_);
}

// Creates the controls, gives them their starting values and connects the signals last, so that
// setting those values runs none of the handlers connected here.
frmVectorAnalysis::frmVectorAnalysis(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmVectorAnalysis"));
    setWindowTitle(QStringLiteral("Vector Analysis"));
    setFixedSize(twipsToPixels(12855), twipsToPixels(10695));
    // Qt::Window keeps this a separate window although it has a parent; without it the widget
    // would be embedded inside the owner. The parent link is still needed, because closeEvent
    // brings the owner back through it.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);

    Frame1 = named(new QGroupBox(QStringLiteral("Background"), this), "Frame1", twipsRect(120, 120, 2415, 2415));
    cmdLoad = named(new QPushButton(QStringLiteral("Load Raster Background"), Frame1), "cmdLoad",
                    twipsRect(120, 300, 2175, 435));
    cmdGMFW = named(new QPushButton(QStringLiteral("Get Background from Web"), Frame1), "cmdGMFW",
                    twipsRect(120, 840, 2175, 435));
    cmbLayer = named(new QComboBox(Frame1), "cmbLayer", twipsRect(120, 1320, 2175, 315));
    // The box can be typed in, so cmdGMFW_Click has to cope with text that is none of the three
    // items.
    cmbLayer->setEditable(true);
    cmbLayer->addItems({QStringLiteral("Aerial Photograph"), QStringLiteral("Topographic Map"),
                        QStringLiteral("Urban Areas")});
    cmbLayer->setCurrentIndex(0);
    cmdClearBack = named(new QPushButton(QStringLiteral("Clear Background"), Frame1), "cmdClearBack",
                         twipsRect(120, 1800, 2175, 435));

    OverlayListOptions overlays;
    // The panel hands over the 1-based number of the first overlay that should count towards the
    // extent. Both callbacks capture this window, so they must not be called after it is gone.
    overlays.setBounds = [this](int first) { SetGlobBounds(first); };
    overlays.redraw = [this] { RedrawPreview(); };
    Frame7 = new OverlayList(std::move(overlays), this);
    Frame7->setGeometry(twipsRect(2640, 120, 7575, 2415));

    Frame2 = named(new QGroupBox(QStringLiteral("Vector Analysis"), this), "Frame2", twipsRect(120, 2640, 2415, 7575));
    cmdMinConvexPoly = named(new QPushButton(QStringLiteral("Minimum Convex Polygon"), Frame2), "cmdMinConvexPoly",
                             twipsRect(120, 300, 2175, 435));
    cmdRipleyK = named(new QPushButton(QStringLiteral("Ripley's K"), Frame2), "cmdRipleyK",
                       twipsRect(120, 960, 2175, 435));
    caption(Frame2, "Minimum Distance:", twipsRect(120, 1500, 1455, 255));
    txtMinDist = textBox(Frame2, "txtMinDist", QString(), 6, twipsRect(1590, 1470, 705, 315));
    caption(Frame2, "Maximum Distance:", twipsRect(120, 1900, 1455, 255));
    txtMaxDist = textBox(Frame2, "txtMaxDist", QString(), 6, twipsRect(1590, 1870, 705, 315));
    caption(Frame2, "Increment:", twipsRect(120, 2300, 1455, 255));
    txtInc = textBox(Frame2, "txtInc", QString(), 6, twipsRect(1590, 2270, 705, 315));
    ckRipleyAll = named(new QCheckBox(QStringLiteral("Analyze All Relevent Files"), Frame2), "ckRipleyAll",
                        twipsRect(90, 2700, 2295, 315));

    Frame3 = named(new QGroupBox(QStringLiteral("Group Attribution"), this), "Frame3",
                   twipsRect(10320, 120, 2415, 9735));
    caption(Frame3, "Date:", twipsRect(120, 300, 600, 255));
    cmbDate = named(new PickOnlyComboBox(Frame3), "cmbDate", twipsRect(720, 270, 1575, 315));
    caption(Frame3, "Time:", twipsRect(120, 720, 600, 255));
    cmbTime = named(new QComboBox(Frame3), "cmbTime", twipsRect(720, 690, 1575, 315));
    cmbTime->setEditable(true);
    // The pointers are copied into the call, so both boxes have to exist before this line.
    Frame7->setMoreHeadingCombos({cmbDate, cmbTime});
    caption(Frame3, "Minimum Group Time:", twipsRect(120, 1140, 2175, 255));
    txtMinGT = textBox(Frame3, "txtMinGT", QStringLiteral("300"), 7, twipsRect(120, 1400, 1000, 315));
    caption(Frame3, "Seconds", twipsRect(1200, 1430, 1000, 255));
    caption(Frame3, "Minimum Group Size:", twipsRect(120, 1840, 2175, 255));
    txtMinDP = textBox(Frame3, "txtMinDP", QStringLiteral("4"), 7, twipsRect(120, 2100, 1000, 315));
    caption(Frame3, "Data Points", twipsRect(1200, 2130, 1000, 255));
    caption(Frame3, "Confidence Threshhold:", twipsRect(120, 2540, 2175, 255));
    scrlCT = named(new QScrollBar(Qt::Horizontal, Frame3), "scrlCT", twipsRect(120, 2800, 2175, 255));
    // The bar counts tenths of a standard deviation, so 0 to 50 stands for 0.0 to 5.0 and the
    // starting value 10 for 1.0. The label below is given its matching text by hand, because
    // scrlCT_Change is not connected yet.
    scrlCT->setRange(0, 50);
    scrlCT->setSingleStep(2);
    scrlCT->setValue(10);
    lblCT = named(new QLabel(QStringLiteral("1 Standard Deviations"), Frame3), "lblCT", twipsRect(120, 3100, 2175, 255));
    ckUMD = named(new QCheckBox(QStringLiteral("Use Minimum Radius"), Frame3), "ckUMD", twipsRect(120, 3500, 2175, 315));
    txtMinRad = textBox(Frame3, "txtMinRad", QStringLiteral("15"), 7, twipsRect(120, 3840, 1000, 315));
    caption(Frame3, "meters", twipsRect(1200, 3870, 1000, 255));
    caption(Frame3, "Max # of Groups:", twipsRect(120, 4300, 1400, 255));
    txtMaxNum = textBox(Frame3, "txtMaxNum", QStringLiteral("50"), 4, twipsRect(1560, 4270, 735, 315));
    cmdAttributeGroups = named(new QPushButton(QStringLiteral("Attribute Groups"), Frame3), "cmdAttributeGroups",
                               twipsRect(120, 4700, 2175, 435));
    auto* output = new QGroupBox(QStringLiteral("Output Directory"), Frame3);
    output->setGeometry(twipsRect(120, 5280, 2175, 4335));
    Drive = named(new DriveListBox(output), "Drive", twipsRect(120, 300, 1935, 315));
    Dir = named(new DirListBox(output), "Dir", twipsRect(120, 720, 1935, 2895));
    // The folder is set first because the drive is then taken from it. Drive_Change is not
    // connected at this point, so this cannot set off a folder change.
    Dir->setPath(QDir::currentPath());
    Drive->setDriveOf(Dir->path());
    cmdCreateFold = named(new QPushButton(QStringLiteral("Create Folder"), output), "cmdCreateFold",
                          twipsRect(120, 3720, 1935, 435));

    picPrev = named(new OverlayPreview(this), "picPrev", twipsRect(2640, 2640, 7575, 7575));
    prog = named(new QProgressBar(this), "prog", twipsRect(120, 10320, 12615, 255));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    connect(cmdLoad, &QPushButton::clicked, this, handlerSlot("cmdLoad_Click", [this] { cmdLoad_Click(); }));
    connect(cmdGMFW, &QPushButton::clicked, this, handlerSlot("cmdGMFW_Click", [this] { cmdGMFW_Click(); }));
    connect(cmdClearBack, &QPushButton::clicked, this,
            handlerSlot("cmdClearBack_Click", [this] { cmdClearBack_Click(); }));
    connect(cmdMinConvexPoly, &QPushButton::clicked, this,
            handlerSlot("cmdMinConvexPoly_Click", [this] { cmdMinConvexPoly_Click(); }));
    connect(cmdRipleyK, &QPushButton::clicked, this, handlerSlot("cmdRipleyK_Click", [this] { cmdRipleyK_Click(); }));
    connect(cmdAttributeGroups, &QPushButton::clicked, this,
            handlerSlot("cmdAttributeGroups_Click", [this] { cmdAttributeGroups_Click(); }));
    connect(scrlCT, &QScrollBar::valueChanged, this, handlerSlot("scrlCT_Change", [this] { scrlCT_Change(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));

    LoadPalettes();
    centreOnScreen(*this);
}

// Returns a reference into module1(), not a copy: an assignment through it changes the shared
// extent, which outlives this window.
GlobBounds& frmVectorAnalysis::globBounds() { return module1().VectorGlobBounds; }
std::string& frmVectorAnalysis::webZone() { return module1().VectorWebZone; }

void frmVectorAnalysis::closeEvent(QCloseEvent* event) {
    event->accept();
    // Without an owner the window simply closes. The owner is shown before it is raised and
    // activated, since a hidden window cannot take the focus.
    if (QWidget* owner = parentWidget()) {
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
}

// Clamps first because QProgressBar ignores a value outside its range, which would leave the bar
// at its old place. The fraction is cut off, so 99.9 shows as 99. Each report also yields to the
// long-work service, so a loop that reports progress needs no yield of its own.
void frmVectorAnalysis::showProgress(double percent) {
    prog->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
    longWork().yield();
}

// --- Background and preview ----------------------------------------------------------------------------

void frmVectorAnalysis::LoadPalettes() {
    palette_.fill(0);
    try {
        readPaletteEntries(ss(defaultPalettePath()), palette_);
    } catch (const UserError&) {
        // An unreadable default palette leaves every entry black, as entries a short file does not reach.
    }
}

void frmVectorAnalysis::SetGlobBounds(int start) {
    // While a raster is loaded its own extent rules, and changes to the overlay list leave it
    // alone. cmdClearBack_Click lifts this by emptying the path.
    if (!rasterPath_.isEmpty()) return;
    const OverlayProjection projection = Frame7->projection();
    std::vector<std::optional<ShapeExtent>> extents;
    // Overlay numbers start at 1, so a lower start is raised to 1. With three overlays a start of
    // 0 measures 1, 2 and 3, a start of 3 measures the last one, and a start of 4 measures none.
    for (int i = std::max(start, 1); i <= Frame7->count(); ++i) {
        const std::string path = ss(Frame7->path(i));
        const OverlayStyle& style = Frame7->style(i);
        // A CSV overlay counts by its kind, whatever the letter case of its ending.
        if (style.ShapeKind == CsvOverlayKind)
            extents.push_back(GetCsvPointExtent(path, ss(style.XField), ss(style.YField), projection));
        else
            extents.push_back(GetShapefileExtent(path, projection));
    }
    // The qualifier is needed because the member of the same name hides the free function. An
    // empty result keeps the previous extent instead of replacing it.
    if (const auto bounds = vorda::SetGlobBounds(extents)) globBounds() = *bounds;
}

// Paints the whole preview anew: window colour, background, then the overlays. Nothing of the
// previous picture is carried over, so a ring drawn by PrevPoly disappears here. A hidden window
// or an extent without width or height is left alone, as there is no scale to place shapes with.
void frmVectorAnalysis::RedrawPreview() {
    const GlobBounds b = globBounds();
    if (!isVisible() || b.width() == 0 || b.height() == 0) return;
    const PreviewBox box = previewBox(b);
    // Rounding can give 0 for a very long, thin extent. A side of 0.3 pixels rounds to 0 and is
    // raised to 1, because a QImage with a zero side is null and cannot be painted on.
    const int w = std::max(1, static_cast<int>(std::lround(twipsToPixelsF(box.width))));
    const int h = std::max(1, static_cast<int>(std::lround(twipsToPixelsF(box.height))));
    picPrev->resize(w, h);

    QImage base(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, so it has to be filled even when a background is
    // painted over it.
    base.fill(palette().color(QPalette::Window));
    // The background is stretched over the whole box, so it is taken to cover exactly the current
    // extent. The braces end the painter before the image is moved into the picture below; a
    // QImage must not be moved while a painter is still active on it.
    if (!picBack_.isNull()) {
        QPainter painter(&base);
        painter.drawImage(QRect(0, 0, w, h), picBack_);
    }
    OverlayPicture picture(std::move(base));
    const PlacementBox place{b.Xmin, b.Ymin, b.width(), b.height()};
    const OverlayProjection projection = Frame7->projection();
    const PictureSize size = picture.size();
    // Each overlay's cover is kept under its shapes, place and settings: a change of colour or order
    // paints the kept covers again, and only an overlay that changed is drawn anew.
    auto keyFor = [&](bool circles, double radius) {
        // The key holds no path and no colour. Two overlays with equal place and style are told
        // apart by version() alone, so this must be called after shapes() has been asked for the
        // overlay being drawn. Leaving out the colour is what lets a recoloured overlay reuse its
        // cover. Any new setting that alters the drawn form has to be added here.
        return OverlayCoverCache::Key{overlayCache_.version(), circles, place.xll, place.yll, place.width, place.height,
                                      w, h, radius, picture.DrawWidth, picture.FillStyle};
    };
    auto paintPoints = [&](const ProjectedShapes& shapes, int color, float pointSize, bool csv) {
        // The style must be set before keyFor runs, because the key reads DrawWidth and FillStyle
        // from the picture. In the other order the cover would be filed under the previous
        // overlay's settings.
        setPointOverlayStyle(picture, color, csv);
        picture.paint(coverCache_.cover(keyFor(true, pointSize),
                                        [&] { return picture.circleCover(placePoints(shapes, place, size), pointSize); }),
                      color);
    };
    auto paintLines = [&](const ProjectedShapes& shapes, int color, int width) {
        setPolyOverlayStyle(picture, color, width);
        // Lines have no radius, so it is fixed at 0, and the false flag keeps their keys apart
        // from those of circles.
        picture.paint(coverCache_.cover(keyFor(false, 0),
                                        [&] { return picture.lineCover(placeLines(shapes, place, size)); }),
                      color);
    };
    // Overlays are painted in list order, so a later one covers an earlier one where they overlap.
    // An overlay whose shapes cannot be had is passed over and the others are still drawn.
    for (int i = 1; i <= Frame7->count(); ++i) {
        const std::string path = ss(Frame7->path(i));
        const OverlayStyle& s = Frame7->style(i);
        switch (s.ShapeKind) {
        case PointShapeType:
            if (const auto& shapes = overlayCache_.shapes(OverlayCache::Kind::PointShapes, path, projection))
                paintPoints(*shapes, s.PointColor, static_cast<float>(s.PointSize), false);
            break;
        case PolylineShapeType:
            if (const auto& shapes = overlayCache_.shapes(OverlayCache::Kind::PolyShapes, path, projection))
                paintLines(*shapes, s.LineColor, s.LineWidth);
            break;
        case PolygonShapeType:
            // Polygons are drawn as their outlines, as everywhere else.
            if (const auto& shapes = overlayCache_.shapes(OverlayCache::Kind::PolyShapes, path, projection))
                paintLines(*shapes, s.BorderColor, s.BorderWidth);
            break;
        case CsvOverlayKind:
            // The two column names are part of the request because the same CSV file gives
            // different points when other columns are chosen.
            if (const auto& shapes = overlayCache_.shapes(OverlayCache::Kind::CsvPoints, path, projection,
                                                          ss(s.XField), ss(s.YField)))
                paintPoints(*shapes, s.PointColor, static_cast<float>(s.PointSize), true);
            break;
        default:
            break;
        }
    }
    // Both caches are pruned after the loop, once every listed overlay has had its turn to ask for
    // its shapes and cover.
    coverCache_.prune();
    overlayCache_.prune();
    picPrev->setImage(picture.image());
}

// Draws one ring onto a copy of the shown picture and shows the result, so several calls in a row
// add up. The ring lasts until the next RedrawPreview. An empty ring, or a preview that holds no
// picture yet, is ignored.
void frmVectorAnalysis::PrevPoly(std::span<const PlanePoint> ring) {
    if (ring.empty() || picPrev->image().isNull()) return;
    const GlobBounds b = globBounds();
    const int n = Frame7->GetOverlayNum();
    // An overlay number past the end of the list has no style to read, so the ring is then drawn
    // with colour 0, which is black.
    const int colour = n <= Frame7->count() ? Frame7->style(n).PointColor : 0;
    OverlayPicture picture(picPrev->image());
    picture.FillStyle = 0;
    picture.FillColor = colour;
    picture.ForeColor = colour;
    picture.DrawWidth = 2;
    std::vector<PixelPoint> line;
    const PlacementBox place{b.Xmin, b.Ymin, b.width(), b.height()};
    // A point that placeOnPicture cannot place is left out, and the line joins its neighbours
    // directly.
    for (const PlanePoint& p : ring)
        if (auto px = placeOnPicture(place, picture.size(), p)) line.push_back(*px);
    // Repeating the first pixel closes the outline: A, B, C becomes A, B, C, A. The check matters
    // because front() on an empty vector is undefined.
    if (!line.empty()) line.push_back(line.front());
    picture.drawLines({line});
    picPrev->setImage(picture.image());
}

// Goes through the grid twice, first for its value range and then to draw it. The background and
// the extent are assigned after the last row, so a read that fails half-way leaves both as they
// were. The caller learns of the failure through the result; the message has already been shown
// here.
bool frmVectorAnalysis::DrawRasterBackground(const QString& path) {
    const std::string file = ss(path);
    try {
        const RasterValueRange range = RasterRange(file, [] { longWork().yield(); });
        RasterBackgroundScale scale;
        // The question comes up just for a grid that is not scaled yet. Any answer but Yes, Cancel
        // included, goes on with the default scale and does not stop the load.
        if (!range.Scaled &&
            platform().messageBox(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"),
                                  MessageButtons::YesNoCancel, MessageIcon::None,
                                  QStringLiteral("Unscaled Map!")) == Answer::Yes) {
            scale.scaled = true;
            scale.min = range.Min;
            scale.max = range.Max;
        }
        AsciiGridReader reader(file);
        const GridHeader& header = reader.header();
        QImage image(header.ncols, header.nrows, QImage::Format_RGB32);
        const auto constraint = static_cast<PackedColor>(module1().Settings.ConstraintColor);
        // The row step is passed in pixels, not bytes, so bytesPerLine is divided by the pixel
        // size. An RGB32 row of 100 columns takes 400 bytes, which makes 100 four-byte pixels.
        drawRasterBackground(reader, scale, palette_, constraint, reinterpret_cast<Pixel*>(image.bits()),
                             image.bytesPerLine() / static_cast<int>(sizeof(Pixel)), [&](int r) {
                                 // Reporting every tenth row keeps the cost of repainting the bar
                                 // and yielding low. In a grid of 200 rows, row 50 reports 25
                                 // percent.
                                 if (r % 10 == 0) showProgress(100.0 * r / header.nrows);
                             });
        picBack_ = std::move(image);
        globBounds() = rasterBounds(header.geometry());
        return true;
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical);
        return false;
    }
}

void frmVectorAnalysis::cmdLoad_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select Background Map");
    request.fileName = workingDirectory() + QStringLiteral("*.asc;*.grd");
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    const std::optional<QString> path = platform().openFile(request);
    if (!path) return;
    // A grid that cannot be read changes nothing: the old background and extent stay.
    bool drawn = false;
    longWork().run({.name = "cmdLoad_Click", .window = this}, [&] { drawn = DrawRasterBackground(*path); });
    if (!drawn) return;
    // Set after a successful load alone, because a path stored here stops SetGlobBounds from
    // following the overlays.
    rasterPath_ = *path;
    RedrawPreview();
}

void frmVectorAnalysis::cmdGMFW_Click() {
    const QString layer = cmbLayer->currentText();
    // The text has to match exactly. Anything else, typed text included, asks for theme 4, the
    // same as "Urban Areas".
    const int theme = layer == QStringLiteral("Aerial Photograph") ? 1 : layer == QStringLiteral("Topographic Map") ? 2 : 4;
    webZone() = Frame7->zoneText();
    const GlobBounds b = globBounds();
    WebMosaicRequest request;
    request.corners = {b.Xmin, b.Ymin, b.Xmax, b.Ymax};
    request.zoneText = webZone();
    request.theme = theme;
    request.isLatLong = false;
    request.datum = Frame7->GetDatumNum();
    request.targetSize = QSize(twipsToPixels(8000), twipsToPixels(8000));
    request.fitSize = 7815;
    request.actualSize = true;
    bool fetched = false;
    longWork().run({.name = "cmdGMFW_Click", .window = this}, [&] {
        try {
            TileService& service = tileService();
            const WebMosaic mosaic =
                FetchWebTileMosaic(request, service, [this](double percent) { showProgress(percent); });
            // An incomplete mosaic is reported but still used: the code goes on and takes its
            // image as the background.
            if (!mosaic.complete())
                platform().messageBox(mosaic.failureMessage(service.address()), MessageButtons::OK,
                                      MessageIcon::Warning);
            picBack_ = mosaic.image;
            webZone() = mosaic.zoneText;
            // Set as the last step, so a fetch that throws keeps the old background and skips the
            // redraw. The web zone has by then already taken the panel's text.
            fetched = true;
        } catch (const UserError& e) {
            platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical);
        }
    });
    if (fetched) RedrawPreview();
}

void frmVectorAnalysis::cmdClearBack_Click() {
    picBack_ = QImage();
    // The order matters. SetGlobBounds returns at once while a raster path is set, so the path
    // goes first. The extent is reset before the call because SetGlobBounds keeps the old one when
    // the overlays yield none.
    rasterPath_.clear();
    globBounds() = GlobBounds{};
    SetGlobBounds(1);
    RedrawPreview();
}

// --- Analyses -------------------------------------------------------------------------------------------

LoadedPoints frmVectorAnalysis::loadPoints(int index) {
    // Takes a 1-based overlay number. A file that cannot be read gives its message here and then
    // an empty result, which callers handle like an overlay without points. Skipped rows bring a
    // notice but do not stop the load.
    const std::string path = ss(Frame7->path(index));
    const bool isShapefile = GetShapeType(path) == PointShapeType;
    try {
        LoadedPoints loaded = LoadPointCoords(path, Frame7->projection(), isShapefile, ss(Frame7->XHeading->text()),
                                              ss(Frame7->YHeading->text()));
        const std::string notice = skippedRowsNotice(path, loaded.skipped);
        if (!notice.empty()) platform().messageBox(qs(notice), MessageButtons::OK, MessageIcon::Information);
        return loaded;
    } catch (const UserError& e) {
        say(qs(e.what()));
        return {};
    }
}

void frmVectorAnalysis::cmdMinConvexPoly_Click() {
    // The list index counts from 0 and is negative without a selection, while overlay numbers
    // count from 1. Row 0 is therefore overlay 1, hence the p + 1 below.
    const int p = Frame7->listIndex();
    if (p < 0) return say(kNoOverlaySelectedMessage);
    const int kind = GetShapeType(ss(Frame7->path(p + 1)));
    if (kind != PointShapeType && kind != CsvOverlayKind) return say(kNotPointOverlayMessage);
    const LoadedPoints loaded = loadPoints(p + 1);
    if (loaded.points.size() < 3) return say(kTooFewPolygonPointsMessage);
    const std::vector<PlanePoint> ring = MinimumConvexPolygon(loaded.points);
    // The ring is shown before the save dialog opens, so the user sees it while choosing a file.
    PrevPoly(ring);

    FileDialogRequest request;
    request.title = QStringLiteral("Export Minimum Convex Polygon");
    request.filter = QStringLiteral("Shapefile (*.shp)|*.shp");
    if (const std::optional<QString> chosen = platform().saveFile(request)) {
        // Only the file name's extension goes: a "." in a folder name stays part of the folder.
        const std::string base = StripExtension(ss(*chosen));
        const QDate today = QDate::currentDate();
        try {
            ExportMCPShapefile(base, ring, loaded.zone, DbfDate{today.year(), today.month(), today.day()},
                               ShapelibDbfEncoder{});
        } catch (const UserError& e) {
            platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical);
        }
    }
    // Wipes the ring from the preview again, whether the file was saved, refused or cancelled.
    RedrawPreview();
}

void frmVectorAnalysis::cmdRipleyK_Click() {
    if (Frame7->count() == 0) return say("No Overlays Loaded");
    const int p = Frame7->listIndex();
    if (p < 0) return say(kNoOverlaySelectedMessage);
    if (txtInc->text().isEmpty()) return say("No Increment Specified!");
    if (txtMaxDist->text().isEmpty()) return say("No Maximum Distance Specified");
    if (txtMinDist->text().isEmpty()) return say("No Minimum Distance Specified!");
    const double inc = leadingNumber(ss(txtInc->text()));
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negative steps. Without a positive step the distances could never reach the
    // maximum.
    if (!(inc > 0)) return say(kBadIncrementMessage);

    longWork().run({.name = "cmdRipleyK_Click", .window = this}, [&] {
        const double min = leadingNumber(ss(txtMinDist->text()));
        const double max = leadingNumber(ss(txtMaxDist->text()));
        // A return in here leaves the lambda and so ends the run; nothing has been written by
        // then.
        if (max < min) return say("Your Maximum Value is Less than the Minimum!");
        std::vector<double> t;
        try {
            t = ripleyDistances(min, max, inc);
        } catch (const UserError& e) {
            return say(qs(e.what()));
        }
        // This is the area of the current map extent, not of the points' own outline. The same
        // points therefore give other values once a raster with a different extent is loaded.
        const double area = globBounds().area();
        const auto isPointOverlay = [this](int i) {
            const int kind = GetShapeType(ss(Frame7->path(i)));
            return kind == PointShapeType || kind == CsvOverlayKind;
        };
        // One set's values; nullopt after a message when it has no points.
        const auto analyse = [&](std::span<const PlanePoint> points, const std::string& path, double from,
                                 double share) -> std::optional<std::vector<double>> {
            if (points.empty()) {
                say(qs(noRipleyPointsMessage(path)));
                return std::nullopt;
            }
            // Maps the progress of one set onto its part of the bar. With four overlays the second
            // has from 0.25 and share 0.25, so half-way through it the bar stands at 37.5 percent,
            // shown as 37.
            const auto counts =
                countRipleyPairs(points, t, [&](double f) { showProgress(100 * (from + f * share)); });
            return ripleyTransform(counts, t, points.size(), area);
        };

        std::string table;
        if (!ckRipleyAll->isChecked()) {
            if (!isPointOverlay(p + 1)) return say(kNotPointOverlayMessage);
            const auto points = loadPoints(p + 1).points;
            const auto values = analyse(points, ss(Frame7->path(p + 1)), 0, 1);
            if (!values) return;
            table = ripleyKTable(t, *values);
        } else {
            // Overlays that are not points are left out here without a message, whereas the single
            // run above refuses such a selection.
            std::vector<int> overlays;
            for (int i = 1; i <= Frame7->count(); ++i)
                if (isPointOverlay(i)) overlays.push_back(i);
            if (overlays.empty()) return say(qs(noRipleyPointsMessage({})));
            const double f = static_cast<double>(overlays.size());
            std::vector<PlanePoint> pooled;
            std::vector<std::string> paths;
            std::vector<std::vector<double>> columns;
            for (std::size_t k = 0; k < overlays.size(); ++k) {
                paths.push_back(ss(Frame7->path(overlays[k])));
                const auto points = loadPoints(overlays[k]).points;
                // The points are copied into the pool as well as analysed on their own, since the
                // pooled values need pairs across overlays and cannot be put together from the
                // separate columns.
                pooled.insert(pooled.end(), points.begin(), points.end());
                auto values = analyse(points, paths.back(), static_cast<double>(k) / f, 1 / f);
                // One overlay without points ends the whole run, so the table never has a column
                // missing for a listed path.
                if (!values) return;
                columns.push_back(std::move(*values));
            }
            // The pooled set is counted after the single ones and uses the full bar, so the bar
            // runs from 0 to 100 a second time.
            const auto pooledValues = analyse(pooled, {}, 0, 1);
            if (!pooledValues) return;
            table = cumulativeKTable(t, *pooledValues, paths, columns);
        }

        FileDialogRequest request;
        request.title = QStringLiteral("Export Ripley's K Analysis");
        request.filter = QStringLiteral("Comma Separated Values File (*.csv)|*.csv");
        const std::optional<QString> chosen = platform().saveFile(request);
        if (!chosen) return;
        try {
            writeFileAtomically(ss(*chosen), table);
        } catch (const UserError& e) {
            // The cast to void drops the message box's answer. The other returns in this lambda
            // are void, and a different type here would not compile.
            return void(platform().messageBox(qs(e.what()), MessageButtons::OK, MessageIcon::Critical));
        }
        say("File Successfully Written!");
    });
}

// --- Attribute groups ---------------------------------------------------------------------------------

void frmVectorAnalysis::cmdAttributeGroups_Click() {
    const int p = Frame7->listIndex();
    if (p < 0) return say(kNoOverlaySelectedMessage);
    const QString trackPath = Frame7->path(p + 1);
    if (GetShapeType(ss(trackPath)) != CsvOverlayKind) return say("Your Overlay Must be a CSV File!");
    const std::string maxText = ss(txtMaxNum->text());
    // The limit must be a whole number from 1 to 9999: 2.5 fails because its floor is 2, and a
    // value that is not a number fails the comparisons. This also makes the later cast to int
    // exact.
    const double maxGroups = leadingNumber(maxText);
    // The count drives the progress bar: a count the bar cannot show would stop the run half-way.
    if (!(maxGroups >= 1 && maxGroups <= 9999 && maxGroups == std::floor(maxGroups)))
        return say(kBadMaxGroupsMessage);

    // Stays true when the run throws, so rings already drawn are cleared from the preview. It
    // turns false just when the run stops at the polygons, before any ring was drawn.
    bool redraw = true;
    longWork().run({.name = "cmdAttributeGroups_Click", .window = this}, [&] {
        try {
            redraw = runAttributeGroups(trackPath, static_cast<int>(maxGroups));
        } catch (const UserError& e) {
            platform().messageBox(QStringLiteral("There was an error: ") + qs(e.what()), MessageButtons::OK,
                                  MessageIcon::Critical, QStringLiteral("Error Attributing Groups"));
        }
    });
    if (redraw) RedrawPreview();
}

// Loads the track, forms the groups, builds their rings and the grouped text, and writes the files
// last. Returns false when a group yields no polygon. Other UserErrors pass through to
// cmdAttributeGroups_Click, which shows them.
bool frmVectorAnalysis::runAttributeGroups(const QString& trackPath, int maxGroups) {
    const std::string path = ss(trackPath);
    const std::string outFolder = folderWithSlash(ss(Dir->path()));
    const GroupOutputPaths paths = groupOutputPaths(outFolder, FileTitle(path));
    const OverlayProjection projection = Frame7->projection();
    const std::string xName = ss(Frame7->XHeading->text()), yName = ss(Frame7->YHeading->text());
    LoadedTrack track =
        LoadCsvTrack(path, projection, xName, yName, ss(cmbDate->currentText()), ss(cmbTime->currentText()));
    const std::string notice = skippedRowsNotice(path, track.skipped);
    if (!notice.empty()) platform().messageBox(qs(notice), MessageButtons::OK, MessageIcon::Information);

    GroupSettings settings;
    settings.minGroupTime = leadingNumber(ss(txtMinGT->text()));
    settings.minGroupSize = leadingNumber(ss(txtMinDP->text()));
    // The bar's tenths become standard deviations: 15 gives 1.5. scrlCT_Change divides in the same
    // way for the label, so the two have to change together.
    settings.confidence = scrlCT->value() / 10.0;
    settings.useMinRadius = ckUMD->isChecked();
    settings.minRadius = leadingNumber(ss(txtMinRad->text()));
    settings.maxGroups = maxGroups;
    const std::vector<TrackGroup> groups = AttributeGroups(track.fixes, settings, [&](int g) {
        showProgress(100.0 * g / maxGroups);
    });
    // Progress is measured against the allowed number of groups, not the number found, so the bar
    // can stop short when fewer are formed. This fills it.
    prog->setValue(100);

    // A group too small for a polygon stops the run before any output is written: the folder keeps the
    // last run's files as one matching set.
    std::vector<std::vector<PlanePoint>> rings;
    try {
        rings = groupRings(track.fixes, groups);
    } catch (const UserError& e) {
        say(qs(e.what()));
        return false;
    }
    // Built before the rings are drawn and before the first file is written, so an error in it
    // leaves the preview and the output folder untouched.
    const std::string grouped = groupedCsvText(path, track.fixes);
    for (const auto& ring : rings) PrevPoly(ring);

    // The run record takes the boxes' text as typed, not the numbers parsed from it above, and the
    // confidence as the bar's whole tenths, so 1.5 is passed on as 15.
    GroupRunSettings run;
    run.minGroupTime = ss(txtMinGT->text());
    run.minGroupPoints = ss(txtMinDP->text());
    run.confidenceTenths = scrlCT->value();
    run.useMinRadius = ckUMD->isChecked();
    run.minRadius = ss(txtMinRad->text());
    const QDate today = QDate::currentDate();
    writeAttributeGroupOutputs(paths, grouped, track.fixes, groups, rings, run, std::to_string(track.zone),
                               DbfDate{today.year(), today.month(), today.day()}, ShapelibDbfEncoder{});
    say(QString::number(groups.size()) + QStringLiteral(" groups classified"));
    return true;
}

// --- Group attribution settings ------------------------------------------------------------------------

void frmVectorAnalysis::scrlCT_Change() {
    lblCT->setText(qs(shortestText(scrlCT->value() / 10.0)) + QStringLiteral(" Standard Deviations"));
}

// The output folder is read from Dir when a run starts, so a drive change affects the outputs just
// as far as it changes Dir's path.
void frmVectorAnalysis::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

void frmVectorAnalysis::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

}  // namespace vorda
