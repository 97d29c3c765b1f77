/*
 * Loads a raster map, counts the events of the listed files into its cells, shows both as
 * previews, and draws random subsets of the event records. A run goes in a fixed order: inputs are
 * checked, a filter is built from the constraint rows, old results are cleared, countEvents fills
 * the point picture and the cell counts, and DrawCellFrequency derives the range, table and
 * frequency picture from those counts. The flag hasResults_ decides whether the result preview may
 * be drawn. Long reads and counts run under longWork() and yield, so window events can arrive in
 * the middle of them.
 */
#include "app/evaluation/frmAnalyze1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <random>

#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmROCA.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/ImageBitmap.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/PaletteChoice.h"
#include "app/shell/Module1.h"
#include "app/shell/ReturnToMainWindow.h"
#include "app/shell/frmMain.h"
#include "core/evaluation/EventCount.h"
#include "core/evaluation/RandomSubset.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileWriter.h"
#include "core/shell/RecordFilter.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kCaption = QStringLiteral("Analyze Suitability Map");
const QString kNewColor = QStringLiteral("New Color");
// Shown after a count whose result is marked as capped. The counts sit in a grid of 16-bit signed
// integers, whose largest value is 32767.
const QString kCappedNote = QStringLiteral(
    "Some cells received more than 32767 events; each of them holds 32767 in the cell counts.");

constexpr PackedColor kBlack = 0;
constexpr PackedColor kWhite = 0xFFFFFF;

// Coordinates are twips relative to the widget's parent, so a control inside a group box is
// measured from that box and not from the window.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

// The non-const bits() detaches an image that shares its data. Painting through this pointer
// therefore leaves the copy held by a preview as it was, and the new pixels show after the next
// setImage. The pointer is good only as long as the image is neither replaced nor detached again.
Pixel* pixels(QImage& image) { return reinterpret_cast<Pixel*>(image.bits()); }
// The row step is counted in pixels, not bytes: a 32-bit picture 100 pixels wide has 400 bytes a
// row, which gives 100.
std::ptrdiff_t stride(const QImage& image) { return image.bytesPerLine() / static_cast<int>(sizeof(Pixel)); }

