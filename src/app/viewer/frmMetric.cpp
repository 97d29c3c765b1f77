/*
 * Shows the three results of a measurement in one small window that is passed from viewer to
 * viewer. The raw values in tags_ are the lasting state and UpdateLabels derives the captions from
 * them, so a change of units needs no new measurement. A Qt parent destroys its children, so the
 * window takes a viewer as parent when shown beside it and must be detached before that viewer
 * goes away.
 */
#include "app/viewer/frmMetric.h"

#include "app/shell/Module1.h"
#include "core/shell/NumberText.h"
#include "platform/Handlers.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace vorda {

namespace {

// With CustomizeWindowHint the frame gets just the parts named here: a title but no close button.
constexpr Qt::WindowFlags kToolFrame = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    return l;
}

}  // namespace

frmMetric::frmMetric(QWidget* owner) : QWidget(owner, kToolFrame) {
    setObjectName(QStringLiteral("frmMetric"));
    setWindowTitle(QStringLiteral("Metric Information"));
    setFixedSize(twipsToPixels(2745), twipsToPixels(1590));

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Segment Length:"), 120, 120);
    // Replaces the size that label() fitted to the text with a fixed one.
    Label1->setGeometry(twipsRect(120, 120, 1335, 255));
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Total  Length:"), 120, 480);
    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("Polygon Area:"), 120, 840);
    const int valueLefts[] = {1440, 1200, 1200};
    // The value labels stand at 120, 480 and 840 twips, level with their captions.
    for (int i = 0; i < 3; ++i)
        lblSLength[static_cast<std::size_t>(i)] =
            label(this, QStringLiteral("lblSLength(%1)").arg(i), {}, valueLefts[i], 120 + 360 * i);

    const struct {
        const char* text;
        int left, width;
    } units[] = {{"Metric", 720, 855}, {"US", 1680, 615}};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(units[i].text), this);
        option->setObjectName(QStringLiteral("optUnits(%1)").arg(i));
        option->setGeometry(twipsRect(units[i].left, 1200, units[i].width, 255));
        // clicked answers the user alone; the setChecked call below does not emit it.
        connect(option, &QRadioButton::clicked, this, handlerSlot("optUnits_Click", [this, i] { optUnits_Click(i); }));
        optUnits[static_cast<std::size_t>(i)] = option;
    }
    optUnits[0]->setChecked(true);
}

void frmMetric::optUnits_Click(int) { UpdateLabels(); }

void frmMetric::UpdateLabels() {
    std::array<std::string, 3> values;
    for (std::size_t i = 0; i < 3; ++i) values[i] = tags_[i].toStdString();
    const auto captions =
        measurementCaptions(values, optUnits[0]->isChecked() ? MeasureUnits::Metric : MeasureUnits::US);
    for (int i = 0; i < 3; ++i) setCaption(i, QString::fromStdString(captions[static_cast<std::size_t>(i)]));
}

void frmMetric::setCaption(int i, const QString& caption) {
    QLabel* l = lblSLength[static_cast<std::size_t>(i)];
    l->setText(caption);
    // The labels are in no layout, so a longer caption would be cut off without this.
    l->adjustSize();
    l->setToolTip(caption);
}

void frmMetric::showReadout(const MetricReadout& readout) {
    if (!readout.any()) return;
    const std::optional<double>* values[] = {&readout.segment, &readout.total, &readout.area};
    // A value the step left unset keeps its earlier tag and so its earlier caption.
    for (int i = 0; i < 3; ++i)
        if (*values[i]) setTag(i, QString::fromStdString(shortestText(**values[i])));
    UpdateLabels();
}

void frmMetric::showBeside(QWidget& viewer) {
    // setParent hides the window, so show() has to come after it.
    if (parentWidget() != &viewer) setParent(&viewer, kToolFrame);
    QWidget::show();  // the frame's width is known once shown
    const QRect outer = viewer.frameGeometry();
    const int top = std::max(pixelsToTwips(outer.top()), 0);
    // A viewer at 3000 twips and a frame 2800 wide give 3000 - 2800 - 120 = 80; a viewer at 1000
    // would give a negative left and gets 0.
    const int left = std::max(pixelsToTwips(outer.left()) - pixelsToTwips(frameGeometry().width()) - 120, 0);
    move(twipsToPixels(left), twipsToPixels(top));
}

void frmMetric::hideFrom(QWidget* owner) {
    hide();
    // Another viewer may have taken the window over; then it is hidden but keeps that parent.
    if (owner && parentWidget() == owner) setParent(nullptr, kToolFrame);
}

// Reads the shared pointer directly, because sharedMetricWindow() would create a window just to
// release it.
void releaseMetricWindow(QWidget* owner) {
    if (frmMetric* w = module1().MetricWindow.data(); w && owner && w->parentWidget() == owner) w->hideFrom(owner);
}

frmMetric& sharedMetricWindow() {
    QPointer<frmMetric>& window = module1().MetricWindow;
    // The QPointer turns null when the window is destroyed, so the next call makes a new one.
    if (!window) {
        window = new frmMetric();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window.data(),
                         &QObject::deleteLater);
    }
    return *window;
}

}  // namespace vorda
