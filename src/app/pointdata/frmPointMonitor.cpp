/*
 * Writes values of a folder's ASCII grids for one picked cell, for an entire map, or for the
 * points of CSV files. Highlighting a grid reads its header into the shared cols, rows, Xll, Yll
 * and CSize and draws the preview; a mouse release on that preview turns pixels into a cell and
 * its map coordinates. Go needs a highlighted reference grid: it runs the checks, which stop at
 * the first refusal, and then does the writing as one long work. The CSV settings sit in hidden
 * controls, and the two settings dialogs are refilled from them after each showing.
 */
#include "app/pointdata/frmPointMonitor.h"

#include "app/builder/ModalOver.h"
#include "app/pointdata/PointMonitorDialogs.h"
#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/FileListBox.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "core/mapgen/PreviewGeometry.h"
#include "core/pointdata/CsvReattribution.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "platform/AvailableMemory.h"
#include "platform/FileDialogRequest.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdint>

namespace vorda {

namespace {

// Side of the square the preview has to fit in, equal to the width of the progress bar below it.
constexpr double kPreviewSide = 6015;  // twips

// Names and places a control in one expression and hands it back with its own type, so the
// constructor can assign it straight to a member. The position is in twips from the parent's
// corner, so controls in a frame count from that frame.
template <class W>
W* at(W* widget, const char* name, int left, int top, int width, int height) {
    return plain(named(widget, name, twipsRect(left, top, width, height)));
}

// The parent owns the label, so callers may drop the returned pointer. It gets no object name and
// has a fixed height of 255 twips.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = plain(new QLabel(text, parent));
    label->setGeometry(twipsRect(left, top, width, 255));
    return label;
}

// Text for the Easting and Northing labels. The single point run passes these label texts on to
// its writer, so a change here also changes what that writer receives.
QString numberText(double value) { return qs(shortestText(value)); }

}  // namespace

// --- MonitorPreview ------------------------------------------------------------------------------------

void MonitorPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    // Only schedules a repaint; the drawing itself happens in paintEvent, which reads picture_.
    update();
}

void MonitorPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Before the first map is drawn the image is null, and the area takes the window's own
    // background colour.
    if (picture_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // One stretched copy: every cell stays one flat grey.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The picture has one pixel per cell and is stretched over the whole widget, so the
    // proportions are right only while setPreviewSize has been called with the same column and row
    // counts.
    painter.drawImage(rect(), picture_);
}

// Positions are relative to this widget. Qt sends the release to the widget that got the press, so
// after a drag they can be negative or beyond its size; the receiver has to clamp them.
void MonitorPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp) onMouseUp(event->position().x(), event->position().y());
}

// --- frmPointMonitor -----------------------------------------------------------------------------------

