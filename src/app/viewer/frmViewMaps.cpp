// frmView's maps: opening, inserting and closing them, reading a grid into its slot, and palettes.
#include "app/viewer/frmView.h"

#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/StatusPanels.h"
#include "app/viewer/frmMetric.h"
#include "app/viewer/frmViewShared.h"
#include "app/shell/ModelLifecycle.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "platform/AvailableMemory.h"
#include "platform/FileSystem.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <new>

namespace vorda {

using namespace view_window;

namespace {

const QString kCorruptMapText = QStringLiteral(
    "This Map is Corrupt or Does Not Conform to the Existing Map Specifications! Please Choose Another.");
const QString kErrorLoadingMap = QStringLiteral("Error Loading Map!");
const QString kNoMemoryText = QStringLiteral("There is not enough memory to show this map.");
const QString kGridFilter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
const QString kUnscaledText = QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?");
const QString kNoPaletteText =
    QStringLiteral("The palette file you specified does not exist! Please choose another.");
const QString kCorruptPaletteText = QStringLiteral("The specified palette file is corrupt! Please choose another.");

// Read from the settings at every call, so a changed constraint colour shows the next time a map
// is read or recoloured.
PackedColor constraintColor() { return static_cast<PackedColor>(settings().ConstraintColor); }

}  // namespace

// --- Map loading and palettes ------------------------------------------------------------------------

bool frmView::mapFitsInMemory() {
    // The size comes from the current map specs, so CheckMapSpecs, or a caller that has set them,
    // has to run before this test.
    if (mapMemoryBytes(ncols(), nrows()) <= availableMemoryBytes()) return true;
    showNoMemory();
    return false;
}

void frmView::showNoMemory() {
    platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
}

// Prepares slot 1 for a new grid and leaves the reading to ReadAndDrawMap. A std::bad_alloc from
// there passes through to OpenMapFile, which clears the slot.
void frmView::LoadMap(const QString& fn) {
    const int nc = ncols();
    const int nr = nrows();
    if (nc < 1 || nr < 1) return;
    // The box takes the map's proportions inside its current size; the layout sizes it afterwards.
    TwipsSize box = layout_.box;
    // a is width over height. The side that would stick out is shortened, so the box never grows:
    // with 200 columns and 100 rows a is 2, and a box of 6000 by 6000 twips becomes 6000 by 3000.
    const double a = double(nc) / nr;
    if (box.height * a < box.width)
        box.width = box.height * a;
    else
        box.height = box.width / a;
    layout_.box = box;
    layout_.boxes[1].width = box.width;
    layout_.boxes[1].height = box.height;
    if (picMap(1)) picMap(1)->setGeometry(pixelsOf(layout_.boxes[1]));

    // Drops the cell values of all former maps and makes one layer in the new size; ReadAndDrawMap
    // adds further layers for slots 2 to 4.
    cells_.reset(nc, nr, 1);
    ReadAndDrawMap(fn, 1);
}

// Works in two passes over the grid: the first finds the value range, which fixes the colouring,
// and the second fills the cell layer and paints each row as it arrives. An unreadable file ends
// in a message and a white or partly drawn picture; lack of memory ends in std::bad_alloc, and
// then nothing is redrawn.
void frmView::ReadAndDrawMap(const QString& path, int n) {
    if (clampSlot(n) == 0) return;
    const int nc = ncols();
    const int nr = nrows();
    if (nc < 1 || nr < 1) return;
    Slot& slot = slotAt(n);
    const std::string file = path.toStdString();

    // The old reader goes first, so a failure further down cannot leave the slot with a new
    // picture and the grid of its former map.
    slot.grid.reset();
    slot.picR = QImage(nc, nr, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, not by throwing. Turning it into
    // std::bad_alloc gives callers one kind of failure to handle.
    if (slot.picR.isNull()) throw std::bad_alloc();
    slot.picR.fill(Qt::white);

    // A file that cannot be read (in full) is drawn as far as it was read, the rest white, and the
    // user is told why. No memory for its cells is the caller's to handle: it takes the slot away again.
    std::optional<QString> failure;
    // Carries the exception out of the work callback: it is caught inside and thrown again only
    // after run has returned, so it never unwinds through the long-work code.
    std::exception_ptr noMemory;
    longWork().run({.name = "ReadAndDrawMap", .window = this}, [&] {
        try {
            std::optional<RasterValueRange> range;
            // Normally the reader that CheckMapSpecs has just opened. It is null when another path
            // was checked last or the reader has been taken already, and then the file is opened
            // here.
            std::unique_ptr<AsciiGridReader> grid = takeOpened(path);
            try {
                if (!grid) grid = std::make_unique<AsciiGridReader>(file, kViewerGridReading);
                range = grid->valueRange([] { longWork().yield(); });
            } catch (const FileReadError& e) {
                failure = QString::fromStdString(e.what());
            }
            // Only Yes stretches the colours; No and Cancel both draw the values as they are. If
            // the range could not be read, the question is not asked.
            bool stretch = false;
            if (range && !range->Scaled)
                stretch = platform().messageBox(kUnscaledText, MessageButtons::YesNoCancel, MessageIcon::None,
                                                QStringLiteral("Unscaled Map!")) == Answer::Yes;
            // Set even after a failure, with 0 to 255 standing in for the unknown range, so the
            // slot does not keep the colouring of an earlier map.
            slot.range = mapColouring(stretch, range ? range->Min : 0, range ? range->Max : 255,
                                      grid ? grid->header().nodata : std::nullopt);

            if (n == 1 || !cells_.hasLayer(n)) cells_.ensureLayers(n);
            std::span<double> layer = cells_.layer(n);
            // Cells the file does not deliver keep the value 0, although their pixels stay white.
            std::fill(layer.begin(), layer.end(), 0.0);

            const PixelPalette palette = pixelPalette(palettes_[static_cast<std::size_t>(n)], constraintColor());
            // Leaves only the callback, so the message and the redraw below still happen. The slot
            // then has no grid, whereas a failure in the middle of the cells still hands the
            // reader over to the slot.
            if (failure) return;
            try {
                readMapCells(*grid, nc, nr, layer, [&](int r, int count) {
                    drawReadRow(layer.subspan(static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nc),
                                              static_cast<std::size_t>(count)),
                                reinterpret_cast<Pixel*>(slot.picR.scanLine(r - 1)), slot.range, palette);
                    const int next = r + 1;
                    // Reports every tenth row, one row ahead: with 100 rows, r = 9 shows 10
                    // percent and r = 99 shows 100. Yielding lets the window repaint meanwhile.
                    if (next % 10 == 0 && next <= nr) {
                        setStatus(QString::fromStdString(progressText(100.0 * next / nr)));
                        longWork().yield();
                    }
                });
            } catch (const FileReadError& e) {
                failure = QString::fromStdString(e.what());
            }
            slot.grid = std::move(grid);
        } catch (const std::bad_alloc&) {
            noMemory = std::current_exception();
        }
    });
    // Must come before the redraw: the caller is about to take the slot away, so neither the
    // status text nor the zoom window should be touched.
    if (noMemory) std::rethrow_exception(noMemory);
    if (failure) platform().messageBox(*failure);
    setStatus(QStringLiteral("Done"));
    DrawZoomWindow(n, ZoomReset::Whole);
}

// Resets only the columns that were never in use. Going from 1 to 3 clears palettes 2 and 3; a
// slot used before keeps its old entries until LoadPalette reads over them. Numbers above 4 are
// cut to 4.
void frmView::growPalettes(int n) {
    for (int k = paletteColumns_ + 1; k <= n && k <= 4; ++k) palettes_[static_cast<std::size_t>(k)] = Palette{};
    paletteColumns_ = std::max(paletteColumns_, std::min(n, 4));
}

void frmView::LoadPalette(const QString& path, int n) {
    const int m = n == 0 ? 1 : n;
    if (clampSlot(m) == 0) return;
    Palette& palette = palettes_[static_cast<std::size_t>(m)];
    try {
        readPaletteEntries(path.toStdString(), palette);
    } catch (const FileReadError&) {
        // An unreadable palette ends the call quietly: bar, picture and status text stay as they
        // are.
        return;
    }
    DrawScaleBar(m);

    Slot& slot = slotAt(m);
    // Recolouring works from the stored cells, not from the file, so layer and image must both
    // exist in the current grid size. Otherwise only the bar is drawn.
    const int nc = ncols();
    const int nr = nrows();
    // A web layer's picture is imagery, not palette indices: a new palette only redraws its bar.
    if (n != 0 && !slot.webLayer && cells_.hasLayer(m) && cells_.ncols() == nc && cells_.nrows() == nr &&
        slot.picR.width() == nc && slot.picR.height() == nr) {
        const PixelPalette pixels = pixelPalette(palette, constraintColor());
        // At least 1, because it is a divisor below and a palette can be loaded while no map is
        // open.
        const double maps = std::max(numPictures_, 1);
        longWork().run({.name = "LoadPalette", .window = this}, [&] {
            for (int r = 1; r <= nr; ++r) {
                drawRecolourRow(cells_.row(m, r), reinterpret_cast<Pixel*>(slot.picR.scanLine(r - 1)), slot.range,
                                pixels);
                if (r % 10 == 0) {
                    // Each map has an equal share of the progress: for map 2 of 2 at row 50 of 100
                    // this gives 50 + 25 = 75 percent.
                    setStatus(QString::fromStdString(progressText(100.0 * (m - 1) / maps + 100.0 * r / nr / maps)));
                    longWork().yield();
                }
            }
        });
        // The plain redraw keeps the current zoom, unlike the reset that follows reading a map.
        DrawZoomWindow(m);
    }
    setStatus(QStringLiteral("Done"));
    sbView->setText(sbView->count() - 1, titleOf(CurrentPicture != 0 ? CurrentPicture : 1));
}

// The menus and the status bar once map n has been added to the window, from a file or from the web.
void frmView::ShowAddedMap(int n) {
    // The new value panel goes in front of the last one, because the last panel holds the map's
    // title and is addressed as count - 1 throughout.
    sbView->insert(sbView->count() - 1, QStringLiteral("Value%1").arg(n), QStringLiteral("Value:"), {}, true);
    longWork().yield();
    // Ends the lock that mInsert_Click put on the window before reading the map.
    setEnabled(true);

    mClose->setVisible(false);
    mCloseSelected->setVisible(true);
    mCloseAll->setVisible(true);
    // Has to precede DrawScaleBar, which draws to the height the bar has at that moment.
    Form_Resize();
    DrawScaleBar(n);
    if (n == 4) {
        mInsert->setEnabled(false);
        mGMFW->menuAction()->setEnabled(false);
    }
}

void frmView::DrawScaleBar(int n) {
    ScaleBar* bar = PSclP(n);
    // Slots 2 to 4 have a bar only while they are used.
    if (!bar) return;
    bar->draw(palettes_[static_cast<std::size_t>(clampSlot(n))], bar->height() * double(kTwipsPerPixel));
}

void frmView::mChngPal_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Palette"), QStringLiteral("Palette Files (.ptf)|*.ptf"), {},
             defaultPalettePath(), {}});
        if (!file) {
            setEnabled(true);
            return;
        }
        if (!platform().fileSystem().fileExists(*file)) {
            platform().messageBox(kNoPaletteText);
            continue;
        }
        // File and contents are checked before anything changes, and a bad choice opens the dialog
        // again; only cancelling or a good palette ends the loop.
        if (CheckPaletteFile(file->toStdString()) == "BAD") {
            platform().messageBox(kCorruptPaletteText);
            continue;
        }
        setEnabled(false);
        // With no map selected CurrentPicture is 0, which loads the palette into slot 1 and draws
        // its bar without recolouring.
        LoadPalette(*file, CurrentPicture);
        setEnabled(true);
        return;
    }
}