// Runs action; a failure the user is meant to read is shown in a message box. False after a failure.
template <class F>
bool showingUserErrors(F&& action) {
    // Only UserError and types derived from it are caught. Any other exception passes on to the
    // caller, so the false return means that the user has already been told.
    try {
        action();
        return true;
    } catch (const UserError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace

// --- Pictures ----------------------------------------------------------------------------------------

PreviewPicture::PreviewPicture(int index, QWidget* parent) : QWidget(parent), index_(index) {
    // Without tracking, Qt sends move events only while a mouse button is held, and the crosshair
    // would not follow a free pointer.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAutoFillBackground(true);
}

// QImage is implicitly shared, so this takes no copy of the pixels until one side writes to them.
void PreviewPicture::setImage(const QImage& image) {
    image_ = image;
    update();
}

// An empty centre removes the crosshair. The position and length stay in twips and are converted
// to pixels at each paint.
void PreviewPicture::setCrossHair(std::optional<QPointF> centreTwips, double lengthTwips) {
    crossHair_ = centreTwips;
    crossHairLength_ = lengthTwips;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The image holds one pixel per map cell and is stretched to the whole widget, so its
    // proportions are right only if the widget was given those of the map.
    if (!image_.isNull()) painter.drawImage(rect(), image_);
    if (crossHair_) {
        // Drawn inverted, so the lines show over any colour.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // White sets every colour bit, so the XOR flips each of them: a pixel 0x2040FF turns into
        // 0xDFBF00.
        painter.setPen(QPen(Qt::white, 1));
        const double x = twipsToPixelsF(crossHair_->x());
        const double y = twipsToPixelsF(crossHair_->y());
        // The length covers the whole line, half on each side of the centre: 240 twips give 120
        // each way, or 8 pixels at 15 twips a pixel.
        const double half = twipsToPixelsF(crossHairLength_ / 2);
        painter.drawLine(QPointF(x - half, y), QPointF(x + half, y));
        painter.drawLine(QPointF(x, y - half), QPointF(x, y + half));
    }
}

void PreviewPicture::mouseMoveEvent(QMouseEvent* event) {
    // The callback is optional. The factor for one pixel is multiplied by the position, so a
    // fractional pointer position is not rounded away first.
    if (onMouseMove)
        onMouseMove(index_, pixelsToTwips(1) * event->position().x(), pixelsToTwips(1) * event->position().y());
}

// --- Window ------------------------------------------------------------------------------------------

frmAnalyze1::frmAnalyze1(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmAnalyze1"));
    setWindowTitle(kCaption);
    setMouseTracking(true);
    // Has to come before the rest of the constructor, which writes to picCC and hands lstFiles,
    // cmdAdd and cmdRemove to the file list editor by reference.
    buildControls();

    // Start-up.
    const auto& settings = module1().Settings;
    // The drawing colour is kept apart from the colour box: PaintConstraint reads this field, and
    // picCC shows the same value.
    constraintDrawColor_ = settings.ConstraintColor;
    picCC->setColor(settings.ConstraintColor);
    hasResults_ = false;
    crossHairLength_ = 240;  // the length of the crosshair's lines in the window's design
    try {
        palette_ = readPaletteFile(defaultPalettePath().toStdString());
    } catch (const FileReadError&) {
        palette_ = Palette{};  // an unreadable palette leaves every colour black
    }

    FileListEditorOptions options;
    options.title = QStringLiteral("Add Data File(s)");
    options.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
    options.duplicates = DuplicateRule::SkipListed;
    // Results counted from the earlier list no longer describe the new one, so they lose their
    // validity. The column names are read when the first files enter an empty list; later
    // additions leave the chosen X and Y fields alone.
    options.afterAdd = [this](const FileListAdd& add) {
        if (add.chosen) hasResults_ = false;
        if (add.wasEmpty) LoadFieldNames();
    };
    // After a removal the names are read again from whatever files are left, unlike after an
    // addition to a list that already had entries.
    options.afterRemove = [this](const FileListRemove&) {
        LoadFieldNames();
        hasResults_ = false;
    };
    files_ = std::make_unique<FileListEditor>(*lstFiles, *cmdAdd, *cmdRemove, std::move(options));

    // Qt holds back the resize event of a window that is not visible yet, so the size rules are
    // called directly to give the previews their places now.
    resize(twipsToPixels(kMinWidthTwips), twipsToPixels(kHeightTwips));
    applySizeRules();
}

frmAnalyze1::~frmAnalyze1() {
    // The result windows have no owner; they do not outlive the window whose state they show.
    delete freq_.data();
    delete roc_.data();
}

void frmAnalyze1::buildControls() {
    // The width may grow above the minimum and the previews grow with it. The height is fixed,
    // which is why applySizeRules has to cut tall maps.
    setMinimumWidth(twipsToPixels(kMinWidthTwips));
    setFixedHeight(twipsToPixels(kHeightTwips));

    Frame1 = named(new QGroupBox(QStringLiteral("Suitability Map:"), this), "Frame1");
    place(Frame1, 120, 60, 3600, 1320);
    txtMap = named(new QLineEdit(Frame1), "txtMap");
    txtMap->setReadOnly(true);
    place(txtMap, 120, 300, 2880, 315);
    cmdLoadMap = named(new QPushButton(QStringLiteral("..."), Frame1), "cmdLoadMap");
    place(cmdLoadMap, 3060, 300, 420, 315);
    ckUseConstraint = named(new QCheckBox(QStringLiteral("Use Constraint"), Frame1), "ckUseConstraint");
    place(ckUseConstraint, 120, 690, 1800, 255);
    picCC = named(new ColorBox(Frame1), "picCC");
    place(picCC, 2040, 690, 255, 255);
    txtConstraint = named(new QLineEdit(Frame1), "txtConstraint");
    txtConstraint->setReadOnly(true);
    place(txtConstraint, 120, 960, 2880, 315);
    cmdAddConstraint = named(new QPushButton(QStringLiteral("..."), Frame1), "cmdAddConstraint");
    place(cmdAddConstraint, 3060, 960, 420, 315);
    // Matches the unticked box above; ckUseConstraint_Click switches these three together from
    // here on.
    for (QWidget* w : std::initializer_list<QWidget*>{txtConstraint, cmdAddConstraint, picCC}) w->setEnabled(false);

    Frame2 = named(new QGroupBox(QStringLiteral("Data Files:"), this), "Frame2");
    place(Frame2, 120, 1440, 3600, 2760);
    lstFiles = named(new QListWidget(Frame2), "lstFiles");
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstFiles, 120, 240, 3360, 1320);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), Frame2), "cmdAdd");
    place(cmdAdd, 120, 1620, 1620, 345);
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), Frame2), "cmdRemove");
    place(cmdRemove, 1860, 1620, 1620, 345);
    const char* fieldLabels[] = {"X Field:", "Y Field:"};
    // The two rows hold the X field (0) and the Y field (1), the second 360 twips below the first.
    // The index is also what CList_Change receives.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(fieldLabels[i]), Frame2);
        place(label, 120, 2070 + 360 * i, 900, 255);
        CList[static_cast<std::size_t>(i)] = new QComboBox(Frame2);
        QComboBox* box = CList[static_cast<std::size_t>(i)];
        box->setObjectName(QStringLiteral("CList%1").arg(i));
        // A column name may be typed as well as picked. NoInsert keeps typed text out of the list,
        // which matters because FillFilterFields passes the list's entries on as column names.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        place(box, 1080, 2040 + 360 * i, 2400, 315);
        // editTextChanged is emitted for typing, for picking an entry and for changes made by the
        // program, so each of them invalidates the results.
        connect(box, &QComboBox::editTextChanged, this, handlerSlot("CList_Change", [this, i] { CList_Change(i); }));
    }

    frConstraintC = named(new QGroupBox(QStringLiteral("Data Constraints"), this), "frConstraintC");
    place(frConstraintC, 120, 4260, 3615, 3075);
    progC = named(new QProgressBar(frConstraintC), "progC");
    progC->setRange(0, 100);
    progC->setValue(0);
    progC->setTextVisible(false);
    place(progC, 120, 2880, 3375, 135);
    DataConstraintRowsOptions rowOptions;
    rowOptions.pickerProgress = progC;
    rowOptions.progC = progC;
    // The file list editor is created after buildControls has finished, so a call before that has
    // to get an empty list.
    rowOptions.files = [this] { return files_ ? files_->files() : QStringList(); };
    // Gives a newly added row the same column names as the existing ones.
    rowOptions.afterAdd = [this] { FillFilterFields(); };
    constraintRows = new DataConstraintRows(*this, *frConstraintC, std::move(rowOptions));

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    place(prog, 120, 7440, 3600, 255);

    frButtons = named(new QGroupBox(this), "frButtons");
    place(frButtons, 3840, 60, 9000, 1320);
    cmdGenerate = named(new QPushButton(QStringLiteral("Generate"), frButtons), "cmdGenerate");
    cmdGenerate->setDefault(true);
    cmdGenerate->setAutoDefault(true);
    place(cmdGenerate, 120, 240, 1380, 435);
    cmdClear = named(new QPushButton(QStringLiteral("Clear"), frButtons), "cmdClear");
    place(cmdClear, 1560, 240, 1380, 435);
    cmdPlotHistogram = named(new QPushButton(QStringLiteral("Frequency Histogram"), frButtons), "cmdPlotHistogram");
    place(cmdPlotHistogram, 3000, 240, 1980, 435);
    cmdROC = named(new QPushButton(QStringLiteral("ROC Analysis"), frButtons), "cmdROC");
    place(cmdROC, 5040, 240, 1380, 435);
    auto* bins = new QLabel(QStringLiteral("# of Bins:"), frButtons);
    place(bins, 6480, 330, 840, 255);
    txtNBins = named(new QLineEdit(QStringLiteral("256"), frButtons), "txtNBins");
    // With four characters a typed whole number can be 9999 at most.
    txtNBins->setMaxLength(4);
    place(txtNBins, 7320, 300, 600, 315);
    cmdExport = named(new QPushButton(QStringLiteral("Export"), frButtons), "cmdExport");
    place(cmdExport, 120, 780, 1380, 435);
    cmdExtractRandom = named(new QPushButton(QStringLiteral("Extract Random Subset"), frButtons), "cmdExtractRandom");
    place(cmdExtractRandom, 1560, 780, 2400, 435);
    cmdSeries = named(new QPushButton(QStringLiteral("Series Analysis"), frButtons), "cmdSeries");
    place(cmdSeries, 4020, 780, 1800, 435);
    // These buttons work on cell counts, and there are none until a run has finished.
    setResultButtons(false);

    // The previews, the scale and its two labels get no geometry here; placePreviews sets it,
    // because it depends on the window width and the map.
    for (int i = 0; i < 2; ++i) {
        picPrev[static_cast<std::size_t>(i)] = new PreviewPicture(i, this);
        picPrev[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("picPrev%1").arg(i));
        picPrev[static_cast<std::size_t>(i)]->onMouseMove = [this](int index, double x, double y) {
            picPrev_MouseMove(index, x, y);
        };
    }
    PSclP = named(new ScaleBar(this), "PSclP");
    const char* scaleLabels[] = {"255", "0"};
    for (int i = 0; i < 2; ++i) {
        lblL[static_cast<std::size_t>(i)] = new QLabel(QString::fromLatin1(scaleLabels[i]), this);
        lblL[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("lblL%1").arg(i));
    }

    Frame4 = named(new QGroupBox(QStringLiteral("Draw Options"), this), "Frame4");
    place(Frame4, 3840, 6000, 9000, 2220);
    auto* paletteLabel = new QLabel(QStringLiteral("Palette:"), Frame4);
    place(paletteLabel, 120, 330, 720, 255);
    txtPal = named(new QLineEdit(QStringLiteral("Default"), Frame4), "txtPal");
    txtPal->setReadOnly(true);
    place(txtPal, 840, 300, 2400, 315);
    cmdChngPal = named(new QPushButton(QStringLiteral("..."), Frame4), "cmdChngPal");
    place(cmdChngPal, 3300, 300, 420, 315);
    // Index 1 is the point picture and index 0 the frequency picture, as DrawResultPreview reads
    // them. Both buttons share one parent, so Qt lets just one be checked.
    optDrawGen[1] = named(new QRadioButton(QStringLiteral("Location Plotter"), Frame4), "optDrawGen1");
    place(optDrawGen[1], 120, 720, 1800, 255);
    optDrawGen[1]->setChecked(true);
    picPC = named(new ColorBox(Frame4), "picPC");
    place(picPC, 1980, 720, 255, 255);
    picPC->setColor(kBlack);
    optDrawGen[0] = named(new QRadioButton(QStringLiteral("Cell Frequency"), Frame4), "optDrawGen0");
    place(optDrawGen[0], 120, 1080, 1800, 255);
    ckZFC = named(new QCheckBox(QStringLiteral("Zero Frequency"), Frame4), "ckZFC");
    place(ckZFC, 2400, 1080, 1560, 255);
    picZFC = named(new ColorBox(Frame4), "picZFC");
    place(picZFC, 4020, 1080, 255, 255);
    picZFC->setColor(kBlack);
    picND = named(new ColorBox(Frame4), "picND");
    place(picND, 120, 1440, 255, 255);
    picND->setColor(static_cast<std::int32_t>(kWhite));
    auto* noDataLabel = new QLabel(QStringLiteral("No Data Color"), Frame4);
    place(noDataLabel, 480, 1440, 1500, 255);
    lblDP = named(new QLabel(Frame4), "lblDP");
    place(lblDP, 4500, 720, 4380, 255);

    lstInts = named(new QListWidget(this), "lstInts");
    lstInts->hide();
    lstTemp = named(new QListWidget(this), "lstTemp");
    lstTemp->hide();

    // textChanged is also emitted by setText, so loading a map under another name clears the
    // results by this route.
    connect(txtMap, &QLineEdit::textChanged, this, handlerSlot("txtMap_Change", [this] { txtMap_Change(); }));
    connect(cmdLoadMap, &QPushButton::clicked, this, handlerSlot("cmdLoadMap_Click", [this] { cmdLoadMap_Click(); }));
    connect(cmdClear, &QPushButton::clicked, this, handlerSlot("cmdClear_Click", [this] { cmdClear_Click(); }));
    connect(cmdGenerate, &QPushButton::clicked, this,
            handlerSlot("cmdGenerate_Click", [this] { cmdGenerate_Click(); }));
    connect(cmdChngPal, &QPushButton::clicked, this, handlerSlot("cmdChngPal_Click", [this] { cmdChngPal_Click(); }));
    // clicked comes from user action and not from setChecked, so setting a box or radio button in
    // code starts no redraw.
    connect(ckZFC, &QCheckBox::clicked, this, handlerSlot("ckZFC_Click", [this] { ckZFC_Click(); }));
    for (int i = 0; i < 2; ++i)
        connect(optDrawGen[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                handlerSlot("optDrawGen_Click", [this, i] { optDrawGen_Click(i); }));
    connect(picPC, &ColorBox::DblClick, this, handlerSlot("picPC_DblClick", [this] { picPC_DblClick(); }));
    connect(picZFC, &ColorBox::DblClick, this, handlerSlot("picZFC_DblClick", [this] { picZFC_DblClick(); }));
    connect(picND, &ColorBox::DblClick, this, handlerSlot("picND_DblClick", [this] { picND_DblClick(); }));
    connect(ckUseConstraint, &QCheckBox::clicked, this,
            handlerSlot("ckUseConstraint_Click", [this] { ckUseConstraint_Click(); }));
    connect(cmdAddConstraint, &QPushButton::clicked, this,
            handlerSlot("cmdAddConstraint_Click", [this] { cmdAddConstraint_Click(); }));
    connect(picCC, &ColorBox::DblClick, this, handlerSlot("picCC_DblClick", [this] { picCC_DblClick(); }));
    connect(cmdExtractRandom, &QPushButton::clicked, this,
            handlerSlot("cmdExtractRandom_Click", [this] { cmdExtractRandom_Click(); }));
    connect(cmdPlotHistogram, &QPushButton::clicked, this,
            handlerSlot("cmdPlotHistogram_Click", [this] { cmdPlotHistogram_Click(); }));
    connect(cmdROC, &QPushButton::clicked, this, handlerSlot("cmdROC_Click", [this] { cmdROC_Click(); }));
    connect(cmdExport, &QPushButton::clicked, this, handlerSlot("cmdExport_Click", [this] { cmdExport_Click(); }));
    connect(cmdSeries, &QPushButton::clicked, this, handlerSlot("cmdSeries_Click", [this] { cmdSeries_Click(); }));
    txtNBins->installEventFilter(this);
}

