/*
 * Fits factor weights to a known suitability map: the user collects factor rasters, optional
 * constraint rasters and one true map, and Go solves for the weights, lists them and draws the
 * true, best fit and difference pictures. Layers enter through CheckFitLayer, which holds them to
 * the shape in mapHeader_, taken from the first one accepted. cmdGo_Click checks the input and
 * starts runFit as long work; runFit has factorValues_ and trueMap_ filled, and GetOtherMaps turns
 * them into the maps that the export buttons write. Runs, folder reading and map export yield now
 * and then, so other events can be handled meanwhile.
 */
#include "app/evaluation/frmOptimize.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <new>

#include "app/rastertools/ToolWindow.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListBox.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/shell/modLBScrl.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/QtText.h"
#include "core/evaluation/FitGrids.h"
#include "core/shell/AsciiGrid.h"
#include "core/evaluation/FitResults.h"
#include "core/mapgen/PreviewGeometry.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/Grid.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/viewer/MapImage.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

QGroupBox* group(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* box = bold(named(new QGroupBox(caption, parent), name));
    box->setGeometry(twipsRect(left, top, width, height));
    return box;
}

// Children of a bold group keep the normal font.
template <class W>
W* placed(W* widget, int left, int top, int width, int height) {
    QFont normal = widget->font();
    normal.setBold(false);
    widget->setFont(normal);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height) {
    return placed(named(new QPushButton(caption, parent), name), left, top, width, height);
}

QListWidget* extendedList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* list = placed(named(new QListWidget(parent), name), left, top, width, height);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QLabel* resultLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(twipsRect(left, top, width, 375));
    return label;
}

QStringList listTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

// Compares whole paths exactly and with regard to case, so the same file spelled in another way
// counts as a different entry.
bool listed(const QListWidget& list, const QString& text) { return listTexts(list).contains(text); }

void removeSelectedRows(QListWidget& list) {
    // Goes from the bottom up because taking a row moves the later ones: going down the list,
    // removing row 2 would turn row 3 into row 2 and skip it. takeItem hands ownership to the
    // caller, hence the delete.
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.item(i)->isSelected()) delete list.takeItem(i);
}

constexpr int kPictureSide = 2655;  // twips: the longer side of the three result pictures
const QString kRasterFilter = QStringLiteral("Raster Data (.asc, .grd)|*.asc;*.grd");

// The shared dialog's file name: the starting name of the next dialog that shares it.
QString sharedDialogName() { return qs(module1().SharedDialogFileName); }
void rememberDialogName(const QString& path) { module1().SharedDialogFileName = ss(path); }

}  // namespace

// --- FitPicture ----------------------------------------------------------------------------------------

FitPicture::FitPicture(QWidget* parent) : QWidget(parent) {
    // Qt need not erase the background first, since paintEvent covers the whole widget. That holds
    // as long as image_ has the widget's size, which clearPicture and stretchFrom both see to.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clearPicture();
}

void FitPicture::clearPicture() {
    // At least 1 x 1, because a QImage with a zero side is null and holds no pixels.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::white);
    update();
}

