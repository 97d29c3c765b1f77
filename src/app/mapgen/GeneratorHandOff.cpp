/*
 * Takes a model from the builder to the map generator. The palette check runs first and changes
 * nothing; the hand-off then checks the factor grids, fills the shared Module1 state (grid header,
 * weights, header line counts, composite grid) and creates a generator window that reads this
 * state in its Form_Load. A failure on the way shows a message, resets the progress bar and leaves
 * the builder enabled. The code also supplies the clock that dates the information files, which
 * can be replaced through a function held in Module1.
 */
#include "app/mapgen/GeneratorHandOff.h"

#include <QDateTime>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <vector>

#include "app/mapgen/frmDraw.h"
#include "app/mapgen/frmDrawC.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/shell/modLBScrl.h"
#include "core/builder/LinearWeights.h"
#include "app/shell/QtText.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/Grid.h"
#include "core/shell/ModelLayerCheck.h"
#include "core/shell/NumberText.h"
#include "core/shell/PaletteFile.h"
#include "core/shell/UserError.h"
#include "platform/AvailableMemory.h"
#include "platform/FileSystem.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"

namespace vorda {

namespace {

// Returned by reference, so reading and setting the clock act on the one function in Module1.
std::function<DateTime()>& clockHook() { return module1().GeneratorClock; }

// Composite sum, mask, read-out value and a map kept in memory only: 4 + 1 + 4 + 4 bytes.
constexpr std::uint64_t kBytesPerCell = 13;

// Joins folder and file name without adding a separator, so an entry of FactorFolders has to end
// with one. A row beyond the list gives the bare file name.
std::string factorGridPath(const ModelWindow& builder, int i) {
    const auto& folders = module1().FactorFolders;
    const std::string folder = static_cast<std::size_t>(i) < folders.size() ? folders[static_cast<std::size_t>(i)] : "";
    return folder + builder.FList(i).toStdString();
}

}  // namespace

bool checkModelPalette(const QString& paletteText) {
    FileSystem& files = platform().fileSystem();
    if (paletteText.toLower() == QStringLiteral("default")) {
        const std::string path = ss(defaultPalettePath());
        const QString title = QStringLiteral("Bad Default Palette");
        // Existence is tested before content, so a missing file and a damaged one get different
        // messages.
        if (!files.fileExists(QString::fromStdString(path))) {
            platform().messageBox(QStringLiteral("The default palette file no longer exists. Please choose another."),
                                  MessageButtons::OK, MessageIcon::None, title);
            return false;
        }
        if (CheckPaletteFile(path) == "BAD") {
            platform().messageBox(QStringLiteral("The default palette file is corrupt. Please choose another."),
                                  MessageButtons::OK, MessageIcon::None, title);
            return false;
        }
        return true;
    }
    if (!files.fileExists(paletteText)) {
        platform().messageBox(QStringLiteral("The palette file you specified does not exist! Please choose another."));
        return false;
    }
    if (CheckPaletteFile(paletteText.toStdString()) == "BAD") {
        platform().messageBox(QStringLiteral("The specified palette file is corrupt! Please choose another."));
        return false;
    }
    return true;
}

bool handOffToGenerator(ModelWindow& builder, GeneratorKind kind, const GeneratorHandOff& handOff) {
    Module1& m = module1();
    QWidget* builderWindow = builder.window();
    // Called before each return below; a builder without a window is skipped.
    auto enableBuilder = [builderWindow] {
        if (builderWindow) builderWindow->setEnabled(true);
    };
    // The earlier generator goes first, because the lines below empty the shared grid and header
    // that its methods use.
    unloadGenerator();

    const int n = std::max(builder.lblfnum(), 0);
    m.CompositeGrid = {};
    m.ModelGridHeader = {};
    // Slot 0 stays unused: factors count from 1, so n factors need n + 1 entries.
    if (kind == GeneratorKind::Linear) m.FactorWeights.assign(static_cast<std::size_t>(n) + 1, 0);
    try {
        if (n == 0) throw FileReadError("The model has no factor.");
        // A model file may name grids that were never checked as layers: each passes the grid rule first;
        // the first gives the model's grid.
        std::vector<GridHeader> headers(static_cast<std::size_t>(n) + 1);
        // Row 1 is checked even with an empty name, since its header sizes the whole model.
        // Another row with an empty name keeps a default header.
        for (int i = 1; i <= n; ++i)
            if (i == 1 || !builder.FList(i).isEmpty()) headers[static_cast<std::size_t>(i)] = checkGrid(factorGridPath(builder, i));
        const GridHeader& first = headers[1];
        m.ModelGridHeader = first;
        const int ncols = first.ncols;
        const int nrows = first.nrows;
        // The run holds per cell the sum, the mask byte and the read-out value, and a map kept in memory
        // only; a model too large for that is refused before anything is allocated.
        const std::uint64_t cells = static_cast<std::uint64_t>(ncols) * static_cast<std::uint64_t>(nrows);
        // The product is formed in 64 bits: 50,000 x 50,000 cells is 2,500,000,000, too much for a
        // 32-bit int. At 13 bytes a cell, 1,000 x 1,000 cells ask for 13,000,000 bytes.
        if (cells * kBytesPerCell > availableMemoryBytes())
            throw UserError("There is not enough memory to generate a map of " + std::to_string(ncols) +
                                     " x " + std::to_string(nrows) + " cells.");
        m.CompositeGrid.assign(ncols, nrows, 0.0f);
        m.FactorHeaderLines.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            if (kind == GeneratorKind::Linear) m.FactorWeights[static_cast<std::size_t>(i)] = factorWeight(builder.ScrlVal(i).toStdString());
            // A row without a grid has no header lines.
            m.FactorHeaderLines[static_cast<std::size_t>(i)] = headers[static_cast<std::size_t>(i)].lineCount();
        }
    } catch (const UserError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
        if (handOff.prog) handOff.prog->setValue(0);
        enableBuilder();
        return false;
    }

    QWidget* owner = m.MainForm;
    GeneratorWindow* generator = kind == GeneratorKind::Linear
                                     ? static_cast<GeneratorWindow*>(new frmDraw(builder, handOff, owner))
                                     : static_cast<GeneratorWindow*>(new frmDrawC(builder, handOff, owner));
    // Form_Load has told the user why it failed. Deleting the window also clears its registration,
    // in the destructor.
    if (!generator->Form_Load()) {
        delete generator;
        if (handOff.prog) handOff.prog->setValue(0);
        enableBuilder();
        return false;
    }
    // The lists are filled after Form_Load, so during the load the window takes factor names from
    // the builder instead.
    for (const QString& constraint : builder.CFL()) generator->CList->addItem(constraint);
    for (int i = 1; i <= n; ++i) generator->PList->addItem(builder.FList(i));
    generator->cmdGenerate->setText(QStringLiteral("Generate Suitability Map"));
    if (handOff.prog) handOff.prog->setValue(0);
    longWork().yield();
    enableBuilder();
    if (builderWindow) builderWindow->hide();
    // Selecting the row fires the list's selection handler, as if the user had clicked factor 1.
    // Row 0 exists because a model without factors was refused above.
    generator->PList->item(0)->setSelected(true);
    generator->show();
    SetListHScroll(*generator->PList);
    SetListHScroll(*generator->CList);
    return true;
}

DateTime generatorClock() {
    if (clockHook()) return clockHook()();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Fractions of a second are dropped; should the parts not form a date, a default DateTime is
    // returned.
    return DateTime::fromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()).value_or(DateTime{});
}

void setGeneratorClock(std::function<DateTime()> clock) { clockHook() = std::move(clock); }

}  // namespace vorda
