/*
 * Builds the insolation window, checks its boxes as the user leaves them, and runs the model on a
 * worker thread. Box contents reach the checks and the run through request(), which gathers them
 * as text together with the loaded grid paths. The first grid accepted sets the header that later
 * grids must match, until Exit or closing empties it. A run in progress is known by a non-null
 * cancel_: Calculate sets it, the end of the run clears it, and Exit reads it to choose between
 * stopping the run and hiding the window.
 */
#include "app/rastertools/Frmdirectradiation.h"

#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/rastertools/InsolationInputs.h"
#include "core/rastertools/InsolationMath.h"
#include "core/rastertools/InsolationRun.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/viewer/LatLongUtm.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace vorda {

namespace {

const QString kGridFilter = QStringLiteral("Raster Data (.asc, .grd)|*.asc;*.grd");

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption) {
    return named(boldFrame(caption, parent), name);
}

// A maxLength of 0 leaves the box at Qt's own limit. With a positive limit Qt cuts any longer
// text, including text set by code, which is why readLatLong fits its numbers first.
QLineEdit* box(QWidget* parent, const char* name, const QString& text, int maxLength) {
    auto* edit = plain(named(new QLineEdit(text, parent), name));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

QLabel* label(QWidget* parent, const QString& text) { return plain(new QLabel(text, parent)); }

// The result is UTF-8, whatever characters the box holds.
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

// A number as a box of maxLength characters holds it: the shortest text, or else the number rounded to
// the most decimals that fit (the box would cut a longer text, and a cut exponent form is another
// number); nullopt when not even the whole number fits.
std::optional<QString> fittingText(double value, int maxLength) {
    // With a limit of 10, -120.123456789 is too long at 14 characters, so decimals are dropped
    // until five remain: -120.12346 has exactly 10. A value that already fits is returned
    // unrounded.
    std::string t = shortestText(value);
    for (int decimals = maxLength; static_cast<int>(t.size()) > maxLength; --decimals) {
        // Decimals below zero mean that even the whole number was too long. A non-finite value
        // with too long a text stops here at once, since rounding can't shorten it.
        if (decimals < 0 || !std::isfinite(value)) return std::nullopt;
        t = roundedText(value, decimals);
    }
    return QString::fromStdString(t);
}

}  // namespace

// The vorda:: prefix is needed in these six forwarders: inside the class the bare name finds the
// member itself, which would then call itself without end.
double Frmdirectradiation::sin2(double degrees) { return vorda::sin2(degrees); }
double Frmdirectradiation::cos511(double degrees) { return vorda::cos511(degrees); }
double Frmdirectradiation::tan2(double degrees) { return vorda::tan2(degrees); }
double Frmdirectradiation::arcsin2(double ratio) { return vorda::arcsin2(ratio); }
double Frmdirectradiation::arccos511(double degrees) { return vorda::arccos511(degrees); }
double Frmdirectradiation::arccos(double ratio) { return vorda::arccos(ratio); }