// --- Opening and closing maps ------------------------------------------------------------------------------

bool frmView::CheckMapSpecs(const QString& path) {
    opened_ = {};
    std::unique_ptr<AsciiGridReader> grid;
    try {
        grid = std::make_unique<AsciiGridReader>(path.toStdString(), kViewerGridReading);
    } catch (const FileReadError&) {
        return false;
    }
    // The size as written must match too: a map of "ncols 3.4" is drawn 3.4 cells wide.
    const GridGeometry read = grid->header().geometry();
    // mInsert_Click raises numPictures_ before it calls, so the second map already arrives here
    // with 2 and is compared, while a first map is met with 0 and sets the specs.
    if (specs_.ncolsAsWritten != 0 && numPictures_ >= 2) {
        if (!(read == specs_)) return false;
    } else {
        specs_ = read;
    }
    opened_ = {path, std::move(grid)};
    return true;
}

// Hands the reader over once. opened_ is emptied either way, so a reader kept for another path is
// closed here.
std::unique_ptr<AsciiGridReader> frmView::takeOpened(const QString& path) {
    OpenedMap opened = std::move(opened_);
    opened_ = {};
    return opened.path == path ? std::move(opened.grid) : nullptr;
}

void frmView::setMapCommandsEnabled(bool enabled) {
    mInsert->setEnabled(enabled);
    mGMFW->menuAction()->setEnabled(enabled);
    setZoomMenusEnabled(enabled);
    mAutoZoom->setEnabled(enabled);
    mExpCur->setEnabled(enabled);
    mDataTB->setEnabled(enabled);
    mMetric->setEnabled(enabled);
}

