// The viewing part of the time-step viewing utility: the step display and playback, the read-out and
// the zoom window, and the AVI export.
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/shell/AviFrameFiles.h"
#include "app/shell/ImageFile.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "app/timestep/StepViewingWindow.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "platform/AvailableMemory.h"
#include "platform/AviWriter.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// Steps kept decoded: the shown one, those just passed and those read ahead.
constexpr std::size_t kCachedSteps = 6;
// The shown step and two read ahead take three of the six cached places, so reading ahead cannot
// push out the step on screen.
constexpr int kReadAhead = 2;

QString numberText(double value) { return QString::fromStdString(shortestText(value)); }

double boxNumber(const QLineEdit& box) { return leadingNumber(box.text().toStdString()); }

// Takes what follows the last slash of either kind and drops four characters, so "maps/road.asc"
// gives "road". A name of four characters or fewer gives an empty text, on which pscrl_Change
// leaves the caption alone.
QString fileNameWithoutExtension(const std::string& path) {
    const QString p = QString::fromStdString(path);
    const QString name = p.mid(static_cast<int>(std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')))) + 1);
    return name.size() < 4 ? QString() : name.chopped(4);
}

}  // namespace

// --- Step images ---------------------------------------------------------------------------------------

QImage StepViewingWindow::stepImage(int step) {
    // A hit moves the step to the back of cacheOrder_, which keeps the least recently used step at
    // the front.
    if (auto it = imageCache_.find(step); it != imageCache_.end()) {
        cacheOrder_.erase(std::remove(cacheOrder_.begin(), cacheOrder_.end(), step), cacheOrder_.end());
        cacheOrder_.push_back(step);
        return it->second;
    }
    if (step < 1 || step > lstDIBList->count()) return {};
    // Steps count from 1, list rows from 0: step 1 is row 0.
    const QImage image = readImageFile(lstDIBList->item(step - 1)->text());
    // A failed read is not cached, so the next call for this step tries the file again.
    if (image.isNull()) return {};
    imageCache_[step] = image;
    cacheOrder_.push_back(step);
    // The step just added stands at the back and is not the one dropped. imageCache_ and
    // cacheOrder_ must lose the same step, or the two would no longer match.
    while (cacheOrder_.size() > kCachedSteps) {
        imageCache_.erase(cacheOrder_.front());
        cacheOrder_.erase(cacheOrder_.begin());
    }
    return image;
}

void StepViewingWindow::showStepImage(int step) {
    const QImage image = stepImage(step);
    // A bitmap that cannot be read leaves the picture as it was.
    if (!image.isNull()) mapdisp->setPixmap(QPixmap::fromImage(image));
}

// The bar's width is the weight's place between the run's smallest and largest weight, on a scale
// of 2055 twips. With weights from 0 to 2, a weight of 0.5 gives 2055 x 0.25 = 513.75, rounded to
// 514 twips. Slot 0 of FWDisp holds no bar, so callers start at factor 1.
void StepViewingWindow::setBarWidth(std::size_t factor, int step) {
    if (factor >= FWDisp.size() || factor >= stepWeights_.size()) return;
    const std::vector<float>& weights = stepWeights_[factor];
    if (step < 1 || static_cast<std::size_t>(step) > weights.size()) return;
    const float lo = WeightMin.value_or(0), hi = WeightMax.value_or(0);
    // Equal ends would divide by zero. layOut lowers the minimum by one in that case before it
    // draws the first bars.
    if (hi == lo) return;
    const double width = 2055.0 * (weights[static_cast<std::size_t>(step - 1)] - lo) / (hi - lo);
    FWDisp[factor]->resize(twipsToPixels(static_cast<int>(std::lround(std::clamp(width, 0.0, 2055.0)))),
                           FWDisp[factor]->height());
}

// --- Playback ------------------------------------------------------------------------------------------

void StepViewingWindow::pscrl_Change() {
    // The slider's value is the step number. A second call for the step already shown does
    // nothing, which is why ckLoadData_Click has to load its grid itself.
    const int k = pscrl->value();
    if (k == ShownStep) return;
    showStepImage(k);
    if (ckLoadData->isChecked()) LoadStepRaster(k);
    ShownStep = k;
    const std::vector<std::string>& dates = module1().TimeStepDates;
    // The dates are indexed by the step itself, so step 1 is entry 1.
    if (static_cast<std::size_t>(k) < dates.size()) lblcur->setText(QString::fromStdString(dates[static_cast<std::size_t>(k)]));
    const FactorBehaviour& behaviour = module1().Behaviour;
    for (std::size_t i = 1; i < FWDisp.size(); ++i) {
        const int f = static_cast<int>(i);
        // A factor with its own file for each step is captioned with the file of the step on
        // screen. The list counts from 0, and the slider's lower end of 1 keeps k - 1 from going
        // negative.
        if (behaviour.method(f) == ChangeMethod::ExistingFiles) {
            const StepList& list = behaviour.listOf(f);
            if (static_cast<std::size_t>(k) <= list.size()) {
                const QString name = fileNameWithoutExtension(list[static_cast<std::size_t>(k - 1)]);
                if (!name.isEmpty()) lblFW[i]->setText(name);
            }
        }
        setBarWidth(i, k);
    }
    // The zoom follows the steps only while "Active" is ticked; otherwise it stays on the step
    // where it was drawn. ShownStep has to be set by now, as the zoom copies it.
    if (zoomShown() && ckActive->isChecked()) {
        ZoomStep = ShownStep;
        DrawZoom();
    }
    // Playing: the next steps are read while this one is on screen.
    if (Timer->isActive())
        for (int ahead = 1; ahead <= kReadAhead && k + ahead <= pscrl->maximum(); ++ahead) stepImage(k + ahead);
}

// Checks only that the text is a number. Whether a timer can keep the rate is decided by
// playbackInterval when Play is pressed.
bool StepViewingWindow::framesPerSecondOk() {
    if (isNumber(txtfps->text().toStdString())) return true;
    platform().messageBox(QString::fromLatin1(kFramesPerSecondMessage));
    return false;
}

// The even members are the live buttons, 0 Play, 2 Pause and 4 Stop, and each is followed by its
// greyed twin, which does nothing when clicked. Each branch shows and hides what the new state
// needs, and the pressed button itself is hidden at the end.
void StepViewingWindow::MVC_Click(int index) {
    if (!framesPerSecondOk()) return;
    if (index % 2 == 1 || index < 0 || index > 5) return;
    const auto show = [this](std::initializer_list<int> shown, std::initializer_list<int> hidden) {
        for (int i : shown) MVC[static_cast<std::size_t>(i)]->show();
        for (int i : hidden) MVC[static_cast<std::size_t>(i)]->hide();
    };
    if (index == 0) {
        // A rate no clock can keep is no valid number of frames per second.
        const std::optional<int> interval = playbackInterval(boxNumber(*txtfps));
        if (!interval) {
            platform().messageBox(QString::fromLatin1(kFramesPerSecondMessage));
            return;
        }
        // "0" means that Play starts over from step 1, "1" that it goes on from where Pause left
        // the slider. Stop, the end of playback and an edit of the start, end or rate box set it
        // back to "0".
        if (PlayResume == QStringLiteral("0")) {
            PlayResume = QStringLiteral("1");
            pscrl->setValue(1);
        }
        Timer->setInterval(*interval);
        Timer->start();
        show({1, 2, 4}, {3, 5});
    } else if (index == 2) {
        // Pause leaves the live Stop on screen, so playback can still be ended from here.
        Timer->stop();
        show({0, 3}, {1});
    } else {
        Timer->stop();
        pscrl->setValue(1);
        PlayResume = QStringLiteral("0");
        show({0, 3, 5}, {1, 2});
    }
    // The greyed twin shown above now takes the pressed button's place: after Play, members 1, 2
    // and 4 are on screen.
    MVC[static_cast<std::size_t>(index)]->hide();
    // The greyed Stop is shown only when playback is stopped, so the export is shut off while
    // playing and while paused. isHidden tells the button's own state even if the window around it
    // is not visible.
    cmdExpAVI->setEnabled(!MVC[5]->isHidden());
}

// Leaves the same buttons as Stop, but the slider stays on the step it reached. The next Play
// rewinds it.
void StepViewingWindow::endPlayback() {
    Timer->stop();
    PlayResume = QStringLiteral("0");
    for (int i = 0; i < 6; ++i) MVC[static_cast<std::size_t>(i)]->setVisible(i == 0 || i == 3 || i == 5);
    cmdExpAVI->setEnabled(true);
}

void StepViewingWindow::Timer_Timer() {
    // Past End (or with no End to reach) playback stops on the last step rather than tick for ever.
    const int next = std::min(pscrl->value() + 1, pscrl->maximum());
    // Moving the slider is what draws the step, through valueChanged and pscrl_Change.
    pscrl->setValue(next);
    const std::string end = txtEF->text().toStdString();
    // End must equal the step reached: "12" stops at step 12, while "12.5" matches no step and
    // playback runs on to the last one.
    if ((isNumber(end) && leadingNumber(end) == next) || next == pscrl->maximum()) endPlayback();
}

// Shows eight factors from the scroll value on: at 3, factors 3 to 10 are visible. The others are
// hidden, not removed, so their captions and widths stay up to date.
void StepViewingWindow::scrlFWT_Change() {
    // The range is a single value when there are at most eight factors, and those already stand
    // where addWeightRows put them.
    if (scrlFWT->maximum() == scrlFWT->minimum()) return;
    const int v = scrlFWT->value();
    // Slot 0 of the vector is empty and is not counted.
    const int n = static_cast<int>(FWDisp.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        const bool visible = i >= v && i <= v + 7;
        lblFW[static_cast<std::size_t>(i)]->setVisible(visible);
        FWDisp[static_cast<std::size_t>(i)]->setVisible(visible);
    }
    // The visible rows are moved up to the fixed places, 225 twips apart: the third one (j = 2)
    // has its bar at 250 + 450 = 700. The loop ends early if fewer than eight factors are left.
    for (int j = 0; j <= 7 && v + j <= n; ++j) {
        const auto i = static_cast<std::size_t>(v + j);
        FWDisp[i]->move(FWDisp[i]->x(), twipsToPixels(250 + 225 * j));
        lblFW[i]->move(lblFW[i]->x(), twipsToPixels(240 + 225 * j));
    }
}

// An edit of any of the three boxes makes the next Play start from step 1 rather than resume.
void StepViewingWindow::txtSF_Change() { PlayResume = QStringLiteral("0"); }
void StepViewingWindow::txtEF_Change() { PlayResume = QStringLiteral("0"); }
void StepViewingWindow::txtfps_Change() { PlayResume = QStringLiteral("0"); }

// --- Read-out and zoom ---------------------------------------------------------------------------------

GridGeometry StepViewingWindow::geometry() const { return module1().ModelGridHeader.geometry(); }

// The pointer's position and the image size must be in the same unit; both are in twips, as
// eventFilter and layOut supply them.
double StepViewingWindow::PointerToMapX(double x) const { return pointerToMapX(geometry(), x, imageWidth_); }
double StepViewingWindow::PointerToMapY(double y) const { return pointerToMapY(geometry(), y, imageHeight_); }

// The four lines are shown and hidden together, so the first one answers for all.
bool StepViewingWindow::zoomShown() const { return !LB[0]->isHidden(); }

// Sets the four lines around the rectangle from the press point to the dragged corner. The sums
// are in twips relative to the window, and the helper below turns them into pixels as it places
// each line.
void StepViewingWindow::placeZoomLines(bool shown) {
    // Window positions in pixels of the press point P and the far corner C.
    const double px = imageLeft_ + PressX, py = imageTop_ + PressY;
    const double cx = px + ZoomRect.dx, cy = py + ZoomRect.dy;
    // The smaller and larger ends are sorted out here, so a rectangle with negative extents is
    // still drawn. A line is at least one pixel thick, without which its zero width or height
    // would make it invisible.
    const auto line = [](QFrame* l, double x1, double y1, double x2, double y2) {
        const int left = twipsToPixels(static_cast<int>(std::lround(std::min(x1, x2))));
        const int top = twipsToPixels(static_cast<int>(std::lround(std::min(y1, y2))));
        const int right = twipsToPixels(static_cast<int>(std::lround(std::max(x1, x2))));
        const int bottom = twipsToPixels(static_cast<int>(std::lround(std::max(y1, y2))));
        l->setGeometry(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    };
    line(LB[0], px, py, cx, py);
    line(LB[3], px, py, px, cy);
    line(LB[1], cx, py, cx, cy);
    line(LB[2], px, cy, cx, cy);
    for (QFrame* l : LB) {
        l->setVisible(shown);
        // The lines are siblings of the picture and have to be raised to be seen over it.
        if (shown) l->raise();
    }
}

// Any press removes the old rectangle and fixes the new corner. The right button also empties the
// zoom picture and forgets its bitmap, so DrawZoom has nothing to fall back on.
void StepViewingWindow::mapdisp_MouseDown(int button, double x, double y) {
    ZoomRect = {};
    placeZoomLines(false);
    PressX = static_cast<float>(x);
    PressY = static_cast<float>(y);
    if (button == 2) {
        picZoom->clear();
        zoomSource_ = QImage();
    }
}

void StepViewingWindow::mapdisp_MouseMove(int button, double x, double y) {
    if (button == 1) {
        // Whether the lines are visible also tells whether a drag has begun: the first move shows
        // an empty rectangle and notes the step, the later ones stretch it.
        if (!zoomShown()) {
            ZoomRect = {};
            placeZoomLines(true);
            ZoomStep = ShownStep;
        } else {
            x = std::max(x, 0.0);
            y = std::max(y, 0.0);
            // 2415 by 1935 twips is the size picZoom is built with.
            ZoomRect = zoomDrag(PressX, PressY, x, y, imageWidth_, imageHeight_, 2415, 1935);
            placeZoomLines(true);
        }
    }
    // Reached with or without a button held, so the coordinates follow the pointer all the time.
    const int decimals = module1().Settings.DecimalPlaces;
    lblX->setText(numberText(roundHalfEven(PointerToMapX(x), decimals)));
    lblY->setText(numberText(roundHalfEven(PointerToMapY(y), decimals)));
    if (!ckLoadData->isChecked() || !StepGrid || !stepGridReadable_) return;
    // The cell comes from the model's geometry; the second test keeps the access inside the grid
    // held in memory.
    if (const auto cell = cellUnderPointer(geometry(), x, y, imageWidth_, imageHeight_);
        cell && cell->first <= StepGrid->ncols() && cell->second <= StepGrid->nrows()) {
        const double v = StepGrid->at(cell->first, cell->second);
        lblvalue->setText(numberText(roundHalfEven(v, nonLinear_ ? decimals : 3)));
    }
}

void StepViewingWindow::mapdisp_MouseUp(int /*button*/, double x, double y) {
    // A release level with the press point in either direction encloses no area, so the rectangle
    // goes and nothing is zoomed. The position is narrowed to float because the press point was
    // stored that way; a double could differ from it at the very same spot.
    if (static_cast<float>(x) == PressX || static_cast<float>(y) == PressY) placeZoomLines(false);
    if (zoomShown()) DrawZoom();
}

// Copies the part of the step's bitmap that lies under the rectangle and stretches it over
// picZoom. zoomSource turns the rectangle from window units into the bitmap's pixels.
void StepViewingWindow::DrawZoom() {
    const QImage image = stepImage(ZoomStep);
    // A bitmap that cannot be read leaves the one drawn before as the source.
    if (!image.isNull()) zoomSource_ = image;
    if (zoomSource_.isNull()) return;
    const ZoomSource s = zoomSource(zoomSource_.width(), zoomSource_.height(), imageWidth_, imageHeight_, PressX, PressY,
                                    ZoomRect.dx, ZoomRect.dy);
    // An empty part cannot be copied or scaled; the picture drawn before stays.
    if (s.width <= 0 || s.height <= 0) return;
    const QImage part = zoomSource_.copy(static_cast<int>(s.left), static_cast<int>(s.top), static_cast<int>(s.width),
                                         static_cast<int>(s.height));
    // Scaling without smoothing keeps the cells' own colours.
    picZoom->setPixmap(QPixmap::fromImage(part.scaled(picZoom->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void StepViewingWindow::picZoom_Paint() {
    if (zoomShown()) DrawZoom();
}

void StepViewingWindow::ckActive_Click() {
    // Ticking the box brings the zoom to the step on screen at once instead of at the next step
    // change.
    if (zoomShown() && ckActive->isChecked()) {
        ZoomStep = ShownStep;
        DrawZoom();
    }
}

void StepViewingWindow::LoadStepRaster(int step) {
    if (!StepGrid) return;
    // Cleared before the read and set only after it has succeeded, so mapdisp_MouseMove does not
    // show values from a grid that was filled halfway.
    stepGridReadable_ = false;
    try {
        if (step < 1 || step > RasterList->count()) throw FileReadError("no grid for this step");
        readStepGrid(RasterList->item(step - 1)->text().toStdString(), stepMask_, *StepGrid);
        stepGridReadable_ = true;
    } catch (const UserError&) {
        // No stale values: the read-out stays empty until a readable step is shown.
        lblvalue->clear();
    }
}

void StepViewingWindow::ckLoadData_Click() {
    // Unticking releases both the grid and the mask, and the empty StepGrid is what LoadStepRaster
    // and the read-out test for.
    if (!ckLoadData->isChecked()) {
        StepGrid.reset();
        stepMask_ = {};
        lblvalue->hide();
        lblValueL->hide();
        return;
    }
    const GridGeometry g = geometry();
    // The cells as doubles and the mask's bytes.
    const std::uint64_t need = static_cast<std::uint64_t>(std::max(g.ncols, 0)) * static_cast<std::uint64_t>(std::max(g.nrows, 0)) * 9;
    if (need > availableMemoryBytes()) {
        platform().messageBox(QStringLiteral("There is not enough memory to load the map data of %1 x %2 cells.")
                                  .arg(g.ncols)
                                  .arg(g.nrows));
        // setChecked does not emit clicked, so this handler is not entered again.
        ckLoadData->setChecked(false);
        return;
    }
    if (nonLinear_) {
        lblvalue->show();
        lblValueL->show();
    }
    // The grid and the mask must exist in the model's size before LoadStepRaster, which reads into
    // the one with the help of the other. The mask starts with every cell kept.
    StepGrid.emplace(g.ncols, g.nrows, 0.0);
    stepMask_.assign(g.ncols, g.nrows, 1);
    try {
        if (ModelWindow* model = module1().CurrentModelForm) {
            std::vector<std::string> constraints;
            for (const QString& c : model->CFL()) constraints.push_back(c.toStdString());
            BuildConstraintMask(stepMask_, constraints);
        }
    } catch (const UserError&) {
        // The run read these constraints; one gone since is taken as keeping every cell.
        stepMask_.assign(g.ncols, g.nrows, 1);
    }
    // Loaded directly, because pscrl_Change returns at once when the slider still stands on the
    // shown step.
    LoadStepRaster(pscrl->value());
    pscrl_Change();
    lblvalue->show();
    lblValueL->show();
}

// Turns the picture's Qt mouse events into the handlers' terms: positions in twips from the
// picture's corner, and 1 for the left button, 2 for the right and 0 for anything else.
bool StepViewingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mapdisp) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            const double x = e->position().x() * kTwipsPerPixel, y = e->position().y() * kTwipsPerPixel;
            const auto code = [](Qt::MouseButtons b) { return b == Qt::LeftButton ? 1 : (b == Qt::RightButton ? 2 : 0); };
            if (t == QEvent::MouseButtonPress) mapdisp_MouseDown(code(e->button()), x, y);
            else if (t == QEvent::MouseMove) mapdisp_MouseMove(code(e->buttons()), x, y);
            else mapdisp_MouseUp(code(e->button()), x, y);
            // These events end here and do not reach the label.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- AVI -----------------------------------------------------------------------------------------------

void StepViewingWindow::cmdExpAVI_Click() {
    // Nor while the model closes: its clean-up yields while it deletes the frames a video would read.
    if (module1().ProgrammaticUnload) return;
    if (!framesPerSecondOk()) return;
    const int count = lstDIBList->count();
    // A box's step as a list position; any step outside 1 to count stays outside once held near the ends.
    const auto position = [count](const QLineEdit& box) {
        return std::clamp<long long>(roundToInteger(boxNumber(box)), 0, count + 1LL) - 1;
    };
    // With ten steps, "3" becomes position 2, "0" becomes -1 and "500" is held at 11 and becomes
    // 10. The last two fail the test below.
    const long long first = position(*txtSF);
    const long long last = position(*txtEF);
    if (first < 0 || last >= count || last < first) {
        platform().messageBox(QStringLiteral("\"Start:\" and \"End:\" must be steps from 1 to %1, and \"End:\" cannot "
                                             "come before \"Start:\".")
                                  .arg(count),
                              MessageButtons::OK, MessageIcon::None, QStringLiteral("Export AVI"));
        return;
    }
    const std::optional<QString> path = askAviOutputFile();
    if (!path) return;
    // The video would take the place of a step's map, which the viewer and later exports still read.
    for (int i = 0; i < count; ++i)
        if (sameFile(path->toStdString(), lstDIBList->item(i)->text().toStdString())) {
            platform().messageBox(QStringLiteral("The output file cannot be one of the frames! Please choose another "
                                                 "output file."),
                                  MessageButtons::OK, MessageIcon::None, QStringLiteral("Export AVI"));
            return;
        }
    AviJob job;
    job.path = *path;
    // The job takes the whole list as text, and first and last pick the range in it, both counted
    // from 0 and both included.
    for (int i = 0; i < count; ++i) job.frames << lstDIBList->item(i)->text();
    job.first = static_cast<int>(first);
    job.last = static_cast<int>(last);
    job.rate = boxNumber(*txtfps);
    job.owner = this;
    job.progress = [this](int percent) { prog->setValue(std::clamp(percent, 0, 100)); };
    // While the writer yields, a close of this window or the model waits for the video.
    longWork().run({.name = "cmdExpAVI_Click", .window = this}, [&] { aviWriter().write(job); });
}

}  // namespace vorda
