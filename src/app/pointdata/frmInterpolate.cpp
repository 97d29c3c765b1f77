/*
 * Turns point records from CSV files into one ASCII grid, by interpolating a value column or by
 * counting hits. Changes to the file list refill the column boxes, and the names in the X box are
 * passed on to the value box and the constraint rows. cmdGenerate_Click drives a run: it checks
 * layout, memory and output path, then within one long work lets LoadPointRecords fill lstX, lstY
 * and lstV, builds the constraint mask if one is in use and calls InterpolateToGrid. buildControls
 * has to come before the file editor is made, because the editor refers to its controls.
 */
#include "app/pointdata/frmInterpolate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/pointdata/MapInfoBoxes.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/ReturnToMainWindow.h"
#include "app/shell/frmMain.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "core/pointdata/Gridding.h"
#include "core/pointdata/PointLoading.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/RecordFilter.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kCaption = QStringLiteral("Single Map Vector Interpolation");
// Shown both when no constraint map is named and when the named one cannot be read.
const QString kBadConstraint = QStringLiteral("Bad Constraint!");

// Takes twips, counted from the corner of the parent widget.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, 255);
    return l;
}

// The text as UTF-8, which is the form in which paths and numbers are passed to the core functions
// here.
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// A whole number typed into a box, halves to even, kept within a range the layout check refuses.
int wholeNumber(const QLineEdit* box) {
    // Rounding halves to even means that 10.5 gives 10 and 11.5 gives 12.
    const long long n = roundToInteger(leadingNumber(text(box)));
    // The clamp comes before the narrowing to int. Without it 4294967306 would wrap round to 10
    // and pass for a real size; with it the result is kMaxGridDimension + 1. In the same way -50
    // becomes -1.
    return static_cast<int>(std::clamp<long long>(n, -1, kMaxGridDimension + 1));
}

}  // namespace

// The order matters: buildControls makes the list and the buttons that the FileListEditor below
// takes by reference.
frmInterpolate::frmInterpolate(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmInterpolate"));
    setWindowTitle(kCaption);
    buildControls();

    FileListEditorOptions options;
    options.title = QStringLiteral("Add Data File(s)");
    options.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
    options.duplicates = DuplicateRule::Keep;  // a file added twice is loaded twice
    // Only an add into an empty list reads the column names, so adding more files keeps the
    // columns already picked.
    options.afterAdd = [this](const FileListAdd& add) {
        if (add.wasEmpty) FillFieldLists();
    };
    // Any removal reads the names again from the files that are left.
    options.afterRemove = [this](const FileListRemove&) { FillFieldLists(); };
    files_ = std::make_unique<FileListEditor>(*lstFiles, *cmdAdd, *cmdRemove, std::move(options));
    cmdAdd->setFocus();
}

// Defined here, where FileListEditor is a complete type and files_ can delete it. As a member,
// files_ goes before the QWidget base deletes the child controls the editor refers to.
frmInterpolate::~frmInterpolate() = default;

