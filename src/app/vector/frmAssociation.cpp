/*
 * Runs an association analysis over files of positions, one file to an individual, and exports the
 * outcome. The constructor lays out the controls and hands the file list to a FileListEditor,
 * which has the field lists refilled when the list gets its first files or loses some. Go checks
 * the inputs; run() copies them into an AssociationRun and passes it to runAssociation as long
 * work, which reports back through callbacks for stage, progress and questions. Save dialogs for
 * the ticked outputs follow the analysis. Input errors travel as UserError and end as a message
 * with the status line back at idle.
 */
#include "app/vector/frmAssociation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/timestep/DateRangePanel.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/vector/Association.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

void say(const QString& text) { platform().messageBox(text); }

// The parent owns the label, so callers may drop the pointer.
QLabel* caption(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = plain(new QLabel(text, parent));
    label->setGeometry(place);
    return label;
}

// A maxLength of 0 leaves the limit that Qt gives a line edit.
QLineEdit* textBox(QWidget* parent, const char* name, const char* text, int maxLength, const QRect& place) {
    auto* box = plain(named(new QLineEdit(QString::fromLatin1(text), parent), name, place));
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text, bool checked, const QRect& place) {
    auto* box = plain(named(new QCheckBox(QString::fromLatin1(text), parent), name, place));
    box->setChecked(checked);
    return box;
}

// One save dialog of the exports.
struct Export {
    // Read again when the outputs are written, after the analysis has ended.
    QCheckBox* chosen;
    // The name the save dialog suggests; the user may choose another.
    const char* fileName;
    const char* filter;
    const char* title;
    const char* extension;
};

}  // namespace

