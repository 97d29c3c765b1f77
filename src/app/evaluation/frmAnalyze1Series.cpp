// The series analysis of the evaluation window: the options window, the category listing (GetN) and
// the run over every category with its result windows and files.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "app/evaluation/frmAnalyze1.h"
#include "app/evaluation/frmFreq.h"
#include "app/evaluation/frmROCA.h"
#include "app/evaluation/frmSeries.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/timestep/DateRangePanel.h"
#include "core/evaluation/RocAnalysis.h"
#include "core/evaluation/SeriesRun.h"
#include "core/pointdata/Categories.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/RecordFilter.h"
#include "core/shell/TimeStamps.h"
#include "core/shell/UserError.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The run's windows cascade from the evaluation window, ten deep, so no pair hides the one before.
QPoint cascadePlace(const QWidget& owner, std::size_t step) {
    // Each step moves 300 twips right and down: step 3 lies about 900 twips from the corner, step
    // 10 is back on it.
    const int offset = twipsToPixels(300) * static_cast<int>(step % 10);
    return owner.frameGeometry().topLeft() + QPoint(offset, offset);
}

}  // namespace

frmSeries* frmAnalyze1::seriesWindow() const { return series_.data(); }

std::vector<ResultChart*> frmAnalyze1::seriesResultWindows() const {
    std::vector<ResultChart*> open;
    // A destroyed window leaves a null pointer in seriesWindows_. It is skipped here and not
    // removed, and the others keep their opening order.
    for (const QPointer<ResultChart>& w : seriesWindows_)
        if (w) open.push_back(w.data());
    return open;
}

void frmAnalyze1::cmdSeries_Click() {
    if (!series_) series_ = new frmSeries(this);
    QComboBox* field = series_->AField;
    // Clearing the list also clears the text, so it is saved first and put back below, even when
    // the new X list no longer holds that name.
    const QString kept = field->currentText();
    field->clear();
    for (int i = 0; i < CList[0]->count(); ++i) field->addItem(CList[0]->itemText(i));
    // Adding to an empty combo box selects its first item; this undoes it, so the first column
    // does not pass for the user's choice.
    field->setCurrentIndex(-1);
    field->setEditText(kept);
    platform().showModal(*series_);
}

void frmAnalyze1::GetN(int cattype, const QString& af, QListWidget& lbox, QProgressBar& progress, bool go) {
    lbox.clear();
    std::vector<std::string> categories;
    // Set as the last act of the work, so it tells a listing that found nothing from one that
    // failed or had no matching cattype.
    bool listed = false;
    // The list stays empty and no run starts after a failure.
    longWork().run({.name = "GetN", .window = this}, [&] {
        if (cattype == 0) {
            std::vector<std::string> files;
            for (const QString& f : eventFiles()) files.push_back(ss(f));
            categories = uniqueCategories(files, ss(af), [&progress](double percent) {
                // The bar is moved before yielding, so that the window can show the new value
                // while the files are still being read.
                progress.setValue(static_cast<int>(percent));
                longWork().yield();
            });
        } else if (cattype == 1 && series_) {
            const DateRangePanel& panel = series_->datePanel();
            IntervalCategoryRequest request;
            request.start = panel.startTexts();
            request.end = panel.endTexts();
            request.unitName = ss(panel.UnitTSI->text());
            request.increment = ss(panel.txtTSI->text());
            request.foldLevel = series_->lowestIgnoredField();
            categories = dateIntervalCategories(request).bounds;
        } else {
            return;
        }
        listed = true;
    });
    if (!listed) return;
    QStringList items;
    items.reserve(static_cast<int>(categories.size()));
    for (const std::string& c : categories) items.push_back(qs(c));
    lbox.addItems(items);
    // Start and end within one unit give the start alone: there is no interval to run.
    if (cattype == 1 && categories.size() < 2) return;
    progress.setValue(100);
    // RunSeries reads its categories from lstInts, not from lbox. With go set, lbox therefore has
    // to be lstInts for the run to cover what was just listed.
    if (go) RunSeries(cattype, af);
}