QStringList frmAnalyze1::eventFiles() const { return files_->files(); }

void frmAnalyze1::setResultButtons(bool enabled) {
    // Generate, Clear and the random subset are left out: they need no finished count.
    for (QPushButton* b : {cmdPlotHistogram, cmdROC, cmdExport, cmdSeries}) b->setEnabled(enabled);
}

// --- Size rules and pictures ------------------------------------------------------------------------

void frmAnalyze1::placePreviews(int widthTwips, int heightTwips) {
    // Kept because DrawScaleLegend draws the scale as high as the previews.
    previewWidthTwips_ = widthTwips;
    previewHeightTwips_ = heightTwips;
    // From left to right: first preview, second preview, scale, labels, with gaps of 105. For a
    // preview width of 4000 the second starts 4105 right of the first, the scale at 8210 and the
    // labels at 8690.
    const int left1 = kPreviewLeftTwips + widthTwips + 105;
    const int scaleLeft = left1 + widthTwips + 105;
    place(picPrev[0], kPreviewLeftTwips, kPreviewTopTwips, widthTwips, heightTwips);
    place(picPrev[1], left1, kPreviewTopTwips, widthTwips, heightTwips);
    place(PSclP, scaleLeft, kPreviewTopTwips, 375, heightTwips);
    place(lblL[0], scaleLeft + 375 + 105, kPreviewTopTwips, 600, 255);
    // The label is 255 high and starts 135 above the bottom edge, so its middle lies about level
    // with the lower end of the scale.
    place(lblL[1], scaleLeft + 375 + 105, kPreviewTopTwips + heightTwips - 135, 600, 255);
    // As wide as their numbers: the window ends a little right of the scale.
    for (QLabel* end : lblL) end->resize(end->sizeHint().width(), end->height());
}