frmAssociation::frmAssociation(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmAssociation"));
    setWindowTitle(QStringLiteral("Association Analysis"));
    setFixedSize(twipsToPixels(9855), twipsToPixels(6540));
    // Qt::Window makes this a window of its own although it has an owner; without it a widget with
    // a parent is drawn inside that parent.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);

    Frame1 = named(boldFrame(QStringLiteral("Location Files"), this), "Frame1", twipsRect(120, 120, 3615, 2655));
    lstFiles = plain(named(new QListWidget(Frame1), "lstFiles", twipsRect(120, 300, 3375, 1815)));
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdAdd = plain(named(new QPushButton(QStringLiteral("&Add"), Frame1), "cmdAdd", twipsRect(120, 2160, 1215, 375)));
    cmdRemove = plain(named(new QPushButton(QStringLiteral("&Remove Selected"), Frame1), "cmdRemove",
                            twipsRect(1440, 2160, 2055, 375)));

    Frame2 = named(boldFrame(QStringLiteral("Input Specifications"), this), "Frame2", twipsRect(120, 2880, 3615, 2055));
    const char* fields[] = {"X Field:", "Y Field:", "Date:", "Time:"};
    // The fifth list belongs to the mode that is not offered: it gets neither a caption nor a
    // place, and fields has no entry for it, so the test for i < 4 also keeps the index within
    // that array.
    for (int i = 0; i < 5; ++i) {
        auto* box = plain(new QComboBox(Frame2));
        box->setObjectName(QStringLiteral("CList%1").arg(i));
        box->setEditable(true);
        // A column name may be typed as well as picked; currentText() returns it either way, and
        // Enter does not add it to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        CList[static_cast<std::size_t>(i)] = box;
        if (i < 4) {
            caption(Frame2, QString::fromLatin1(fields[i]), twipsRect(120, 330 + 420 * i, 855, 255));
            box->setGeometry(twipsRect(1080, 300 + 420 * i, 2415, 315));
        }
    }
    // The "Column Value" mode (individuals told apart by a column of one file) is not offered.
    optIndSort[0] = plain(named(new QRadioButton(QStringLiteral("Unique File"), Frame2), "optIndSort0"));
    optIndSort[1] = plain(named(new QRadioButton(QStringLiteral("Column Value"), Frame2), "optIndSort1"));
    optIndSort[0]->setChecked(true);
    for (QWidget* hidden : std::initializer_list<QWidget*>{optIndSort[0], optIndSort[1], CList[4]}) hidden->hide();
    CList[4]->setEnabled(false);

    frCat = named(boldFrame(QStringLiteral("Date Interval Specification"), this), "frCat",
                  twipsRect(3840, 120, 5895, 2055));
    panel = new DateRangePanel(frCat, DateRangePanelOptions{.allUnits = true, .timeBoxesEnabled = true});
    // These members point at the panel's own controls, so the form and the panel work on the same
    // texts. The member ss hides the function vorda::ss inside this class, which is why the calls
    // further down spell out the namespace.
    YS = panel->YS, MS = panel->MS, DS = panel->DS, hs = panel->hs, ns = panel->ns, ss = panel->ss;
    YE = panel->YE, MEe = panel->MEe, DE = panel->DE, he = panel->he, ne = panel->ne, se = panel->se;
    txtTSI = panel->txtTSI, UnitTSI = panel->UnitTSI;
    // Reaches the controls directly on the frame, so the panel must have made them by now.
    for (QWidget* w : frCat->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) plain(w);
    panel->lblIncrement->setText(QStringLiteral("Interval:"));
    panel->fitTo(frCat->width());

    // Analysis and Output Options share the width under the dates; the outputs' captions are the longer.
    Frame3 = named(boldFrame(QStringLiteral("Analysis"), this), "Frame3", twipsRect(3840, 2280, 2790, 2295));
    caption(Frame3, QStringLiteral("Spatial Threshold:"), twipsRect(120, 330, 1455, 255));
    txtSpatial = textBox(Frame3, "txtSpatial", "0", 9, twipsRect(1680, 300, 930, 285));
    caption(Frame3, QStringLiteral("Temporal Threshold:"), twipsRect(120, 750, 1560, 255));
    QFont large = font();
    large.setBold(true);
    large.setPointSize(large.pointSize() + 4);
    for (int i = 0; i < 2; ++i) {
        // Radio buttons exclude each other among the children of one parent, so this pair in
        // Frame3 is independent of the pair in Frame2. Index 0 is "<" and index 1 is ">"; run()
        // asks index 0 alone.
        auto* option = named(new QRadioButton(QString::fromLatin1(i == 0 ? "<" : ">"), Frame3),
                             QStringLiteral("optGL%1").arg(i));
        option->setGeometry(twipsRect(1680 + 525 * i, 660, 525, 375));
        option->setFont(large);
        optGL[static_cast<std::size_t>(i)] = option;
    }
    optGL[1]->setChecked(true);
    txtTemporal = textBox(Frame3, "txtTemporal", "0", 5, twipsRect(1680, 1140, 735, 285));
    caption(Frame3, QStringLiteral("%"), twipsRect(2460, 1170, 150, 255));
    caption(Frame3, QStringLiteral("Maximum Time Difference to Interpolate:"), twipsRect(120, 1500, 2490, 435))
        ->setWordWrap(true);
    // Counted in steps of the date interval, not in a unit of time.
    txtMaxInterp = textBox(Frame3, "txtMaxInterp", "1", 0, twipsRect(120, 1950, 735, 285));
    caption(Frame3, QStringLiteral("Intervals"), twipsRect(960, 1980, 1095, 255));
    ckNDO = checkBox(this, "ckNDO", "Treat NODATA as non-associated", false, twipsRect(3840, 4620, 3615, 255));

    Frame4 = named(boldFrame(QStringLiteral("Output Options"), this), "Frame4", twipsRect(6735, 2280, 3000, 2295));
    // Ticked from the start, so that Go finds something to export without a further choice.
    ckExportHerds = checkBox(Frame4, "ckExportHerds", "Export Groups", true, twipsRect(60, 300, 2880, 375));
    ckOPAM = checkBox(Frame4, "ckOPAM", "Export Percent Association Matrix", false, twipsRect(60, 690, 2880, 375));
    ckOBAM = checkBox(Frame4, "ckOBAM", "Export Boolean Association Matrix", false, twipsRect(60, 1080, 2880, 375));
    ckECC = checkBox(Frame4, "ckECC", "Export Correlation Count", false, twipsRect(60, 1470, 2880, 375));
    ckNEWCSV = checkBox(Frame4, "ckNEWCSV", "Export New Animal CSVs", false, twipsRect(60, 1860, 2880, 375));

    cmdGo = named(new QPushButton(QStringLiteral("&Go"), this), "cmdGo", twipsRect(7560, 4680, 975, 495));
    cmdGo->setDefault(true);
    cmdExit = named(new QPushButton(QStringLiteral("E&xit"), this), "cmdExit", twipsRect(8640, 4680, 1095, 495));
    prog = named(new QProgressBar(this), "prog", twipsRect(120, 5040, 7335, 255));
    // The same range that progress() clamps its values to.
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    lblProg = named(new QLabel(QStringLiteral("Press GO to Begin Analysis"), this), "lblProg",
                    twipsRect(120, 5340, 7335, 255));
    lblProg->setAlignment(Qt::AlignCenter);
    bold(lblProg);
    Label24 = named(new QLabel(QStringLiteral("Two individuals are associated at a time step when they lie closer "
                                              "than the spatial threshold; the matrices give the share of common "
                                              "steps at which they are."),
                               this),
                    "Label24", twipsRect(120, 5760, 9615, 615));
    Label24->setWordWrap(true);

    FileListEditorOptions options;
    options.title = QStringLiteral("Add Data File(s)");
    options.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
    options.duplicates = DuplicateRule::SkipListed;
    // Only files added to an empty list reload the field names; adding more later keeps the
    // columns already chosen.
    options.afterAdd = [this](const FileListAdd& add) {
        if (add.wasEmpty) LoadFieldNames();
    };
    options.afterRemove = [this](const FileListRemove&) { LoadFieldNames(); };
    // The editor works on these three controls by reference, so they have to exist before it. The
    // options are moved into it and must not be used afterwards.
    files_ = std::make_unique<FileListEditor>(*lstFiles, *cmdAdd, *cmdRemove, std::move(options), this);

    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    // The slot captures i by value because it runs long after the loop has ended.
    for (int i = 0; i < 2; ++i)
        connect(optIndSort[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                handlerSlot("optIndSort_Click", [this, i] { optIndSort_Click(i); }));
    centreOnScreen(*this);
}

// Defaulted here, where FileListEditor is a complete type, as the unique_ptr needs in order to
// destroy it.
frmAssociation::~frmAssociation() = default;

void frmAssociation::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

// Qt presses a default button by itself only in a QDialog. This window is a plain QWidget, so the
// key is offered to cmdGo here, and a key not taken goes on to the base class.
void frmAssociation::keyPressEvent(QKeyEvent* event) {
    if (!rastertools::pressDefaultButton(*event, *cmdGo)) QWidget::keyPressEvent(event);
}

void frmAssociation::cmdExit_Click() { close(); }
void frmAssociation::cmdAdd_Click() { files_->cmdAdd_Click(); }
void frmAssociation::cmdRemove_Click() { files_->cmdRemove_Click(); }
void frmAssociation::MS_Click() { panel->MS_Click(); }
void frmAssociation::MEe_Click() { panel->MEe_Click(); }
void frmAssociation::YS_LostFocus() { panel->YS_LostFocus(); }
void frmAssociation::YE_LostFocus() { panel->YE_LostFocus(); }
void frmAssociation::txtTSI_LostFocus() { panel->txtTSI_LostFocus(); }
// The column list is enabled for index 1, the "Column Value" mode, and disabled for index 0.
void frmAssociation::optIndSort_Click(int index) { CList[4]->setEnabled(index == 1); }

// Fills all five lists from the files now listed, the hidden one included.
void frmAssociation::LoadFieldNames() {
    loadFieldNames(files_->files(), {CList[0], CList[1], CList[2], CList[3], CList[4]});
}

void frmAssociation::status(const char* text) { lblProg->setText(QString::fromLatin1(text)); }

// Takes a percentage and drops its fraction: 37.9 shows as 37, and 100.4 is clamped to 100, since
// a progress bar ignores a value outside its range. The yield gives the window its turn while the
// analysis is under way.
void frmAssociation::progress(double percent) {
    prog->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
    longWork().yield();
}

// Refuses in order: no output ticked, no file listed, one of the four field names empty. These
// checks return before anything is computed. A UserError from run() is shown here, except one from
// the analysis itself, which run() reports on its own.
void frmAssociation::cmdGo_Click() {
    if (!ckExportHerds->isChecked() && !ckOPAM->isChecked() && !ckOBAM->isChecked() && !ckECC->isChecked())
        return say(QString::fromLatin1(kNothingToExportMessage));
    if (lstFiles->count() == 0) return say(QString::fromLatin1(kNoFilesLoadedMessage));
    for (int i = 0; i < 4; ++i)
        if (CList[static_cast<std::size_t>(i)]->currentText().isEmpty())
            return say(QString::fromLatin1(kInputFieldsMessage));
    try {
        run();
    } catch (const UserError& e) {
        say(qs(e.what()));
        status(kAssociationIdleStatus);
    }
}

// Works in a fixed order: read the dates, build the grid of steps, check the memory, run the
// analysis, then ask for a file name and write, output by output. Throws UserError for inputs it
// refuses before the analysis starts.
void frmAssociation::run() {
    // The texts are compared before they are read as dates: equal texts are refused whatever they name.
    if (panelDateText(panel->startTexts(), true) == panelDateText(panel->endTexts(), true))
        throw UserError(kSameDatesMessage);
    const DateRangePanel::Reading reading = panel->request(true);
    if (!reading.request) throw UserError(reading.refusal);
    // Refers into reading, which must therefore live as long as range is used, down to the
    // report's date texts.
    const DateIntervalRequest& range = *reading.request;
    // The grid's number of steps sets both the memory needed and the length of the analysis.
    const AssociationGrid grid = buildAssociationGrid(range, leadingNumber(vorda::ss(txtMaxInterp->text())));

    const auto individuals = static_cast<std::size_t>(lstFiles->count());
    const std::uint64_t bytes = PositionTable::bytesFor(individuals, grid.steps());
    // Asked before any position is stored, so that a request too large ends in a message and not
    // in a failed allocation. Adding 2^20 - 1 before the shift rounds up to whole megabytes:
    // 1048577 bytes are reported as 2 MB.
    if (bytes > availableMemoryBytes())
        throw UserError("Not enough memory: the positions of " + std::to_string(individuals) + " individuals at " +
                        std::to_string(grid.steps()) + " steps need " +
                        std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB.");

    // Takes the inputs out of the controls as plain values, so the analysis itself need not read
    // the window.
    AssociationRun analysis;
    for (int k = 0; k < lstFiles->count(); ++k) analysis.paths.push_back(vorda::ss(lstFiles->item(k)->text()));
    analysis.grid = grid;
    // In the order of the captions: X, Y, date, time.
    analysis.columns = {vorda::ss(CList[0]->currentText()), vorda::ss(CList[1]->currentText()),
                        vorda::ss(CList[2]->currentText()), vorda::ss(CList[3]->currentText())};
    analysis.rule.distance = leadingNumber(vorda::ss(txtSpatial->text()));
    analysis.rule.percent = leadingNumber(vorda::ss(txtTemporal->text()));
    // True for "<", false for ">"; the report below takes the same choice.
    analysis.rule.atMost = optGL[0]->isChecked();
    analysis.rule.nodataNotAssociated = ckNDO->isChecked();
    analysis.stage = [this](const char* text) { status(text); };
    analysis.progress = [this](double percent) { progress(percent); };
    // Any answer but OK counts as a no.
    analysis.goOn = [](const std::string& question) {
        return platform().messageBox(qs(question), MessageButtons::OKCancel, MessageIcon::None,
                                     QString::fromLatin1(kIncompleteDataTitle)) == Answer::OK;
    };
    // The analysis yields as it goes: the files, the fields and the window are its own meanwhile, and a
    // close of the window waits for its end.
    std::optional<AssociationResult> result;
    // Tells that the error has been shown already, so the method can end without a second message.
    bool failed = false;
    // The UserError is caught inside the work, so it does not have to pass through longWork().
    longWork().run({.name = "cmdGo_Click", .window = this}, [&] {
        try {
            result = runAssociation(analysis);
        } catch (const UserError& e) {
            failed = true;
            say(qs(e.what()));
            status(kAssociationIdleStatus);
        }
    });
    if (failed || !result) return;
    // The individuals go by the paths of their files. This and the two below refer into analysis
    // and result, which stay alive to the end of the method.
    const std::vector<std::string>& names = analysis.paths;
    const AssociationMatrices* matrices = &result->matrices;
    const AssociationGroups& groups = result->groups;

    // The clock is read once, so that the date and the time cannot fall on either side of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    AssociationReport report;
    report.performed = DateTime::fromParts(now.date().year(), now.date().month(), now.date().day(),
                                           now.time().hour(), now.time().minute(), now.time().second())
                           .value_or(DateTime{});
    report.startText = range.startText;
    report.endText = range.endText;
    // The report quotes the boxes as they were typed, not the numbers read from them.
    report.intervalText = vorda::ss(txtTSI->text());
    report.unitText = vorda::ss(UnitTSI->text());
    report.spatialText = vorda::ss(txtSpatial->text());
    report.temporalText = vorda::ss(txtTemporal->text());
    report.atMost = optGL[0]->isChecked();

    const char* csv = "Comma Separated Values File (.csv)|*.csv";
    // The order is tied to the switch below, which goes by index: a row added or moved here needs
    // its case changed too.
    const Export exports[] = {
        {ckExportHerds, "Herds", "Text Files (.txt)|*.txt", "Export Association Analysis", "txt"},
        {ckOPAM, "PercentAssociation", csv, "Export Percent Association Analysis", "csv"},
        {ckOBAM, "AssociationMatrix", csv, "Export Association Matrix", "csv"},
        {ckECC, "CorrelationCount", csv, "Export Correlation Count", "csv"},
    };
    for (std::size_t e = 0; e < std::size(exports); ++e) {
        const Export& x = exports[e];
        if (!x.chosen->isChecked()) continue;
        FileDialogRequest request;
        request.title = QString::fromLatin1(x.title);
        request.filter = QString::fromLatin1(x.filter);
        request.fileName = QString::fromLatin1(x.fileName);
        request.defaultExtension = QString::fromLatin1(x.extension);
        const std::optional<QString> chosen = platform().saveFile(request);
        // Cancelling one dialog drops the outputs still to come as well, and the closing message;
        // files written before it stay.
        if (!chosen) {
            status(kAssociationIdleStatus);
            return;
        }
        // The text is made after the file is chosen, so a cancelled output costs no work.
        std::string content;
        switch (e) {
            case 0: content = associationGroupsText(report, names, groups); break;
            case 1: content = associationMatrixCsv(names, *matrices, AssociationMatrix::Percent); break;
            case 2: content = associationMatrixCsv(names, *matrices, AssociationMatrix::Boolean); break;
            default: content = associationMatrixCsv(names, *matrices, AssociationMatrix::Count); break;
        }
        // A UserError thrown here would end in cmdGo_Click, with the later outputs left out.
        writeFileAtomically(vorda::ss(*chosen), content);
    }
    // Set before the message opens, so that the window behind it already reads as idle.
    status(kAssociationIdleStatus);
    say(QString::fromLatin1(kAssociationDoneMessage));
    status(kAssociationIdleStatus);
}

}  // namespace vorda