// Creates the controls group by group, lays them out, fixes the window size, and only then
// installs event filters and connects signals. That order matters: fieldBox() reads the control
// pointers, and the initial values are set before any handler can react to them.
Frmdirectradiation::Frmdirectradiation(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("Frmdirectradiation"));
    setWindowTitle(QStringLiteral("Insolation Modeler"));

    auto* outputType = frame(this, "fraOutputType", QStringLiteral("Output Type"));
    Optinterval = named(new QRadioButton(QStringLiteral("Insolation Rate"), outputType), "Optinterval");
    Optdvalue = named(new QRadioButton(QStringLiteral("Daily Total"), outputType), "Optdvalue");
    // The two radio buttons share a parent, so Qt keeps them exclusive. request() therefore reads
    // only Optdvalue, and an unchecked Optdvalue means the insolation rate.
    Optinterval->setChecked(true);
    auto* typeLayout = new QVBoxLayout(outputType);
    typeLayout->addWidget(Optinterval);
    typeLayout->addWidget(Optdvalue);

    auto* position = frame(this, "fraPosition", QStringLiteral("Position"));
    Txtlatitude = box(position, "Txtlatitude", QStringLiteral("45"), 10);
    Txtlongitude = box(position, "Txtlongitude", QStringLiteral("-120"), 10);
    auto* positionLayout = new QGridLayout(position);
    positionLayout->addWidget(label(position, QStringLiteral("Latitude:")), 0, 0);
    positionLayout->addWidget(Txtlatitude, 0, 1);
    positionLayout->addWidget(label(position, QStringLiteral("Longitude:")), 1, 0);
    positionLayout->addWidget(Txtlongitude, 1, 1);

    auto* exports = frame(this, "fraExport", QStringLiteral("Export Options"));
    auto* exportLayout = new QVBoxLayout(exports);
    // The position in this list is the index in ckExport and also in the request's exports, so
    // reordering the captions alone would make a box select another quantity.
    const char* exportCaptions[] = {"Direct Radiation", "Diffuse Radiation", "Total Radiation"};
    for (int i = 0; i < 3; ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(exportCaptions[i]), exports);
        check->setObjectName(QStringLiteral("ckExport(%1)").arg(i));
        exportLayout->addWidget(check);
        ckExport[static_cast<std::size_t>(i)] = check;
    }
    ckExport[2]->setChecked(true);

    // Builds one date group for both ends of the range. The box pointers are passed by reference
    // because the lambda fills the members themselves; only the names, the caption and the initial
    // hour differ between the two calls.
    auto dateFrame = [this](const char* name, const QString& caption, QLineEdit*& month, const char* monthName,
                            QLineEdit*& day, const char* dayName, QLineEdit*& year, const char* yearName,
                            QLineEdit*& hour, const char* hourName, const QString& hourText) {
        auto* f = frame(this, name, caption);
        month = box(f, monthName, QStringLiteral("1"), 2);
        day = box(f, dayName, QStringLiteral("1"), 2);
        year = box(f, yearName, QStringLiteral("2003"), 4);
        hour = box(f, hourName, hourText, 2);
        auto* g = new QGridLayout(f);
        g->addWidget(label(f, QStringLiteral("Month")), 0, 0);
        g->addWidget(label(f, QStringLiteral("Day")), 0, 1);
        g->addWidget(label(f, QStringLiteral("Year")), 0, 2);
        g->addWidget(month, 1, 0);
        g->addWidget(day, 1, 1);
        g->addWidget(year, 1, 2);
        g->addWidget(label(f, QStringLiteral("Hour:")), 2, 0);
        g->addWidget(hour, 2, 1);
        return f;
    };
    auto* start = dateFrame("fraStart", QStringLiteral("Start Time"), Txtstartmonth, "Txtstartmonth", txtstartday,
                            "txtstartday", Txtstartyear, "Txtstartyear", Txtstarthour, "Txtstarthour", QStringLiteral("8"));
    auto* end = dateFrame("fraEnd", QStringLiteral("End Time"), Txtendmonth, "Txtendmonth", Txtendday, "Txtendday",
                          Txtendyear, "Txtendyear", Txtendhour, "Txtendhour", QStringLiteral("17"));

    Cmddirectradiation = named(new QPushButton(QStringLiteral("Calculate"), this), "Cmddirectradiation");
    // Qt acts on the default flag by itself only inside a QDialog. This window is a plain QWidget,
    // so keyPressEvent passes the key on to the button.
    Cmddirectradiation->setDefault(true);
    Cmdexitcalc3 = named(new QPushButton(QStringLiteral("Exit"), this), "Cmdexitcalc3");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Cmddirectradiation);
    buttons->addWidget(Cmdexitcalc3);

    prog = named(new QProgressBar(this), "prog");
    // The scale is percent: the run's progress value is rounded and shown on it directly.
    prog->setRange(0, 100);
    prog->setValue(0);

    auto* other = frame(this, "fraOther", QStringLiteral("Other Options"));
    txthourint = box(other, "txthourint", QStringLiteral("4"), 2);
    txtdiffuse = box(other, "txtdiffuse", QStringLiteral("0.2"), 0);
    txttransmittivity = box(other, "txttransmittivity", QStringLiteral("0.7"), 4);
    txtsconst = box(other, "txtsconst", QStringLiteral("1367"), 6);
    txtSlope = box(other, "txtSlope", {}, 0);
    txtAspect = box(other, "txtAspect", {}, 0);
    txtDEM = box(other, "txtDEM", {}, 0);
    // These boxes only display what loadGrid put there. Typing must stay impossible, because
    // request() takes a non-empty box as proof that the matching path belongs to a loaded grid.
    for (QLineEdit* e : {txtSlope, txtAspect, txtDEM}) e->setReadOnly(true);
    cmdLoadSlope = named(new QPushButton(QStringLiteral("..."), other), "cmdLoadSlope");
    cmdLoadAsp = named(new QPushButton(QStringLiteral("..."), other), "cmdLoadAsp");
    cmdLoadDEM = named(new QPushButton(QStringLiteral("..."), other), "cmdLoadDEM");
    auto* otherLayout = new QGridLayout(other);
    int row = 0;
    for (auto [caption, edit] : {std::pair{"Intervals per Hour:", txthourint}, std::pair{"Diffusion Factor:", txtdiffuse},
                                 std::pair{"Transmittivity", txttransmittivity}, std::pair{"Solar Constant:", txtsconst}}) {
        otherLayout->addWidget(label(other, QString::fromLatin1(caption)), row, 0);
        // The box spans two columns, as the grid rows below use the second column for a box and
        // the third for its button. The row counter is raised in the last use of each pass.
        otherLayout->addWidget(edit, row++, 1, 1, 2);
    }
    for (auto [caption, edit, button] : {std::tuple{"Slope:", txtSlope, cmdLoadSlope}, std::tuple{"Aspect:", txtAspect, cmdLoadAsp},
                                         std::tuple{"DEM:", txtDEM, cmdLoadDEM}}) {
        otherLayout->addWidget(label(other, QString::fromLatin1(caption)), row, 0);
        otherLayout->addWidget(edit, row, 1);
        button->setFixedWidth(28);
        otherLayout->addWidget(button, row++, 2);
    }

    auto* output = frame(this, "fraOutputFormat", QStringLiteral("Output Format"));
    Drive = named(new DriveListBox(output), "Drive");
    Dir = named(new DirListBox(output), "Dir");
    // The folder is set first and the drive is taken from it. Drive_Change is connected further
    // down, so this first selection doesn't trigger it.
    Dir->setPath(QDir::currentPath());
    Drive->setDriveOf(Dir->path());
    cmdCreateFold = named(new QPushButton(QStringLiteral("*"), output), "cmdCreateFold");
    cmdCreateFold->setFixedWidth(28);
    txtPrefix = box(output, "txtPrefix", {}, 8);
    auto* outputLayout = new QGridLayout(output);
    outputLayout->addWidget(Drive, 0, 0);
    outputLayout->addWidget(cmdCreateFold, 0, 1);
    outputLayout->addWidget(Dir, 1, 0, 1, 2);
    outputLayout->addWidget(label(output, QStringLiteral("File Prefix:")), 2, 0);
    outputLayout->addWidget(txtPrefix, 3, 0, 1, 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(outputType, 0, 0);
    grid->addWidget(position, 0, 1);
    grid->addWidget(exports, 0, 2);
    grid->addWidget(start, 1, 0);
    grid->addWidget(end, 1, 1);
    grid->addLayout(buttons, 1, 2);
    grid->addWidget(prog, 2, 0, 1, 3);
    grid->addWidget(other, 3, 0, 1, 2);
    grid->addWidget(output, 3, 2);
    const QSize outer(twipsToPixels(6015), twipsToPixels(6015));
    // sizeHint() is only meaningful now that the layouts are filled. Each dimension takes the
    // larger of the two sizes, so a bigger font widens the window instead of cutting controls. A
    // twip is 1/1440 inch, which makes 6015 twips 401 pixels at 96 dpi.
    resize(outer.expandedTo(sizeHint()));
    // Freezes the size just chosen, in keeping with the window flags, which offer no maximize
    // button.
    setFixedSize(size());

    // Each box that fieldBox() can return gets the filter, so eventFilter sees its focus loss. A
    // new field must be added both here and in fieldBox().
    for (InsolationField f : {InsolationField::HourInterval, InsolationField::Transmittivity, InsolationField::SolarConstant,
                              InsolationField::Latitude, InsolationField::Longitude, InsolationField::StartMonth,
                              InsolationField::EndMonth, InsolationField::StartDay, InsolationField::EndDay,
                              InsolationField::StartYear, InsolationField::EndYear, InsolationField::StartHour,
                              InsolationField::EndHour})
        fieldBox(f)->installEventFilter(this);
    txtPrefix->installEventFilter(this);

    connect(Cmddirectradiation, &QPushButton::clicked, this,
            handlerSlot("Cmddirectradiation_Click", [this] { Cmddirectradiation_Click(); }));
    connect(Cmdexitcalc3, &QPushButton::clicked, this,
            handlerSlot("Cmdexitcalc3_Click", [this] { Cmdexitcalc3_Click(); }));
    connect(cmdLoadDEM, &QPushButton::clicked, this, handlerSlot("cmdLoadDEM_Click", [this] { cmdLoadDEM_Click(); }));
    connect(cmdLoadSlope, &QPushButton::clicked, this,
            handlerSlot("cmdLoadSlope_Click", [this] { cmdLoadSlope_Click(); }));
    connect(cmdLoadAsp, &QPushButton::clicked, this, handlerSlot("cmdLoadAsp_Click", [this] { cmdLoadAsp_Click(); }));
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));

    centreOnScreen(*this);
}

