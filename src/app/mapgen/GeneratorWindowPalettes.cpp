// The generator window's palettes and constraint colour: choosing them and repainting the views.
#include "app/mapgen/GeneratorWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>

#include "app/mapgen/GeneratorPictures.h"
#include "app/mapgen/GeneratorWindowShared.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "core/mapgen/FactorAccumulation.h"
#include "core/mapgen/GeneratorPaint.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/UserError.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"

namespace vorda {

using namespace generator_window;

// --- Palettes and the constraint colour ----------------------------------------------------------------

// The palette dialog; a file that is not a palette of 256 colours is refused before anything changes.
std::optional<QString> GeneratorWindow::choosePalette() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select Palette");
    dialog.filter = QStringLiteral("Palette Files (.ptf)|*.ptf");
    dialog.fileName = platform().programFolder().palettesFolder() + QStringLiteral("*.ptf");
    const std::optional<QString> chosen = platform().openFile(dialog);
    if (!chosen) return std::nullopt;
    // Remembered before the check, so the name of a refused palette also stays in the shared
    // dialog memory.
    rememberDialogFileName(*chosen);
    if (CheckPaletteFile(chosen->toStdString()) == "BAD") {
        platform().messageBox(kBadPalette);
        return std::nullopt;
    }
    return chosen;
}

// The choice is recorded first and takes effect at once only if a map has been generated. The
// repaint then uses the values in memory when the map has no file, and otherwise reads the written
// map again.
void GeneratorWindow::cmdCGP_Click() {
    const std::optional<QString> chosen = choosePalette();
    if (!chosen) return;
    compositePalettePath_ = *chosen;
    if (generateTag_ == QStringLiteral("0")) return;  // the next generation paints with it
    // This must come before the repaint, since both ways of painting take their colours from
    // viewColours, that is, from the palette in force.
    loadPalette(*chosen);
    if (displayedView_ == kCompositeView) lblPal->setText(qs(FileTitle(chosen->toStdString())));
    if (noOutputFile_) {
        const bool painted = work("cmdCGP_Click", [&] {
            MapView* v = view(kCompositeView);
            const Module1& m = module1();
            const PixelPalette colours = viewColours();
            // Only the lattice rows are visited, because only they are painted. With a rowStep of
            // 3 these are rows 1, 4, 7 and so on, and the progress test below holds at 1, 31 and
            // 61, every tenth painted row.
            for (int r = 1; r <= nrows_; r += geometry_.rowStep) {
                paintLatticeRow(v, r,
                                compositeRowPixels(unsavedMapValues_.row(r), m.ConstraintMask.row(r),
                                                   geometry_.columnStep, colours));
                if ((r - 1) % 10 == 0) {
                    prog->setValue(static_cast<int>(100LL * r / nrows_));
                    v->flush();
                    longWork().yield();
                }
            }
            v->flush();
        });
        if (!painted) return;
    } else {
        repaintFromGrid(qs(module1().GeneratedMapPath), kCompositeView, 1, 1, 5);
    }
    // The last row reported can lie short of nrows_, so the bar is filled here.
    prog->setValue(100);
    // The scale belongs to the view on display, so it is left alone while a factor is shown.
    if (displayedView_ == kCompositeView) DrawColorScale();
}

void GeneratorWindow::cmdCP_Click() {
    // The selection is copied as factor numbers before the work starts, so the factors to repaint
    // and the total used for the progress stay fixed while the loop yields.
    std::vector<int> selected;
    for (int k = 0; k < PList->count(); ++k)
        if (PList->item(k)->isSelected()) selected.push_back(k + 1);
    if (selected.empty()) {
        platform().messageBox(QStringLiteral("No factors selected"));
        return;
    }
    const std::optional<QString> chosen = choosePalette();
    if (!chosen) return;
    prog->setValue(0);
    const bool repainted = work("cmdCP_Click", [&] {
        int done = 0;
        for (int i : selected) {
            ++done;
            // The palette is recorded per factor, but the colours in force are shared by the whole
            // window, so it has to be loaded before repaintFromGrid asks for them.
            factorPalettePaths_[static_cast<std::size_t>(i)] = *chosen;
            view(i)->clearPicture();
            loadPalette(*chosen);
            repaintFromGrid(factorPath(i), i, done, static_cast<int>(selected.size()), nonLinear() ? 4 : 8);
            if (!nonLinear()) {
                prog->setValue(static_cast<int>(100LL * done / static_cast<long long>(selected.size())));
                longWork().yield();
            }
        }
    });
    if (!repainted) return;
    // The list is known not to be empty here. Showing its first factor makes the view agree with
    // the palette just loaded, from which the scale is drawn.
    const int f = selected.front();
    if (displayedView_ != f) showView(f);
    if (!nonLinear()) {
        lblPal->setText(qs(FileTitle(chosen->toStdString())));
        DrawColorScale();
        placeMarker();
    } else {
        DrawColorScale();
        cmdDispSel_Click();
        // The legend comes last because cmdDispSel_Click may change displayedView_, which is read
        // here.
        DrawCurveLegend(displayedView_);
    }
}

