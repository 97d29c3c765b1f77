/*
 * Builds the time-step viewer, runs the model for all steps and lays out the result. The
 * constructor makes the controls and connections; Form_Load then calls run and layOut, and passes
 * a failure to handleFailure, which returns to step 5. run turns the wizard's shared values and
 * the open model into one request and fills the hidden file lists, the weights and the palette, on
 * which the layout and the playback depend. nonLinear_ is fixed at construction and selects
 * between the two variants throughout. Scratch files are listed apart, so that a failed run or "<
 * Back" can delete them.
 */
#include "app/timestep/StepViewingWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "app/mapgen/GeneratorHandOff.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/ImageFile.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/timestep/frmTS4.h"
#include "app/viewer/MapWidgets.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/shell/cDIB.h"
#include "core/timestep/TimeStepRun.h"
#include "platform/AvailableMemory.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The map image's designed box; the run fits it to the grid's proportions.
struct MapBox {
    // In twips, measured from the window's corner.
    int left, top, width, height;
};

// A factor's file name without its extension's four characters; a name too short for that whole.
QString withoutExtension(const QString& name) { return name.size() < 4 ? name : name.chopped(4); }

QLabel* label(QWidget* parent, const QString& caption, int left, int top, int width = 1215, int height = 255,
              const char* name = nullptr) {
    auto* l = plain(new QLabel(caption, parent));
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(twipsRect(left, top, width, height));
    return l;
}

QPushButton* boldButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    return bold(named(new QPushButton(caption, parent), name, place));
}

// These lists serve as storage for file paths and are not meant to be seen. The order of their
// rows matters, because a step is looked up by its row.
QListWidget* hiddenList(QWidget* parent, const char* name) {
    auto* list = named(new QListWidget(parent), name);
    list->hide();
    return list;
}

// Returns a copy, so a caller can go on with it while the list itself changes.
QStringList itemsOf(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
    return items;
}

// The step's map stretched to its box cell for cell, as the zoom window draws it: a smoothed
// enlargement would show blends of neighbouring cells that no palette entry holds.
class StretchedPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting. The pixmap is stretched over the area inside the frame, and
    // as the painter is given no smoothing hint, each pixel keeps its colour.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QPixmap picture = pixmap();
        if (!picture.isNull()) painter.drawPixmap(contentsRect(), picture);
    }
};

}  // namespace

