/*
 * Builds the window that sorts point CSVs into categories and interpolates each category to a
 * grid, and starts that work. The constructor lays out the controls and hands the file list to a
 * FileListEditor, whose callbacks refill the field boxes. Small click handlers keep the enabled
 * controls in step with the chosen options. On Begin, settings() copies the form into a
 * SeriesRunSettings, prepareSeriesRun turns that into a run, and runSeries carries it out under
 * longWork() while reporting to the progress bar. The results stay in lstInts, lastRunPoints and
 * IntervalUnitCode after the run.
 */
#include "app/pointdata/frmVector.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/pointdata/MapInfoBoxes.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/ReturnToMainWindow.h"
#include "app/shell/frmMain.h"
#include "app/timestep/DateRangePanel.h"
#include "core/pointdata/Categories.h"
#include "core/shell/PointCsv.h"
#include "core/shell/PointFile.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kCaption = QStringLiteral("Automatic Sort and Interpolate Vector Data");

// Positions are in twips and relative to the parent widget, so moving a frame moves its contents
// with it.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, 255);
    return l;
}

QGroupBox* frame(const QString& title, const char* name, QWidget* parent, int left, int top, int width, int height) {
    auto* f = named(new QGroupBox(title, parent), name);
    place(f, left, top, width, height);
    return f;
}

// A field box: picked from the first file's columns, or typed.
PickOnlyComboBox* fieldBox(QWidget* parent, const QString& name, int left, int top, int width) {
    // Typing is allowed so that a column name can be entered before a file is listed, or when the
    // first file lacks it.
    auto* box = named(new PickOnlyComboBox(parent), name);
    box->setTypingAllowed(true);
    place(box, left, top, width, 315);
    return box;
}

// Two overloads let settings() read line edits and combo boxes the same way; the result is UTF-8,
// as QString::toStdString gives it.
std::string text(const QLineEdit* box) { return box->text().toStdString(); }
std::string text(const PickOnlyComboBox* box) { return box->text().toStdString(); }

}  // namespace

// buildControls() must run first: the FileListEditor takes references to lstFiles, cmdAdd and
// cmdRemove, which exist only after it.
frmVector::frmVector(QWidget* owner) : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmVector"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildControls();

    FileListEditorOptions options;
    options.filter = QStringLiteral("CSV|*.csv");
    options.duplicates = DuplicateRule::SkipListed;
    options.afterAdd = [this](const FileListAdd& add) {
        // Only an add to an empty list brings a new first file, so later adds leave the field
        // choices alone.
        if (add.wasEmpty) FillFieldLists();
    };
    // A removal may take away the first file, whose columns fill the boxes, so the lists are read
    // again after each one.
    options.afterRemove = [this](const FileListRemove&) { FillFieldLists(); };
    files_ = std::make_unique<FileListEditor>(*lstFiles, *cmdAdd, *cmdRemove, std::move(options));
    centreOnScreen(*this);
}

// Defaulted here, where FileListEditor is a complete type, as destroying files_ requires.
frmVector::~frmVector() = default;