void frmView::OpenMapFile(const QString& fn, bool headerRead) {
    show();
    ViewIndex = property("Tag").toString().toInt();
    if (!headerRead && !CheckMapSpecs(fn)) return;
    if (!mapFitsInMemory()) {
        ClearMapSlots();
        return;
    }
    slotAt(1).file = fn;
    slotAt(1).webLayer = false;
    // Events are processed while the map is read; the window takes no input meanwhile.
    setEnabled(false);
    try {
        LoadMap(fn);
    } catch (const std::bad_alloc&) {
        setEnabled(true);
        // Frees the image before the message box waits for the user.
        slotAt(1).picR = QImage();
        ClearMapSlots();
        platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
        return;
    }
    setEnabled(true);
    Form_Resize();
    if (numPictures_ == 0) numPictures_ = 1;
    setMapCommandsEnabled(true);
    mClose->setEnabled(true);
    // One view opens one first map; further ones come through mInsert_Click, which holds them to
    // the same geometry.
    mOpen->setEnabled(false);
    CurrentPicture = 1;
    UpdateRegionMenus();
}

void frmView::mOpen_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Map to Add"), kGridFilter, {},
             workingDirectory() + QStringLiteral("*.asc;*.grd"), {}});
        if (!file) return;
        if (CheckMapSpecs(*file)) {
            // true because the check above has filled the specs; the reader it opened is then used
            // for the drawing, so the file is not opened twice.
            OpenMapFile(*file, true);
            sbView->setText(sbView->count() - 1, QString::fromStdString(FileTitle(file->toStdString())));
            return;
        }
        if (platform().messageBox(kCorruptMapText, MessageButtons::OKCancel, MessageIcon::None, kErrorLoadingMap) !=
            Answer::OK)
            return;
    }
}