void frmAnalyze1::applySizeRules() {
    const int W = std::max(pixelsToTwips(width()), kMinWidthTwips);
    // Without a map the ratio is 1 to 1 and the previews are square.
    const double ncols = mapLoaded_ ? map_.header.ncols : 1;
    const double nrows = mapLoaded_ ? map_.header.nrows : 1;
    // What is left of the window after the fixed 5010 twips is split between the two previews. A
    // width of 15010 gives 5000 each, and a map of 200 columns by 100 rows then gets a height of
    // 2500.
    double w = (W - 960 - 4050) / 2.0;
    double h = w * nrows / ncols;
    // A map clearly taller than wide would reach below the window: its previews are cut to the room left
    // above the draw options, keeping the map's proportions.
    if (h > kPreviewSizeTwips) {
        h = kPreviewSizeTwips;
        w = h * ncols / nrows;
    }
    // A very wide map could round to no height at all: 5000 twips over 20000 columns and one row
    // is 0.25, which becomes 0 and is raised to 1.
    placePreviews(static_cast<int>(std::lround(w)), std::max(1, static_cast<int>(std::lround(h))));
    // Comes after placePreviews, which stores the height used for the scale.
    DrawScaleLegend();
    if (!txtMap->text().isEmpty()) DrawMapPreview();
    DrawResultPreview();
}