// Creates the controls frame by frame, sets their starting states, and connects the handlers last,
// so that nothing set during the layout runs a handler of this window. Because no handler has run,
// each starting enabled state has to be set by hand.
void frmVector::buildControls() {
    setFixedSize(twipsToPixels(10590), twipsToPixels(9120));

    frFiles = frame(QStringLiteral("Input Data Files:"), "frFiles", this, 120, 120, 3735, 2295);
    lstFiles = named(new QListWidget(frFiles), "lstFiles");
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstFiles, 120, 240, 3495, 1500);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), frFiles), "cmdAdd");
    place(cmdAdd, 120, 1800, 1680, 375);
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), frFiles), "cmdRemove");
    place(cmdRemove, 1935, 1800, 1680, 375);

    frValue = frame(QStringLiteral("Value Specification"), "frValue", this, 120, 2520, 3735, 1215);
    optFieldValues = named(new QRadioButton(QStringLiteral("Field Values:"), frValue), "optFieldValues");
    place(optFieldValues, 120, 300, 1455, 255);
    // Radio buttons with the same parent exclude each other in Qt, so each frame forms its own
    // group and the choice here does not disturb those in the other frames.
    optFieldValues->setChecked(true);
    CList[2] = fieldBox(frValue, QStringLiteral("CList2"), 1680, 270, 1935);
    Option3 = named(new QRadioButton(QStringLiteral("Count Hits"), frValue), "Option3");
    place(Option3, 120, 780, 1455, 255);

    frENS = frame(QStringLiteral("Easting/Northing Specifications"), "frENS", this, 120, 3840, 3735, 3495);
    optENS[0] = named(new QRadioButton(QStringLiteral("Easting and Northing are Fields"), frENS), "optENS0");
    place(optENS[0], 120, 300, 3495, 255);
    optENS[0]->setChecked(true);
    label(QStringLiteral("X Field:"), frENS, 360, 660, 1200);
    CList[0] = fieldBox(frENS, QStringLiteral("CList0"), 1680, 630, 1935);
    label(QStringLiteral("Y Field:"), frENS, 360, 1020, 1200);
    CList[1] = fieldBox(frENS, QStringLiteral("CList1"), 1680, 990, 1935);
    optENS[1] = named(new QRadioButton(QStringLiteral("Easting/Northing Associated with Filename"), frENS), "optENS1");
    place(optENS[1], 120, 1500, 3555, 255);
    label(QStringLiteral("Association File:"), frENS, 360, 1860, 1500);
    txtAF = named(new QLineEdit(frENS), "txtAF");
    txtAF->setReadOnly(true);  // filled by its loader only
    place(txtAF, 360, 2100, 2775, 315);
    cmdLoadAF = named(new QPushButton(QStringLiteral("..."), frENS), "cmdLoadAF");
    place(cmdLoadAF, 3195, 2100, 420, 315);
    const char* afLabels[] = {"File Name Field:", "X Field:", "Y Field:"};
    // Rows are 330 twips apart and each box sits 30 above its label: the boxes start at 2490, 2820
    // and 3150, and the last ends at 3465, just inside the frame's 3495.
    for (int i = 0; i < 3; ++i) {
        label(QString::fromLatin1(afLabels[i]), frENS, 360, 2520 + 330 * i, 1300);
        lstAF[static_cast<std::size_t>(i)] = fieldBox(frENS, QStringLiteral("lstAF%1").arg(i), 1680, 2490 + 330 * i, 1935);
    }
    // Matches optENS[0] being checked at the start. setChecked() does not emit clicked, so
    // optENS_Click would not do this.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAF, cmdLoadAF, lstAF[0], lstAF[1], lstAF[2]}) w->setEnabled(false);

    frFilter = frame(QStringLiteral("Analysis Filter Options"), "frFilter", this, 120, 7440, 3735, 1575);
    label(QStringLiteral("Filter Field:"), frFilter, 120, 300, 1455);
    AField = fieldBox(frFilter, QStringLiteral("AField"), 1680, 270, 1935);
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    ckDT = named(new QCheckBox(QStringLiteral("Date && Time:"), frFilter), "ckDT");
    place(ckDT, 120, 660, 1455, 255);
    AField2 = fieldBox(frFilter, QStringLiteral("AField2"), 1680, 630, 1935);
    label(QStringLiteral("Categorization Type:"), frFilter, 120, 1080, 1560);
    CType = named(new PickOnlyComboBox(frFilter), "CType");
    place(CType, 1680, 1050, 1935, 315);
    // The mode travels as the item's data, which settings() reads back, while CType_Click compares
    // the visible text "Date Interval". Changing that text means changing the comparison too.
    CType->addItem(QStringLiteral("Unique"), static_cast<int>(UniqueValues));
    CType->addItem(QStringLiteral("Date Interval"), static_cast<int>(DateIntervalMode));
    // No type is chosen at the start; settings() reports this as NoSeriesMode.
    CType->setCurrentIndex(-1);

    frCat = frame(QStringLiteral("Date Interval Specification"), "frCat", this, 3960, 6960, 6495, 2055);
    DateRangePanelOptions panelOptions;
    panelOptions.allUnits = true;
    panelOptions.timeBoxesEnabled = true;
    panelOptions.typedUnit = true;
    panelOptions.checkIncrement = false;
    panel = new DateRangePanel(frCat, panelOptions);
    panel->lblIncrement->setText(QStringLiteral("Interval:"));
    // The calendar's columns are wider than this frame.
    const int unitRight = panel->fitTo(frCat->width());
    ckIF = named(new QCheckBox(QStringLiteral("Lowest Ignored Field:"), frCat), "ckIF");
    place(ckIF, 4140, 1500, 2235, 255);
    lstIF = named(new PickOnlyComboBox(frCat), "lstIF");
    place(lstIF, 4140, 1740, 1335, 315);
    // Shifts the two controls right when the panel needs the room, and never left of their
    // designed place. At 15 twips per pixel, they start at 276 pixels and the gap is 8, so a
    // unitRight of 300 moves them to 308 and one of 200 leaves them at 276.
    for (QWidget* w : {static_cast<QWidget*>(ckIF), static_cast<QWidget*>(lstIF)})
        w->move(std::max(w->x(), unitRight + twipsToPixels(120)), w->y());
    // The order matters: settings() passes the row number as ignoredField, so Year is 0 and Minute
    // is 4.
    lstIF->addItems({QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day"), QStringLiteral("Hour"),
                     QStringLiteral("Minute")});
    lstIF->setCurrentIndex(-1);
    lstIF->setEnabled(false);
    // Disabling the frame disables everything in it, the panel included, until CType_Click finds
    // "Date Interval" selected.
    frCat->setEnabled(false);

    frMethod = frame(QStringLiteral("Interpolation Method"), "frMethod", this, 3960, 120, 2775, 1815);
    const char* methods[] = {"Nearest Neighbor", "Thiessen Polygons", "Distance Map", "Inverse Distance Weighted",
                             "Spline"};
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(methods[i]), frMethod);
        option->setObjectName(QStringLiteral("optInterpolate%1").arg(i));
        // The row factor is 0, 1, 1, 2, 1 for i from 0 to 4, giving tops of 240, 510, 510, 780 and
        // 510. The two hidden options share the row of Distance Map, so the three visible ones
        // follow each other without a gap.
        place(option, 120, 240 + 270 * (i == 4 ? 1 : (i > 1 ? i - 1 : i)), 2535, 255);
        optInterpolate[static_cast<std::size_t>(i)] = option;
    }
    // Thiessen polygons and splines are not offered.
    for (int i : {1, 4}) {
        // The hidden buttons keep their places in the array because settings() indexes it with the
        // method constants; dropping them would shift the later methods.
        optInterpolate[static_cast<std::size_t>(i)]->setVisible(false);
        optInterpolate[static_cast<std::size_t>(i)]->setEnabled(false);
    }
    optInterpolate[3]->setChecked(true);
    label(QStringLiteral("Exponent:"), frMethod, 120, 1110, 1200);
    txtExp = named(new QLineEdit(QStringLiteral("2"), frMethod), "txtExp");
    txtExp->setMaxLength(3);
    place(txtExp, 1440, 1080, 1215, 285);
    label(QStringLiteral("Max Distance:"), frMethod, 120, 1440, 1200);
    txtIDWMD = named(new QLineEdit(frMethod), "txtIDWMD");
    txtIDWMD->setMaxLength(6);
    place(txtIDWMD, 1440, 1410, 1215, 285);
    ckScale = named(new QCheckBox(QStringLiteral("Automatically Scale Data"), frMethod), "ckScale");
    place(ckScale, 120, 1920, 2535, 255);  // below the frame's visible part

    frOutput = frame(QStringLiteral("Output Options"), "frOutput", this, 3960, 2040, 2775, 4815);
    ckExportE = named(new QCheckBox(QStringLiteral("Export Empty Sets"), frOutput), "ckExportE");
    place(ckExportE, 120, 300, 2535, 255);
    label(QStringLiteral("Output Folder:"), frOutput, 120, 660, 2535);
    Drive = named(new DriveListBox(frOutput), "Drive");
    place(Drive, 120, 960, 2535, 315);
    Dir = named(new DirListBox(frOutput), "Dir");
    place(Dir, 120, 1320, 2535, 2835);
    cmdCreateFold = named(new QPushButton(QStringLiteral("Create Folder"), frOutput), "cmdCreateFold");
    place(cmdCreateFold, 120, 4260, 2535, 375);
    const QString current = QDir::currentPath();
    // Both pickers start at the process's current folder. Drive_Change is not connected yet, so
    // setting the drive cannot replace the folder through it.
    Drive->setDriveOf(current);
    Dir->setPath(current);

    frMapInfo = frame(QStringLiteral("Output Map Specifications"), "frMapInfo", this, 6840, 2160, 3615, 4695);
    const char* infoLabels[] = {"Number of Columns:", "Number of Rows:", "X Lower Left Corner:", "Y Lower Left Corner:",
                                "Cell Size:"};
    // The order of these boxes is the order of s.mapInfo in settings(): columns, rows, lower left
    // X, lower left Y, cell size.
    for (int i = 0; i < 5; ++i) {
        label(QString::fromLatin1(infoLabels[i]), frMapInfo, 120, 300 + 360 * i, 1800);
        auto* box = new QLineEdit(frMapInfo);
        box->setObjectName(QStringLiteral("txtMapInfo%1").arg(i));
        place(box, 1980, 270 + 360 * i, 1515, 315);
        txtMapInfo[static_cast<std::size_t>(i)] = box;
    }
    ckUC = named(new QCheckBox(QStringLiteral("Use Constraint"), frMapInfo), "ckUC");
    place(ckUC, 120, 2160, 1800, 255);
    txtC = named(new QLineEdit(frMapInfo), "txtC");
    txtC->setReadOnly(true);
    place(txtC, 120, 2460, 2895, 315);
    cmdLoadC = named(new QPushButton(QStringLiteral("..."), frMapInfo), "cmdLoadC");
    place(cmdLoadC, 3075, 2460, 420, 315);
    cmdLoadC->setEnabled(false);
    label(QStringLiteral("No Data Value:"), frMapInfo, 120, 2880, 1800);
    txtNDV = named(new QLineEdit(QStringLiteral("-9999"), frMapInfo), "txtNDV");
    // Five characters is just enough for the default "-9999".
    txtNDV->setMaxLength(5);
    place(txtNDV, 1980, 2850, 1515, 315);
    cmdLoadMapInfo = named(new QPushButton(QStringLiteral("Load Map Info"), frMapInfo), "cmdLoadMapInfo");
    place(cmdLoadMapInfo, 120, 3300, 3375, 375);
    optName[0] = named(new QRadioButton(QStringLiteral("Descriptive Name"), frMapInfo), "optName0");
    place(optName[0], 120, 3840, 3375, 255);
    optName[1] = named(new QRadioButton(QStringLiteral("Numeric Name"), frMapInfo), "optName1");
    place(optName[1], 120, 4140, 3375, 255);
    optName[1]->setChecked(true);

    frRun = frame(QString(), "frRun", this, 6840, 120, 3615, 1335);
    cmdGo = named(new QPushButton(QStringLiteral("Begin"), frRun), "cmdGo");
    cmdGo->setDefault(true);
    cmdGo->setAutoDefault(true);
    place(cmdGo, 120, 180, 1620, 435);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), frRun), "cmdExit");
    place(cmdExit, 1875, 180, 1620, 435);
    prog = named(new QProgressBar(frRun), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    // The bar carries no text of its own; lblProg below it names the current stage.
    prog->setTextVisible(false);
    place(prog, 120, 720, 3375, 255);
    lblProg = named(new QLabel(frRun), "lblProg");
    lblProg->setAlignment(Qt::AlignCenter);
    place(lblProg, 120, 1020, 3375, 255);

    // Check boxes and radio buttons are connected through clicked, which follows user action but
    // not setChecked(). Code that changes one of them must also call its handler to update the
    // dependent controls. cmdAdd and cmdRemove are not connected here, since the FileListEditor
    // receives them.
    connect(ckIF, &QCheckBox::clicked, this, handlerSlot("ckIF_Click", [this] { ckIF_Click(); }));
    connect(ckUC, &QCheckBox::clicked, this, handlerSlot("ckUC_Click", [this] { ckUC_Click(); }));
    connect(CType, &PickOnlyComboBox::Click, this, handlerSlot("CType_Click", [this] { CType_Click(); }));
    for (int i = 0; i < 2; ++i)
        connect(optENS[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                handlerSlot("optENS_Click", [this, i] { optENS_Click(i); }));
    connect(cmdLoadAF, &QPushButton::clicked, this, handlerSlot("cmdLoadAF_Click", [this] { cmdLoadAF_Click(); }));
    connect(cmdLoadC, &QPushButton::clicked, this, handlerSlot("cmdLoadC_Click", [this] { cmdLoadC_Click(); }));
    connect(cmdLoadMapInfo, &QPushButton::clicked, this,
            handlerSlot("cmdLoadMapInfo_Click", [this] { cmdLoadMapInfo_Click(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
}

// --- Files, fields and enabling rules -----------------------------------------------------------------

void frmVector::cmdAdd_Click() { files_->cmdAdd_Click(); }
void frmVector::cmdRemove_Click() { files_->cmdRemove_Click(); }

// Refills the five boxes that name columns of the data files. The lstAF boxes are not among them,
// because their columns come from the association file and cmdLoadAF_Click fills them.
void frmVector::FillFieldLists() { loadFieldNames(files_->files(), {CList[0], CList[1], CList[2], AField, AField2}); }

void frmVector::ckIF_Click() { lstIF->setEnabled(ckIF->isChecked()); }

// The map geometry is either typed or loaded, or taken from a constraint map, so the two sets of
// controls are enabled in turn. Unticking leaves the path in txtC; settings() passes it along with
// useConstraint, which tells whether it applies.
void frmVector::ckUC_Click() {
    const bool use = ckUC->isChecked();
    for (QLineEdit* box : txtMapInfo) box->setEnabled(!use);
    cmdLoadMapInfo->setEnabled(!use);
    cmdLoadC->setEnabled(use);
    txtNDV->setEnabled(use);
}

void frmVector::CType_Click() { frCat->setEnabled(CType->text() == QStringLiteral("Date Interval")); }

// Index 1 takes the coordinates from the association file and index 0 from the data files' own
// columns. Disabled boxes keep their text, and settings() copies both sets together with
// fileNameMode.
void frmVector::optENS_Click(int Index) {
    const bool byName = Index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{txtAF, cmdLoadAF, lstAF[0], lstAF[1], lstAF[2]})
        w->setEnabled(byName);
    CList[0]->setEnabled(!byName);
    CList[1]->setEnabled(!byName);
}

void frmVector::cmdLoadAF_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Load Filename Association File");
    request.filter = QStringLiteral("Comma Separated Values File (.csv)|*.csv");
    const auto chosen = platform().openFile(request);
    // Cancelling leaves the previous association file and its three choices as they were.
    if (!chosen) return;
    // The path is shown before the header is read, so it changes even when the file turns out to
    // be unreadable.
    txtAF->setText(*chosen);
    // An unreadable file leaves the three boxes empty.
    const std::optional<std::string> header = readPointFileHeader(chosen->toStdString());
    QStringList names;
    if (header)
        for (const std::string& name : csvFieldNames(*header)) names.push_back(QString::fromStdString(name));
    for (PickOnlyComboBox* box : lstAF) {
        box->clear();
        box->setText(QString());
        box->addItems(names);
        // Emptied again after the items go in, since filling an empty combo box can make its first
        // item current. The user has to choose each column.
        box->setText(QString());
    }
}

void frmVector::cmdLoadC_Click() {
    // txtC changes only when a path comes back; otherwise it keeps the one it had.
    if (const auto path = loadConstraintMapInfo(txtMapInfo)) txtC->setText(*path);
}

void frmVector::cmdLoadMapInfo_Click() { loadMapInfo(txtMapInfo, workingDirectory() + QStringLiteral("*.asc;*.grd")); }

void frmVector::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

void frmVector::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory(), QString()); }

// --- Categories and the run ---------------------------------------------------------------------------

SeriesRunSettings frmVector::settings() const {
    // Copies the whole form into plain values, so later edits to the controls do not reach a run
    // already prepared. Typed numbers stay text and nothing is checked here.
    SeriesRunSettings s;
    // With nothing selected, currentData() is an invalid QVariant whose toInt() is 0, so the empty
    // case is mapped to NoSeriesMode explicitly.
    s.mode = CType->currentIndex() < 0 ? NoSeriesMode : CType->currentData().toInt();
    s.categoryField = text(AField);
    s.dateAndTime = ckDT->isChecked();
    s.timeField = text(AField2);
    // False means that Count Hits is selected, the other button in that frame.
    s.fieldValues = optFieldValues->isChecked();
    s.valueField = text(CList[2]);
    s.fileNameMode = optENS[1]->isChecked();
    s.xField = text(CList[0]);
    s.yField = text(CList[1]);
    s.associationFile = text(txtAF);
    for (std::size_t i = 0; i < 3; ++i) s.associationFields[i] = text(lstAF[i]);
    s.useConstraint = ckUC->isChecked();
    s.constraintPath = text(txtC);
    s.noDataText = text(txtNDV);
    for (std::size_t i = 0; i < 5; ++i) s.mapInfo[i] = text(txtMapInfo[i]);
    // These constants serve both as positions in optInterpolate and as the value stored in
    // s.method. At most one button is checked, as they share a parent.
    for (int i : {NearestNeighbour, DistanceMap, InverseDistance})
        if (optInterpolate[static_cast<std::size_t>(i)]->isChecked()) s.method = i;
    s.scale = ckScale->isChecked();
    s.exportEmpty = ckExportE->isChecked();
    s.exponentText = text(txtExp);
    s.maxDistText = text(txtIDWMD);
    s.numericNames = optName[1]->isChecked();
    s.outputFolder = Dir->path().toStdString();
    for (const QString& f : files_->files()) s.files.push_back(f.toStdString());
    s.intervals.start = panel->startTexts();
    s.intervals.end = panel->endTexts();
    s.intervals.unitName = text(panel->UnitTSI);
    s.intervals.increment = text(panel->txtTSI);
    s.ignoreField = ckIF->isChecked();
    // The row in lstIF, or -1 when none was picked; ignoreField says whether the check box is
    // ticked.
    s.ignoredField = lstIF->currentIndex();
    s.decimals = module1().Settings.DecimalPlaces;
    return s;
}

// Fills lbox with the categories alone, without interpolating. Unique values come from column af
// of the listed files, whereas date intervals come from the form through settings() and do not use
// af. The list is cleared first, so a refusal or another cattype leaves it empty. The prog
// parameter hides the member of the same name and may be null.
void frmVector::GetN(int cattype, const QString& af, std::vector<std::string>& lbox, QProgressBar* prog, bool) {
    lbox.clear();
    auto show = [prog](double percent) {
        if (!prog) return;
        // The percentage is cut to a whole number, so 99.7 shows as 99.
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };
    if (cattype == UniqueValues) {
        std::vector<std::string> files;
        for (const QString& f : files_->files()) files.push_back(f.toStdString());
        longWork().run({.name = "GetN", .window = this}, [&] { lbox = uniqueCategories(files, af.toStdString(), show); });
    } else if (cattype == DateIntervalMode) {
        try {
            IntervalCategories intervals = dateIntervalCategories(seriesIntervalRequest(settings()));
            // The unit code is stored only once the intervals have been computed; after a refusal
            // it keeps its earlier value.
            IntervalUnitCode = std::string(dateUnitCode(intervals.unit));
            lbox = std::move(intervals.bounds);
        } catch (const DateIntervalRefused& e) {
            platform().messageBox(QString::fromStdString(e.what()));
            // Returns before the final report, so a refused interval does not show a full bar.
            return;
        }
    }
    show(100);
}

// Prepares the run, checks memory, runs it and stores the result, in that order, so a refusal or a
// lack of memory ends the handler before runSeries starts and leaves the earlier results in place.
void frmVector::cmdGo_Click() {
    const PreparedSeriesRun run = prepareSeriesRun(settings());  // a refusal is shown by the handler
    // The estimate depends on the layout and on whether a constraint grid is present. It is
    // compared as a double, and a run needing exactly the available amount still goes ahead.
    if (griddingMemoryBytes(run.layout, run.constraint.has_value()) > static_cast<double>(availableMemoryBytes())) {
        platform().messageBox(QString::fromStdString(gridMemoryMessage(run.layout)));
        return;
    }
    // Without intervals the code of an earlier run stays in IntervalUnitCode.
    if (run.intervals) IntervalUnitCode = std::string(dateUnitCode(run.intervals->unit));

    // No Stop button: closing the window stops the run at its next report, and the window closes then.
    bool stopAsked = false;
    SeriesRunResult result;
    const LongWork::Outcome ended =
        longWork().run({.name = "cmdGo_Click", .window = this, .cancel = [&stopAsked] { stopAsked = true; }}, [&] {
            SeriesRunObserver observer;
            observer.stage = [this](const std::string& label) {
                lblProg->setText(QString::fromStdString(label));
                longWork().yield();
            };
            observer.progress = [&](double percent) {
                prog->setValue(static_cast<int>(percent));
                longWork().yield();
                // Returning false asks runSeries to stop. The stage callback returns nothing, so a
                // close requested while a label is shown takes effect at the next progress report.
                // The yield comes first, so a request that arrives during it counts at once.
                return !stopAsked;
            };
            result = runSeries(run, observer);
        });
    // Any other outcome leaves lstInts and lastRunPoints as they were before the click.
    if (ended != LongWork::Outcome::Done) return;
    // Stored before the stopped check, so a stopped run also replaces the earlier categories and
    // points.
    lstInts = result.categories;
    lastRunPoints = result.points;
    if (result.stopped || lstInts.empty()) return;  // no categories: the run ends silently
    // Set explicitly because the last report may have been below 100 or cut down to 99.
    prog->setValue(100);
    lblProg->clear();
    platform().messageBox(QString::fromStdString(seriesFinishedMessage(result)));
}

// --- Closing -----------------------------------------------------------------------------------------

void frmVector::cmdExit_Click() { close(); }

// The base class handles the event first, and then the main window is brought back. The Exit
// button takes the same path through close().
void frmVector::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    returnToMainWindow();
}

// Registers the opener for the InterpolateSeries tool; the window itself is made when the opener
// is used, not here.
void plugSeriesInterpolationInto(frmMain& main) {
    main.setOpener(MainWindowTool::InterpolateSeries, singleToolWindow<frmVector>(main));
}

}  // namespace vorda