// Scales the source to the widget's current size without keeping its proportions.
// sizeResultPictures has to give the widget the shape of the map beforehand, or the map would look
// squashed.
void FitPicture::stretchFrom(const QImage& source) {
    // Nearest neighbour, as a stretched copy of pixels is: every cell stays one flat colour.
    image_ = source.scaled(size().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 .convertToFormat(QImage::Format_RGB32);
    update();
}

void FitPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void FitPicture::resizeEvent(QResizeEvent*) {
    // A new size starts blank; the run draws after sizing.
    clearPicture();
}

// --- frmOptimize ---------------------------------------------------------------------------------------

frmOptimize::frmOptimize(QWidget* owner) : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmOptimize"));
    setWindowTitle(QStringLiteral("Optimum Solution Finder"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(twipsToPixels(12150), twipsToPixels(8430));

    frTSDir = group(this, "frTSDir", QStringLiteral("Factors"), 120, 120, 7935, 3855);
    Drive1 = placed(named(new DriveListBox(frTSDir), "Drive1"), 120, 240, 2175, 315);
    Dir1 = placed(named(new DirListBox(frTSDir), "Dir1"), 120, 600, 2175, 3015);
    File = placed(named(new FileListBox(frTSDir, QStringLiteral("*.asc")), "File"), 2400, 240, 2535, 3405);
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFactors = extendedList(frTSDir, "lstFactors", 5040, 240, 2655, 2400);
    cmdAddSelected = button(frTSDir, "cmdAddSelected", QStringLiteral("Add Selected"), 5040, 2760, 1215, 375);
    cmdReadDir = button(frTSDir, "cmdReadDir", QStringLiteral("Read Directory"), 6360, 2760, 1335, 375);
    cmdReset = button(frTSDir, "cmdReset", QStringLiteral("Clear All"), 5040, 3240, 975, 375);
    cmdRemoveSel = button(frTSDir, "cmdRemoveSel", QStringLiteral("Remove Selected"), 6120, 3240, 1575, 375);

    Constraints = group(this, "Constraints", QStringLiteral("Constraints:"), 8160, 120, 3855, 1695);
    CFL = extendedList(Constraints, "CFL", 120, 240, 2415, 1230);
    CmdSrchC = button(Constraints, "CmdSrchC", QStringLiteral("Add"), 2640, 480, 1095, 345);
    CmdRemoveC = button(Constraints, "CmdRemoveC", QStringLiteral("Remove"), 2640, 960, 1095, 345);

    Frame1 = group(this, "Frame1", QStringLiteral("True Suitability Map"), 8160, 1920, 3855, 735);
    txtTrue = placed(named(new QLineEdit(Frame1), "txtTrue"), 120, 240, 3255, 285);
    // Read-only, so that a path gets in only through cmdLoadTrue_Click and its layer check.
    txtTrue->setReadOnly(true);
    cmdLoadTrue = button(Frame1, "cmdLoadTrue", QStringLiteral("..."), 3480, 240, 255, 255);

    Frame3 = group(this, "Frame3", QString(), 8160, 2760, 3855, 855);
    cmdGo = button(Frame3, "cmdGo", QStringLiteral("&Go"), 240, 240, 1575, 495);
    // Has to follow button(), which sets the normal font on every widget it makes.
    bold(cmdGo);
    cmdGo->setDefault(true);
    cmdExit = button(Frame3, "cmdExit", QStringLiteral("E&xit"), 2160, 240, 1455, 495);

    prog = named(new QProgressBar(this), "prog");
    prog->setGeometry(twipsRect(8160, 3720, 3855, 255));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    Frame2 = group(this, "Frame2", QStringLiteral("Optimization Results:"), 120, 4080, 11895, 4215);
    resultLabel(Frame2, QStringLiteral("Factor Weights"), 120, 300, 3135);
    resultLabel(Frame2, QStringLiteral("True Suitability"), 3480, 300, 2655);
    resultLabel(Frame2, QStringLiteral("Best Fit Result"), 6240, 300, 2655);
    resultLabel(Frame2, QStringLiteral("Difference Map"), 9000, 300, 2655);
    lstResults = placed(named(new QListWidget(Frame2), "lstResults"), 120, 720, 3135, 2595);
    picTrue = placed(named(new FitPicture(Frame2), "picTrue"), 3480, 720, kPictureSide, kPictureSide);
    picBF = placed(named(new FitPicture(Frame2), "picBF"), 6240, 720, kPictureSide, kPictureSide);
    picDiff = placed(named(new FitPicture(Frame2), "picDiff"), 9000, 720, kPictureSide, kPictureSide);
    cmdExportWeights = button(Frame2, "cmdExportWeights", QStringLiteral("Export"), 720, 3600, 1815, 375);
    cmdExportBestFit = button(Frame2, "cmdExportBestFit", QStringLiteral("Export"), 6600, 3600, 1935, 375);
    cmdExportDiff = button(Frame2, "cmdExportDiff", QStringLiteral("Export"), 9360, 3600, 1935, 375);

    // Two controls that stay hidden: txtMapSpecs receives the header text of a run, and
    // ckAltSolver selects the solver in runFit. Unchecked means the normal solver, the one that
    // also yields maps.
    txtMapSpecs = named(new QPlainTextEdit(this), "txtMapSpecs");
    txtMapSpecs->setReadOnly(true);
    txtMapSpecs->hide();
    ckAltSolver = named(new QCheckBox(this), "ckAltSolver");
    ckAltSolver->setChecked(false);
    ckAltSolver->hide();

    connect(Drive1, &DriveListBox::Change, this, handlerSlot("Drive1_Change", [this] { Drive1_Change(); }));
    connect(Dir1, &DirListBox::Change, this, handlerSlot("Dir1_Change", [this] { Dir1_Change(); }));
    connect(File, &FileListBox::DblClick, this, handlerSlot("File_DblClick", [this] { File_DblClick(); }));
    connect(cmdAddSelected, &QPushButton::clicked, this,
            handlerSlot("cmdAddSelected_Click", [this] { cmdAddSelected_Click(); }));
    connect(cmdReadDir, &QPushButton::clicked, this, handlerSlot("cmdReadDir_Click", [this] { cmdReadDir_Click(); }));
    connect(cmdRemoveSel, &QPushButton::clicked, this,
            handlerSlot("cmdRemoveSel_Click", [this] { cmdRemoveSel_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(CmdSrchC, &QPushButton::clicked, this, handlerSlot("CmdSrchC_Click", [this] { CmdSrchC_Click(); }));
    connect(CmdRemoveC, &QPushButton::clicked, this, handlerSlot("CmdRemoveC_Click", [this] { CmdRemoveC_Click(); }));
    connect(cmdLoadTrue, &QPushButton::clicked, this,
            handlerSlot("cmdLoadTrue_Click", [this] { cmdLoadTrue_Click(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(cmdExportWeights, &QPushButton::clicked, this,
            handlerSlot("cmdExportWeights_Click", [this] { cmdExportWeights_Click(); }));
    connect(cmdExportBestFit, &QPushButton::clicked, this,
            handlerSlot("cmdExportBestFit_Click", [this] { cmdExportBestFit_Click(); }));
    connect(cmdExportDiff, &QPushButton::clicked, this,
            handlerSlot("cmdExportDiff_Click", [this] { cmdExportDiff_Click(); }));
    // The list gets key presses itself while it has the focus, so the window has to watch them
    // through eventFilter.
    lstFactors->installEventFilter(this);

    // Comes last because it reads the lists and the text box and fills the file browser, all of
    // which must exist by then.
    Form_Load();
}

frmOptimize::~frmOptimize() = default;

// Keeps to one window at a time. Closing deletes the window, which sets the registered QPointer to
// null, so the next call builds a fresh one; while it is open, a call only shows it and brings it
// to the front.
frmOptimize* frmOptimize::open(QWidget* owner) {
    QPointer<QWidget>& registered = module1().OptimizeWindow;
    auto* window = qobject_cast<frmOptimize*>(registered.data());
    if (!window) {
        window = new frmOptimize(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Only a new window is centred, on the screen area left free by taskbars; one that the
        // user has moved stays where it is.
        if (QScreen* screen = window->screen()) {
            QRect place = window->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            window->move(place.topLeft());
        }
        registered = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The opener holds a reference to main, so it must not be called after main is gone. main also
// becomes the window's parent and deletes it along with itself.
void plugOptimizeInto(frmMain& main) {
    main.setOpener(MainWindowTool::FindOptimum, [&main] { frmOptimize::open(&main); });
}

// Null when no window is registered, or when the registered one is not a frmOptimize.
frmOptimize* frmOptimize::instance() { return qobject_cast<frmOptimize*>(module1().OptimizeWindow.data()); }

void frmOptimize::Form_Load() {
    ResetMapSpec();
    LoadFitPalette();
    // Nothing places the browser: it starts in the process's current folder.
    Dir1->setPath(QDir::currentPath());
    Drive1->setDriveOf(Dir1->path());
    // Called outright, so that the file list is filled without relying on either setter above to
    // report a change.
    Dir1_Change();
}

// --- Map shape and layers --------------------------------------------------------------------------------

double frmOptimize::MapSpec(int k) const { return mapHeader_.number(static_cast<std::size_t>(k)); }

// Forgets the map shape only when no true map, factor or constraint is left. While one layer
// remains, new ones still have to match it, so callers must remove their entries before calling
// this.
void frmOptimize::ResetMapSpec() {
    if (txtTrue->text().isEmpty() && lstFactors->count() == 0 && CFL->count() == 0) mapHeader_ = {};
}

// Tells whether a layer may join, and leaves adding it to a list to the caller. Accepting the
// first layer has a side effect: its header becomes the shape that later ones are compared with.
// With showMessages off a layer is refused silently, which suits loading a whole folder.
bool frmOptimize::CheckFitLayer(const QString& path, bool showMessages, bool asTrueMap) {
    // With no factors or constraints listed, only an earlier true map can have set the shape. The
    // new map replaces that one and so may bring a shape of its own.
    if (asTrueMap && lstFactors->count() == 0 && CFL->count() == 0) mapHeader_ = {};
    // Applies to factors and constraints alike, so a listed factor is refused as a constraint too.
    // The true map is exempt and may be the same file as a factor.
    if (!asTrueMap && listed(*lstFactors, path)) {
        if (showMessages) platform().messageBox(QStringLiteral("Factor Already Added"));
        return false;
    }
    GridHeader header;
    try {
        header = checkGrid(ss(path));
    } catch (const FileReadError& e) {
        if (showMessages) platform().messageBox(qs(e.what()));
        return false;
    }
    // The map shape is taken whole from the first layer, never in part.
    if (!mapSpecSet()) {
        mapHeader_ = std::move(header);
        return true;
    }
    if (!header.mismatches(mapHeader_).empty()) {
        if (showMessages) platform().messageBox(path + QStringLiteral(" Does Not Fit the Current Map Specifications!"));
        return false;
    }
    return true;
}

void frmOptimize::LoadFitPalette() {
    const std::string path = ss(defaultPalettePath());
    // A read error is taken quietly here, so the window still opens without its palette file.
    try {
        palette_ = readPaletteFile(path);
    } catch (const FileReadError&) {
        palette_ = {};  // a missing palette draws black
    }
}

// --- Browser and factor list ---------------------------------------------------------------------------

void frmOptimize::Drive1_Change() { DriveFallback(*Drive1, *Dir1, workingDirectory()); }

void frmOptimize::Dir1_Change() { File->setPath(Dir1->path()); }

// row counts within the File list as it stands now. A refused file leaves the factor list as it
// was.
void frmOptimize::addFactorFromFile(int row, bool showMessages) {
    const QString path = File->filePath(row);
    if (CheckFitLayer(path, showMessages)) lstFactors->addItem(path);
}

// Adds just the first selected row, although the list lets several be selected;
// cmdAddSelected_Click takes them all.
void frmOptimize::File_DblClick() {
    if (File->count() == 0) return;
    for (int i = 0; i < File->count(); ++i)
        if (File->item(i)->isSelected()) {
            addFactorFromFile(i, true);
            break;
        }
    SetListHScroll(*lstFactors);
}

void frmOptimize::cmdAddSelected_Click() {
    // A refused file brings its own message, and the loop then goes on with the next one.
    for (int i = 0; i < File->count(); ++i)
        if (File->item(i)->isSelected()) addFactorFromFile(i, true);
    SetListHScroll(*lstFactors);
}

void frmOptimize::cmdReadDir_Click() {
    // The files are taken before the first yield; the folder and the list are the loop's own meanwhile.
    QStringList paths;
    for (int i = 0; i < File->count(); ++i) paths << File->filePath(i);
    // Hidden while it grows, so it is not redrawn for each added line. The atEnd handler ignores
    // the outcome and shows the list again either way.
    lstFactors->hide();
    longWork().run({.name = "cmdReadDir_Click", .window = this, .atEnd = [this](LongWork::Outcome) {
                        lstFactors->show();
                    }},
                   [&] {
                       const auto n = static_cast<int>(paths.size());
                       for (int i = 1; i <= n; ++i) {
                           // Files that cannot be read, do not fit or are already listed are
                           // passed over without a message.
                           if (CheckFitLayer(paths[i - 1], false)) lstFactors->addItem(paths[i - 1]);
                           // With 40 files the bar moves to 25, 50, 75 and 100, with a yield at
                           // each step. Fewer than 10 files are read without any yield.
                           if (i % 10 == 0) {
                               prog->setValue(100 * i / n);
                               longWork().yield();
                           }
                       }
                   });
    // Needed when the count is not a multiple of ten: with 25 files the loop's last value is 80.
    prog->setValue(100);
    SetListHScroll(*lstFactors);
}

// Shared by the button and the keyboard. ResetMapSpec has to come after the removal because it
// judges by what is still listed: once the last factor is gone, with no constraint and no true
// map, the next layer may set a new shape.
void frmOptimize::removeSelectedFactors() {
    removeSelectedRows(*lstFactors);
    ResetMapSpec();
    SetListHScroll(*lstFactors);
}

void frmOptimize::cmdRemoveSel_Click() { removeSelectedFactors(); }

void frmOptimize::lstFactors_KeyDown(int keyCode) {
    if (keyCode == 46 || keyCode == 8) removeSelectedFactors();
    ResetMapSpec();
}

// Clears the factors alone. Constraints and the true map stay, and as long as there is one of
// them, so does the map shape.
void frmOptimize::cmdReset_Click() {
    lstFactors->clear();
    ResetMapSpec();
    SetListHScroll(*lstFactors);
}

bool frmOptimize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstFactors && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        lstFactors_KeyDown(key == Qt::Key_Delete ? 46 : key == Qt::Key_Backspace ? 8 : key);
    }
    // The key is passed on after handling, so the list still reacts to arrow keys and the like.
    return QWidget::eventFilter(watched, event);
}

// --- Constraints and the true map ----------------------------------------------------------------------

void frmOptimize::CmdSrchC_Click() {
    const std::optional<QString> chosen = chooseConstraintFile();
    if (!chosen) return;
    // Remembered before the checks below, so the next dialog starts from this name even if the
    // layer is refused.
    rememberDialogName(*chosen);
    // Each listed constraint is compared in turn, the layer check following each comparison.
    for (int i = 0; i <= CFL->count(); ++i) {
        // The loop makes one pass more than there are constraints. In that last pass there is no
        // item to compare, but the layer check still runs, so a file is checked even when the list
        // is empty.
        if (i < CFL->count() && CFL->item(i)->text() == *chosen) {
            platform().messageBox(QStringLiteral("Constraint Already Added"));
            return;
        }
        if (!CheckFitLayer(*chosen, true)) return;
    }
    CFL->addItem(*chosen);
    SetListHScroll(*CFL);
}

// The question depends on the selection: with one, only the selected rows are at stake, without
// one, the whole list. Nothing but a Yes removes anything, and an empty list asks nothing.
void frmOptimize::CmdRemoveC_Click() {
    if (CFL->count() == 0) return;
    const QString title = QStringLiteral("Remove Constraints");
    if (!CFL->selectedItems().isEmpty()) {
        if (platform().messageBox(QStringLiteral("Are You Sure You Want to Remove the Selected Constraints?"),
                                  MessageButtons::YesNoCancel, MessageIcon::None, title) != Answer::Yes)
            return;
        removeSelectedRows(*CFL);
    } else if (platform().messageBox(QStringLiteral("No Constraints Selected, Clear All?"), MessageButtons::YesNo,
                                     MessageIcon::None, title) == Answer::Yes) {
        CFL->clear();
    }
    ResetMapSpec();
    SetListHScroll(*CFL);
}

void frmOptimize::cmdLoadTrue_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Load True Suitability Map");
    request.filter = kRasterFilter;
    request.fileName = sharedDialogName();
    const std::optional<QString> chosen = platform().openFile(request);
    if (!chosen) return;
    rememberDialogName(*chosen);
    // Only a path that passed the layer check is entered; cmdGo_Click merely tests whether the box
    // is empty.
    if (CheckFitLayer(*chosen, true, true)) txtTrue->setText(*chosen);
}

// --- The run -------------------------------------------------------------------------------------------

void frmOptimize::closeEvent(QCloseEvent* event) {
    releaseArrays();
    QWidget::closeEvent(event);
}

void frmOptimize::keyPressEvent(QKeyEvent* event) {
    // Go is the default button.
    if (!rastertools::pressDefaultButton(*event, *cmdGo)) QWidget::keyPressEvent(event);
}

void frmOptimize::cmdExit_Click() { close(); }

// Runs before a new fit claims its memory, after a run that stopped early and when the window
// closes. A finished run keeps its arrays until one of these happens.
void frmOptimize::releaseArrays() {
    factorValues_.release();
    // clear() would keep the capacity; swapping with an empty temporary gives the memory back.
    std::vector<double>().swap(trueMap_);
}

// Colours one pixel per cell, so picTemp_ must already have the map's columns and rows in a 32-bit
// format. The row stride is passed in pixels rather than bytes: 400 bytes per line with 4-byte
// pixels make 100.
void frmOptimize::paintScratch(const std::vector<double>& cells, FitMapKind kind) {
    paintFitMap(cells, picTemp_.width(), picTemp_.height(), kind, palette_, reinterpret_cast<Pixel*>(picTemp_.bits()),
                picTemp_.bytesPerLine() / static_cast<int>(sizeof(Pixel)));
}

// Gives the three pictures the map's proportions, with the longer side at kPictureSide: a map of
// 200 columns and 100 rows gets about 2655 x 1328 twips. Resizing blanks a picture, so this has to
// come before drawing.
void frmOptimize::sizeResultPictures(int ncols, int nrows) {
    const BoxSize box = fitInSquare(kPictureSide, ncols, nrows);
    const auto width = static_cast<int>(std::lround(box.width));
    const auto height = static_cast<int>(std::lround(box.height));
    // The minimum of one pixel matters for very narrow maps: 1 column by 5000 rows comes to about
    // half a twip of width, which would leave nothing to draw on.
    for (FitPicture* picture : {picTrue, picBF, picDiff})
        picture->resize(std::max(1, twipsToPixels(width)), std::max(1, twipsToPixels(height)));
}

// Turns down a run that lacks factors, a true map or a usable grid size before any memory is
// claimed. Constraints are optional and not asked for.
void frmOptimize::cmdGo_Click() {
    if (lstFactors->count() == 0) {
        platform().messageBox(QStringLiteral("No Factors Specified!"));
        return;
    }
    if (txtTrue->text().isEmpty()) {
        platform().messageBox(QStringLiteral("No True Suitability Map Specified!"));
        return;
    }
    // Entries 0 and 1 of the map shape are ncols and nrows. Header numbers are held as doubles, so
    // they must first prove to be whole and in range before they can size arrays and images.
    const std::optional<int> cols = wholeGridDimension(MapSpec(0));
    const std::optional<int> rows = wholeGridDimension(MapSpec(1));
    if (!cols || !rows) {
        platform().messageBox(QStringLiteral("The map specifications give no grid size: ncols and nrows must be whole "
                                             "numbers from 1 to ") +
                              QString::number(kMaxGridDimension) + QStringLiteral("."));
        return;
    }
    // The window's arrays are the run's own while it yields: a close waits for its end.
    longWork().run({.name = "cmdGo_Click", .window = this, .atEnd = [this](LongWork::Outcome outcome) {
                        if (outcome == LongWork::Outcome::Done) return;
                        // A run that stopped leaves no results and holds no arrays.
                        releaseArrays();
                        // An empty list also makes the exports refuse, since they go by its count.
                        // Maps kept from an earlier run are therefore not offered after a stopped
                        // one.
                        lstResults->clear();
                        prog->setValue(0);
                    }},
                   [&] { runFit(*cols, *rows); });
}

void frmOptimize::runFit(int ncols, int nrows) {
    // The paths are copied before the first yield, so changes to the lists during the run do not
    // affect it. The order of the factors matters from here on: titles and weights are matched by
    // position.
    const QStringList factors = listTexts(*lstFactors);
    const QStringList constraints = listTexts(*CFL);
    const auto nF = static_cast<int>(factors.size());

    // The arrays of the previous run go first, so that their memory can count as available in the
    // check below.
    releaseArrays();
    lstResults->clear();
    const std::uint64_t needed = fitMemoryBytes(nF, ncols, nrows);
    if (needed > availableMemoryBytes()) {
        // The megabytes are rounded up, so 1048577 bytes are given as 2 MB.
        throw UserError(ss(QStringLiteral("There is not enough memory to fit %1 factors of %2 x %3 cells (%4 MB are "
                                          "needed).")
                               .arg(nF)
                               .arg(ncols)
                               .arg(nrows)
                               .arg((needed + (1u << 20) - 1) >> 20)));
    }
    // The check above is only an estimate: memory can be taken by others in between or be too
    // fragmented for one block. A failed allocation therefore ends in the same kind of user error.
    try {
        factorValues_ = FactorValues(nF, ncols, nrows);
        trueMap_.assign(factorValues_.cellCount(), 0.0);
    } catch (const std::bad_alloc&) {
        throw UserError(ss(
            QStringLiteral("There is not enough memory to fit %1 factors of %2 x %3 cells.").arg(nF).arg(ncols).arg(nrows)));
    }

    WeightFitRequest request;
    for (const QString& path : factors) request.factors.push_back(ss(path));
    request.trueMap = ss(txtTrue->text());
    for (const QString& path : constraints) request.constraints.push_back(ss(path));
    request.alternative = ckAltSolver->isChecked();
    // Called from within the solver. Other handlers can run during the yield, which is why the
    // request carries its own copies of the paths and of the solver choice.
    request.progress = [this](int percent) {
        prog->setValue(percent);
        longWork().yield();
    };
    // Has to be called before trueMapRead, because it creates the scratch image, one pixel per
    // cell, that trueMapRead paints on.
    request.headerRead = [this, ncols, nrows](const std::string& header) {
        picTemp_ = QImage(ncols, nrows, QImage::Format_RGB32);
        picTemp_.fill(Qt::white);
        mapSpecsText_ = header;
        txtMapSpecs->setPlainText(qs(mapSpecsText_));
    };
    // Draws the true map as soon as it is reported as read, without waiting for the weights. The
    // pictures are sized before the stretch, since a new size blanks them.
    request.trueMapRead = [this, ncols, nrows] {
        paintScratch(trueMap_, FitMapKind::True);
        sizeResultPictures(ncols, nrows);
        picTrue->stretchFrom(picTemp_);
    };
    // Emptied before the solver starts, so a run that fails before reading a header does not leave
    // the text of an earlier one behind.
    mapSpecsText_.clear();
    txtMapSpecs->clear();
    // Fills the two arrays passed in and calls the hooks set above. GetOtherMaps needs both arrays
    // afterwards, so they are not released here.
    const WeightFit fit = runWeightFit(request, factorValues_, trueMap_);

    lstResults->clear();
    std::vector<std::string> titles;
    for (const QString& path : factors) titles.push_back(FileTitle(ss(path)));
    const int decimals = module1().Settings.DecimalPlaces;
    const bool alternative = request.alternative;
    const std::vector<std::string> lines = alternative ? alternativeWeightLines(titles, fit.weights, decimals)
                                                       : normalWeightLines(titles, fit.weights, decimals);
    prog->setValue(100);
    for (const std::string& line : lines) lstResults->addItem(qs(line));
    SetListHScroll(*lstResults);
    if (!alternative) GetOtherMaps(fit.weights);
    // Reported last, when the weights are listed and any maps are drawn, because it is a notice
    // about a finished fit and not a failure.
    if (!fit.unresolved.empty()) {
        QStringList names;
        // Unresolved factors are numbered from 1 and titles from 0, so factor 3 is titles[2].
        for (int f : fit.unresolved) names << qs(titles[static_cast<std::size_t>(f - 1)]);
        platform().messageBox(
            QStringLiteral("The weights of these factors cannot be told apart from the others (each is all zero or a "
                           "combination of the factors listed before it): ") +
            names.join(QStringLiteral(", ")) +
            (alternative ? QStringLiteral(". Each is left out with the weight 0.")
                         : QStringLiteral(". Each keeps the weight 1 and the other weights make up for it.")));
    }
}

// Computes both maps from the arrays runFit left filled, so it must run before releaseArrays. The
// results are kept in members because the exports read them after the run has ended.
void frmOptimize::GetOtherMaps(const std::vector<double>& weights) {
    const int ncols = factorValues_.ncols();
    const int nrows = factorValues_.nrows();
    FitMaps maps = computeFitMaps(factorValues_, weights, trueMap_);
    bestFitMap_ = std::move(maps.bestFit);
    differenceMap_ = std::move(maps.difference);
    fitNcols_ = ncols;
    fitNrows_ = nrows;
    // Stored with the maps and their size, because the next run clears mapSpecsText_. An export
    // thus writes the header that the maps were computed with.
    fitMapHeader_ = mapSpecsText_;

    picTemp_ = QImage(ncols, nrows, QImage::Format_RGB32);
    picTemp_.fill(Qt::white);
    paintScratch(bestFitMap_, FitMapKind::BestFit);
    picBF->clearPicture();
    picBF->stretchFrom(picTemp_);
    // The scratch image can be used again at once, since picBF keeps an image of its own.
    picTemp_.fill(Qt::white);
    paintScratch(differenceMap_, FitMapKind::Difference);
    picDiff->clearPicture();
    picDiff->stretchFrom(picTemp_);
}

// --- Exports -------------------------------------------------------------------------------------------

void frmOptimize::exportMap(const QString& title, const std::vector<double>& cells) {
    // The result list serves as the sign of a finished run: it is empty before the first one,
    // while one is solving and after one that stopped.
    if (lstResults->count() == 0) {
        platform().messageBox(QStringLiteral("You Must First Run an Optimization Trial!"));
        return;
    }
    if (cells.empty()) {
        // Only the alternative solver has run: it draws no maps.
        platform().messageBox(QStringLiteral("There Is No Best Fit or Difference Map Yet: Only the Normal Solver Makes "
                                             "Them!"));
        return;
    }
    FileDialogRequest request;
    request.title = title;
    request.filter = kRasterFilter;
    // The name is offered without its extension, so that the dialog's default, asc, can take its
    // place.
    request.fileName = qs(StripExtension(module1().SharedDialogFileName));
    request.defaultExtension = QStringLiteral("asc");
    const std::optional<QString> chosen = platform().saveFile(request);
    if (!chosen) return;
    rememberDialogName(*chosen);
    // cells is a reference to bestFitMap_ or differenceMap_, not a copy, so that map must stay
    // unchanged until the write has ended, yields included.
    longWork().run({.name = "exportMap", .window = this}, [&] {
        writeFitMap(ss(*chosen), fitMapHeader_, cells, fitNcols_, fitNrows_, [this](int r) {
            // With 200 rows, r = 50 puts the bar at 25.
            prog->setValue(100 * r / fitNrows_);
            longWork().yield();
        });
    });
}

void frmOptimize::cmdExportBestFit_Click() { exportMap(QStringLiteral("Export Best Fit Map"), bestFitMap_); }

void frmOptimize::cmdExportDiff_Click() { exportMap(QStringLiteral("Export Difference Map"), differenceMap_); }

void frmOptimize::cmdExportWeights_Click() {
    const QString title = QStringLiteral("Export Optimized Factor Weights");
    if (lstResults->count() == 0) {
        platform().messageBox(QStringLiteral("No Results to Export!"), MessageButtons::OK, MessageIcon::None, title);
        return;
    }
    FileDialogRequest request;
    request.title = title;
    request.fileName = qs(StripExtension(module1().SharedDialogFileName));
    request.filter = QStringLiteral("Text Files (.txt)|*.txt");
    request.defaultExtension = QStringLiteral("txt");
    const std::optional<QString> chosen = platform().saveFile(request);
    if (!chosen) return;
    rememberDialogName(*chosen);
    std::vector<std::string> lines;
    // Takes the lines as they stand in the list, so the file shows the weights with the same
    // decimals as the window.
    for (const QString& line : listTexts(*lstResults)) lines.push_back(ss(line));
    // A failed write only brings a message. The results stay listed, so the export can be repeated
    // under another name.
    try {
        writeWeightList(ss(*chosen), lines);
    } catch (const FileWriteError& e) {
        platform().messageBox(qs(e.what()));
    }
}

}  // namespace vorda