void frmAnalyze1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizeRules();
}

void frmAnalyze1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The height is fixed, so a maximised window becomes a normal one at the left edge, as wide as the
    // screen (and never narrower than the design's width).
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMaximized)) return;
    // This sends another state change event. It ends at the test above because the maximised bit
    // is gone by then, so there is no endless recursion.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    const QScreen* screen = this->screen();
    // The available area leaves out taskbars and the like. Without a screen the window keeps its
    // own size.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, width(), height());
    move(available.left(), y());
    resize(std::max(available.width(), twipsToPixels(kMinWidthTwips)), height());
}

void frmAnalyze1::DrawScaleLegend() { PSclP->draw(palette_, previewHeightTwips_); }

void frmAnalyze1::DrawMapPreview() {
    if (txtMap->text().isEmpty()) return;
    // Hands over picMap_ as it is now; whoever paints into it later has to call this again to make
    // the change visible.
    picPrev[0]->setImage(picMap_);
}

void frmAnalyze1::DrawResultPreview() {
    if (!hasResults_) return;
    // Both pictures are kept after a count, so switching between them needs no new one.
    picPrev[1]->setImage(optDrawGen[1]->isChecked() ? picPoints_ : picFreq_);
}

QImage frmAnalyze1::blankPicture() const {
    // One pixel per map cell, in the window's background colour, so cells that receive nothing
    // blend in with the window. The palette() used here is Qt's widget palette, not the map
    // colours in palette_.
    QImage image(map_.header.ncols, map_.header.nrows, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    return image;
}

void frmAnalyze1::picPrev_MouseMove(int Index, double X, double Y) {
    // The crosshair marks, on the other preview, the spot under the pointer.
    const int other = 1 - Index;
    // Both previews have the same size, so the same twips coordinates mark the same map cell on
    // the other one. The preview under the pointer loses its own crosshair.
    picPrev[static_cast<std::size_t>(Index)]->setCrossHair(std::nullopt, crossHairLength_);
    picPrev[static_cast<std::size_t>(other)]->setCrossHair(QPointF(X, Y), crossHairLength_);
}

void frmAnalyze1::Form_MouseMove() {
    // Reached when the pointer moves over the window itself and so is on neither preview.
    for (auto* p : picPrev) p->setCrossHair(std::nullopt, crossHairLength_);
}

void frmAnalyze1::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}

void frmAnalyze1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    returnToMainWindow();
}

// --- The map -----------------------------------------------------------------------------------------

void frmAnalyze1::cmdLoadMap_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select Suitability Map");
    request.fileName = workingDirectory() + QStringLiteral("*.asc");
    request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    const auto chosen = platform().openFile(request);
    // A cancelled dialog leaves the map, its name and the results untouched.
    if (!chosen) return;
    // Needed to restore the name, because LoadSuitabilityMap takes its path from the text box and
    // the new name has to be there first.
    const QString previous = txtMap->text();
    txtMap->setText(*chosen);
    // The same name chosen again changes no text, yet the file is read anew and may hold another map:
    // the results of the one in memory go all the same.
    cmdClear_Click();
    // The map loads under the long-work service: it yields, and the window's state is its own meanwhile.
    bool loaded = false;
    longWork().run({.name = "cmdLoadMap_Click", .window = this}, [&] { loaded = LoadSuitabilityMap(); });
    // A map that could not be read leaves the previous one in effect, under its own name.
    if (!loaded) txtMap->setText(previous);
    // Applies after a failed load as well, since the results were cleared before loading began.
    setResultButtons(false);
}

void frmAnalyze1::txtMap_Change() { cmdClear_Click(); }

bool frmAnalyze1::LoadSuitabilityMap() {
    // The file is read into a local map and moved into map_ on success, so a failed read leaves
    // the map in memory as it was.
    AnalysisMap fresh;
    const std::string path = txtMap->text().toStdString();
    const bool read = showingUserErrors([&] {
        fresh = readAnalysisMap(path, availableMemoryBytes(), [this](int row, int nrows) {
            // Row 50 of 200 shows as 25 percent.
            prog->setValue(static_cast<int>(100.0 * row / nrows));
            longWork().yield();
        });
    });
    if (!read) return false;
    map_ = std::move(fresh);
    mapLoaded_ = true;
    const GridHeader& h = map_.header;
    // Publishes the new map's geometry in the state shared through module1().
    module1().AnalysisMapGeometry = h.geometry();

    // The previews keep the map's proportions inside the design's square; the size rules then have the
    // last word.
    double w = kPreviewSizeTwips, hgt = kPreviewSizeTwips;
    // The longer side keeps the full preview size and the other shrinks: 400 columns by 200 rows
    // give half the height.
    if (h.ncols >= h.nrows) hgt = w * h.nrows / h.ncols;
    else w = hgt * h.ncols / h.nrows;
    // The 210 are the two gaps of 105 that placePreviews leaves; the 1410 make room for the scale,
    // its labels and the margin.
    const int windowTwips = kPreviewLeftTwips + 2 * static_cast<int>(std::lround(w)) + 210 + 1410;
    // On a visible window this can run applySizeRules at once. map_ and mapLoaded_ are already
    // set, so the new proportions are used, while the picture itself follows below.
    resize(twipsToPixels(std::max(windowTwips, kMinWidthTwips)), height());
    picMap_ = QImage(h.ncols, h.nrows, QImage::Format_RGB32);
    picMap_.fill(Qt::white);
    paintAnalysisMap(map_, palette_, static_cast<PackedColor>(picND->color()), pixels(picMap_), stride(picMap_));
    prog->setValue(100);
    // Called explicitly because a resize to the size the window already has sends no event.
    applySizeRules();
    // Comes after the new picture is built, because PaintConstraint refuses a picture whose size
    // differs from the constraint grid.
    recheckConstraint();
    DrawMapPreview();
    DrawScaleLegend();
    return true;
}