void frmAnalyze1::RunSeries(int cattype, const QString& af) {
    if (!series_) return;
    const frmSeries& options = *series_;
    // Only date intervals have ignored date fields; distinct values carry -1, both into the count
    // and into the captions.
    const int fold = cattype == 1 ? options.lowestIgnoredField() : -1;
    useConstraint_ = ckUseConstraint->isChecked();
    // A constraint counts as missing when its text is empty or no grid was accepted. Problems are
    // tested in order and the first one alone is reported, so the bin count is named only if the
    // other inputs are there.
    QString problem = missingCountInput(txtConstraint->text().isEmpty() || !analysisMask());
    const std::optional<int> nBins = rocBinCount(ss(txtNBins->text()));
    if (problem.isEmpty() && !nBins) problem = QStringLiteral("Not a Valid Number of Bins!");
    if (!problem.isEmpty()) {
        platform().messageBox(problem);
        return;
    }
    // The one mask serves both the counting and the ranking of every step, so the two agree on
    // which cells are excluded.
    const ConstraintMask* mask = useConstraint_ ? analysisMask() : nullptr;

    SeriesCountRequest request;
    request.map = map_.header;
    for (const QString& f : eventFiles()) request.files.push_back(ss(f));
    request.xName = ss(CList[0]->currentText());
    request.yName = ss(CList[1]->currentText());
    request.field = ss(af);
    request.kind = cattype == 0 ? SeriesKind::Unique : SeriesKind::DateInterval;
    for (int i = 0; i < lstInts->count(); ++i) request.categories.push_back(ss(lstInts->item(i)->text()));
    request.foldLevel = fold;
    request.mask = mask;
    request.report = [](const std::string& message) { platform().messageBox(qs(message)); };
    request.progress = [this](double percent) {
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };

    const bool display = options.ckDispGr->isChecked();
    const bool autoExport = options.ckAutoExp->isChecked();
    const bool exportEmpty = options.ckExportE->isChecked();
    // Refers to the request's own vector, so request has to outlive captionOf and its categories
    // must not change once the steps are set up.
    const std::vector<std::string>& labels = request.categories;
    // With dates, the categories are bounds and step k runs from bound k to bound k + 1: bounds A,
    // B, C give the captions "A - B" and "B - C". The last bound starts no step, so k + 1 stays
    // inside the list.
    auto captionOf = [&](std::size_t k) {
        std::string c = FormatTimeStamp(labels[k], fold);
        if (cattype == 1) c += " - " + FormatTimeStamp(labels[k + 1], fold);
        return qs(c);
    };

    SeriesStepsRun steps;
    steps.values = &map_.values;
    steps.map = map_.header;
    steps.mask = mask;
    steps.nBins = *nBins;
    steps.labels = labels;
    // Steps count from 0 but the options window's files from 1, so step 0 takes file 1. Without
    // the option no stepMap is set.
    if (options.ckUF->isChecked())
        steps.stepMap = [&options](std::size_t k) { return options.stepFile(static_cast<int>(k) + 1); };
    // Showing windows takes precedence over writing files: the output folder is used only when
    // display is off. With both options on, each ROC window is exported through ExportInfo and its
    // save dialog.
    if (display)
        steps.show = [&](std::size_t k, const SeriesStepResult& step) {
            // The two windows of a step are decided separately, this one by nonEmpty and the ROC
            // window by the event total, so a step may open just one of them. exportEmpty opens
            // both regardless.
            if (step.nonEmpty || exportEmpty) {
                auto* freq = new frmFreq(this);
                // setParent hides the widget and resets its position, so it has to come before
                // move and show. Qt::Window keeps it a separate window although the evaluation
                // window owns it.
                freq->setParent(this, Qt::Window);
                freq->setWindowTitle(captionOf(k));
                freq->move(cascadePlace(*this, k));
                seriesWindows_.emplace_back(freq);
                freq->LoadFreqData(step.frequencies);
                freq->show();
            }
            if (step.total != 0 || exportEmpty) {
                auto* window = new frmROCA(this);
                window->setParent(this, Qt::Window);
                window->setWindowTitle(captionOf(k));
                // Half a cascade step further than the frequency window of the same step, so both
                // title bars can be seen.
                window->move(cascadePlace(*this, k) + QPoint(twipsToPixels(150), twipsToPixels(150)));
                seriesWindows_.emplace_back(window);
                QStringList lines;
                for (const std::string& line : rocListLines(step.binEvents)) lines.push_back(qs(line));
                window->lstBins->addItems(lines);
                window->LoadROCData(static_cast<int>(step.binEvents.size()), step.cumulative);
                // Has to precede ExportInfo, which saves whatever export text the window holds at
                // that moment.
                WriteROCExport(*window, step.binEvents);
                window->lblArea->setText(qs(shortestText(step.area)));
                window->cmdExportROC->setEnabled(true);
                if (autoExport) ExportInfo(*window);
                window->show();
            }
        };
    else if (autoExport)
        steps.files = SeriesFileExport{options.outputFolder(), exportEmpty};
    std::vector<std::string> failures;

    // The categories, the files and the map are the run's own while it yields.
    const LongWork::Outcome ran = longWork().run(
        {.name = "RunSeries", .window = this, .atEnd = [this](LongWork::Outcome) { runFilter_.reset(); }}, [&] {
            // Built inside the run because an incomplete constraint row throws FilterStopsRun,
            // which must end the run and not escape from this method.
            request.filter = dataFilter();
            const SeriesEvents events = countSeriesEvents(request);
            // The filter serves the counting only and is released before the steps; atEnd covers
            // the runs that stop earlier.
            runFilter_.reset();
            const std::size_t n = events.steps();
            steps.progress = [this, n](std::size_t done) {
                // The bar has already followed the counting and now starts again for the steps: 3
                // of 8 done gives 37.5, shown as 37.
                prog->setValue(static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(n)));
                longWork().yield();
            };
            failures = runSeriesSteps(events, steps);
        });
    // A run that did not finish ends without "Done!" and without a full bar; result windows it
    // already opened stay open.
    if (ran != LongWork::Outcome::Done) return;
    prog->setValue(100);
    // Steps without results are gathered into one message, one line each, and "Done!" still
    // follows.
    if (!failures.empty()) {
        QString text = QStringLiteral("Some steps of the series have no results:");
        for (const std::string& f : failures) text += QStringLiteral("\n") + qs(f);
        platform().messageBox(text);
    }
    platform().messageBox(QStringLiteral("Done!"));
}

}  // namespace vorda
