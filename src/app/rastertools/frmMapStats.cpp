/*
 * Shows the statistics and a 256-bin histogram of one raster map, computed with the constraint
 * file if one is loaded, and exports them. A selection change or a new constraint leads to
 * lstFiles_Click, which gets the figures through statisticsOf, fills the labels, keeps the counts
 * in Histogram and redraws the picture. The histogram export writes those kept counts, whereas
 * both statistics exports compute again from the map files. The constraint and export dialogs
 * share one remembered file name, from which the next export takes its suggestion.
 */
#include "app/rastertools/frmMapStats.h"

#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorda {


namespace {

// drawHistogram divides the actual picture width by 256, so bars stay evenly spread if this
// changes; a multiple of 256 keeps them on whole pixels.
constexpr int kPictureWidth = 768;  // three pixels per bin
constexpr int kPictureHeight = 180;
const QRgb kBarColor = qRgb(0, 128, 0);

// Used by position: lstFiles_Click puts header value k behind entry k for the first five and the
// no-data text behind the last.
const char* const kParamPrefixes[] = {"Columns: ", "Rows: ", "X Lower-Left: ", "Y Lower-Left: ", "Cell Size: ",
                                      "NODATA Value: "};
// Must keep the order of the values array in lstFiles_Click, which is matched by index alone.
const char* const kStatPrefixes[] = {"Minimum: ", "Maximum: ", "Mean: ", "Standard Deviation: ", "Cell Count: ",
                                     "Cell Sum: "};

// Cuts the last character without looking at it, so every prefix has to end in exactly one blank:
// "Rows: " becomes "Rows:".
QString caption(const char* prefix) {
    QString text = QString::fromLatin1(prefix);
    return text.left(text.size() - 1);  // the design captions have no blank after the colon
}

}  // namespace