// Makes the controls frame by frame and connects them at the end. Each control is a child of its
// frame or of the window, which deletes it.
void frmInterpolate::buildControls() {
    setFixedSize(twipsToPixels(11040), twipsToPixels(6075));

    frFiles = named(new QGroupBox(QStringLiteral("Data Files:"), this), "frFiles");
    place(frFiles, 120, 60, 3840, 4080);
    lstFiles = named(new QListWidget(frFiles), "lstFiles");
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstFiles, 120, 240, 3600, 1920);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), frFiles), "cmdAdd");
    place(cmdAdd, 120, 2220, 1740, 345);
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), frFiles), "cmdRemove");
    place(cmdRemove, 1980, 2220, 1740, 345);
    label(QStringLiteral("X Field:"), frFiles, 120, 2730, 1500);
    label(QStringLiteral("Y Field:"), frFiles, 120, 3090, 1500);
    // Radio buttons with the same parent exclude one another. This one and Option2 form a pair
    // inside frFiles, independent of the method buttons in frMethod.
    optValueField = named(new QRadioButton(QStringLiteral("Value Field:"), frFiles), "optValueField");
    place(optValueField, 120, 3420, 1500, 255);
    optValueField->setChecked(true);
    Option2 = named(new QRadioButton(QStringLiteral("Count Hits"), frFiles), "Option2");
    place(Option2, 120, 3720, 1500, 255);
    // Box 0 is X, box 1 is Y and box 2 is the value. They lie 360 twips apart, at 2700, 3060 and
    // 3420, so the third stands beside the "Value Field:" button.
    for (int i = 0; i < 3; ++i) {
        auto* box = new PickOnlyComboBox(frFiles);
        box->setObjectName(QStringLiteral("CList%1").arg(i));
        place(box, 1680, 2700 + 360 * i, 2040, 315);
        CList[static_cast<std::size_t>(i)] = box;
    }

    // Has to exist before the constraint rows are made, as they are given its pointer. Loading and
    // gridding report their percentages on this same bar.
    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    place(prog, 120, 5610, 3840, 255);

    frConstraintC = named(new QGroupBox(QStringLiteral("Data Constraints"), this), "frConstraintC");
    place(frConstraintC, 4080, 60, 3600, 2940);
    // No bar of its own: the picker shows its collection on the window's bar.
    DataConstraintRowsOptions rowOptions;
    rowOptions.pickerProgress = prog;
    // files_ is still null while buildControls runs, since the constructor makes the editor
    // afterwards; until then the rows are told of no files.
    rowOptions.files = [this] { return files_ ? files_->files() : QStringList(); };
    // Adding a row sends the current column names to the constraint rows again, this time with the
    // new row among them.
    rowOptions.afterAdd = [this] { RefillColumnCombos(); };
    constraintRows = new DataConstraintRows(*this, *frConstraintC, std::move(rowOptions));

    frMapInfo = named(new QGroupBox(QStringLiteral("Additional Map Information"), this), "frMapInfo");
    place(frMapInfo, 7800, 60, 3120, 2940);
    // The order is fixed: cmdGenerate_Click reads the boxes by index as columns, rows, X corner, Y
    // corner and cell size.
    const char* infoLabels[] = {"Number of Columns:", "Number of Rows:", "X Lower Left Corner:", "Y Lower Left Corner:",
                                "Cell Size:"};
    for (int i = 0; i < 5; ++i) {
        label(QString::fromLatin1(infoLabels[i]), frMapInfo, 120, 300 + 360 * i, 1680);
        auto* box = new QLineEdit(frMapInfo);
        box->setObjectName(QStringLiteral("txtMapInfo%1").arg(i));
        place(box, 1860, 270 + 360 * i, 1140, 315);
        txtMapInfo[static_cast<std::size_t>(i)] = box;
        // The index is captured by value, so each box reports its own number to the shared
        // handler.
        connect(box, &QLineEdit::textChanged, this, handlerSlot("txtMapInfo_Change", [this, i] { txtMapInfo_Change(i); }));
    }
    label(QStringLiteral("Output File:"), frMapInfo, 120, 2160, 1680);
    txtOutFile = named(new QLineEdit(frMapInfo), "txtOutFile");
    // The path can be set only through the dialog, and cmdGenerate_Click reads it straight from
    // this box.
    txtOutFile->setReadOnly(true);
    place(txtOutFile, 120, 2460, 2400, 315);
    cmdSpecOut = named(new QPushButton(QStringLiteral("..."), frMapInfo), "cmdSpecOut");
    place(cmdSpecOut, 2580, 2460, 420, 315);

    frMapConstraint = named(new QGroupBox(QStringLiteral("Map Constraints:"), this), "frMapConstraint");
    place(frMapConstraint, 4080, 3060, 3600, 1080);
    ckUC = named(new QCheckBox(QStringLiteral("Use Constraint"), frMapConstraint), "ckUC");
    place(ckUC, 120, 240, 1560, 255);
    label(QStringLiteral("No Data Value:"), frMapConstraint, 1740, 240, 1140);
    txtNDV = named(new QLineEdit(QStringLiteral("-9999"), frMapConstraint), "txtNDV");
    // Five characters are just enough for the default "-9999".
    txtNDV->setMaxLength(5);
    place(txtNDV, 2880, 240, 600, 315);
    txtC = named(new QLineEdit(frMapConstraint), "txtC");
    txtC->setReadOnly(true);
    place(txtC, 120, 600, 2880, 315);
    cmdLoadC = named(new QPushButton(QStringLiteral("..."), frMapConstraint), "cmdLoadC");
    place(cmdLoadC, 3060, 600, 420, 315);
    // Matches the unchecked ckUC at the start; ckUC_Click switches it from then on.
    cmdLoadC->setEnabled(false);

    frMethod = named(new QGroupBox(QStringLiteral("Interpolation Method"), this), "frMethod");
    place(frMethod, 7800, 3060, 3120, 2340);
    // The position in this array is the method code. cmdGenerate_Click finds the buttons again by
    // using NearestNeighbour, DistanceMap and InverseDistance as indexes, so the empty entries
    // must stay.
    const char* methods[] = {"Nearest Neighbor", "", "Distance Map", "Inverse Distance Weighted", ""};
    // The reserved codes 1 and 4 are never shown, so the three offered methods follow one another.
    const int row[] = {0, 0, 1, 2, 2};
    // The visible buttons land at 240, 540 and 840 twips; code 3, for example, has row 2 and so
    // lies at 240 + 2 * 300 = 840.
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(methods[i]), frMethod);
        option->setObjectName(QStringLiteral("optInterpolate%1").arg(i));
        place(option, 120, 240 + 300 * row[i], 2880, 255);
        optInterpolate[static_cast<std::size_t>(i)] = option;
    }
    optInterpolate[0]->setChecked(true);
    // Codes 1 and 4 are reserved methods that compute nothing.
    optInterpolate[1]->setVisible(false);
    optInterpolate[4]->setVisible(false);
    optInterpolate[4]->setEnabled(false);
    label(QStringLiteral("Exponent:"), frMethod, 120, 1200, 1380);
    txtExp = named(new QLineEdit(frMethod), "txtExp");
    txtExp->setMaxLength(3);
    place(txtExp, 1560, 1170, 1440, 315);
    label(QStringLiteral("Max Distance:"), frMethod, 120, 1560, 1380);
    txtIDWMD = named(new QLineEdit(frMethod), "txtIDWMD");
    txtIDWMD->setMaxLength(6);
    place(txtIDWMD, 1560, 1530, 1440, 315);
    ckScale = named(new QCheckBox(QStringLiteral("Automatically Scale Data"), frMethod), "ckScale");
    place(ckScale, 120, 1950, 2880, 255);

    cmdGenerate = named(new QPushButton(QStringLiteral("Generate Map"), this), "cmdGenerate");
    cmdGenerate->setDefault(true);
    cmdGenerate->setAutoDefault(true);
    // The buttons run along the bottom, under all frames.
    place(cmdGenerate, 4080, 5520, 2160, 435);
    cmdLoadMapInfo = named(new QPushButton(QStringLiteral("Load Map Info"), this), "cmdLoadMapInfo");
    place(cmdLoadMapInfo, 6360, 5520, 2160, 435);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    place(cmdExit, 8760, 5520, 2160, 435);


    // clicked comes from a click and not from setChecked, so code that checks the box itself has
    // to call ckUC_Click as well.
    connect(ckUC, &QCheckBox::clicked, this, handlerSlot("ckUC_Click", [this] { ckUC_Click(); }));
    connect(cmdLoadC, &QPushButton::clicked, this, handlerSlot("cmdLoadC_Click", [this] { cmdLoadC_Click(); }));
    connect(cmdLoadMapInfo, &QPushButton::clicked, this,
            handlerSlot("cmdLoadMapInfo_Click", [this] { cmdLoadMapInfo_Click(); }));
    connect(cmdSpecOut, &QPushButton::clicked, this, handlerSlot("cmdSpecOut_Click", [this] { cmdSpecOut_Click(); }));
    connect(cmdGenerate, &QPushButton::clicked, this, handlerSlot("cmdGenerate_Click", [this] { cmdGenerate_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
}

// --- Files and columns -------------------------------------------------------------------------------

void frmInterpolate::cmdAdd_Click() { files_->cmdAdd_Click(); }
void frmInterpolate::cmdRemove_Click() { files_->cmdRemove_Click(); }

// loadFieldNames has to run first, because RefillColumnCombos takes its names from the X box that
// it fills.
void frmInterpolate::FillFieldLists() {
    loadFieldNames(files_->files(), {CList[0], CList[1], CList[2]});
    RefillColumnCombos();
}

// The items of the X box are the one source of column names. Taking them from there saves reading
// the files again when just a constraint row was added.
void frmInterpolate::RefillColumnCombos() {
    QStringList names;
    for (int i = 0; i < CList[0]->count(); ++i) names.push_back(CList[0]->itemText(i));
    CList[2]->setItemsKeepingText(names);
    constraintRows->setColumnNames(names);
}

// --- Map information ---------------------------------------------------------------------------------

void frmInterpolate::ckUC_Click() {
    // With a constraint the layout is to come from the constraint map, so the boxes for typing it
    // and the button for loading it are locked. The values in them stay and are still read by
    // cmdGenerate_Click.
    const bool use = ckUC->isChecked();
    for (QLineEdit* box : txtMapInfo) box->setEnabled(!use);
    cmdLoadMapInfo->setEnabled(!use);
    cmdLoadC->setEnabled(use);
    txtNDV->setEnabled(use);
}

void frmInterpolate::cmdLoadC_Click() {
    // The layout boxes are handed over together with the request for a path. If no path comes
    // back, txtC keeps the one it had.
    if (const auto path = loadConstraintMapInfo(txtMapInfo)) txtC->setText(*path);
}

// Concerns only the layout boxes; txtC is not touched, so the map picked here does not become the
// constraint.
void frmInterpolate::cmdLoadMapInfo_Click() { loadMapInfo(txtMapInfo); }

// Runs on each change of the text, including text set by code, as textChanged is sent for both.
void frmInterpolate::txtMapInfo_Change(int Index) {
    QLineEdit* box = txtMapInfo[static_cast<std::size_t>(Index)];
    if (isNumber(text(box))) return;
    platform().messageBox(QStringLiteral("Not A Valid Number!"));
    box->setFocus();
}

// Cancelling the dialog leaves the earlier path in the box.
void frmInterpolate::cmdSpecOut_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Specify Interpolation Output");
    request.filter = QStringLiteral("Ascii Raster Map (.asc)|*.asc");
    request.defaultExtension = QStringLiteral("asc");
    // The next "Generate Map" replaces an existing file without a question.
    if (const auto chosen = platform().saveFile(request)) txtOutFile->setText(*chosen);
}

// --- Generate Map ------------------------------------------------------------------------------------

bool frmInterpolate::LoadPointRecords() {
    // A false result means that the user has already been told why, so the caller ends without a
    // message of its own.
    if (lstFiles->count() == 0) {
        platform().messageBox(QStringLiteral("No Data Files Specified!"));
        return false;
    }
    if (CList[0]->text().isEmpty() || CList[1]->text().isEmpty()) {
        platform().messageBox(QStringLiteral("You must specify the column headers for the X and Y coordinates!"));
        return false;
    }
    // An incomplete row ends the run before anything is read; the handler shows its text.
    const std::unique_ptr<DataConstraintFilter> filter = constraintRows->startRun();
    // Emptied only once the constraint rows have been accepted. If the loading below throws, the
    // lists stay empty and do not keep the points of an earlier run.
    lstX.clear();
    lstY.clear();
    lstV.clear();
    PointLoadRequest request;
    // The request only borrows the filter; the unique_ptr above keeps it alive until the loading
    // has returned.
    request.filter = filter.get();
    for (const QString& f : files_->files()) request.files.push_back(f.toStdString());
    request.xName = CList[0]->text().toStdString();
    request.yName = CList[1]->text().toStdString();
    request.valueName = CList[2]->text().toStdString();
    request.countHits = Option2->isChecked();
    // Messages that come up during the loading are shown at once and do not end this method by
    // themselves.
    request.report = [](const std::string& message) { platform().messageBox(QString::fromStdString(message)); };
    // The fraction is cut off for the bar, so 99.7 shows as 99. The yield lets the window redraw
    // between reports.
    request.progress = [this](double percent) {
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };
    // A filter that cannot work ends the run; the handler shows its text.
    PointLists points = loadPointRecords(request);
    // Moved and not copied, so the loaded points are not held twice at this stage.
    lstX = std::move(points.x);
    lstY = std::move(points.y);
    lstV = std::move(points.v);
    return true;
}

// The checks that need no point data come first, and each of them returns before the output file
// is touched.
void frmInterpolate::cmdGenerate_Click() {
    for (const QLineEdit* box : txtMapInfo)
        if (box->text().isEmpty()) {
            platform().messageBox(QStringLiteral("Not All the Map Information is Complete!"));
            return;
        }
    // Counting is the starting value and stays when "Count Hits" is chosen, whatever button is
    // checked in the method frame. With "Value Field:" chosen and "Distance Map" checked it
    // becomes DistanceMap.
    int method = CountHits;
    if (optValueField->isChecked())
        for (int i : {NearestNeighbour, DistanceMap, InverseDistance})
            if (optInterpolate[static_cast<std::size_t>(i)]->isChecked()) method = i;
    // Columns and rows are made whole numbers, while the corner and the cell size keep their
    // fractions.
    const GridGeometry layout{wholeNumber(txtMapInfo[0]), wholeNumber(txtMapInfo[1]), leadingNumber(text(txtMapInfo[2])),
                            leadingNumber(text(txtMapInfo[3])), leadingNumber(text(txtMapInfo[4]))};
    if (txtOutFile->text().isEmpty()) {
        platform().messageBox(QStringLiteral("No Output File Specified!"));
        return;
    }
    // A grid that cannot be made is refused before the points are read (the handler shows the text).
    checkGridLayout(layout, text(txtNDV));
    // Comes after checkGridLayout, so the estimate is made for a layout that has been accepted.
    // The flag tells it whether a constraint is in use, and the comparison is made in double.
    if (griddingMemoryBytes(layout, ckUC->isChecked()) > static_cast<double>(availableMemoryBytes())) {
        platform().messageBox(QString::fromStdString(gridMemoryMessage(layout)));
        return;
    }
    // Collects the files this run will read, because writing the grid would replace any of them
    // that is also the output. A path left in txtC does not count while the constraint is switched
    // off.
    std::vector<std::string> inputs;
    for (const QString& f : files_->files()) inputs.push_back(f.toStdString());
    if (ckUC->isChecked() && !txtC->text().isEmpty()) inputs.push_back(text(txtC));
    for (const std::string& input : inputs)
        if (sameFile(input, text(txtOutFile))) {
            platform().messageBox(QString::fromLatin1(kOutputIsAnInputMessage));
            return;
        }

    // Becomes true only at the very end of the work, so an early return or an exception inside it
    // brings no success message.
    bool finished = false;
    longWork().run({.name = "cmdGenerate_Click", .window = this}, [&] {
        // Loading is part of the long work because it yields while it reports its progress.
        if (!LoadPointRecords()) return;

        ConstraintMask mask;
        // Read once after the loading, so that building the mask and passing it on below follow
        // the same answer.
        const bool constrained = ckUC->isChecked();
        if (constrained) {
            // Cells are taken by value, so a constraint with a no-data value such as -9999 reads right.
            bool read = !txtC->text().isEmpty();
            if (read) {
                try {
                    // The mask gets the size of the output grid with all cells at zero before the
                    // map is read into it.
                    mask.assign(layout.ncols, layout.nrows, 0);
                    BuildConstraintMask(mask, {text(txtC)});
                } catch (const FileReadError&) {
                    // Only a failed read turns into the constraint message; other exceptions go on
                    // to the handler.
                    read = false;
                }
            }
            if (!read) {
                platform().messageBox(kBadConstraint);
                return;
            }
        }

        // The point lists go in as loaded, so x, y and value of one record share an index.
        GriddingRequest request;
        request.x = lstX;
        request.y = lstY;
        request.values = lstV;
        request.layout = layout;
        // Passed on as the typed text and not as a number.
        request.nodata = text(txtNDV);
        request.method = method;
        request.outPath = text(txtOutFile);
        request.scale = ckScale->isChecked();
        request.writeEmpty = true;
        // Both numbers are read from their boxes whichever method is chosen.
        request.exponent = leadingNumber(text(txtExp));
        request.maxDist = leadingNumber(text(txtIDWMD));
        // A null pointer stands for no constraint. The mask is local to this work, so the pointer
        // holds only as long as the call below needs it.
        request.constraint = constrained ? &mask : nullptr;
        // The number of decimals comes from the program's shared settings and not from this
        // window.
        request.decimals = module1().Settings.DecimalPlaces;
        request.progress = [this](double percent) {
            prog->setValue(static_cast<int>(percent));
            longWork().yield();
            return true;
        };
        // A grid that cannot be written is told by the handler, and the old file stays.
        InterpolateToGrid(request);
        // Reached only when InterpolateToGrid has returned without an exception.
        finished = true;
    });
    // Shown after run() has returned, so the message does not stand inside the long work.
    if (finished) platform().messageBox(QStringLiteral("Finished Interpolating Data!"));
}

// --- Closing -----------------------------------------------------------------------------------------

void frmInterpolate::cmdExit_Click() { close(); }

// The Exit button calls close(), so it and the title bar both end here and lead back to the main
// window.
void frmInterpolate::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    returnToMainWindow();
}

// Has to be called before the main window is asked for InterpolateSingle, since it supplies the
// opener for that tool.
void plugInterpolationInto(frmMain& main) {
    main.setOpener(MainWindowTool::InterpolateSingle, singleToolWindow<frmInterpolate>(main));
}

}  // namespace vorda