void frmView::mInsert_Click() {
    for (;;) {
        const std::optional<QString> file = platform().openFile(
            {QStringLiteral("Select Map"), kGridFilter, {}, workingDirectory() + QStringLiteral("*.asc"), {}});
        if (!file) return;
        if (numPictures_ >= 4) return;
        const int n = numPictures_ + 1;
        // Raised before the check because CheckMapSpecs compares geometry only from 2 maps on.
        // Every way out without a new map must set it back to n - 1.
        numPictures_ = n;
        if (!CheckMapSpecs(*file)) {
            numPictures_ = n - 1;
            if (platform().messageBox(kCorruptMapText, MessageButtons::OKCancel, MessageIcon::None,
                                      kErrorLoadingMap) != Answer::OK)
                return;
            continue;
        }
        if (!mapFitsInMemory()) {
            numPictures_ = n - 1;
            return;
        }

        try {
            // The order matters: the bar must exist before LoadPalette draws it, and the palette
            // must be loaded before ReadAndDrawMap colours the rows with it.
            createSlotControls(n);
            slotAt(n).file = *file;
            slotAt(n).webLayer = false;
            growPalettes(n);
            LoadPalette(defaultPalettePath(), n);
            setEnabled(false);
            ReadAndDrawMap(*file, n);
        } catch (const std::bad_alloc&) {
            // Back to the maps there were: the new slot goes again.
            setEnabled(true);
            destroySlotControls(n);
            slotAt(n).file.clear();
            slotAt(n).grid.reset();
            cells_.truncate(n - 1);
            numPictures_ = n - 1;
            Form_Resize();
            platform().messageBox(kNoMemoryText, MessageButtons::OK, MessageIcon::None, kErrorLoadingMap);
            return;
        }
        ShowAddedMap(n);
        return;
    }
}