// A single repaint counts as item 1 of 1, so its progress runs over the whole bar, reported every
// 8 rows.
void GeneratorWindow::chngpal(const QString& imname, int imnum) { repaintFromGrid(imname, imnum, 1, 1, 8); }

// Paints a view from its grid file as the load painted it: constrained cells in the constraint colour,
// no-data and out-of-range cells with entry 0; frmDrawC repaints a factor's weighted view beside it,
// spread over the range the load found.
void GeneratorWindow::repaintFromGrid(const QString& path, int index, int done, int selected, int progressRows) {
    const Module1& m = module1();
    // Reduces a view number to its factor, with 0 for the composite: 102 gives 0, while 3 and 105
    // both give 3. On frmDrawC either number therefore repaints the pair of views 3 and 105.
    const int f = index == kCompositeView ? 0 : (index > kCompositeView ? index - kCompositeView : index);
    MapView* v = view(f == 0 ? kCompositeView : f);
    MapView* weighted = nonLinear() && f >= 1 ? view(kCompositeView + f) : nullptr;
    if (!v) return;
    v->setPenWidth(geometry_.dotSize + 1);
    const PixelPalette colours = viewColours();
    const std::vector<double> table = weighted ? weightTableOf(f) : std::vector<double>{};
    // A factor without a recorded range falls back to a default WeightedRange, which avoids an
    // index past the end of the vector.
    const WeightedRange range = weighted && static_cast<std::size_t>(f) < weightedRanges_.size()
                                    ? weightedRanges_[static_cast<std::size_t>(f)]
                                    : WeightedRange{};
    // The count is a divisor in the progress sum, so it must be at least 1.
    selected = std::max(selected, 1);
    work("repaintFromGrid", [&] {
    try {
        AsciiGridReader reader = openFactorGrid(path.toStdString(), m.ConstraintMask, nonLinear());
        paintFactorGrid(reader, m.ConstraintMask, geometry_.columnStep, geometry_.rowStep, colours, table, range,
                        [&](int r, const FactorRowPictures* pictures) {
                            // A row without pictures paints nothing but still counts towards the
                            // progress.
                            if (pictures) {
                                paintLatticeRow(v, r, pictures->factor);
                                if (weighted) paintLatticeRow(weighted, r, pictures->weighted);
                            }
                            if (r % progressRows == 0) {
                                // Finished factors plus the share of the current one, each rounded
                                // down: for the second of 4 factors at row 50 of 100, 25 + 12
                                // gives 37.
                                const long long percent =
                                    100LL * (done - 1) / selected + 100LL * r / nrows_ / selected;
                                prog->setValue(static_cast<int>(std::min(percent, 100LL)));
                                v->flush();
                                longWork().yield();
                            }
                        });
    } catch (const UserError& e) {
        // The error is told and ends here, inside the work body, so cmdCP_Click goes on to its
        // next factor after an unreadable grid.
        platform().messageBox(qs(e.what()));
    }
    });
    // Flushes the rows painted since the last progress report, also after a failed read. The
    // weighted view is flushed only here.
    v->flush();
    if (weighted) weighted->flush();
}

// Recolours the constrained cells over the existing pictures. The ConstraintMask alone decides
// which cells change, so no grid file is read again; only swatch 1 responds.
void GeneratorWindow::CV_Click(int Index) {
    if (Index != 1) return;
    const std::optional<int> chosen =
        platform().chooseColor(CV[1]->color(), QStringLiteral("Select New Constraint Color"));
    if (!chosen) return;
    CV[1]->setColor(*chosen);
    const QRgb color = pixelFromPacked(static_cast<PackedColor>(*chosen));
    // Gathers the views that carry constrained cells: with 5 factors 6 views on frmDraw and 11 on
    // frmDrawC, where each factor also has its weighted view.
    std::vector<MapView*> views;
    for (int k = 1; k <= factorCount_; ++k) {
        views.push_back(view(k));
        if (nonLinear()) views.push_back(view(kCompositeView + k));
    }
    views.push_back(view(kCompositeView));
    const Module1& m = module1();
    work("CV_Click", [&] {
        for (int r = 1; r <= nrows_; r += geometry_.rowStep) {
            // The mask is the same for all views, so the overlay is built once per row and painted
            // into each of them; cells outside the constraint keep their pixels.
            const std::vector<Pixel> overlay = constraintOverlayRow(m.ConstraintMask.row(r), geometry_.columnStep, color);
            for (MapView* v : views) paintLatticeRow(v, r, overlay);
            if (r % 10 == 0) {
                prog->setValue(static_cast<int>(100LL * r / nrows_));
                longWork().yield();
            }
        }
    });
    // The views are flushed after the loop, even when the work failed partway, so the rows already
    // recoloured are shown.
    for (MapView* v : views)
        if (v) v->flush();
    prog->setValue(100);
}

}  // namespace vorda
