// The evaluation window's result windows: the cell frequency and ROC windows it opens, the bin count
// and the exports of their data, the cell frequency map and the points map.
#include "app/evaluation/frmAnalyze1.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmROCA.h"
#include "app/shell/ImageBitmap.h"
#include "app/shell/Module1.h"
#include "core/evaluation/EventCount.h"
#include "core/evaluation/ResultExports.h"
#include "core/evaluation/RocAnalysis.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"

namespace vorda {

// --- Result windows -------------------------------------------------------------------------------

frmFreq* frmAnalyze1::freqWindow() const { return freq_.data(); }
frmROCA* frmAnalyze1::rocWindow() const { return roc_.data(); }

// Checks the bin count when the box loses the focus, so a bad entry is reported at once and not
// first when the ROC analysis starts.
bool frmAnalyze1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNBins && event->type() == QEvent::FocusOut) {
        // Leaving for another window, a menu or the message itself is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The visibility test leaves out the focus loss that comes with hiding the window itself,
        // where no entry is left to correct.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            runHandler("txtNBins_LostFocus", [this] { txtNBins_LostFocus(); });
    }
    // The event is not consumed: the box still gets its own focus handling after the check.
    return QWidget::eventFilter(watched, event);
}

void frmAnalyze1::txtNBins_LostFocus() {
    if (rocBinCount(txtNBins->text().toStdString())) return;
    platform().messageBox(QStringLiteral("Not a Valid Number of Bins!"));
    txtNBins->setFocus();
}

void frmAnalyze1::cmdPlotHistogram_Click() {
    if (freq_ && freq_->isVisible()) return;  // it keeps showing the data it was opened with
    // A closed window can still exist hidden. It is deleted so that its successor is filled from
    // the current frequencyTable_; when freq_ is null the delete does nothing.
    delete freq_.data();
    freq_ = new frmFreq(this);
    freq_->LoadFreqData(frequencyTable_);
    freq_->show();
}

void frmAnalyze1::cmdROC_Click() {
    // A visible ROC window stays as it is, even after a new count; it has to be closed before the
    // button analyses again.
    if (roc_ && roc_->isVisible()) return;
    // Checked again here: a count of 0 would divide the cells by no bins.
    const std::optional<int> bins = rocBinCount(txtNBins->text().toStdString());
    if (!bins) {
        platform().messageBox(QStringLiteral("Not a Valid Number of Bins!"));
        return;
    }
    // Reads the box as it stands now, not useConstraint_, so the ranking follows the present
    // choice even if it changed after the count.
    const bool constrained = ckUseConstraint->isChecked();
    if (constrained && (!constraint_ || txtConstraint->text().isEmpty())) {
        platform().messageBox(QStringLiteral("You have chosen to use a constraint without specifying one!"));
        return;
    }
    if (!mapLoaded_ || cellCounts_.empty()) return;  // no count to analyse
    // Disabled while the handler works; a return added below this line has to enable the button
    // again.
    cmdROC->setEnabled(false);
    // Unlike the histogram, a hidden ROC window is reused, so its list is emptied before new lines
    // go in.
    if (!roc_) roc_ = new frmROCA(this);
    roc_->lstBins->clear();
    // The ranking depends on the map, the mask and the bin count alone; the counted events enter
    // only with the next call. A null mask stands for no constraint.
    const RocRanking ranking = rankRocCells(map_.values, map_.header.nodata, constrained ? analysisMask() : nullptr, *bins);
    rocBinEvents_ = rocBinEvents(ranking, cellCounts_);
    std::int64_t total = 0;
    for (std::int64_t e : rocBinEvents_) total += e;
    // The bins can be empty although events were counted, for example when the constraint excludes
    // their cells. Shares of a zero total do not exist, so the analysis ends here: roc_ stays
    // hidden with an empty list and rocBinEvents_ keeps its zeros.
    if (total == 0) {
        platform().messageBox(QStringLiteral("No data points fell within the specified region!"));
        cmdROC->setEnabled(true);
        return;
    }
    for (const std::string& line : rocListLines(rocBinEvents_)) roc_->lstBins->addItem(QString::fromStdString(line));
    const RocCurve curve = rocCurve(rocBinEvents_);
    roc_->LoadROCData(*bins, curve.cumulative);
    roc_->lblArea->setText(QString::fromStdString(shortestText(curve.area)));
    cmdROC->setEnabled(true);
    roc_->cmdExportROC->setEnabled(true);
    roc_->show();
    // Replaces the text of an earlier analysis in a reused window, so the export matches the curve
    // now shown.
    WriteROCExport(*roc_, rocBinEvents_);
}