void frmView::mClose_Click() {
    ClearMapSlots();
    numPictures_ = 0;
    CurrentPicture = 0;
    // The frozen pictures of a playback or measurement go with the maps: a map opened next is drawn.
    setLockedZoom(false);
    slotAt(1).picR = QImage();
    repaintPicture(1);
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    mClose->setEnabled(false);
    setMapCommandsEnabled(false);
    mOpen->setEnabled(true);
    ResetStatusBar();
    UpdateRegionMenus();
}

void frmView::mCloseAll_Click() {
    ClearMapSlots();
    // The count is kept because the loop below still needs it after it has been zeroed. Slot 1
    // keeps its controls, so only 2 to old are destroyed.
    const int old = numPictures_;
    numPictures_ = 0;
    CurrentPicture = 0;
    setLockedZoom(false);
    for (ViewerLine& line : LB) {
        line.picture = 1;
        line.visible = false;
    }
    for (int k = 2; k <= old; ++k) destroySlotControls(k);
    slotAt(1).picR = QImage();
    slotAt(1).frozen = QPixmap();
    repaintPicture(1);
    setWindowTwips(kNewViewerSide, kNewViewerSide);
    mClose->setVisible(true);
    mClose->setEnabled(false);
    mOpen->setEnabled(true);
    mCloseSelected->setVisible(false);
    mCloseAll->setVisible(false);
    setMapCommandsEnabled(false);
    ResetStatusBar();
    UpdateRegionMenus();
}

void frmView::mCloseSelected_Click() {
    const int n = numPictures_;
    const int c = CurrentPicture;
    if (n < 1 || c < 1 || c > n) return;
    // The last map leaves an empty viewer, with the single Close item shown again in place of the
    // two for several maps.
    if (n == 1) {
        numPictures_ = 0;
        setLockedZoom(false);
        slotAt(1).picR = QImage();
        slotAt(1).frozen = QPixmap();
        repaintPicture(1);
        ResetStatusBar();
        ClearMapSlots();
        CurrentPicture = 0;
        mClose->setEnabled(false);
        setMapCommandsEnabled(false);
        mOpen->setEnabled(true);
        UpdateRegionMenus();
        mClose->setVisible(true);
        mCloseSelected->setVisible(false);
        mCloseAll->setVisible(false);
        sbView->setText(sbView->count() - 1, QString());
        return;
    }

    // The last slot's controls go; the maps behind the closed one move down a slot, each taking its
    // image, values, palette, display range and file along. Zoom windows stay with their slots.
    for (ViewerLine& line : LB) {
        line.picture = 1;
        line.visible = false;
    }
    // Runs upwards so that each target has already been closed or moved on: closing map 2 of 4
    // moves 3 to 2, then 4 to 3. When the last map is closed nothing moves.
    for (int k = c + 1; k <= n; ++k) {
        Slot& to = slotAt(k - 1);
        Slot& from = slotAt(k);
        to.picR = std::move(from.picR);
        from.picR = QImage();
        cells_.moveLayer(k, k - 1);
        palettes_[static_cast<std::size_t>(k - 1)] = palettes_[static_cast<std::size_t>(k)];
        to.range = from.range;
        to.file = from.file;
        to.grid = std::move(from.grid);
        to.webLayer = from.webLayer;
    }
    destroySlotControls(n);
    slotAt(n).file.clear();
    slotAt(n).grid.reset();
    slotAt(n).webLayer = false;
    cells_.truncate(n - 1);
    // count - 2 is the value panel just before the title, the one ShowAddedMap inserted last.
    sbView->remove(sbView->count() - 2);
    numPictures_ = n - 1;
    // Zoom windows stayed with their slots while the maps moved, so every remaining slot has to be
    // drawn anew, bar included.
    for (int k = 1; k <= numPictures_; ++k) {
        DrawZoomWindow(k);
        DrawScaleBar(k);
    }
    if (numPictures_ < 4) {
        mInsert->setEnabled(true);
        mGMFW->menuAction()->setEnabled(true);
    }
    Form_Resize();
    CurrentPicture = 1;
    // Selects map 1 as a left click in its top left corner would, so selection goes through the
    // same handler as the mouse.
    picMap_MouseDown(1, 1, 0, 0, 0);
}

}  // namespace vorda