Frmdirectradiation::~Frmdirectradiation() = default;

// The single mapping from a field to its box, used to install the filters, to recognise the box
// that lost focus and to return the focus to it.
QLineEdit* Frmdirectradiation::fieldBox(InsolationField field) const {
    switch (field) {
    case InsolationField::HourInterval: return txthourint;
    case InsolationField::Transmittivity: return txttransmittivity;
    case InsolationField::SolarConstant: return txtsconst;
    case InsolationField::Latitude: return Txtlatitude;
    case InsolationField::Longitude: return Txtlongitude;
    case InsolationField::StartMonth: return Txtstartmonth;
    case InsolationField::EndMonth: return Txtendmonth;
    case InsolationField::StartDay: return txtstartday;
    case InsolationField::EndDay: return Txtendday;
    case InsolationField::StartYear: return Txtstartyear;
    case InsolationField::EndYear: return Txtendyear;
    case InsolationField::StartHour: return Txtstarthour;
    // EndHour leaves the switch so that the function returns on every path. An enumerator without
    // a case of its own would also end up at Txtendhour.
    case InsolationField::EndHour: break;
    }
    return Txtendhour;
}

// Turns the loss of focus into the matching LostFocus handler. The event is only observed: the
// base class decides the result, so the box still processes its own focus change.
bool Frmdirectradiation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtPrefix) {
            txtPrefix_LostFocus();
        } else {
            // Walks the enumeration by number, which relies on its values running from 0 without
            // gaps and on EndHour being the last. A field placed after EndHour would never be
            // checked here.
            for (int f = 0; f <= static_cast<int>(InsolationField::EndHour); ++f)
                if (watched == fieldBox(static_cast<InsolationField>(f))) {
                    field_LostFocus(static_cast<InsolationField>(f));
                    break;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes a snapshot of the window. Numbers stay as typed text, so the same request serves the check
// of a single field and the check before a run. The available memory is not filled in here;
// Calculate adds it.
InsolationRequest Frmdirectradiation::request() const {
    InsolationRequest q;
    q.startMonth = text(Txtstartmonth);
    q.startDay = text(txtstartday);
    q.startYear = text(Txtstartyear);
    q.startHour = text(Txtstarthour);
    q.endMonth = text(Txtendmonth);
    q.endDay = text(Txtendday);
    q.endYear = text(Txtendyear);
    q.endHour = text(Txtendhour);
    q.latitude = text(Txtlatitude);
    q.longitude = text(Txtlongitude);
    q.intervalsPerHour = text(txthourint);
    q.diffusion = text(txtdiffuse);
    q.transmittivity = text(txttransmittivity);
    q.solarConstant = text(txtsconst);
    q.dailyTotals = Optdvalue->isChecked();
    for (std::size_t i = 0; i < 3; ++i) q.exports[i] = ckExport[i]->isChecked();
    q.outputFolder = folderWithSlash(Dir->path().toStdString());
    q.prefix = text(txtPrefix);
    // The boxes tell whether a grid is loaded; the paths are what the run reads.
    q.demPath = txtDEM->text().isEmpty() ? std::string() : DemPath;
    // An emptied box sends an empty path even though SlopePath still holds the last file. This is
    // what lets forgetGrids() clear only the boxes.
    q.slopePath = txtSlope->text().isEmpty() ? std::string() : SlopePath;
    q.aspectPath = txtAspect->text().isEmpty() ? std::string() : AspectPath;
    q.programFolder = platform().programFolder().path().toStdString();
    q.decimals = module1().Settings.DecimalPlaces;
    q.threads = 0;
    return q;
}

void Frmdirectradiation::field_LostFocus(InsolationField field) {
    // The check receives the whole request along with the field to judge, so it has the other
    // boxes' texts at hand too.
    const FieldVerdict verdict = checkInsolationField(field, request());
    if (verdict.valid) return;
    platform().messageBox(QString::fromStdString(verdict.message));
    // The focus goes back only if the verdict asks for it, and only after the message has been
    // answered.
    if (verdict.focusBack) fieldBox(field)->setFocus();
}

void Frmdirectradiation::txtPrefix_LostFocus() {
    const QString cleaned = QString::fromStdString(cleanInsolationPrefix(text(txtPrefix)));
    // The text is set only when cleaning changed it, because setText also moves the cursor and
    // clears the undo history.
    if (cleaned != txtPrefix->text()) txtPrefix->setText(cleaned);
}

void Frmdirectradiation::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

void Frmdirectradiation::Drive_Change() {
    DriveFallback(*Drive, *Dir, workingDirectory());
}

void Frmdirectradiation::cmdLoadDEM_Click() { loadGrid(QStringLiteral("Load DEM"), DemPath, txtDEM); }
void Frmdirectradiation::cmdLoadSlope_Click() { loadGrid(QStringLiteral("Load Slope File"), SlopePath, txtSlope); }
void Frmdirectradiation::cmdLoadAsp_Click() { loadGrid(QStringLiteral("Load Aspect File"), AspectPath, txtAspect); }

// Shared by the three load buttons. The caller's path and box change together, and only after the
// grid was accepted; a cancelled dialog or a refused file leaves the previous grid in place.
void Frmdirectradiation::loadGrid(const QString& title, std::string& path, QLineEdit* shown) {
    FileDialogRequest dialog;
    dialog.title = title;
    dialog.filter = kGridFilter;
    const auto chosen = platform().openFile(dialog);
    if (!chosen) return;
    const std::string file = chosen->toStdString();
    if (!LoadInsolationGrid(file)) return;
    path = file;
    shown->setText(QString::fromStdString(FileTitle(file)));
}

// Accepts or refuses a grid by its header. A read error or a mismatch is reported here, so the
// caller only needs the result.
bool Frmdirectradiation::LoadInsolationGrid(const std::string& path) {
    GridHeader header;
    try {
        header = checkGrid(path);
    } catch (const FileReadError& e) {
        // It was passed over without a word.
        platform().messageBox(QString::fromStdString(e.what()));
        return false;
    }
    // Whichever of the three grids comes first becomes the reference, and only that one leads to
    // the latitude and longitude question. Loading another file through the same button doesn't
    // replace the reference.
    if (InputGridHeader.empty()) {
        // The header must be stored before readLatLong() runs, since that method takes the corner
        // from InputGridHeader.
        InputGridHeader = std::move(header);
        readLatLong();
        return true;
    }
    // The values as written are compared as numbers: "30.0" fits "30".
    if (!header.mismatches(InputGridHeader).empty()) {
        platform().messageBox(QString::fromLatin1(kInconsistentGridMessage));
        return false;
    }
    return true;
}

// Offers to fill the position boxes from the corner of the reference grid. Declining, or leaving
// the zone empty, changes nothing, and the grid counts as loaded either way.
void Frmdirectradiation::readLatLong() {
    if (platform().messageBox(QStringLiteral("Would you like to read the latitude and longitude automatically?"),
                              MessageButtons::YesNo, MessageIcon::None, QStringLiteral("Read Lat/Long?")) != Answer::Yes)
        return;
    // The loop repeats only after an unusable zone answered with OK. Cancel in either dialog ends
    // it, and a usable zone leads to one conversion and then the return below.
    for (;;) {
        const auto answer = platform().inputBox(QStringLiteral("Zone?"), QStringLiteral("Specify UTM Zone"), QStringLiteral("10"));
        if (!answer || answer->isEmpty()) return;
        const auto zone = parseZoneNumberAnswer(answer->toStdString());
        if (!zone) {
            if (platform().messageBox(QString::fromLatin1(InvalidZoneNumberMessage.data(),
                                                          static_cast<qsizetype>(InvalidZoneNumberMessage.size())),
                                      MessageButtons::OKCancel) == Answer::Cancel)
                return;
            continue;
        }
        try {
            const LatLong at = UTMToLatLong(WGS84DatumNumber, InputGridHeader.number(3), InputGridHeader.number(2),
                                             northernZoneText(*zone));
            const auto latitude = fittingText(at.latitude, Txtlatitude->maxLength());
            const auto longitude = fittingText(at.longitude, Txtlongitude->maxLength());
            // Both values must fit their boxes or neither is written, so a new latitude never
            // stands beside an old longitude.
            if (latitude && longitude) {
                Txtlatitude->setText(*latitude);
                Txtlongitude->setText(*longitude);
            }
        } catch (const UtmError&) {
            // A corner that is no UTM position leaves the boxes as they were.
        }
        return;
    }
}

// With the header empty, the next grid loaded becomes the reference again and the position
// question returns. The stored paths keep their text, but request() ignores them while the boxes
// are empty.
void Frmdirectradiation::forgetGrids() {
    InputGridHeader = {};
    txtDEM->clear();
    txtSlope->clear();
    txtAspect->clear();
}

void Frmdirectradiation::showMainWindow() {
    // A window created without an owner has nothing to bring forward.
    if (QWidget* owner = parentWidget()) showModeless(*owner);
}

void Frmdirectradiation::Cmdexitcalc3_Click() {
    // During a run Exit is its Stop: the window goes once the run has stopped.
    if (cancel_) {
        // The window can't be hidden yet, as the worker is still running. Cmddirectradiation_Click
        // finds this flag after the run and calls this handler again; cancel_ is null by then, so
        // that second call reaches the hiding part.
        hideAfterRun_ = true;
        *cancel_ = true;
        return;
    }
    forgetGrids();
    hide();
    showMainWindow();
}

void Frmdirectradiation::closeEvent(QCloseEvent* event) {
    InputGridHeader = {};
    QWidget::closeEvent(event);
    showMainWindow();
}

void Frmdirectradiation::keyPressEvent(QKeyEvent* event) {
    // Keys that don't press the button go to the base class, which keeps Qt's usual handling.
    if (!rastertools::pressDefaultButton(*event, *Cmddirectradiation)) QWidget::keyPressEvent(event);
}

// Checks the request, runs the model and reports the end. The run works on the copy q, so changes
// in the boxes after this point don't affect it.
void Frmdirectradiation::Cmddirectradiation_Click() {
    InsolationRequest q = request();
    try {
        checkInsolationRequest(q);
    } catch (const UserError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
        return;
    }
    q.availableBytes = availableMemoryBytes();

    InsolationControl control;
    // Starts as Cancelled so that a run ending in an exception, which never assigns a result,
    // can't be taken for a finished one.
    InsolationOutcome outcome = InsolationOutcome::Cancelled;
    // From here Exit acts as Stop. The pointer leads to a local object, so it must be null again
    // before this function returns; the end callback sees to that.
    cancel_ = &control.cancel;
    hideAfterRun_ = false;
    prog->setValue(0);
    // The run is CPU-heavy: it works on a worker thread while the window shows its progress.
    const LongWork::Outcome ended = longWork().runOnWorker(
        {.name = "Cmddirectradiation_Click",
         .window = this,
         .stop = Cmdexitcalc3,
         .atEnd =
             [this](LongWork::Outcome) {
                 cancel_ = nullptr;
                 // The bar is filled at the end however the run ended, since the callback ignores
                 // the outcome it is given.
                 prog->setValue(100);
             }},
        [&] {
            try {
                outcome = runInsolation(q, control);
            } catch (const std::bad_alloc&) {
                // Running out of memory becomes a UserError, the type used for messages meant for
                // the user, instead of a bare allocation failure.
                throw UserError("There is not enough memory for the grids of this run.");
            }
        },
        [&] {
            // The worker writes the progress and this callback reads it through an atomic load. A
            // value of 41.6 shows as 42, and the bar is touched only when the whole number
            // changes.
            const int value = static_cast<int>(roundToInteger(control.progress.load()));
            if (value != prog->value()) prog->setValue(value);
        });
    // Exit was pressed during the run. The flag is cleared first, then the normal Exit path
    // forgets the grids and hides the window, and the closing message is skipped.
    if (hideAfterRun_) {
        hideAfterRun_ = false;
        Cmdexitcalc3_Click();
        return;
    }
    // Both results are needed: the first says that the work ended normally, the second that the
    // model ran to its end rather than stopping on a cancel.
    if (ended == LongWork::Outcome::Done && outcome == InsolationOutcome::Finished)
        platform().messageBox(QStringLiteral("Finished"));
}

}  // namespace vorda