void frmAnalyze1::WriteFreqData(ResultChart& frm, const vorda::FrequencyTable& fvs) {
    // Adds to the text where WriteROCExport replaces it: a second call for the same window leaves
    // two tables in its export.
    frm.appendExportText(frequencyTableCsv(fvs));
}

void frmAnalyze1::WriteROCExport(ResultChart& frm, const std::vector<std::int64_t>& Bins) {
    // Bins of {3, 1, 0} sum to 4 and give a full table; {0, 0, 0} and an empty vector both sum to
    // 0.
    std::int64_t total = 0;
    for (std::int64_t e : Bins) total += e;
    // Without events there are no shares to write: the header alone.
    frm.setExportText(total == 0 ? std::string(kRocTableHeader) : rocTableCsv(Bins));
}

void frmAnalyze1::ExportInfo(ResultChart& frm) {
    // A reference, so the assignment below changes the shared name itself and the next dialog
    // suggests it, here or in cmdExport_Click.
    std::string& shared = module1().SharedDialogFileName;
    FileDialogRequest request;
    request.title = QStringLiteral("Export ROC Data");
    request.fileName = QString::fromStdString(StripExtension(shared));
    request.filter = QStringLiteral("Comma Separated Data (.csv)|*.csv");
    request.defaultExtension = QStringLiteral("csv");
    const auto chosen = platform().saveFile(request);
    if (!chosen) return;
    // Stored before the write, so the name is remembered even when the write fails.
    shared = chosen->toStdString();
    try {
        writeFileAtomically(shared, frm.txtExport() + "\r\n");
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    }
}

void frmAnalyze1::cmdExport_Click() {
    std::string& shared = module1().SharedDialogFileName;
    if (optDrawGen[1]->isChecked()) {
        FileDialogRequest request;
        request.title = QStringLiteral("Export Locations Map");
        request.fileName = QString::fromStdString(DefaultFileName(shared));
        request.filter = QStringLiteral("Bitmap (.bmp)|*.bmp");
        request.defaultExtension = QStringLiteral("bmp");
        const auto chosen = OverwritePrompt(request, QStringLiteral("Save As Bitmap"));
        if (!chosen) return;
        shared = chosen->toStdString();
        saveImageAsBitmap(picPoints_, *chosen);
        return;
    }
    QString output;
    bool bitmap = false;
    // Repeats until a name is free or its overwriting is agreed. No asks for another name,
    // starting from the one just chosen because shared already holds it; Cancel leaves without
    // writing.
    for (;;) {
        FileDialogRequest request;
        request.title = QStringLiteral("Export Cell Frequency Map");
        request.fileName = QString::fromStdString(DefaultFileName(shared));
        request.filter = QStringLiteral("ASCII Raster (.asc)|*.asc|Bitmap (.bmp)|*.bmp");
        const auto chosen = platform().saveFileWithFilter(request);
        if (!chosen) return;
        shared = chosen->path.toStdString();
        // Filter indexes count from 1: 1 is the ASCII raster, 2 the bitmap.
        bitmap = chosen->filterIndex == 2;
        // The bitmap takes the name with its extension changed, whatever its length (x.asc, x -> x.bmp).
        output = bitmap ? QString::fromStdString(ChangeExtension(shared, "bmp")) : chosen->path;
        // Tests the final name, not the chosen one: x.asc picked with the bitmap filter asks about
        // x.bmp, the file that would be written.
        if (!platform().fileSystem().fileExists(output)) break;
        const Answer answer = platform().messageBox(QString::fromLatin1(kOverwriteQuestion), MessageButtons::YesNoCancel,
                                                    MessageIcon::None, QStringLiteral("Export"));
        if (answer == Answer::Cancel) return;
        if (answer == Answer::Yes) break;
    }
    if (bitmap) {
        // Saves the picture of one pixel per map cell, so the preview's size has no influence on
        // the file.
        saveImageAsBitmap(picFreq_, output);
        return;
    }
    const Answer weighted = platform().messageBox(
        QStringLiteral("Would You Like to Export the Weighted (0-255) Values Rather than the True Cell Frequency Count?"),
        MessageButtons::YesNoCancel, MessageIcon::None, QStringLiteral("Export ASCII Map"));
    if (weighted == Answer::Cancel) return;
    try {
        writeCellFrequencyGrid(output.toStdString(), map_.header, cellCounts_, weighted == Answer::Yes,
                               module1().Settings.DecimalPlaces);
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()));
    }
}

}  // namespace vorda