// CustomizeWindowHint limits the title bar to the buttons named here. Maximizing is left out, in
// keeping with the fixed size of the layout.
frmMapStats::frmMapStats(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmMapStats"));
    setWindowTitle(QStringLiteral("Map Statistics"));

    fraMaps = named(new QGroupBox(QStringLiteral("Maps"), this), "fraMaps");
    lstFiles = named(new QListWidget(fraMaps), "lstFiles");
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFiles->setMinimumWidth(260);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), fraMaps), "cmdAdd");
    cmdRemove = named(new QPushButton(QStringLiteral("Remove Selected"), fraMaps), "cmdRemove");
    cmdExportCurrentStats = named(new QPushButton(QStringLiteral("Export Current Statistics"), fraMaps),
                                  "cmdExportCurrentStats");
    cmdExportCumulativeStats = named(new QPushButton(QStringLiteral("Export Cumulative Statistics"), fraMaps),
                                     "cmdExportCumulativeStats");
    auto* maps = new QGridLayout(fraMaps);
    maps->addWidget(lstFiles, 0, 0, 1, 2);
    maps->addWidget(cmdAdd, 1, 0);
    maps->addWidget(cmdRemove, 1, 1);
    maps->addWidget(cmdExportCurrentStats, 2, 0, 1, 2);
    maps->addWidget(cmdExportCumulativeStats, 3, 0, 1, 2);

    fraConstraint = named(new QGroupBox(QStringLiteral("Constraint"), this), "fraConstraint");
    txtConstraint = named(new QLineEdit(fraConstraint), "txtConstraint");
    // Filled by cmdLoadConstraint_Click alone, after the file has passed its check, so the text
    // can be handed to the statistics as it is.
    txtConstraint->setReadOnly(true);
    cmdLoadConstraint = named(new QPushButton(QStringLiteral("..."), fraConstraint), "cmdLoadConstraint");
    cmdLoadConstraint->setFixedWidth(32);
    auto* constraint = new QHBoxLayout(fraConstraint);
    constraint->addWidget(txtConstraint);
    constraint->addWidget(cmdLoadConstraint);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);

    fraMapParams = named(new QGroupBox(QStringLiteral("Map Parameters"), this), "fraMapParams");
    auto* params = new QGridLayout(fraMapParams);
    fraStats = named(new QGroupBox(QStringLiteral("Statistics"), this), "fraStats");
    auto* stats = new QGridLayout(fraStats);
    for (int i = 0; i < 6; ++i) {
        auto k = static_cast<std::size_t>(i);
        lblMapParams[k] = new QLabel(caption(kParamPrefixes[i]), fraMapParams);
        lblMapParams[k]->setObjectName(QStringLiteral("lblMapParams(%1)").arg(i));
        // Fills the grid two to a row: index 3 goes to row 1, column 1. The statistics labels
        // follow the same scheme.
        params->addWidget(lblMapParams[k], i / 2, i % 2);
        lblStats[k] = new QLabel(caption(kStatPrefixes[i]), fraStats);
        lblStats[k]->setObjectName(QStringLiteral("lblStats(%1)").arg(i));
        stats->addWidget(lblStats[k], i / 2, i % 2);
    }

    fraFH = named(new QGroupBox(QStringLiteral("Frequency Histogram"), this), "fraFH");
    picFH = named(new QLabel(fraFH), "picFH");
    picFH->setFixedSize(kPictureWidth, kPictureHeight);
    // The histogram is painted into this image and then copied to the label as a pixmap. A new
    // QImage holds undefined pixels, hence the fill before its first use.
    picture_ = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture_.fill(palette().color(QPalette::Base));
    picFH->setPixmap(QPixmap::fromImage(picture_));
    lblYMax = named(new QLabel(QStringLiteral("0"), fraFH), "lblYMax");
    lblYMin = named(new QLabel(QStringLiteral("0"), fraFH), "lblYMin");
    for (QLabel* label : {lblYMax, lblYMin}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both X labels show start values only; lstFiles_Click replaces them with the minimum and
    // maximum of the map.
    lblXMin = named(new QLabel(QStringLiteral("0"), fraFH), "lblXMin");
    lblXMax = named(new QLabel(QStringLiteral("255"), fraFH), "lblXMax");
    lblXMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdExportFH = named(new QPushButton(QStringLiteral("Export"), fraFH), "cmdExportFH");
    auto* fh = new QGridLayout(fraFH);
    fh->addWidget(lblYMax, 0, 0, Qt::AlignTop);
    fh->addWidget(lblYMin, 1, 0, Qt::AlignBottom);
    // Spans two rows so that the largest count can sit at the top of the axis and the zero at its
    // foot.
    fh->addWidget(picFH, 0, 1, 2, 2);
    fh->addWidget(lblXMin, 2, 1, Qt::AlignLeft);
    fh->addWidget(lblXMax, 2, 2, Qt::AlignRight);
    fh->addWidget(cmdExportFH, 3, 2, Qt::AlignRight);

    auto* left = new QVBoxLayout;
    left->addWidget(fraMaps, 1);
    left->addWidget(fraConstraint);
    left->addWidget(prog);
    auto* right = new QVBoxLayout;
    right->addWidget(fraMapParams);
    right->addWidget(fraStats);
    right->addWidget(fraFH);
    auto* grid = new QHBoxLayout(this);
    grid->addLayout(left);
    grid->addLayout(right);
    // The window takes the size its layout asks for and cannot be resized by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    FileListEditorOptions options;
    options.title = QStringLiteral("Add Maps");
    options.filter = QStringLiteral("ASCII Raster Files (.asc)|*.asc");
    options.duplicates = DuplicateRule::SkipBlankOrListed;
    files_ = new FileListEditor(*lstFiles, *cmdAdd, *cmdRemove, std::move(options), this);

    connect(cmdLoadConstraint, &QPushButton::clicked, this,
            handlerSlot("cmdLoadConstraint_Click", [this] { cmdLoadConstraint_Click(); }));
    // The user's clicks and keys change the selection with the list in focus; a Remove does not.
    connect(lstFiles, &QListWidget::itemSelectionChanged, this, [this] {
        if (lstFiles->hasFocus()) lstFiles_Click();
    });
    connect(cmdExportCurrentStats, &QPushButton::clicked, this,
            handlerSlot("cmdExportCurrentStats_Click", [this] { cmdExportCurrentStats_Click(); }));
    connect(cmdExportCumulativeStats, &QPushButton::clicked, this,
            handlerSlot("cmdExportCumulativeStats_Click", [this] { cmdExportCumulativeStats_Click(); }));
    connect(cmdExportFH, &QPushButton::clicked, this,
            handlerSlot("cmdExportFH_Click", [this] { cmdExportFH_Click(); }));

    // Centring needs the final size, so the layout is settled first.
    adjustSize();
    centreOnScreen(*this);
}

void frmMapStats::cmdAdd_Click() { files_->cmdAdd_Click(); }

void frmMapStats::cmdRemove_Click() { files_->cmdRemove_Click(); }

