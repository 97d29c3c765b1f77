// The generator window's exports: the composite and the factors as grids or bitmaps.
#include "app/mapgen/GeneratorWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include "app/mapgen/GeneratorHandOff.h"
#include "app/mapgen/GeneratorPictures.h"
#include "app/mapgen/GeneratorWindowShared.h"
#include "app/shell/ImageBitmap.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "core/mapgen/GeneratorExports.h"
#include "core/mapgen/MapData.h"
#include "core/mapgen/OutputInfoFile.h"
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/UserError.h"
#include "platform/FileSystem.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"

namespace vorda {

using namespace generator_window;

// --- Exports -------------------------------------------------------------------------------------------

// The save dialog of an export and its overwrite question; prepare sets the dialog up for each showing
// (No in the question shows it again, set up afresh). With formatByFilter the second filter means a
// bitmap, whose path then ends in ".bmp" whatever extension was typed.
std::optional<QString> GeneratorWindow::askExportPath(FileDialogRequest& dialog, bool formatByFilter,
                                                      const QString& overwriteTitle, bool& bitmap, bool& cancelled) {
    // The copy preserves the request as the caller set it up, because the loop below overwrites
    // dialog with each choice the user makes.
    const FileDialogRequest initial = dialog;
    for (;;) {
        std::optional<ChosenFile> chosen;
        if (formatByFilter) {
            chosen = platform().saveFileWithFilter(dialog);
        } else if (std::optional<QString> path = platform().saveFile(dialog)) {
            // A plain save dialog reports no filter, so 1 merely fills the field; with
            // formatByFilter false the result counts as a bitmap whatever this index says.
            chosen = ChosenFile{*path, 1};
        }
        if (!chosen) {
            cancelled = true;
            return std::nullopt;
        }
        // The name is remembered before the overwrite question, so it stays in the shared memory
        // even when the user then answers No or Cancel. The dialog request is updated too, since
        // callers read the filter, and cmdExport_Click the folder, back from it.
        rememberDialogFileName(chosen->path);
        dialog.fileName = chosen->path;
        dialog.filterIndex = chosen->filterIndex;
        bitmap = !formatByFilter || chosen->filterIndex == 2;
        // The extension is settled before the existence test, so the question concerns the file
        // that would really be written and not the name as typed.
        const QString path = formatByFilter && bitmap ? qs(bitmapExportPath(chosen->path.toStdString())) : chosen->path;
        if (!platform().fileSystem().fileExists(path)) return path;
        const Answer answer = platform().messageBox(QString::fromLatin1(kOverwriteQuestion),
                                                    MessageButtons::YesNoCancel, MessageIcon::None, overwriteTitle);
        if (answer == Answer::Yes) return path;
        if (answer == Answer::Cancel) {
            cancelled = true;
            return std::nullopt;
        }
        // The filter is the one choice that survives a No: a user who picked the bitmap filter (2)
        // sees the dialog again on 2, but with the caller's first file name instead of the
        // existing one.
        const int filter = dialog.filterIndex;
        dialog = initial;
        dialog.filterIndex = filter;
    }
}

// Both exports call this after the path is final and before anything is written, for bitmaps as
// well as grids. The constraint paths come from the builder and the factor paths are appended to
// that local list, numbered from 1.
bool GeneratorWindow::refusesModelGrid(const QString& path) {
    QStringList grids = builder_.CFL();
    for (int i = 1; i <= factorCount_; ++i) grids.push_back(factorPath(i));
    for (const QString& grid : grids) {
        if (!sameFile(path.toStdString(), grid.toStdString())) continue;
        platform().messageBox(QStringLiteral("\"") + path +
                              QStringLiteral("\" is a factor or constraint grid of the model and cannot be replaced."));
        return true;
    }
    return false;
}

bool GeneratorWindow::saveViewBitmap(int index, const QString& path) {
    MapView* v = view(index);
    // A view that does not exist counts as a failed save, which ends the loop in cmdExport_Click.
    if (!v) return false;
    return saveImageAsBitmap(v->picture(), path);
}

// The composite's values: kept in memory, already held by the read-out, or read from the written map
// (the read-out's own values are left as they are).
bool GeneratorWindow::compositeValues(Grid<float>& values) {
    const Module1& m = module1();
    // In these two cases there is no written map to read: a memory-only map comes from
    // unsavedMapValues_, and without a path the read-out's values are taken.
    if (noOutputFile_ || m.GeneratedMapPath.empty()) {
        values = noOutputFile_ ? unsavedMapValues_ : readoutValues_;
        return true;
    }
    // The read-out can stand in for the file only while the composite itself is displayed; with a
    // factor displayed it may hold that factor's values.
    if (displayedView_ == kCompositeView && ckLoadData->isChecked()) {
        values = readoutValues_;
        return true;
    }
    // The grid gets the model's size before the read. When the read fails the caller must drop it,
    // as it may hold zeros instead of map values.
    values.assign(ncols_, nrows_, 0.0f);
    try {
        loadMapData(m.GeneratedMapPath, m.ConstraintMask, decimalPlaces(), values);
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
        return false;
    }
    return true;
}

// Exports the composite in the format of the chosen filter. A bitmap saves the picture of view 102
// and leaves the window's state alone; a grid is written from compositeValues and then becomes the
// map file the window works from.
void GeneratorWindow::cmdExpBmp_Click() {
    Module1& m = module1();
    const QString title = handOff_.title.isEmpty() ? QStringLiteral("Composite") : handOff_.title;
    FileDialogRequest dialog;
    dialog.fileName = workingDirectory() + qs(safeFileNameComponent(title.toStdString()));
    dialog.defaultExtension = QStringLiteral("bmp");
    dialog.title = QStringLiteral("Export Composite Map");
    dialog.filter = QStringLiteral("ASCII Raster (.asc)|*.asc|Bitmap (.bmp)|*.bmp");
    dialog.filterIndex = sharedDialogFilter();
    bool bitmap = false, cancelled = false;
    const std::optional<QString> path =
        askExportPath(dialog, true, QStringLiteral("Save As Bitmap"), bitmap, cancelled);
    // Stored before the path is tested, so a newly chosen filter is kept even when the overwrite
    // question was cancelled.
    sharedDialogFilter() = dialog.filterIndex;
    if (!path || refusesModelGrid(*path)) return;
    if (bitmap) {
        saveViewBitmap(kCompositeView, *path);
        return;
    }
    Grid<float> values;
    if (!compositeValues(values)) return;
    try {
        // The window's state changes only after this write has succeeded; if it throws, a
        // memory-only map is still held and can be exported again.
        writeCompositeExport(path->toStdString(), m.ModelGridHeader, values);
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
        return;
    }
    // The exported grid now stands for the composite.
    unsavedMapValues_ = {};
    m.GeneratedMapPath = path->toStdString();
    // This flag has to fall together with the emptied unsavedMapValues_: while it is set,
    // compositeValues and cmdCGP_Click take their values from that grid.
    noOutputFile_ = false;
    lblFName->setText(qs(FileTitle(m.GeneratedMapPath)));
}

// Exports the selected factors in list order with one dialog each. The first one that is
// cancelled, refused or fails ends the run, and files written before it remain.
void GeneratorWindow::cmdExport_Click() {
    const Module1& m = module1();
    const AtScopeEnd enabledAgain([this] { setEnabled(true); });
    FileDialogRequest dialog;
    dialog.defaultExtension = QStringLiteral("bmp");
    if (nonLinear()) {
        dialog.filter = QStringLiteral("ASCII Raster (.asc)|*.asc|Bitmap (.bmp)|*.bmp");
        dialog.fileName = sharedDialogFileName().isEmpty() ? workingDirectory() : sharedDialogFileName();
        dialog.filterIndex = sharedDialogFilter();
        setEnabled(false);
    } else {
        dialog.filter = QStringLiteral("Bitmap (.bmp)|*.bmp");
        dialog.fileName = workingDirectory();
    }
    const int decimals = decimalPlaces();
    for (int i = 1; i <= PList->count(); ++i) {
        // List rows count from 0 and factors from 1, so row i - 1 is factor i.
        if (!PList->item(i - 1)->isSelected()) continue;
        const QString name = PList->item(i - 1)->text();
        dialog.title = QStringLiteral("Export ") + name;
        // After the first pass dialog.fileName holds the last chosen path, so the next dialog
        // opens in the same folder. On the linear window "/out/a.bmp" followed by the entry
        // "b.asc" proposes "/out/b.bmp"; the non-linear window keeps the entry's own name.
        dialog.fileName =
            folderOf(dialog.fileName) + (nonLinear() ? name : qs(ChangeExtension(name.toStdString(), "bmp")));
        bool bitmap = true, cancelled = false;
        const std::optional<QString> path =
            askExportPath(dialog, nonLinear(),
                          nonLinear() ? QStringLiteral("Export") : QStringLiteral("Save As Bitmap"), bitmap, cancelled);
        if (nonLinear()) sharedDialogFilter() = dialog.filterIndex;
        if (!path || refusesModelGrid(*path)) break;
        if (bitmap) {
            // ckWeighted exists on frmDrawC alone, hence the pointer test first. With it ticked,
            // factor 3 is saved from view 105, otherwise from view 3, whichever view is displayed.
            const bool weightedPicture = ckWeighted && ckWeighted->isChecked();
            if (!saveViewBitmap(weightedPicture ? kCompositeView + i : i, *path)) break;
            continue;
        }
        // A factor grid: its values as the read-out holds them, weighted when a weighted view is shown.
        try {
            const std::string source = factorPath(i).toStdString();
            Grid<float> values(ncols_, nrows_);
            const GridHeader header = loadMapData(source, m.ConstraintMask, decimals, values);
            // The table is that of the factor being exported, not of the one shown: with view 104
            // displayed, factor 5 is still weighted by its own table. An empty table stands for
            // unweighted values.
            const std::vector<double> table =
                displayedView_ > kCompositeView ? weightTableOf(i) : std::vector<double>{};
            // The no-data line is written for a grid of exactly six header lines.
            writeFactorExport(path->toStdString(), m.ModelGridHeader, values, m.ConstraintMask,
                              header.lineCount() == 6 ? header.nodata : std::nullopt, table, decimals);
        } catch (const UserError& e) {
            platform().messageBox(qs(e.what()));
            break;
        }
    }
}

}  // namespace vorda