// nonLinear_ is set before the body runs, because buildViewingControls reads the member and not
// the parameter.
StepViewingWindow::StepViewingWindow(bool nonLinear, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), nonLinear_(nonLinear) {
    setObjectName(nonLinear ? QStringLiteral("frmTSFC") : QStringLiteral("frmTSF"));
    setWindowTitle(QStringLiteral("Time Step Viewing Utility"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(twipsToPixels(13650), twipsToPixels(9840));

    frFileInfo = named(boldFrame(nonLinear ? QStringLiteral("File Information") : QStringLiteral("File Information:"), this),
                       "frFileInfo", twipsRect(120, 120, 2655, 1215));
    label(frFileInfo, QStringLiteral("Columns:"), 120, 240, 735, 255, "Label1");
    lblColN = label(frFileInfo, QString(), 840, 240, 1695, 255, "lblColN");
    label(frFileInfo, QStringLiteral(" Rows:"), 240, 480, 615, 255, "Label2");
    lblRowN = label(frFileInfo, QString(), 840, 480, 1695, 255, "lblRowN");
    label(frFileInfo, QStringLiteral("Cell Size:"), 120, 720, 735, 255, "Label5");
    lblCSize = label(frFileInfo, QString(), 840, 720, 1695, 255, "lblCSize");
    label(frFileInfo, QStringLiteral("Palette:"), 240, 960, 615, 255, "Label10");
    lblPal = label(frFileInfo, QString(), 840, 960, 1695, 255, "lblPal");

    Frame3 = named(boldFrame(nonLinear ? QStringLiteral("Factor Time Step Weights:") : QStringLiteral("Factor Weights:"), this),
                   "Frame3", twipsRect(120, 1440, 2655, 2295));
    // Slot 0 stays null in both vectors, so that a factor's number is its index. Loops over them
    // start at 1.
    lblFW.assign(1, nullptr);
    FWDisp.assign(1, nullptr);
    scrlFWT = named(new QScrollBar(Qt::Vertical, Frame3), "scrlFWT", twipsRect(2280, 240, 255, 1935));
    // A range of one value means nothing to scroll; addWeightRows widens it for more than eight
    // factors.
    scrlFWT->setRange(1, 1);
    scrlFWT->setValue(1);

    Frame2 = named(boldFrame(nonLinear ? QStringLiteral("Animated Viewer") : QStringLiteral("Animated Viewer:"), this),
                   "Frame2", twipsRect(120, 3840, 2655, 1815));
    label(Frame2, QStringLiteral("Start:"), 120, 240, 615, 255, "Label7");
    txtSF = plain(named(new QLineEdit(QStringLiteral("1"), Frame2), "txtSF", twipsRect(120, 480, 495, 285)));
    label(Frame2, QStringLiteral("End:"), 840, 240, 615, 255, "Label8");
    txtEF = plain(named(new QLineEdit(Frame2), "txtEF", twipsRect(840, 480, 495, 285)));
    label(Frame2, QStringLiteral("Frames/Sec."), 1680, 240, 960, 255, "Label4");
    txtfps = plain(named(new QLineEdit(Frame2), "txtfps", twipsRect(1680, 480, 855, 285)));
    prog = named(new QProgressBar(Frame2), "prog", twipsRect(120, 1500, 2415, 255));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    Frame4 = named(new QGroupBox(this), "Frame4", twipsRect(120, 8880, 2655, 735));
    cmdReturn = boldButton(Frame4, "cmdReturn", QStringLiteral("< Back"), twipsRect(120, 240, 1095, 375));
    cmdExit = boldButton(Frame4, "cmdExit", QStringLiteral("E&xit"), twipsRect(1440, 240, 1095, 375));

    const int mapLeft = nonLinear ? 3000 : 2880;
    // The designed place only: layOut shrinks the picture to the grid's proportions.
    mapdisp = named(new StretchedPicture(this), "mapdisp", twipsRect(mapLeft, 240, nonLinear ? 9255 : 9135, 8295));
    mapdisp->setFrameShape(QFrame::Box);
    mapdisp->setCursor(Qt::CrossCursor);
    // Hidden until layOut has a finished run to show.
    mapdisp->hide();
    lblcur = named(new QLabel(nonLinear ? QStringLiteral("5555j") : QStringLiteral("5555"), this), "lblcur",
                   twipsRect(mapLeft, nonLinear ? 9000 : 9120, 8655, 210));
    lblcur->setAlignment(Qt::AlignCenter);
    bold(lblcur);
    pscrl = named(new QSlider(Qt::Horizontal, this), "pscrl", twipsRect(mapLeft, 9360, 9255, 495));
    // The value is a step number, hence the lower end of 1. run sets the upper end.
    pscrl->setRange(1, 1);
    PSclP = new ScaleBar(this);
    PSclP->setObjectName(QStringLiteral("PSclP"));
    PSclP->setGeometry(twipsRect(12360, 240, 375, 8535));
    // Narrower than the 960 twips the window keeps right of them.
    lblL[0] = label(this, QStringLiteral("255 - High"), 12840, 120, 900, 255, "lblL0");
    lblL[1] = label(this, QStringLiteral("0 - Low"), 12840, 8640, 900, 255, "lblL1");

    // Has to follow the creation of Frame2, mapdisp and pscrl, which it uses as parent, event
    // source and signal source.
    buildViewingControls();

    // RasterList and lstDIBList take the grids and bitmaps a run writes, LTFList those among them
    // that are scratch files.
    RasterList = hiddenList(this, "RasterList");
    lstDIBList = hiddenList(this, "lstDIBList");
    LTFList = hiddenList(this, "LTF");

    connect(cmdReturn, &QPushButton::clicked, this, handlerSlot("cmdReturn_Click", [this] { cmdReturn_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    centreOnScreen(*this);
}

// Playback, the AVI export, the zoom window and the read-out row.
void StepViewingWindow::buildViewingControls() {
    const bool nonLinear = nonLinear_;
    // One symbol for each button; the two members of a pair share theirs.
    const QString symbols[] = {QStringLiteral("\u25B6"), QStringLiteral("\u25B6"), QStringLiteral("\u275A\u275A"),
                               QStringLiteral("\u275A\u275A"), QStringLiteral("\u25A0"), QStringLiteral("\u25A0")};
    for (int i = 0; i < 6; ++i) {
        auto* b = named(new QPushButton(symbols[i], Frame2), QStringLiteral("MVC%1").arg(i).toLatin1().constData(),
                        twipsRect(120 + 480 * (i / 2), 960, 495, 495));
        b->setFlat(true);
        // The odd members are the greyed pictures of the same symbol.
        if (i % 2 == 1) b->setStyleSheet(QStringLiteral("color: gray;"));
        // The stopped state: live Play, greyed Pause and greyed Stop.
        b->setVisible(i == 0 || i == 3 || i == 5);
        // The index is captured by value, as the loop variable is gone when the click comes.
        connect(b, &QPushButton::clicked, this, handlerSlot("MVC_Click", [this, i] { MVC_Click(i); }));
        MVC[static_cast<std::size_t>(i)] = b;
    }
    cmdExpAVI = named(new QPushButton(QStringLiteral("Write AVI"), Frame2), "cmdExpAVI", twipsRect(1680, 960, 855, 495));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));

    FrZoom = named(boldFrame(QStringLiteral("Zoom Window"), this), "FrZoom", twipsRect(120, 5760, 2655, 2655));
    picZoom = named(new QLabel(FrZoom), "picZoom", twipsRect(120, 240, 2415, 1935));
    picZoom->setAutoFillBackground(true);
    picZoom->setFrameShape(QFrame::Box);
    ckActive = plain(named(new QCheckBox(QStringLiteral("Active (slower)"), FrZoom), "ckActive", twipsRect(600, 2280, 1560, 255)));
    ckLoadData = named(new QCheckBox(QStringLiteral("Load Map Data (slower)"), this), "ckLoadData",
                       twipsRect(240, 8520, 2175, 255));

    lblXL = label(this, QStringLiteral("X:"), 3120, 8820, 240, 255, "lblXL");
    lblX = label(this, QString(), nonLinear ? 3360 : 3480, 8760, 1095, 255, "lblX");
    lblYL = label(this, QStringLiteral("Y:"), 4680, 8820, 255, 255, "lblYL");
    lblY = label(this, QString(), 4920, 8760, 1095, 255, "lblY");
    lblValueL = label(this, QStringLiteral("Value:"), nonLinear ? 6240 : 6000, 8820, 615, 255, "lblValueL");
    lblvalue = label(this, QStringLiteral("0"), nonLinear ? 6840 : 6600, 8820, 1455, 255, "lblvalue");
    // The linear viewer shows the value field from the start, the non-linear one only after "Load
    // Map Data" is ticked.
    lblValueL->setVisible(!nonLinear);
    lblvalue->setVisible(!nonLinear);

    // The four sides of the zoom rectangle. They are children of the window, not of the picture,
    // so placeZoomLines has to add the picture's position to the pointer's.
    for (int i = 0; i < 4; ++i) {
        auto* line = named(new QFrame(this), QStringLiteral("LB%1").arg(i).toLatin1().constData());
        line->setStyleSheet(QStringLiteral("background: white;"));
        line->hide();
        LB[static_cast<std::size_t>(i)] = line;
    }
    // Sends the picture's mouse events to eventFilter.
    mapdisp->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held, and the coordinates would
    // stand still otherwise.
    mapdisp->setMouseTracking(true);

    // User, timer and buttons all change the step by moving the slider, so this connection is the
    // common way to a new picture.
    connect(pscrl, &QSlider::valueChanged, this, handlerSlot("pscrl_Change", [this] { pscrl_Change(); }));
    connect(scrlFWT, &QScrollBar::valueChanged, this, handlerSlot("scrlFWT_Change", [this] { scrlFWT_Change(); }));
    connect(Timer, &QTimer::timeout, this, handlerSlot("Timer_Timer", [this] { Timer_Timer(); }));
    connect(txtSF, &QLineEdit::textChanged, this, handlerSlot("txtSF_Change", [this] { txtSF_Change(); }));
    connect(txtEF, &QLineEdit::textChanged, this, handlerSlot("txtEF_Change", [this] { txtEF_Change(); }));
    connect(txtfps, &QLineEdit::textChanged, this, handlerSlot("txtfps_Change", [this] { txtfps_Change(); }));
    connect(cmdExpAVI, &QPushButton::clicked, this, handlerSlot("cmdExpAVI_Click", [this] { cmdExpAVI_Click(); }));
    // clicked and not toggled: a tick changed by the program does not start the handler.
    connect(ckActive, &QCheckBox::clicked, this, handlerSlot("ckActive_Click", [this] { ckActive_Click(); }));
    connect(ckLoadData, &QCheckBox::clicked, this, handlerSlot("ckLoadData_Click", [this] { ckLoadData_Click(); }));
}

QStringList StepViewingWindow::LTF() const { return itemsOf(*LTFList); }

void StepViewingWindow::setProg(int percent) { prog->setValue(std::clamp(percent, 0, 100)); }

// --- The run -------------------------------------------------------------------------------------------

bool StepViewingWindow::Form_Load() {
    Module1& m = module1();
    // While the program is closing the wizard no run is started, and that does not count as a
    // failure.
    if (m.ProgrammaticUnload) return true;
    // Carries the failure out of the catch blocks, so that the questions and deletions take place
    // after the exception has been dealt with.
    Failure failure;
    try {
        run();
        layOut();
        return true;
    } catch (const FileWriteError& e) {
        // Only a failed write can bring the disk-full mark, which makes handleFailure ask another
        // question.
        failure = {e.what(), e.diskFull()};
    } catch (const UserError& e) {
        failure = {e.what(), false};
    } catch (const std::bad_alloc&) {
        failure = {"There is not enough memory for the time-step run.", false};
    }
    handleFailure(failure);
    return false;
}

// Gathers everything the run needs into one value, so that the run itself does not have to read
// the windows or the shared state. TempFilePrefix and PaletteTable must have been set before the
// call. Throws UserError when no model is open.
TimeStepRunRequest StepViewingWindow::buildRequest(const TimeStepOutputSettings& settings) {
    Module1& m = module1();
    ModelWindow* model = m.CurrentModelForm;
    if (!model) throw UserError("No time-step model is open.");
    // The weights have an unused slot 0: four entries mean three factors.
    const int n = nonLinear_ ? m.FactorCount : static_cast<int>(m.FactorWeights.size()) - 1;
    const int steps = m.TimeStepCount;
    const TimeStepFunctionState& functions = m.StepFunctions;

    TimeStepRunRequest r;
    r.nonLinear = nonLinear_;
    r.modelGridHeader = m.ModelGridHeader;
    r.stepCount = steps;
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        TimeStepRunFactor f;
        f.method = m.Behaviour.method(i);
        // Folder and name are joined as they are, so the folder text has to end with its
        // separator.
        f.path = (at < m.FactorFolders.size() ? m.FactorFolders[at] : std::string()) + model->FList(i).toStdString();
        if (f.method == ChangeMethod::ExistingFiles) f.stepPaths = m.Behaviour.listOf(i);
        for (int k = 1; k <= steps; ++k) {
            const Array2D<float>& multipliers = m.Behaviour.ProductMultipliers;
            // The multipliers are indexed by factor and then step, the step weights below by step
            // and then factor. A missing multiplier counts as 0, a missing weight as 1. Both lists
            // in the request start with step 1 at position 0.
            if (f.method == ChangeMethod::ProductDatabase)
                f.multipliers.push_back(multipliers.contains(i, k) ? multipliers(i, k) : 0.0F);
            f.stepWeights.push_back(functions.TimeStepWeights.contains(k, i) ? functions.TimeStepWeights(k, i) : 1.0F);
        }
        if (nonLinear_) {
            const auto& tables = m.Weighting.WeightTable;
            // A factor without a table keeps 256 zeros. The copy has no limit of its own, so a
            // table may not be longer than that.
            f.weightTable.assign(256, 0.0);
            if (at < tables.size()) std::copy(tables[at].begin(), tables[at].end(), f.weightTable.begin());
        } else {
            f.weight = m.FactorWeights[at];
            // The weight and the direction of the values are handed over for the linear run only;
            // the non-linear one has its table instead.
            f.highValuesGood = model->OptValHigh(i);
        }
        r.factors.push_back(std::move(f));
    }
    for (const QString& c : model->CFL()) r.constraints.push_back(c.toStdString());

    r.outputFolder = settings.folder;
    r.prefix = settings.prefix;
    r.rasterOutput = settings.exportRaster;
    r.bitmapOutput = settings.exportBitmaps;
    r.groupScale = m.GroupFrameScale;
    r.palette = PaletteTable;
    r.constraintColor = static_cast<PackedColor>(settings.constraintColor);
    r.decimals = m.Settings.DecimalPlaces;
    r.scratchFolder = m.TempFilePrefix;
    // Filled only when the information output was asked for; otherwise r.info stays as it was
    // created.
    if (settings.writeInformation) {
        RunInfo info;
        info.nonLinear = nonLinear_;
        info.createdAt = generatorClock();
        for (int i = 1; i <= n; ++i) {
            const auto at = static_cast<std::size_t>(i);
            RunInfoFactor f;
            f.fileName = model->FList(i).toStdString();
            // There is no single weight for a factor in the non-linear case, so 0 is recorded.
            f.weight = nonLinear_ ? 0 : m.FactorWeights[at];
            f.behaviour = m.Behaviour.WriteInfo(i, steps);
            if (at < functions.Functions.size()) f.stepFunction = functions.Functions[at];
            if (nonLinear_ && at < m.Weighting.WeightFunctions.size()) f.weighting = m.Weighting.WeightFunctions[at];
            info.factors.push_back(std::move(f));
        }
        info.constraints = r.constraints;
        // Dates start at entry 1, and the loop ends at whichever runs out first, the steps or the
        // dates.
        for (int k = 1; k <= steps && static_cast<std::size_t>(k) < m.TimeStepDates.size(); ++k)
            info.dates.push_back(m.TimeStepDates[static_cast<std::size_t>(k)]);
        r.info = std::move(info);
    }
    return r;
}

// Adds a caption and a bar for each factor behind the empty slot 0. It appends without clearing,
// so a second call on the same window would double the rows.
void StepViewingWindow::addWeightRows(int n) {
    Module1& m = module1();
    ModelWindow* model = m.CurrentModelForm;
    for (int i = 1; i <= n; ++i) {
        QString caption = withoutExtension(model->FList(i));
        // From the second factor on, a factor with a file for each step is captioned with its
        // first file; factor 1 keeps the name from its row. If the path has no "/", lastIndexOf
        // gives -1 and the whole text is taken.
        if (i > 1 && m.Behaviour.method(i) == ChangeMethod::ExistingFiles) {
            const StepList& list = m.Behaviour.listOf(i);
            const QString first = list.empty() ? QString() : QString::fromStdString(list.front());
            caption = withoutExtension(first.mid(first.lastIndexOf(QLatin1Char('/')) + 1));
        }
        // Rows stand 225 twips apart: the third is at 240 + 450 = 690.
        const int top = 240 + (i - 1) * 225;
        auto* name = named(new QLabel(caption, Frame3), QStringLiteral("lblFW%1").arg(i));
        name->setGeometry(twipsRect(120, top, 2055, nonLinear_ ? 245 : 240));
        name->setFrameShape(QFrame::Box);
        name->setAlignment(Qt::AlignCenter);
        name->setToolTip(caption);
        name->setStyleSheet(QStringLiteral("color: rgb(0, 192, 192); background: transparent;"));
        bold(name);
        auto* bar = named(new QFrame(Frame3), QStringLiteral("FWDisp%1").arg(i));
        // A provisional width, replaced when layOut calls setBarWidth.
        bar->setGeometry(twipsRect(120, top + (nonLinear_ ? 10 : 15), nonLinear_ ? 735 : 615, nonLinear_ ? 215 : 210));
        bar->setFrameShape(QFrame::Box);
        bar->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128);"));
        bar->lower();  // under the name, whose background lets it show
        // Eight rows fit; scrlFWT_Change brings the others into view.
        name->setVisible(i < 9);
        bar->setVisible(i < 9);
        lblFW.push_back(name);
        FWDisp.push_back(bar);
    }
    // The scroll value is the first visible factor: with 12 factors the maximum is 5, which shows
    // 5 to 12.
    if (n > 8) scrlFWT->setMaximum(n - 7);
}

// Adds a share of the work to the bar of step 5, which stays on screen during the run. The sum is
// kept unrounded, so that many small shares do not add up to a rounding error. With ten steps and
// three constraints the total is 31 units, and one computed step adds about 3.2 percent.
void StepViewingWindow::advance(double units, double total) {
    ProgValue += 100.0 * units / total;
    // Looked up anew each time and skipped when it is not there, as events handled in a yield may
    // have changed the windows.
    if (frmTS4* step5 = module1().TimeStepWindows.windowAs<frmTS4>(WizardWindow::frmTS4))
        step5->prog->setValue(static_cast<int>(std::clamp<long long>(roundToInteger(ProgValue), 0, 100)));
    longWork().yield();
}

// Prepares the window, runs the model and keeps its results for layOut. Everything that can be
// refused early, such as a missing step 5, a bad palette or too little memory, is checked before
// runTimeStepModel is called.
void StepViewingWindow::run() {
    Module1& m = module1();
    frmTS4* step5 = m.TimeStepWindows.windowAs<frmTS4>(WizardWindow::frmTS4);
    if (!step5) throw UserError("The output options of step 5 are not open.");
    const int steps = m.TimeStepCount;
    FrameNumberMask = ZeroPattern(steps);
    m.TimeStepStage = 6;

    FileSystem& files = platform().fileSystem();
    ProgramFolder& folder = platform().programFolder();
    // Noted before the scratch folder is asked for, so that the answer describes the state the run
    // found.
    m.TempFolderCreated = !files.folderExists(folder.tempFolder());
    try {
        m.TempFilePrefix = folder.scratchFolder().toStdString();
    } catch (const FileSystemError& e) {
        // Form_Load handles UserError, so a folder failure is reported like the others.
        throw UserError(e.what());
    }
    // The results of the run are empty until it has ended.
    WeightMin.reset();
    WeightMax.reset();

    const TimeStepOutputSettings settings = step5->outputSettings();
    BitmapOutput = settings.exportBitmaps;
    RasterOutput = settings.exportRaster;
    InfoOutput = settings.writeInformation;
    prog->setValue(100);
    std::string base = joinFolder(settings.folder, safeFileNameComponent(settings.prefix));
    FixPath(base);
    OutputBase = base;
    StepConstraintColor = settings.constraintColor;
    ShownStep = 1;
    // At least 1, so that the slider's range stays valid even with no steps.
    pscrl->setMaximum(std::max(steps, 1));
    ScoreMin.reset();
    ScoreMax.reset();

    lblPal->setText(QString::fromStdString(FileTitle(settings.palettePath)));
    // Checked before reading, as the scale bar and the bitmaps both need the full table of 256
    // colours.
    if (CheckPaletteFile(settings.palettePath) != "GOOD")
        throw UserError("The palette file \"" + settings.palettePath + "\" does not hold 256 colours.");
    PaletteTable = readPaletteFile(settings.palettePath);

    const GridHeader& model = m.ModelGridHeader;
    // value and number count from 0: columns, rows, the two corner coordinates and the cell size.
    // value gives the header's text, which is shown unchanged.
    lblColN->setText(QString::fromStdString(std::string(model.value(0))));
    lblRowN->setText(QString::fromStdString(std::string(model.value(1))));
    lblCSize->setText(QString::fromStdString(std::string(model.value(4))));
    XllCorner = model.number(2);
    YllCorner = model.number(3);

    // Must come after the scratch prefix and the palette are set, since the request copies both.
    TimeStepRunRequest request = buildRequest(settings);
    const double constraintUnits = static_cast<double>(request.constraints.size()) / 3;
    // Three units for each step, one when it is computed and two when it is written, and a third
    // of a unit for each constraint. The shares reported in the sink below have to add up to this
    // total, or the bar would end short or run over.
    const double total = 3.0 * steps + constraintUnits;
    ProgValue = 0;
    step5->prog->setValue(0);
    step5->repaint();
    addWeightRows(static_cast<int>(request.factors.size()));
    // Indexed by factor from 1 and within it by step less one, which is how setBarWidth reads it.
    // Slot 0 is an empty list.
    stepWeights_.assign(1, {});
    for (const TimeStepRunFactor& f : request.factors) {
        std::vector<float> weights;
        weights.reserve(static_cast<std::size_t>(steps));
        for (int k = 1; k <= steps; ++k) weights.push_back(effectiveWeight(f, k, nonLinear_));
        stepWeights_.push_back(std::move(weights));
    }

    // Refused here with the sizes in the message, before the model is run and any output is
    // listed.
    if (timeStepRunMemory(request) > availableMemoryBytes())
        throw UserError("There is not enough memory for a time-step run of " + std::string(model.value(0)) + " x " +
                        std::string(model.value(1)) + " cells and " + std::to_string(request.factors.size()) +
                        " factors.");

    QImage first;
    // The callbacks hold references to locals of this method, so the sink must not be used after
    // it returns.
    TimeStepRunSink sink;
    sink.maskBuilt = [&] { advance(constraintUnits, total); };
    sink.stepComputed = [&](int) { advance(1, total); };
    // Files are listed in the order in which they are reported. The viewer takes row k - 1 for
    // step k, so they have to be reported step by step.
    sink.fileWritten = [&](const TimeStepFile& file) {
        const QString path = QString::fromStdString(file.path);
        (file.kind == TimeStepFile::Kind::Grid ? RasterList : lstDIBList)->addItem(path);
        // A scratch file stands in two lists: once for viewing and once more for deletion.
        if (file.scratch) LTFList->addItem(path);
        longWork().yield();
    };
    sink.stepWritten = [&](int k) {
        // The step's picture is read back as the viewer will read it: a bitmap that cannot be read
        // ends the run here rather than in the playback.
        const std::string bitmap = lstDIBList->item(lstDIBList->count() - 1)->text().toStdString();
        // Takes the last bitmap listed, so the step's bitmap must have been reported through
        // fileWritten before stepWritten is called.
        cDIB dib;
        if (const DibLoadResult loaded = dib.CreateFromFile(bitmap); !loaded)
            throw UserError("The map of time step " + std::to_string(k) + " cannot be read back: " + loaded.message);
        // Step 1 is also read as an image, which is kept as the first picture to show.
        if (k == 1 && (first = readImageFile(QString::fromStdString(bitmap))).isNull())
            throw UserError("The map of time step 1 cannot be read back: " + bitmap);
        // Writing counts as two of a step's three units.
        advance(2, total);
    };
    sink.working = [] { longWork().yield(); };
    const TimeStepRunResult result = runTimeStepModel(request, sink);
    WeightMin = result.weightMin;
    WeightMax = result.weightMax;
    ScoreMin = result.scoreMin;
    ScoreMax = result.scoreMax;
    // The cache is keyed by step number alone, so entries from before would pass for steps of this
    // run. It starts with step 1, which is already in memory.
    imageCache_.clear();
    cacheOrder_.clear();
    imageCache_[1] = first;
    cacheOrder_.push_back(1);
    mapdisp->setPixmap(QPixmap::fromImage(first));
}

// --- Layout after the run ---------------------------------------------------------------------------

void StepViewingWindow::layOut() {
    // Fits the window to the finished run: picture size, read-outs, slider and scale bar, then the
    // first step's weights and the stopped buttons. Needs the header, palette and weight limits
    // that run has set.
    Module1& m = module1();
    const int steps = m.TimeStepCount;
    const int ncols = static_cast<int>(m.ModelGridHeader.number(0));
    const int nrows = static_cast<int>(m.ModelGridHeader.number(1));
    // The image keeps the map's proportions inside its designed box.
    MapBox box{nonLinear_ ? 3000 : 2880, 240, nonLinear_ ? 9255 : 9135, 8295};
    // The height is tried first, and the width limits only when that comes out too wide. A linear
    // grid of 200 columns by 100 rows would be 2 x 8295 = 16590 twips wide, more than 9135, so it
    // keeps the width and gets a height of 4567.5, rounded to 4568. An empty grid keeps the
    // designed box.
    if (ncols > 0 && nrows > 0) {
        const double wide = static_cast<double>(ncols) / nrows * box.height;
        if (wide <= box.width)
            box.width = static_cast<int>(std::lround(wide));
        else
            box.height = static_cast<int>(std::lround(static_cast<double>(nrows) / ncols * box.width));
    }
    mapdisp->setGeometry(twipsRect(box.left, box.top, box.width, box.height));
    // Kept in twips, since the mouse positions and the zoom rectangle are reckoned in them too.
    imageLeft_ = box.left;
    imageTop_ = box.top;
    // A very narrow or flat grid can round to 0; the size used for the pointer's arithmetic is
    // kept at 1 or more.
    imageWidth_ = std::max(box.width, 1);
    imageHeight_ = std::max(box.height, 1);

    // Goes through txtEF_Change, so the first Play starts from step 1.
    txtEF->setText(QString::number(steps));
    // The rows below the picture follow its lower edge: the read-out 105 twips under it, the date
    // 345 and the slider 585.
    const int readOutTop = box.top + box.height + 105;
    for (QLabel* l : {lblXL, lblX, lblYL, lblY, lblValueL, lblvalue}) l->move(l->x(), twipsToPixels(readOutTop));
    lblcur->setGeometry(twipsRect(box.left, box.top + box.height + 345, box.width, 210));
    // Entry 1 is the first step's date; entry 0 is not used.
    lblcur->setText(steps >= 1 && m.TimeStepDates.size() > 1 ? QString::fromStdString(m.TimeStepDates[1]) : QString());
    pscrl->setGeometry(twipsRect(box.left, box.top + box.height + 585, box.width, 495));
    const int scaleLeft = box.left + box.width + 120;
    PSclP->setGeometry(twipsRect(scaleLeft, 240, 375, box.height));
    // The pen follows the strip's height in pixels; both ends of the palette show however short it is.
    PSclP->draw(PaletteTable, PSclP->height(), ScaleBarEnds::Shown);
    lblL[0]->move(twipsToPixels(scaleLeft + 480), twipsToPixels(120));
    lblL[1]->move(twipsToPixels(scaleLeft + 480), twipsToPixels(240 + box.height - 135));
    // A tall grid's narrow image would leave the read-out row past the window's edge.
    setFixedWidth(std::max(twipsToPixels(scaleLeft + 480 + 960), lblvalue->geometry().right() + 1 + twipsToPixels(120)));

    float lo = WeightMin.value_or(0);
    const float hi = WeightMax.value_or(0);
    // If all weights are equal, the lower end is moved down by one to give the bars a span. With
    // every weight at 1 the limits become 0 and 1, and each bar is drawn at its full 2055 twips.
    if (lo == hi) lo = hi - 1;
    // Stored back because setBarWidth reads the member, both here and during playback.
    WeightMin = lo;
    for (std::size_t i = 1; i < FWDisp.size(); ++i) setBarWidth(i, 1);
    ShownStep = 1;
    mapdisp->show();
    // Stopped: Play, greyed Pause, greyed Stop; "Write AVI" enabled.
    for (int i = 0; i < 6; ++i) MVC[static_cast<std::size_t>(i)]->setVisible(i == 0 || i == 3 || i == 5);
    cmdExpAVI->setEnabled(true);
    // Step 5 goes last: if anything above fails, it is still there to return to.
    module1().TimeStepWindows.hide(WizardWindow::frmTS4);
}

// --- Failure ----------------------------------------------------------------------------------------

void StepViewingWindow::handleFailure(const Failure& failure) {
    // Reports the failure, offers to delete what the run has written, removes the scratch files in
    // any case and goes back to step 5.
    Module1& m = module1();
    FileSystem& files = platform().fileSystem();
    frmTS4* step5 = m.TimeStepWindows.windowAs<frmTS4>(WizardWindow::frmTS4);
    // Without step 5 the default settings stand in, and the question for a full disk depends on
    // those.
    const TimeStepOutputSettings settings = step5 ? step5->outputSettings() : TimeStepOutputSettings{};

    QStringList kept;  // listed files that could not be deleted
    auto clear = [&](const QListWidget& list) {
        for (const QString& path : itemsOf(list)) {
            // A file that is already gone is passed over, so a path that stands in two lists does
            // no harm on the second pass.
            if (!files.fileExists(path)) continue;
            try {
                files.deleteFile(path);
            } catch (const FileSystemError&) {
                // A scratch file is tried once from its own list and once from LTFList; the test
                // keeps it from being named twice.
                if (!kept.contains(path)) kept << path;
            }
        }
    };
    auto deleteCreated = [&] {
        clear(*lstDIBList);
        clear(*RasterList);
    };
    if (failure.diskFull) {
        // With neither output asked for there is nothing to keep or give up, so the user is told
        // and not asked.
        if (!settings.exportBitmaps && !settings.exportRaster) {
            platform().messageBox(QString::fromLatin1(kOutOfDiskSpaceMessage), MessageButtons::OK, MessageIcon::None,
                                  QString::fromLatin1(kOutOfSpaceTitle));
        } else if (platform().messageBox(QString::fromLatin1(kOutOfDiskSpaceDeleteQuestion), MessageButtons::YesNo,
                                         MessageIcon::None, QString::fromLatin1(kOutOfSpaceTitle)) == Answer::Yes) {
            deleteCreated();
        }
    } else {
        platform().messageBox(QString::fromStdString(failure.text), MessageButtons::OK, MessageIcon::None,
                              QString::fromLatin1(kRunErrorTitle));
        // The question is asked only if the run got as far as listing a file.
        if ((lstDIBList->count() > 0 || RasterList->count() > 0) &&
            platform().messageBox(QString::fromLatin1(kDeleteCreatedFilesQuestion), MessageButtons::YesNo,
                                  MessageIcon::None, QString::fromLatin1(kRunErrorTitle)) == Answer::Yes)
            deleteCreated();
    }
    // Scratch files go whatever the user answered. This comes after the deletions above, so that
    // kept holds the failures of both.
    clear(*LTFList);
    if (!kept.isEmpty())
        platform().messageBox(QStringLiteral("These files could not be deleted:\n") + kept.join(QLatin1Char('\n')),
                              MessageButtons::OK, MessageIcon::None, QString::fromLatin1(kRunErrorTitle));
    hide();
    if (step5) step5->showAgain();
}

// --- Leaving --------------------------------------------------------------------------------------------

bool StepViewingWindow::Form_Unload() {
    // When the program itself unloads the window, it closes without the time-step exit and its
    // question.
    if (module1().ProgrammaticUnload) return true;
    // "CANCEL" is the one answer that keeps the window open.
    return ExitTimeStepModel() != QStringLiteral("CANCEL");
}

void StepViewingWindow::closeEvent(QCloseEvent* event) {
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

void StepViewingWindow::cmdReturn_Click() {
    Module1& m = module1();
    // While the program closes the model (and this window with it) there is no step 5 to go back to.
    if (m.ProgrammaticUnload) return;
    // The scratch files would outlive the list that names them: nothing else could delete them. A close
    // of this window or the model waits for the deletion.
    const QStringList scratch = LTF();
    const LongWork::Outcome deleted = longWork().run({.name = "cmdReturn_Click", .window = this}, [&] {
        FileSystem& files = platform().fileSystem();
        // Works on the copy taken above, because events are handled between two files.
        for (const QString& path : scratch) {
            try {
                if (files.fileExists(path)) files.deleteFile(path);
            } catch (const FileSystemError&) {
                // one that cannot be deleted stays, as the exit leaves it
            }
            longWork().yield();
        }
    });
    // Unless the work was done to its end, the window and LTFList stay as they are, and a later
    // press can try again; files already deleted are then skipped.
    if (deleted != LongWork::Outcome::Done) return;
    LTFList->clear();
    // The flag makes Form_Unload let the window go without running the exit. It must be cleared
    // right after, or later closes would skip the exit as well.
    m.ProgrammaticUnload = true;
    m.TimeStepWindows.unload(TimeStepWizard::viewerWindow());
    m.ProgrammaticUnload = false;
    // Uses m and no member of this window, which has just been unloaded.
    if (frmTS4* step5 = m.TimeStepWindows.windowAs<frmTS4>(WizardWindow::frmTS4)) step5->showAgain();
}

// close leads to closeEvent, so the button and the window's close box take the same way out.
void StepViewingWindow::cmdExit_Click() { close(); }

}  // namespace vorda