// Takes over a file only once IsConstraintFile has accepted it. A cancel, a read error or a
// refusal leaves the constraint in use unchanged.
void frmMapStats::cmdLoadConstraint_Click() {
    const std::optional<QString> chosen = chooseConstraintFile();
    if (!chosen) return;
    // Remembered before the check, so the next export suggests its name from this file even when
    // it is refused below.
    module1().SharedDialogFileName = ss(*chosen);
    bool good = false;
    try {
        good = IsConstraintFile(ss(*chosen));
    } catch (const FileReadError& e) {
        platform().messageBox(qs(e.what()));
        return;
    }
    if (!good) {
        platform().messageBox(QStringLiteral("Bad Constraint!"));
        return;
    }
    txtConstraint->setText(*chosen);
    // The figures on show depend on the constraint and are worked out again. With no map selected
    // the call returns at once.
    lstFiles_Click();
}

// With several rows selected, the topmost one counts, not the one clicked last. No selection gives
// an empty result.
std::optional<QString> frmMapStats::selectedMap() const {
    for (int i = 0; i < lstFiles->count(); ++i)
        if (lstFiles->item(i)->isSelected()) return lstFiles->item(i)->text();
    return std::nullopt;
}

// Gives every caller the same error handling: a read or user error is shown here and comes back as
// an empty result, so callers just stop without a second message. Callers that need only the
// figures pass null for histogram and header.
std::optional<MapStatistics> frmMapStats::statisticsOf(const QString& map, HistogramCounts* histogram,
                                                       GridHeader* header) {
    try {
        return fullMapStatistics(ss(map), ss(txtConstraint->text()), histogram, header);
    } catch (const FileReadError& e) {
        platform().messageBox(qs(e.what()));
    } catch (const UserError& e) {
        platform().messageBox(qs(e.what()));
    }
    return std::nullopt;
}

// Everything is computed into local variables before a label changes, so a failed read leaves the
// previous map's display whole. The selection handler and the constraint handler both end up here.
void frmMapStats::lstFiles_Click() {
    const std::optional<QString> map = selectedMap();
    if (!map) return;
    HistogramCounts counts{};
    GridHeader header;
    const std::optional<MapStatistics> s = statisticsOf(*map, &counts, &header);
    if (!s) return;

    // The values of the header lines the map holds: without a sixth line the no-data value is left blank.
    for (std::size_t k = 0; k < 5; ++k)
        lblMapParams[k]->setText(QString::fromLatin1(kParamPrefixes[k]) + qs(std::string(header.value(k))));
    // Stands outside the loop because it comes from a field of its own and not from value(k).
    lblMapParams[5]->setText(QString::fromLatin1(kParamPrefixes[5]) + qs(header.nodataText));

    // Has to be stored before drawHistogram is called, which takes the counts from here;
    // cmdExportFH_Click uses the same copy.
    Histogram = FrequencyHistogram{counts, s->Minimum, s->Maximum};
    lblXMin->setText(qs(shortestText(s->Minimum)));
    lblXMax->setText(qs(shortestText(s->Maximum)));
    // In the order of kStatPrefixes. The cell count is written as a plain number, the other five
    // through statisticText.
    const std::string values[] = {statisticText(s->Minimum), statisticText(s->Maximum), statisticText(s->Mean),
                                  statisticText(s->StandardDeviation), std::to_string(s->CellCount),
                                  statisticText(s->CellSum)};
    for (std::size_t k = 0; k < 6; ++k) lblStats[k]->setText(QString::fromLatin1(kStatPrefixes[k]) + qs(values[k]));
    // Labels the largest bin count, to which the bar heights are scaled.
    lblYMax->setText(QString::number(*std::max_element(counts.begin(), counts.end())));
    drawHistogram();
}

// Redraws the whole picture from the stored counts. They are dereferenced without a test, so a
// result must have been stored first, as lstFiles_Click does.
void frmMapStats::drawHistogram() {
    picture_.fill(palette().color(QPalette::Base));
    const HistogramCounts& counts = *Histogram.counts;
    const std::int64_t most = *std::max_element(counts.begin(), counts.end());
    const double height = picture_.height();
    // A picture 768 pixels wide gives 768 / 256 = 3 pixels per bar.
    const float w = static_cast<float>(picture_.width()) / 256;
    QPainter painter(&picture_);
    painter.setPen(palette().color(QPalette::Text));
    painter.setBrush(QColor(kBarColor));
    for (int i = 0; i < 256; ++i) {
        // No counted cell: every bar has height 0.
        const double h = most > 0 ? 0.9 * height * static_cast<double>(counts[static_cast<std::size_t>(i)]) /
                                        static_cast<double>(most)
                                  : 0.0;
        // Image rows count downwards, so a bar starts at height - h and ends at the bottom edge.
        // In a picture 180 high, a bin of 50 with a largest bin of 200 gives h = 0.9 * 180 * 50 /
        // 200 = 40.5 and a top at 139.5; the largest bin reaches 162, which leaves a tenth free
        // above it.
        painter.drawRect(QRectF(i * w, height - h, w, h));
    }
    // Painting must be finished before the image is converted for the label.
    painter.end();
    picFH->setPixmap(QPixmap::fromImage(picture_));
}