frmPointMonitor::frmPointMonitor(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmPointMonitor"));
    setWindowTitle(QStringLiteral("Point Monitor"));
    // At 15 twips to the pixel this is 803 by 505 pixels. All positions below assume this size, as
    // there is no layout that would move the controls.
    setFixedSize(twipsRect(0, 0, 12045, 7575).size());

    fraInput = named(boldFrame(QStringLiteral("Input"), this), "fraInput", twipsRect(120, 60, 5655, 3975));
    Drive = at(new DriveListBox(fraInput), "Drive", 120, 300, 2535, 315);
    Dir = at(new DirListBox(fraInput), "Dir", 120, 720, 2535, 2535);
    lblReference = named(new QLabel(QStringLiteral("Highlight the Reference File"), fraInput), "lblReference",
                         twipsRect(2760, 300, 2775, 255));
    lblReference->setAlignment(Qt::AlignCenter);
    lstFiles = at(new FileListBox(fraInput, QStringLiteral("*.asc;*.grd")), "lstFiles", 2760, 600, 2775, 2655);
    cmdGo = at(new QPushButton(QStringLiteral("Go"), fraInput), "cmdGo", 120, 3420, 1215, 435);
    // In a plain QWidget the default mark alone does not make Enter press the button;
    // keyPressEvent below does that.
    cmdGo->setDefault(true);
    cmdExit = at(new QPushButton(QStringLiteral("Exit"), fraInput), "cmdExit", 1440, 3420, 1215, 435);

    fraOutput = named(boldFrame(QStringLiteral("Output Options"), this), "fraOutput", twipsRect(120, 4140, 5655, 3315));
    // The order of these texts is the mode number that mode() returns: 0 single point, 1 entire
    // map, 2 time dependent points. The position and width tables in the loop follow the same
    // order.
    const char* const modes[] = {"Single Point", "Entire Map", "Points are Time Dependent"};
    for (int i = 0; i < 3; ++i) {
        auto* option = plain(new QRadioButton(QString::fromLatin1(modes[i]), fraOutput));
        option->setObjectName(QStringLiteral("optOutput(%1)").arg(i));
        const int left[] = {120, 1500, 2820};
        const int width[] = {1275, 1200, 2655};
        option->setGeometry(twipsRect(left[i], 300, width[i], 315));
        optOutput[static_cast<std::size_t>(i)] = option;
    }
    optOutput[0]->setChecked(true);
    caption(fraOutput, QStringLiteral("Filename:"), 120, 780, 855);
    txtOF = at(new QLineEdit(fraOutput), "txtOF", 1020, 720, 3975, 315);
    // The name can come only from the file dialog of cmdOut, so an empty box means that no output
    // was chosen yet.
    txtOF->setReadOnly(true);
    cmdOut = at(new QPushButton(QStringLiteral("..."), fraOutput), "cmdOut", 5100, 720, 435, 315);
    cmdCSV = at(new QPushButton(QStringLiteral("Specify CSV's"), fraOutput), "cmdCSV", 120, 1260, 1695, 375);
    ckUseMultMaps = at(new QCheckBox(QStringLiteral("Use All Maps"), fraOutput), "ckUseMultMaps", 1920, 1290, 1575, 315);
    cmdMapTimes = at(new QPushButton(QStringLiteral("Set Map Times"), fraOutput), "cmdMapTimes", 3600, 1260, 1695, 375);
    // Matches the unticked "Use All Maps" box; ckUseMultMaps_Click keeps the two in step from here
    // on.
    cmdMapTimes->setEnabled(false);
    caption(fraOutput, QStringLiteral("Value Field Header:"), 120, 1860, 2415);
    txtVFH = at(new QLineEdit(fraOutput), "txtVFH", 2640, 1800, 2895, 315);
    caption(fraOutput, QStringLiteral("Output Map Appended Prefix:"), 120, 2340, 2415);
    txtPrefix = at(new QLineEdit(fraOutput), "txtPrefix", 2640, 2280, 2895, 315);

    // Value holders, never shown.
    lstCSV = named(new QListWidget(this), "lstCSV");
    // Column names for a CSV run, by index: 0 is X, 1 is Y, 2 is the date and 3 is the time.
    // cmdGo_Click and the CSV dialog rely on this order.
    for (int i = 0; i < 4; ++i) {
        auto* box = new PickOnlyComboBox(this);
        box->setObjectName(QStringLiteral("CList(%1)").arg(i));
        box->hide();
        CList[static_cast<std::size_t>(i)] = box;
    }
    // These three texts go to buildMapTimes as they stand, so a run with all maps has start values
    // even when "Set Map Times" was never opened.
    txtDate = named(new QLineEdit(QStringLiteral("1/1/2004"), this), "txtDate");
    txtIntNum = named(new QLineEdit(QStringLiteral("1"), this), "txtIntNum");
    txtIntType = named(new QLineEdit(QStringLiteral("d"), this), "txtIntType");
    lstDates = named(new QListWidget(this), "lstDates");
    // Qt shows child widgets together with their parent unless they were hidden explicitly, so
    // each holder has to be hidden here.
    for (QWidget* hidden : std::initializer_list<QWidget*>{lstCSV, txtDate, txtIntNum, txtIntType, lstDates}) hidden->hide();

    picPrev = named(new MonitorPreview(this), "picPrev");
    // Gives the preview a place and a square shape until the first map sets its real proportions.
    setPreviewSize(1, 1);
    // This is a plain callback and not a signal, so it goes through runHandler itself where the
    // connections below use handlerSlot.
    picPrev->onMouseUp = [this](double x, double y) {
        runHandler("picPrev_MouseUp", [&] { picPrev_MouseUp(x, y); });
    };
    const int labelsTop = 6240;
    caption(this, QStringLiteral("Current Column Number:"), 5880, labelsTop, 2055);
    lblCol = named(new QLabel(QStringLiteral("0"), this), "lblCol", twipsRect(7980, labelsTop, 1095, 255));
    caption(this, QStringLiteral("Current Row Number:"), 5880, labelsTop + 300, 2055);
    lblRow = named(new QLabel(QStringLiteral("0"), this), "lblRow", twipsRect(7980, labelsTop + 300, 1095, 255));
    caption(this, QStringLiteral("Easting:"), 9120, labelsTop, 855);
    lblEast = named(new QLabel(QStringLiteral("0"), this), "lblEast", twipsRect(10020, labelsTop, 1935, 255));
    caption(this, QStringLiteral("Northing:"), 9120, labelsTop + 300, 855);
    lblNorth = named(new QLabel(QStringLiteral("0"), this), "lblNorth", twipsRect(10020, labelsTop + 300, 1935, 255));
    prog = named(new QProgressBar(this), "prog", twipsRect(5880, 7080, 6015, 255));
    prog->setRange(0, 100);
    prog->setValue(100);
    prog->setTextVisible(false);

    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(Dir, &DirListBox::Change, this, handlerSlot("Dir_Change", [this] { Dir_Change(); }));
    // The selection can also change without the user, for instance when the list is refilled for
    // another folder. The focus test keeps such changes from reading a map.
    connect(lstFiles, &QListWidget::itemSelectionChanged, this, handlerSlot("lstFiles_Click", [this] {
                if (lstFiles->hasFocus()) lstFiles_Click();
            }));
    // clicked comes only from the user's own action. Code that calls setChecked has to call
    // ckUseMultMaps_Click as well, or the "Set Map Times" button keeps its old state.
    connect(ckUseMultMaps, &QCheckBox::clicked, this, handlerSlot("ckUseMultMaps_Click", [this] { ckUseMultMaps_Click(); }));
    connect(cmdOut, &QPushButton::clicked, this, handlerSlot("cmdOut_Click", [this] { cmdOut_Click(); }));
    connect(cmdCSV, &QPushButton::clicked, this, handlerSlot("cmdCSV_Click", [this] { cmdCSV_Click(); }));
    connect(cmdMapTimes, &QPushButton::clicked, this, handlerSlot("cmdMapTimes_Click", [this] { cmdMapTimes_Click(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    // The folder is set first because the drive box and the file list both take their start from
    // its path.
    Dir->setPath(QDir::currentPath());
    Drive->setDriveOf(Dir->path());
    lstFiles->setPath(Dir->path());
    centreOnScreen(*this);
}

frmPointMonitor::~frmPointMonitor() = default;

// --- Folder and preview ------------------------------------------------------------------------------

void frmPointMonitor::Drive_Change() { DriveFallback(*Drive, *Dir, platform().programFolder().path()); }

void frmPointMonitor::Dir_Change() { lstFiles->setPath(Dir->path()); }

// The row must exist: item() returns null for one outside the list, and the result is used without
// a test.
std::string frmPointMonitor::mapPath(int row) const {
    std::string path = joinFolder(ss(Dir->path()), ss(lstFiles->item(row)->text()));
    FixPath(path);
    return path;
}

std::vector<std::string> frmPointMonitor::listedCsvs() const {
    std::vector<std::string> csvs;
    for (const QString& csv : listedFiles(*lstCSV)) csvs.push_back(ss(csv));
    return csvs;
}

// Takes every file in the list, highlighted or not. cmdGo_Click indexes the result with the list
// row of the reference map, so the maps have to stay in list order.
std::vector<MonitorMap> frmPointMonitor::listedMaps() const {
    std::vector<std::string> names;
    for (int i = 0; i < lstFiles->count(); ++i) names.push_back(ss(lstFiles->item(i)->text()));
    return monitorMaps(ss(Dir->path()), names);
}

// Each side is at least one pixel, because picPrev_MouseUp divides by the width and the height. A
// map of 10000 columns and 1 row would be about 0.6 twips high, which rounds to 0 pixels and is
// raised to 1.
void frmPointMonitor::setPreviewSize(int columns, int rowCount) {
    const BoxSize box = fitInSquare(kPreviewSide, columns, rowCount);
    previewTwips_ = QSizeF(box.width, box.height);
    picPrev->setGeometry(QRect(twipsRect(5880, 120, 0, 0).topLeft(),
                               QSize(std::max(1, static_cast<int>(std::lround(twipsToPixelsF(previewTwips_.width())))),
                                     std::max(1, static_cast<int>(std::lround(twipsToPixelsF(previewTwips_.height())))))));
}

// Works in two stages: the header values are taken first, and the picture replaces the old one
// only after it was read completely. A return in between therefore leaves the previous picture on
// show.
void frmPointMonitor::lstFiles_Click() {
    const int row = lstFiles->currentRow();
    if (row < 0) return;
    const std::string path = mapPath(row);

    GridHeader header;
    try {
        header = checkGrid(path);
    } catch (const FileReadError& e) {
        // The values become 0 and not empty, so a later pick still passes the "nothing selected"
        // test and relies on the lower bound of 1 in pick.
        cols = 0;
        rows = 0;
        Xll = 0;
        Yll = 0;
        CSize = 0;
        platform().messageBox(QString::fromStdString(e.what()));
        return;
    }
    cols = header.ncols;
    rows = header.nrows;
    Xll = header.xllcorner;
    Yll = header.yllcorner;
    CSize = header.cellsize;
    // A map whose picture would not fit in memory sets the header values only: the preview stays as it was.
    if (std::uint64_t{4} * static_cast<std::uint64_t>(*cols) * static_cast<std::uint64_t>(*rows) > availableMemoryBytes())
        return;

    // RGB32 takes 4 bytes per pixel, the same 4 as in the memory test above; the two have to
    // change together.
    QImage picture(*cols, *rows, QImage::Format_RGB32);
    bool read = false;
    const LongWork::Outcome drawn = longWork().run({.name = "lstFiles_Click", .window = this}, [&] {
        // The row length is handed over in pixels, hence bytesPerLine divided by the pixel size.
        // The picture is not shared with any other QImage yet, so bits() gives its own memory
        // without a copy.
        read = drawMonitorPreview(path, *cols, *rows, reinterpret_cast<Pixel*>(picture.bits()),
                                  picture.bytesPerLine() / static_cast<int>(sizeof(Pixel)), [&](int r) {
                                      // Percent of the rows done: row 250 of 1000 shows 25.
                                      prog->setValue(100 * r / *rows);
                                      longWork().yield();
                                  });
    });
    if (!read) return;
    if (drawn != LongWork::Outcome::Done) return;
    // The picture and the preview size change together, because a pick scales from the widget's
    // pixels to the cells of picTemp_.
    picTemp_ = picture;
    setPreviewSize(*cols, *rows);
    picPrev->setPicture(picTemp_);
}

void frmPointMonitor::picPrev_MouseUp(double x, double y) {
    if (!cols || !rows || picTemp_.isNull()) {
        // Nothing selected yet: no cell to pick.
        PickColumn.reset();
        PickRow.reset();
        lblCol->setText(QString());
        lblRow->setText(QString());
        lblEast->setText(QStringLiteral("0"));
        lblNorth->setText(QStringLiteral("0"));
        return;
    }
    // The cell whose north-west corner lies nearest, kept within the map (a release beside the picture
    // picks the edge cell).
    const auto pick = [](double at, int pixels, int cells, int count) {
        // With 10 columns on 400 pixels, a release at 130 gives 3.25, rounds to 3 and picks column
        // 4, whose west edge is at 120. A release at 150 gives 3.75 and picks column 5, whose edge
        // at 160 is nearer. At 399 the result is 11, which the next line brings back to 10.
        const long long k = roundToInteger(at / pixels * cells) + 1;
        // After a failed header read the count is 0. std::clamp is undefined when its upper bound
        // is below the lower one, so the bound never drops under 1.
        return static_cast<int>(std::clamp<long long>(k, 1, std::max(1, count)));
    };
    // The scale comes from the picture and the limit from the header, since the header may already
    // belong to a newer map whose picture was not drawn.
    PickColumn = pick(x, picPrev->width(), picTemp_.width(), *cols);
    PickRow = pick(y, picPrev->height(), picTemp_.height(), *rows);
    lblCol->setText(QString::number(*PickColumn));
    lblRow->setText(QString::number(*PickRow));
    // The coordinates are those of the cell's corner and not of its centre. With a west edge at
    // 1000 and cells of 10, column 4 has the easting 1030.
    const MapPoint corner = GridGeometry{*cols, *rows, *Xll, *Yll, *CSize}.cellNorthWest({*PickColumn, *PickRow});
    lblEast->setText(numberText(corner.x));
    lblNorth->setText(numberText(corner.y));
}

// --- Settings ----------------------------------------------------------------------------------------

void frmPointMonitor::ckUseMultMaps_Click() { cmdMapTimes->setEnabled(ckUseMultMaps->isChecked()); }

void frmPointMonitor::cmdOut_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Output File");
    request.filter = QStringLiteral("Comma Separated Values File (.csv)|*.csv");
    request.defaultExtension = QStringLiteral("csv");
    request.fileName = txtOF->text();
    // Cancelling gives no value and leaves the earlier name in the box.
    if (const std::optional<QString> chosen = platform().saveFile(request)) txtOF->setText(*chosen);
}

// The dialog object is kept from one opening to the next. After it closes, its list and boxes are
// refilled from this window's holders, so entries that did not reach the holders are gone at the
// next opening.
void frmPointMonitor::cmdCSV_Click() {
    if (!LoadCSVs) LoadCSVs = new frmLoadCSVs(*this);
    showModalOver(*LoadCSVs, this);
    // The pointer is tested again because the dialog may have gone away while it was shown.
    if (!LoadCSVs) LoadCSVs = new frmLoadCSVs(*this);
    LoadCSVs->hide();
    LoadCSVs->lstCSV->clear();
    LoadCSVs->lstCSV->addItems(listedFiles(*lstCSV));
    for (std::size_t i = 0; i < 4; ++i) LoadCSVs->CList[i]->setText(CList[i]->text());
}

// Same course as cmdCSV_Click: show, recreate if it has gone, then reset the dialog to the three
// stored texts.
void frmPointMonitor::cmdMapTimes_Click() {
    if (!MapTimes) MapTimes = new frmMapTimes(*this);
    showModalOver(*MapTimes, this);
    if (!MapTimes) MapTimes = new frmMapTimes(*this);
    MapTimes->hide();
    MapTimes->showSettings(txtDate->text(), txtIntNum->text(), txtIntType->text());
}

// --- Members reached by name ---------------------------------------------------------------------------

bool frmPointMonitor::AlreadyAdded(const QString& fn) const {
    // Compares bare names without a folder, and upper and lower case count as different.
    for (int i = 0; i < lstFiles->count(); ++i)
        if (lstFiles->item(i)->text() == fn) return true;
    return false;
}

// RunHeader is set by single point and entire map runs; a CSV run leaves it unchanged.
bool frmPointMonitor::FitsRunHeader(const QString& path) const { return fitsRunHeader(ss(path), RunHeader); }

// Gives the number, counted from 1, of the entry in lstDates nearest to the given time, so the
// first entry gives 1. There is no answer for an unreadable time or an empty list. One unreadable
// entry also ends the search, because skipping it would shift the numbers of the entries after it.
std::optional<int> frmPointMonitor::GetCurMap(const QString& curtime) const {
    const std::optional<DateTime> t = parseDateTime(ss(curtime));
    if (!t || lstDates->count() == 0) return std::nullopt;
    std::vector<DateTime> times;
    for (int i = 0; i < lstDates->count(); ++i)
        if (const std::optional<DateTime> d = parseDateTime(ss(lstDates->item(i)->text()))) times.push_back(*d);
        else return std::nullopt;
    return static_cast<int>(nearestMapTime(times, *t)) + 1;
}

// --- The run -----------------------------------------------------------------------------------------

int frmPointMonitor::mode() const {
    for (int i = 0; i < 3; ++i)
        if (optOutput[static_cast<std::size_t>(i)]->isChecked()) return i;
    return 0;
}

// Shows the message of the first check that fails and returns false. The prefix is filled only for
// time dependent points, and mapTimes only when "Use All Maps" is ticked as well; prefix may
// already be set when a later check refuses.
bool frmPointMonitor::runChecks(std::string& prefix, std::vector<DateTime>& mapTimes) {
    const auto refuse = [](const QString& message) {
        platform().messageBox(message);
        return false;
    };
    const int m = mode();
    if (m == 2) {
        prefix = ss(txtPrefix->text());
        SanitizeFileName(prefix, true);
        prefix = safeFileNameComponent(prefix);
        // Tests the text as typed, because the cleaned prefix may differ from it.
        if (txtPrefix->text().isEmpty()) return refuse(QString::fromLatin1(kMonitorNoPrefixMessage));
        if (lstCSV->count() == 0) return refuse(QString::fromLatin1(kMonitorNoCsvsMessage));
    }
    // Qt keeps the current row and the selection apart, so a row can be current without being
    // highlighted. Both are required.
    const int reference = lstFiles->currentRow();
    if (reference < 0 || !lstFiles->item(reference)->isSelected())
        return refuse(QString::fromLatin1(kMonitorNoReferenceMessage));
    // Time dependent points need no output name: their results are copies named with the prefix.
    if (txtOF->text().isEmpty() && m != 2) return refuse(QString::fromLatin1(kMonitorNoOutputMessage));
    // The output must not replace a grid that the same run reads, so it is compared with every
    // listed map.
    if (m != 2)
        for (const MonitorMap& map : listedMaps())
            if (sameFile(map.path, ss(txtOF->text()))) return refuse(QString::fromLatin1(kMonitorOutputIsAMapMessage));
    if (m == 0 && (!PickRow || !PickColumn)) return refuse(QString::fromLatin1(kMonitorNoPickMessage));
    if (m == 2) {
        if (CList[0]->text().isEmpty() || CList[1]->text().isEmpty())
            return refuse(QString::fromLatin1(kMonitorNoXYMessage));
        // Date and time columns matter only when each point is matched to the map nearest in time.
        if (ckUseMultMaps->isChecked() && (CList[2]->text().isEmpty() || CList[3]->text().isEmpty()))
            return refuse(QString::fromLatin1(kMonitorNoDateTimeMessage));
    }
    // The calls in this block report a problem by throwing a UserError. Making them here turns it
    // into a message before the long work starts.
    try {
        // Every mode places its cells by the reference map: one the grid rule refuses is named.
        checkGrid(mapPath(reference));
        if (m == 2) {
            checkPrefixedCopies(listedCsvs(), prefix);
            if (ckUseMultMaps->isChecked())
                mapTimes = buildMapTimes(ss(txtDate->text()), ss(txtIntNum->text()), ss(txtIntType->text()),
                                         static_cast<std::size_t>(lstFiles->count()));
        } else {
            const std::string path = mapPath(reference);
            const std::optional<GridGeometry> header = readGridGeometry(path);
            const RunGridSize size = runGridSize(header.value_or(GridGeometry{}), path);
            // A pick made on a larger map lies outside the reference map.
            if (m == 0 && (*PickColumn > size.cols || *PickRow > size.rows))
                return refuse(QString::fromLatin1(kMonitorNoPickMessage));
        }
    } catch (const UserError& e) {
        return refuse(qs(e.what()));
    }
    return true;
}

// The question about all maps comes up only for time dependent points without "Use All Maps": Yes
// applies every map, No only the reference map, and Cancel ends the run before anything is
// written.
void frmPointMonitor::cmdGo_Click() {
    std::string prefix;
    std::vector<DateTime> mapTimes;
    if (!runChecks(prefix, mapTimes)) return;
    const int m = mode();
    bool everyMap = false;
    if (m == 2 && !ckUseMultMaps->isChecked()) {
        const Answer answer =
            platform().messageBox(QString::fromLatin1(kMonitorAllMapsQuestion), MessageButtons::YesNoCancel,
                                  MessageIcon::None, QString::fromLatin1(kMonitorAllMapsTitle));
        if (answer == Answer::Cancel) return;
        everyMap = answer == Answer::Yes;
    }

    // Filled inside the long work but shown after it, so no message box interrupts the run.
    std::vector<std::string> notes;
    // Nothing finished on a failure: the output (or the copy named) was not written.
    const LongWork::Outcome ended = longWork().run({.name = "cmdGo_Click", .window = this}, [&] {
        const MonitorProgress progress = [this](int percent) {
            prog->setValue(percent);
            longWork().yield();
        };
        const std::vector<MonitorMap> maps = listedMaps();
        // runChecks has refused a negative row, so the casts to an unsigned index below hold.
        const int reference = lstFiles->currentRow();
        if (m == 2) {
            ReattributionRequest request;
            request.csvs = listedCsvs();
            request.xColumn = ss(CList[0]->text());
            request.yColumn = ss(CList[1]->text());
            request.dateColumn = ss(CList[2]->text());
            request.timeColumn = ss(CList[3]->text());
            request.prefix = prefix;
            request.valueHeader = ss(txtVFH->text());
            request.maps = maps;
            request.referenceMap = static_cast<std::size_t>(reference);
            request.geometry = GridGeometry{cols.value_or(0), rows.value_or(0), Xll.value_or(0), Yll.value_or(0),
                                            CSize.value_or(0)};
            request.mapTimes = mapTimes;
            ReattributionKind kind = ReattributionKind::ReferenceMap;
            if (ckUseMultMaps->isChecked()) {
                kind = ReattributionKind::NearestTime;
                // Emptied first so that GetCurMap searches the times of this run only.
                lstDates->clear();
                for (const DateTime& t : mapTimes) lstDates->addItem(qs(formatGeneralDate(t)));
            } else if (everyMap) {
                kind = ReattributionKind::EveryMap;
            }
            notes = reattributeCsvs(kind, request, progress);
        } else {
            const std::string referencePath = maps[static_cast<std::size_t>(reference)].path;
            // Stored in a member and not a local, because FitsRunHeader compares other files with
            // it after the run.
            RunHeader = readGridGeometry(referencePath).value_or(GridGeometry{});
            if (m == 0)
                writeSinglePoint(maps, RunHeader, *PickColumn, *PickRow, ss(lblEast->text()),
                                 ss(lblNorth->text()), ss(txtOF->text()), progress);
            else
                writeEntireMap(maps, RunHeader, referencePath, ss(txtOF->text()), progress);
        }
    });
    // A run that did not finish shows neither notes nor the finished message.
    if (ended != LongWork::Outcome::Done) return;
    for (const std::string& note : notes) platform().messageBox(qs(note));
    platform().messageBox(QString::fromLatin1(kMonitorFinishedMessage));
}

void frmPointMonitor::cmdExit_Click() { close(); }

// Reached from the Exit button through close() and from the title bar alike, so the owner window
// comes back either way.
void frmPointMonitor::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

// Keys that do not press Go are passed on to the base class, which keeps Qt's normal handling for
// them.
void frmPointMonitor::keyPressEvent(QKeyEvent* event) {
    if (!rastertools::pressDefaultButton(*event, *cmdGo)) QWidget::keyPressEvent(event);
}

}  // namespace vorda