void frmAnalyze1::recheckConstraint() {
    if (!constraint_) return;
    const std::string path = txtConstraint->text().toStdString();
    bool fits = false;
    try {
        // The constraint is read again even when it fits, because it is built against the header
        // of the map and that map has just been replaced.
        fits = constraintFitsMap(path, map_.header);
        if (fits) constraint_ = readAnalysisConstraint(path, map_.header);
    } catch (const FileReadError&) {
        fits = false;
    } catch (const UserError&) {
        fits = false;
    }
    // The constraint and its name go together. The tick stays, so the next run is refused until a
    // constraint is chosen or the box is unticked.
    if (!fits) {
        constraint_.reset();
        txtConstraint->clear();
        platform().messageBox(QString::fromUtf8(kConstraintMismatchMessage));
        return;
    }
    // An unticked constraint stays loaded for later use but is not painted.
    if (ckUseConstraint->isChecked()) PaintConstraint();
}

// --- The analysis constraint -------------------------------------------------------------------------

void frmAnalyze1::ckUseConstraint_Click() {
    const bool on = ckUseConstraint->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtConstraint, cmdAddConstraint, picCC}) w->setEnabled(on);
    if (on) {
        // Does nothing until a constraint and a map picture are present, so ticking the box first
        // is allowed.
        PaintConstraint();
    } else if (!txtConstraint->text().isEmpty()) {
        // The map image without the painted cells; the constraint and its mask stay chosen.
        repaintMapImage();
        DrawMapPreview();
    }
}

void frmAnalyze1::cmdAddConstraint_Click() {
    if (txtMap->text().isEmpty() || !mapLoaded_) {
        platform().messageBox(QStringLiteral("You must first specify a suitability map!"));
        return;
    }
    // The loop repeats in one case: the file is no constraint and the user answers OK to choose
    // another. Every other outcome returns.
    for (;;) {
        FileDialogRequest request;
        request.title = QStringLiteral("Select Constraint");
        request.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
        const auto chosen = platform().openFile(request);
        if (!chosen) return;
        const std::string path = chosen->toStdString();
        try {
            checkGrid(path);
            if (!IsConstraintFile(path)) {
                if (platform().messageBox(QStringLiteral("Invalid Constraint!"), MessageButtons::OKCancel,
                                          MessageIcon::None, QStringLiteral("Error Loading Constraint")) == Answer::OK)
                    continue;
                return;
            }
            if (!constraintFitsMap(path, map_.header)) {
                platform().messageBox(QString::fromUtf8(kConstraintMismatchMessage));
                return;
            }
            // The assignment happens after a complete read, and the name in the text box changes
            // after that, so an exception leaves the earlier pair together.
            constraint_ = readAnalysisConstraint(path, map_.header);
        } catch (const FileReadError& e) {
            // No grid, or unreadable: named, and the earlier constraint stays.
            platform().messageBox(QString::fromStdString(e.what()));
            return;
        } catch (const UserError&) {
            return;
        }
        txtConstraint->setText(*chosen);
        PaintConstraint();
        return;
    }
}

void frmAnalyze1::PaintConstraint() {
    if (!constraint_ || txtConstraint->text().isEmpty() || picMap_.isNull()) return;
    const Grid<std::uint8_t>& zero = constraint_->zeroCells;
    // paintConstraintCells receives a pointer and a row step but not the picture's size. Equal
    // dimensions are what keeps its writes inside the image.
    if (zero.ncols() != picMap_.width() || zero.nrows() != picMap_.height()) return;
    const Pixel colour = pixelFromPacked(static_cast<PackedColor>(constraintDrawColor_));
    // Overwrites map colours in picMap_ itself. They can be brought back only by painting the map
    // anew from its values, as repaintMapImage does.
    paintConstraintCells(zero, colour, pixels(picMap_), stride(picMap_));
    DrawMapPreview();
}

void frmAnalyze1::picCC_DblClick() {
    if (!picCC->isEnabled()) return;
    PickColor(*picCC);
    // Nothing is repainted here; the next PaintConstraint uses the new colour.
    constraintDrawColor_ = picCC->color();
}

void frmAnalyze1::repaintMapImage() {
    if (picMap_.isNull()) return;
    // Starts again from the values in map_, so constraint cells painted earlier disappear from the
    // picture.
    paintAnalysisMap(map_, palette_, static_cast<PackedColor>(picND->color()), pixels(picMap_), stride(picMap_));
}

void frmAnalyze1::cmdClear_Click() {
    hasResults_ = false;
    // The pictures are blanked and not dropped, so they keep their size.
    if (!picPoints_.isNull()) picPoints_.fill(palette().color(QPalette::Window));
    if (!picFreq_.isNull()) picFreq_.fill(palette().color(QPalette::Window));
    picPrev[1]->clearPicture();
    // An empty grid is the sign DrawCellFrequency goes by: without counts it derives no range or
    // table.
    cellCounts_ = Grid<std::int16_t>();
    setResultButtons(false);
}

// --- Event files ------------------------------------------------------------------------------------

void frmAnalyze1::cmdAdd_Click() { files_->cmdAdd_Click(); }
void frmAnalyze1::cmdRemove_Click() { files_->cmdRemove_Click(); }