// Suggests the last remembered file name without its extension, so that a name ending in .asc does
// not carry over into a text or CSV export. The chosen path becomes the next suggestion; a cancel
// changes nothing.
std::optional<QString> frmMapStats::chooseExport(const QString& title, const QString& filter, const QString& extension) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    request.fileName = qs(StripExtension(module1().SharedDialogFileName));
    std::optional<QString> chosen = platform().saveFile(request);
    if (chosen) module1().SharedDialogFileName = ss(*chosen);
    return chosen;
}

// Expects the complete content, so a computation that fails earlier never touches the target file.
// A write error is shown here, and false tells the caller about it.
bool frmMapStats::writeExport(const QString& path, const std::string& content) {
    try {
        writeFileAtomically(ss(path), content);
        return true;
    } catch (const FileWriteError& e) {
        platform().messageBox(qs(e.what()));
        return false;
    }
}

// Asks for the path before computing, so a cancelled dialog costs no reading of the map.
void frmMapStats::cmdExportCurrentStats_Click() {
    const std::optional<QString> map = selectedMap();
    if (!map) {
        platform().messageBox(QStringLiteral("No Map Selected!"));
        return;
    }
    const std::optional<QString> path = chooseExport(QStringLiteral("Export Statistics of ") + *map,
                                                     QStringLiteral("Text Files (.txt)|*.txt"), QStringLiteral("txt"));
    if (!path) return;
    // Computed again because the labels hold only formatted text; the result also reflects the
    // constraint now in the box.
    const std::optional<MapStatistics> s = statisticsOf(*map, nullptr, nullptr);
    if (!s) return;
    writeExport(*path, statisticsText(ss(*map), ss(txtConstraint->text()), *s));
}

// Builds the whole table in memory, one line per listed map, and writes it in one go after the
// run.
void frmMapStats::cmdExportCumulativeStats_Click() {
    if (lstFiles->count() == 0) {
        platform().messageBox(QStringLiteral("No Maps Loaded!"));
        return;
    }
    const std::optional<QString> path =
        chooseExport(QStringLiteral("Export Statistics of All Listed Maps"),
                     QStringLiteral("Comma Separated Values File (.csv)|*.csv"), QStringLiteral("csv"));
    if (!path) return;
    // The list as it stands now: the run yields, and the user may change the list meanwhile.
    const QStringList maps = listedFiles(*lstFiles);
    std::string table = cumulativeStatisticsHeader();
    // Leaving the run body early is an ordinary return, so this flag has to carry the failure out
    // to the test below.
    bool complete = true;
    const LongWork::Outcome ended = longWork().run({.name = "cmdExportCumulativeStats_Click", .window = this}, [&] {
        for (qsizetype k = 0; k < maps.size(); ++k) {
            const std::optional<MapStatistics> s = statisticsOf(maps[k], nullptr, nullptr);
            if (!s) {
                complete = false;
                return;
            }
            table += cumulativeStatisticsLine(ss(maps[k]), *s);
            // Counts the map just done: the first of three gives 33, the last gives 100. The
            // division is sound because an empty list was turned away above.
            prog->setValue(static_cast<int>(
                roundToInteger(100.0 * static_cast<double>(k + 1) / static_cast<double>(maps.size()))));
            longWork().yield();
        }
    });
    // One failed map means no file at all, not a table with lines missing.
    if (ended == LongWork::Outcome::Done && complete) writeExport(*path, table);
}

void frmMapStats::cmdExportFH_Click() {
    const std::optional<QString> path =
        chooseExport(QStringLiteral("Export Frequency Histogram"), QStringLiteral("Comma Separated Files (.csv)|*.csv"),
                     QStringLiteral("csv"));
    // Reads no map: the table comes from the counts behind the picture on show, whatever is
    // selected now.
    if (path) writeExport(*path, frequencyHistogramTable(Histogram));
}

void frmMapStats::keyPressEvent(QKeyEvent* event) {
    // Add is the default button here; a key the helper does not take goes on to the base class.
    if (!rastertools::pressDefaultButton(*event, *cmdAdd)) QWidget::keyPressEvent(event);
}

void frmMapStats::closeEvent(QCloseEvent* event) {
    event->accept();
    rastertools::showOwner(*this);
}

}  // namespace vorda