// Either column decides where events fall, so the index makes no difference.
void frmAnalyze1::CList_Change(int) { hasResults_ = false; }

void frmAnalyze1::LoadFieldNames() {
    loadFieldNames(files_->files(), {CList[0], CList[1]});
    // With no files left, the constraint rows keep the names they had.
    if (!files_->files().isEmpty()) FillFilterFields();
}

// Every constraint row, the template included, offers the names of the X field box.
void frmAnalyze1::FillFilterFields() {
    QStringList names;
    for (int i = 0; i < CList[0]->count(); ++i) names << CList[0]->itemText(i);
    constraintRows->setColumnNames(names);
}

RecordFilter* frmAnalyze1::dataFilter() {
    // The filter of an earlier run is released before the next one is started. The returned
    // pointer is borrowed: runFilter_ owns it and it is dead after the next reset. Callers wrap
    // this in showingUserErrors because startRun may refuse an incomplete row.
    runFilter_.reset();
    runFilter_ = constraintRows->startRun();
    return runFilter_.get();
}

// --- Counting ---------------------------------------------------------------------------------------

QString frmAnalyze1::missingCountInput(bool constraintMissing) const {
    // Reports the first missing input, and an empty string when nothing is missing. useConstraint_
    // is read here, so the caller has to set it from the check box beforehand.
    if (useConstraint_ && constraintMissing)
        return QStringLiteral("You have chosen to use a constraint without specifying one!");
    if (txtMap->text().isEmpty() || !mapLoaded_) return QStringLiteral("You Must First Select a Suitability Map!");
    if (lstFiles->count() == 0) return QStringLiteral("No Data Files Specified!");
    if (CList[0]->currentText().isEmpty() || CList[1]->currentText().isEmpty())
        return QStringLiteral("You must specify the column headers for the X and Y coordinates!");
    return {};
}

void frmAnalyze1::cmdGenerate_Click() {
    useConstraint_ = ckUseConstraint->isChecked();
    const Pixel pointColor = pixelFromPacked(static_cast<PackedColor>(picPC->color()));
    const QString problem = missingCountInput(txtConstraint->text().isEmpty());
    if (!problem.isEmpty()) {
        platform().messageBox(problem);
        return;
    }
    // An incomplete constraint row refuses the run before anything is cleared or counted.
    RecordFilter* filter = nullptr;
    if (!showingUserErrors([&] { filter = dataFilter(); })) return;

    cmdClear_Click();
    // Built anew for each run, as the previous pictures may have the size of another map.
    picPoints_ = blankPicture();
    picFreq_ = blankPicture();

    EventCountRequest request;
    request.map = map_.header;
    for (const auto& f : files_->files()) request.files.push_back(f.toStdString());
    request.xName = CList[0]->currentText().toStdString();
    request.yName = CList[1]->currentText().toStdString();
    // A null mask means that no constraint was asked for, even if one is loaded.
    request.mask = useConstraint_ ? analysisMask() : nullptr;
    request.filter = filter;
    // Points straight into picPoints_, so the picture must not be replaced or shared while the
    // count runs. Since hasResults_ is false during that time, a resize handled in a yield does
    // not hand the unfinished picture to the preview.
    request.plot = pixels(picPoints_);
    request.plotStride = stride(picPoints_);
    request.pointColor = pointColor;
    request.report = [](const std::string& message) { platform().messageBox(QString::fromStdString(message)); };
    request.progress = [this](double percent) {
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };
    EventCountResult result;
    // A constraint row that cannot compare a file's values stops the whole count.
    const bool counted = longWork().run({.name = "cmdGenerate_Click", .window = this},
                                        [&] { result = countEvents(request); }) == LongWork::Outcome::Done;
    // Released on both outcomes; request.filter must not be used from here on.
    runFilter_.reset();
    // After a stopped count hasResults_ and the result buttons are still off from cmdClear_Click,
    // so no partial counts are offered.
    if (!counted) {
        prog->setValue(0);
        return;
    }

    // Has to precede DrawCellFrequency, which reads the member and not the result.
    cellCounts_ = std::move(result.CellCounts);
    DrawCellFrequency();
    hasResults_ = true;
    // The draw at the end of DrawCellFrequency came before hasResults_ was set and did nothing, so
    // the preview is drawn here.
    DrawResultPreview();
    setResultButtons(true);
    lblDP->setText(QString::fromStdString(countSummary(result)));
    prog->setValue(100);
    if (result.capped) platform().messageBox(kCappedNote);
}

void frmAnalyze1::DrawCellFrequency() {
    // The range and table are derived from cellCounts_ and are dropped first, so nothing from an
    // earlier count survives when the grid is empty.
    countRange_.reset();
    frequencyTable_ = vorda::FrequencyTable{};
    // The box is read afresh, so a change since the count affects the frequency table, while the
    // cell counts stay those of the run.
    useConstraint_ = ckUseConstraint->isChecked();
    if (!cellCounts_.empty()) {
        countRange_ = vorda::countRange(cellCounts_);
        const ConstraintMask* mask = useConstraint_ ? analysisMask() : nullptr;
        frequencyTable_ = frequencyTable(cellCounts_, map_.values, mask);
        if (picFreq_.isNull()) picFreq_ = blankPicture();
        // Stays empty when the box is unticked, which tells paintCellFrequency that no separate
        // colour was chosen for cells without events.
        std::optional<PackedColor> zero;
        if (ckZFC->isChecked()) zero = static_cast<PackedColor>(picZFC->color());
        paintCellFrequency(cellCounts_, *countRange_, palette_, zero, pixels(picFreq_), stride(picFreq_));
    }
    DrawResultPreview();
}

// --- Random subset ----------------------------------------------------------------------------------

void frmAnalyze1::cmdExtractRandom_Click() {
    useConstraint_ = ckUseConstraint->isChecked();
    // Tests the loaded constraint as well as its name, since the mask is taken from it below.
    if (useConstraint_ && (txtConstraint->text().isEmpty() || !constraint_)) {
        platform().messageBox(QStringLiteral("You have chosen to use a constraint without specifying one!"));
        return;
    }
    if (lstFiles->count() == 0) {
        platform().messageBox(QStringLiteral("No Data Files Specified!"));
        return;
    }
    RecordFilter* filter = nullptr;
    if (!showingUserErrors([&] { filter = dataFilter(); })) return;
    lstTemp->clear();
    SubsetRequest request;
    for (const auto& f : files_->files()) request.files.push_back(f.toStdString());
    request.filter = filter;
    // The map header and the column names serve to locate a record for the mask. Without a
    // constraint they are left out, so a subset can be drawn with no map loaded.
    if (useConstraint_) {
        request.mask = analysisMask();
        request.map = map_.header;
        request.xName = CList[0]->currentText().toStdString();
        request.yName = CList[1]->currentText().toStdString();
    }
    request.report = [](const std::string& message) { platform().messageBox(QString::fromStdString(message)); };
    request.progress = [this](double percent) {
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };
    SubsetCandidates candidates;
    const bool collected = longWork().run({.name = "cmdExtractRandom_Click", .window = this}, [&] {
        candidates = collectSubsetCandidates(request);
    }) == LongWork::Outcome::Done;
    // Done before the test for failure, so the filter is released whether or not the collection
    // finished.
    runFilter_.reset();
    prog->setValue(100);
    if (!collected) return;
    if (candidates.size() == 0) {
        platform().messageBox(QStringLiteral("No Data Points Were Found Within the Constrained Area"));
        return;
    }
    std::size_t count = 0;
    // Asks until the number is accepted. A cancelled or empty answer ends the extraction, as does
    // anything but OK after a refused number.
    for (;;) {
        const auto answer =
            platform().inputBox(QStringLiteral("Number of Points:"), QStringLiteral("Extract Random Subset"), QStringLiteral("0"));
        if (!answer || answer->isEmpty()) return;
        const SubsetSize size = subsetSizeFromAnswer(answer->toStdString(), candidates.size());
        if (size.message.empty()) {
            count = size.count;
            break;
        }
        if (platform().messageBox(QString::fromStdString(size.message), MessageButtons::OKCancel) != Answer::OK) return;
    }
    FileDialogRequest save;
    save.title = QStringLiteral("Output File");
    save.fileName = workingDirectory() + QStringLiteral("random");
    save.filter = QStringLiteral("Comma Separated File (.csv)|*.csv");
    const auto chosen = platform().saveFile(save);
    if (!chosen) return;
    // Seeded from the clock: two extractions from the same records draw independently.
    std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           std::random_device{}());
    // Works on positions and not on records: it gets how many candidates there are and how many
    // are wanted, and writeSubset turns the resulting order into lines of the file.
    const auto order = drawSubset(candidates.size(), count, random);
    try {
        writeSubset(chosen->toStdString(), candidates, order);
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    } catch (const FileReadError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    }
}

// --- Draw options -----------------------------------------------------------------------------------

void frmAnalyze1::PickColor(ColorBox& picture) {
    // A cancelled dialog leaves the box in its old colour.
    if (const auto chosen = platform().chooseColor(0, kNewColor)) picture.setColor(*chosen);
}

void frmAnalyze1::picPC_DblClick() {
    PickColor(*picPC);
    // The points are coloured while events are counted, so a new colour needs a complete new count
    // and not just a repaint.
    if (hasResults_) {
        cmdClear_Click();
        cmdGenerate_Click();
    }
}

void frmAnalyze1::picZFC_DblClick() {
    PickColor(*picZFC);
    // The zero colour belongs to the painting step, so the kept cell counts are enough and no file
    // is read again.
    DrawCellFrequency();
}

// Takes effect the next time the map picture is painted, by loading a map or changing the palette.
void frmAnalyze1::picND_DblClick() { PickColor(*picND); }

void frmAnalyze1::ckZFC_Click() { DrawCellFrequency(); }

void frmAnalyze1::optDrawGen_Click(int) { DrawResultPreview(); }

void frmAnalyze1::cmdChngPal_Click() {
    const auto chosen = SelectPaletteFile(defaultPalettePath());
    if (!chosen) return;
    const std::string path = chosen->toStdString();
    // The palette is read whole before anything changes, so a failing read keeps the old one.
    Palette fresh{};
    if (!showingUserErrors([&] { fresh = readPaletteFile(path); })) return;
    palette_ = fresh;
    txtPal->setText(QString::fromStdString(FileTitle(path, true)));
    if (txtMap->text().isEmpty()) return;
    repaintMapImage();
    DrawMapPreview();
    DrawScaleLegend();
    // The export button is switched on by a finished count and off by a clear, so it serves here
    // as the sign that there are counts to repaint in the new colours.
    if (cmdExport->isEnabled()) DrawCellFrequency();
}

// --- Plugging in ------------------------------------------------------------------------------------

void plugEvaluationInto(frmMain& main) {
    // Hands the main window an opener for this window type, filed under MainWindowTool::Analyze.
    main.setOpener(MainWindowTool::Analyze, singleToolWindow<frmAnalyze1>(main));
}

}  // namespace vorda
