/*
 * Lets the user shape a weighting curve from style pictures, presets, typed parameters or single
 * points, and draws the result. Presets write into the boxes, and a key release reads them;
 * generateFromBoxes then turns the text into parameters, stores the curve in function() and has it
 * drawn. Custom points run through EnterPointsMode and DrawCustomPoints instead, and graph clicks
 * write weights back. Both paths leave the drawn scale in GraphTop and GraphBottom, which the
 * pointer read-out needs. Restore refills everything from the stored function.
 */
#include "app/weighting/GraphEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/weighting/GraphPicture.h"
#include "app/weighting/ShapePicture.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberHelpers.h"
#include "core/shell/NumberText.h"
#include "core/weighting/CurveGenerators.h"
#include "core/weighting/CustomPoints.h"
#include "core/weighting/FunctionDescription.h"
#include "core/weighting/GraphRecord.h"
#include "core/weighting/PointEditor.h"
#include "core/weighting/ValueListCsv.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kGraphFilter = QStringLiteral("Graph Information (.gri)|*.gri");
const QString kCsvFilter = QStringLiteral("Comma Separated Values File (.csv)|*.csv");

// Graph geometry in twips.
constexpr int kGraphLeft = 4335, kGraphTop = 60, kGraphWidth = 5535, kGraphHeight = 4575;

}  // namespace

QString numberText(double v) { return QString::fromStdString(shortestText(v)); }

double boxValue(const QLineEdit* box) { return leadingNumber(box->text().toStdString()); }

// Setting text from code runs no generator, because regeneration hangs on key releases. Whoever
// calls this must start the redraw.
void putNumber(QLineEdit* box, double v) { box->setText(numberText(v)); }

namespace {

// Swaps the values of two boxes, both rewritten in the shortest form.
void exchange(QLineEdit* a, QLineEdit* b) {
    // Both values are read before either box is written; otherwise the second would get its own
    // value back.
    const double va = boxValue(a), vb = boxValue(b);
    putNumber(a, vb);
    putNumber(b, va);
}

}  // namespace

// An axis label shortened to about four characters. The label helper takes positive numbers only: a
// negative value is shortened by its magnitude, and 0 stays as it is.
QString axisLabel(double v) {
    double shown = v;
    if (v > 0)
        shown = RoundToWidth(v, 4);
    else if (v < 0)
        shown = -RoundToWidth(-v, 4);
    // The minus sign is put back after the rounding, so it does not use up one of the four places.
    return numberText(shown);
}

// Drawing coordinates stay finite and within what the painter can take, whatever range was typed.
double drawable(double twips) {
    // Tested before the clamp, because std::clamp would hand a NaN straight through. An infinite
    // value also becomes 0, while a finite 5e9 is cut to 1e6.
    if (!std::isfinite(twips)) return 0;
    return std::clamp(twips, -1e6, 1e6);
}

namespace {

// A curve's shape in the unit square, sampled from the generator itself.
std::vector<QPointF> curveShape(GraphType type, GraphParameters p) {
    const CurveResult c = sampleCurve(type, p, 40);
    std::vector<QPointF> shape;
    // Parameters that give no curve produce an empty shape instead of an error.
    if (!c.ok()) return shape;
    const auto [lo, hi] = std::minmax_element(c.curve.samples.begin(), c.curve.samples.end());
    // Heights are stretched to run from 0 at the lowest sample to 1 at the highest, whatever the
    // curve's real range. A flat curve has span 0 and is placed at 0.5, which also avoids dividing
    // by zero.
    const double span = *hi - *lo;
    // The number of intervals, one less than the samples, so the first sample lies at x = 0 and
    // the last at x = 1.
    const size_t n = c.curve.samples.size() - 1;
    for (size_t i = 0; i <= n; ++i)
        shape.emplace_back(static_cast<double>(i) / n, span > 0 ? (c.curve.samples[i] - *lo) / span : 0.5);
    return shape;
}

std::vector<QPointF> pointsShape() {
    // Placed by hand, since custom points have no generator to sample.
    return {{0, 0.15}, {0.17, 0.55}, {0.33, 0.8}, {0.5, 0.92}, {0.67, 0.78}, {0.83, 0.5}, {1, 0.1}};
}

}  // namespace

GraphEditor::GraphEditor(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) { buildControls(); }

// --- Layout ---------------------------------------------------------------------------------------

QLineEdit* GraphEditor::addBox(QGroupBox* frame, int row, const QString& name, const QString& label) {
    auto* caption = new QLabel(label, frame);
    // Rows are 380 twips apart: row 2 has its caption at 1060 and its box at 1045, the taller box
    // starting 15 higher so the two line up.
    caption->setGeometry(twipsRect(75, 300 + row * 380, 1500, 285));
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    box->setGeometry(twipsRect(1590, 285 + row * 380, 780, 315));
    // Brings the box's key releases to eventFilter. A new box must also be listed in
    // parameterBox_KeyUp, or typing in it changes nothing.
    box->installEventFilter(this);
    return box;
}

QPushButton* GraphEditor::addButton(QWidget* owner, const char* name, const QString& caption, QRect geometry) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // Keeps Return in a text box from pressing a button when the editor sits in a dialog.
    b->setAutoDefault(false);
    return b;
}

void GraphEditor::buildControls() {
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    // Returns the pointer with its own type, so a widget can be created, named and assigned in one
    // expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto frame = [this, &named](const char* name, const QString& caption, QRect geometry) {
        auto* f = named(new QGroupBox(caption, this), name);
        f->setGeometry(geometry);
        return f;
    };

    // Style pictures, one column, each overlapping the next a little.
    fraGraphStyle = frame("fraGraphStyle", QStringLiteral("Graph Styles"), twipsRect(45, 60, 1140, 4740));
    auto style = [this, &named](const char* name, std::vector<QPointF> shape, ShapePicture::Mark mark, int slot,
                                void (GraphEditor::*handler)()) {
        auto* p = named(new ShapePicture(std::move(shape), mark, fraGraphStyle), name);
        // Pictures are 765 high at steps of 720, so slot 0 ends at 1020 and slot 1 begins at 975.
        // The 45 shared twips are why the chosen picture is raised.
        p->setGeometry(twipsRect(60, 255 + slot * 720, 1020, 765));
        connect(p, &QAbstractButton::clicked, this,
                handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return p;
    };
    using Mark = ShapePicture::Mark;
    // The four numbers follow the order in which generateFromBoxes reads the boxes. For the bell
    // below they are base 0, peak 1, centre 0.5 and deviation 0.2.
    picLinear =
        style("picLinear", curveShape(GraphType::Linear, {0, 1, 0, 0}), Mark::Line, 0, &GraphEditor::picLinear_Click);
    picTriangle = style("picTriangle", curveShape(GraphType::Triangle, {0, 1, 0, 0}), Mark::Line, 1,
                        &GraphEditor::picTriangle_Click);
    picSine = style("picSine", curveShape(GraphType::Sine, {0, 1, 0.5, 0}), Mark::Line, 2, &GraphEditor::picSine_Click);
    picExponential = style("picExponential", curveShape(GraphType::Exponential, {0, 1, 10, 0}), Mark::Line, 3,
                           &GraphEditor::picExponential_Click);
    picBell = style("picBell", curveShape(GraphType::Bell, {0, 1, 0.5, 0.2}), Mark::Line, 4, &GraphEditor::picBell_Click);
    picPoints = style("picPoints", pointsShape(), Mark::Dots, 5, &GraphEditor::picPoints_Click);

    // The six parameter frames share one place.
    const QRect paramPlace = twipsRect(1230, 60, 2460, 2310);
    auto preset = [this, &named](QGroupBox* owner, const char* name, GraphType type, GraphParameters p, int slot,
                                 void (GraphEditor::*handler)()) {
        auto* img = named(new ShapePicture(curveShape(type, p), ShapePicture::Mark::Line, owner), name);
        // Presets are 375 wide at steps of 450: slots 0 to 3 start at 75, 525, 975 and 1425, which
        // leaves them within the frame's width of 2460.
        img->setGeometry(twipsRect(75 + slot * 450, 1830, 375, 375));
        img->setBorderStyle(1);
        connect(img, &QAbstractButton::clicked, this,
                handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return img;
    };

    fraLinear = frame("fraLinear", QStringLiteral("Linear"), paramPlace);
    txtLinStart = addBox(fraLinear, 0, QStringLiteral("txtLinStart"), QStringLiteral("Initial Weight:"));
    txtLinEnd = addBox(fraLinear, 1, QStringLiteral("txtLinEnd"), QStringLiteral("Final Weight:"));
    imgLinDown = preset(fraLinear, "imgLinDown", GraphType::Linear, {1, 0, 0, 0}, 0, &GraphEditor::imgLinDown_Click);
    imgLinFlat = preset(fraLinear, "imgLinFlat", GraphType::Linear, {0.5, 0.5, 0, 0}, 1, &GraphEditor::imgLinFlat_Click);
    imgLinUp = preset(fraLinear, "imgLinUp", GraphType::Linear, {0, 1, 0, 0}, 2, &GraphEditor::imgLinUp_Click);

    fraTriangle = frame("fraTriangle", QStringLiteral("Triangle"), paramPlace);
    txtTriStart = addBox(fraTriangle, 0, QStringLiteral("txtTriStart"), QStringLiteral("Start:"));
    txtTriMax = addBox(fraTriangle, 1, QStringLiteral("txtTriMax"), QStringLiteral("Vertex:"));
    txtTriEnd = addBox(fraTriangle, 2, QStringLiteral("txtTriEnd"), QStringLiteral("End:"));
    imgTriUp = preset(fraTriangle, "imgTriUp", GraphType::Triangle, {0, 1, 0, 0}, 0, &GraphEditor::imgTriUp_Click);
    imgTriDown = preset(fraTriangle, "imgTriDown", GraphType::Triangle, {1, 0, 1, 0}, 1, &GraphEditor::imgTriDown_Click);

    fraBell = frame("fraBell", QStringLiteral("Bell Curve"), paramPlace);
    txtBellMin = addBox(fraBell, 0, QStringLiteral("txtBellMin"), QStringLiteral("Base:"));
    txtBellMax = addBox(fraBell, 1, QStringLiteral("txtBellMax"), QStringLiteral("Peak:"));
    txtBellCenter = addBox(fraBell, 2, QStringLiteral("txtBellCenter"), QStringLiteral("Center:"));
    txtBellStdDev = addBox(fraBell, 3, QStringLiteral("txtBellStdDev"), QStringLiteral("Std. Deviation:"));
    imgBellNormal =
        preset(fraBell, "imgBellNormal", GraphType::Bell, {0, 1, 0.5, 0.2}, 0, &GraphEditor::imgBellNormal_Click);
    imgBellInvert =
        preset(fraBell, "imgBellInvert", GraphType::Bell, {1, 0, 0.5, 0.2}, 1, &GraphEditor::imgBellInvert_Click);

    fraSine = frame("fraSine", QStringLiteral("Sine Graph"), paramPlace);
    txtSineMin = addBox(fraSine, 0, QStringLiteral("txtSineMin"), QStringLiteral("Min:"));
    txtSineMax = addBox(fraSine, 1, QStringLiteral("txtSineMax"), QStringLiteral("Max:"));
    txtSinePer = addBox(fraSine, 2, QStringLiteral("txtSinePer"), QStringLiteral("Period:"));
    txtSinePhase = addBox(fraSine, 3, QStringLiteral("txtSinePhase"), QStringLiteral("Phase:"));
    // These phases repeat kSinePhases in the same order. Both must change together, or a picture
    // shows a different wave from the one its click sets.
    imgSine1 = preset(fraSine, "imgSine1", GraphType::Sine, {0, 1, 0.5, 1.570796325}, 0, &GraphEditor::imgSine1_Click);
    imgSine2 = preset(fraSine, "imgSine2", GraphType::Sine, {0, 1, 0.5, 4.712388975}, 1, &GraphEditor::imgSine2_Click);
    imgSine3 = preset(fraSine, "imgSine3", GraphType::Sine, {0, 1, 0.5, 0}, 2, &GraphEditor::imgSine3_Click);
    imgSine4 = preset(fraSine, "imgSine4", GraphType::Sine, {0, 1, 0.5, 3.14159265}, 3, &GraphEditor::imgSine4_Click);

    fraExponential = frame("fraExponential", QStringLiteral("Exponential"), paramPlace);
    txtExpMin = addBox(fraExponential, 0, QStringLiteral("txtExpMin"), QStringLiteral("Initial:"));
    txtExpMax = addBox(fraExponential, 1, QStringLiteral("txtExpMax"), QStringLiteral("Final:"));
    txtExpConstant = addBox(fraExponential, 2, QStringLiteral("txtExpConstant"), QStringLiteral("Growth Rate:"));
    chkExpInvert = named(new QCheckBox(QStringLiteral("Invert"), fraExponential), "chkExpInvert");
    // Stands where addBox would put the box of row 3, under the three text boxes.
    chkExpInvert->setGeometry(twipsRect(1590, 285 + 3 * 380, 780, 315));
    // Connected to clicked, which setChecked does not emit. Restore relies on that to set the box
    // silently, and exponentialPreset calls the handler itself.
    connect(chkExpInvert, &QCheckBox::clicked, this,
            handlerSlot("chkExpInvert_Click", [this] { chkExpInvert_Click(); }));
    // The last number is the Invert flag. It matches the flag imgExpLevel_Click passes to
    // exponentialPreset, as it does for the three pictures below.
    imgExpLevel = preset(fraExponential, "imgExpLevel", GraphType::Exponential, {0, 1, 10, 1}, 0,
                         &GraphEditor::imgExpLevel_Click);
    imgExpDecay = preset(fraExponential, "imgExpDecay", GraphType::Exponential, {1, 0, 10, 1}, 1,
                         &GraphEditor::imgExpDecay_Click);
    imgExpGrow = preset(fraExponential, "imgExpGrow", GraphType::Exponential, {0, 1, 10, 0}, 2,
                        &GraphEditor::imgExpGrow_Click);
    imgExpDrop = preset(fraExponential, "imgExpDrop", GraphType::Exponential, {1, 0, 10, 0}, 3,
                        &GraphEditor::imgExpDrop_Click);

    fraPoints = frame("fraPoints", QStringLiteral("Points"), paramPlace);
    txtPointMax = addBox(fraPoints, 0, QStringLiteral("txtPointMax"), QStringLiteral("Maximum Weight:"));
    txtPointMin = addBox(fraPoints, 1, QStringLiteral("txtPointMin"), QStringLiteral("Minimum Weight:"));
    // A starting range for the points; Restore replaces it with the one the function holds.
    txtPointMax->setText(QStringLiteral("255"));
    txtPointMin->setText(QStringLiteral("0"));
    auto button = [this](QWidget* owner, const char* name, const QString& caption, QRect geometry,
                         void (GraphEditor::*handler)()) {
        auto* b = addButton(owner, name, caption, geometry);
        connect(b, &QPushButton::clicked, this,
                handlerSlot(std::string(name) + "_Click", [this, handler] { (this->*handler)(); }));
        return b;
    };
    cmdPoints = button(fraPoints, "cmdPoints", QStringLiteral("Change number of points"),
                       twipsRect(75, 1065, 2310, 345), &GraphEditor::cmdPoints_Click);
    cmdLoadCSV = button(fraPoints, "cmdLoadCSV", QStringLiteral("Load CSV"), twipsRect(75, 1500, 1110, 345),
                        &GraphEditor::cmdLoadCSV_Click);
    cmdSaveCSV = button(fraPoints, "cmdSaveCSV", QStringLiteral("Save CSV"), twipsRect(1275, 1500, 1110, 345),
                        &GraphEditor::cmdSaveCSV_Click);

    // Read-outs of the pointer.
    fraGraphInfo = frame("fraGraphInfo", QStringLiteral("Graph Information"), twipsRect(1230, 2460, 2460, 930));
    auto* valueCaption = new QLabel(QStringLiteral("Value:"), fraGraphInfo);
    valueCaption->setGeometry(twipsRect(75, 300, 800, 255));
    lblCurDate = named(new QLabel(fraGraphInfo), "lblCurDate");
    lblCurDate->setGeometry(twipsRect(900, 300, 1300, 255));
    auto* weightCaption = new QLabel(QStringLiteral("Weight:"), fraGraphInfo);
    weightCaption->setGeometry(twipsRect(75, 600, 800, 255));
    lblCurrent = named(new QLabel(fraGraphInfo), "lblCurrent");
    lblCurrent->setGeometry(twipsRect(900, 600, 1300, 255));

    cmdSave =
        button(this, "cmdSave", QStringLiteral("Save"), twipsRect(1230, 3510, 1170, 375), &GraphEditor::cmdSave_Click);
    cmdLoad =
        button(this, "cmdLoad", QStringLiteral("Load"), twipsRect(2520, 3510, 1170, 375), &GraphEditor::cmdLoad_Click);

    // The graph with its value labels on the left and the value axis below.
    picGraph = named(new GraphPicture(this), "picGraph");
    picGraph->setGeometry(twipsRect(kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight));
    // The graph passes on a press on a handle and a press elsewhere as separate signals: the first
    // selects a point, the second moves the selected one.
    connect(picGraph, &GraphPicture::handlePressed, this,
            handlerSlot("picPoint_MouseDown", [this](int i) { picPoint_MouseDown(i); }));
    connect(picGraph, &GraphPicture::graphPressed, this,
            handlerSlot("picGraph_MouseDown", [this](QPointF p) { picGraph_MouseDown(p.x(), p.y()); }));
    connect(picGraph, &GraphPicture::pointerMoved, this,
            handlerSlot("picGraph_MouseMove", [this](QPointF p) { picGraph_MouseMove(p.x(), p.y()); }));
    auto label = [this, &named](const char* name, const QString& text, QRect geometry, Qt::Alignment align) {
        auto* l = named(new QLabel(text, this), name);
        l->setGeometry(geometry);
        l->setAlignment(align);
        return l;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    lblYMax = label("lblYMax", QString(), twipsRect(3735, kGraphTop, 540, 240), right);
    // Centred on the graph: half the height of 4575 is 2287, so the label starts at 60 + 2287 -
    // 120 = 2227 and its middle lies at 2347.
    lblYavg = label("lblYavg", QString(), twipsRect(3735, kGraphTop + kGraphHeight / 2 - 120, 540, 240), right);
    lblYMin = label("lblYMin", QString(), twipsRect(3735, kGraphTop + kGraphHeight - 240, 540, 240), right);
    lblStartDate = label("lblStartDate", QStringLiteral("0"), twipsRect(kGraphLeft, 4650, 600, 240),
                         Qt::AlignLeft | Qt::AlignVCenter);
    // Starts 600 before the graph's right edge and is 600 wide, so the right-aligned text ends
    // exactly under that edge at 9870.
    lblEndDate = label("lblEndDate", QStringLiteral("255"), twipsRect(kGraphLeft + kGraphWidth - 600, 4650, 600, 240),
                       right);

    // No frame shows until Restore or a click on a style picture picks one.
    HideStyleFrames();
}

QGroupBox* GraphEditor::frameOf(GraphType type) const {
    switch (type) {
    case GraphType::Linear: return fraLinear;
    case GraphType::Triangle: return fraTriangle;
    case GraphType::Bell: return fraBell;
    case GraphType::Sine: return fraSine;
    case GraphType::Exponential: return fraExponential;
    case GraphType::Points: return fraPoints;
    // Types without a frame give null here and in pictureOf; Restore tests both before it shows
    // anything.
    default: return nullptr;
    }
}

ShapePicture* GraphEditor::pictureOf(GraphType type) const {
    switch (type) {
    case GraphType::Linear: return picLinear;
    case GraphType::Triangle: return picTriangle;
    case GraphType::Bell: return picBell;
    case GraphType::Sine: return picSine;
    case GraphType::Exponential: return picExponential;
    case GraphType::Points: return picPoints;
    default: return nullptr;
    }
}

void GraphEditor::Restore(int f) {
    // A negative index is taken as 0. It is settled first, before the function is fetched and
    // shown.
    CurFactor = std::max(f, 0);
    WeightingFunction& fn = function();
    HideStyleFrames();
    ClearStyleBorders();
    // A point chosen in a longer list may not exist in this one. -1 means nothing is selected, and
    // picGraph_MouseDown then ignores clicks.
    if (SelectedPoint > fn.pointCount()) SelectedPoint = -1;
    layOutHandles();

    // Box k receives parameter k, so each list below must keep the order generateFromBoxes reads.
    // The boxes of all the styles are filled, not just the active one, so a later switch starts
    // from stored values.
    auto fill = [&fn](GraphType t, std::initializer_list<QLineEdit*> boxes) {
        const GraphParameters& p = fn.parametersOf(t);
        size_t k = 0;
        for (QLineEdit* box : boxes) putNumber(box, p[k++]);
    };
    fill(GraphType::Linear, {txtLinStart, txtLinEnd});
    fill(GraphType::Triangle, {txtTriStart, txtTriMax, txtTriEnd});
    fill(GraphType::Bell, {txtBellMin, txtBellMax, txtBellCenter, txtBellStdDev});
    fill(GraphType::Sine, {txtSineMin, txtSineMax, txtSinePer, txtSinePhase});
    fill(GraphType::Exponential, {txtExpMin, txtExpMax, txtExpConstant});
    chkExpInvert->setChecked(fn.parametersOf(GraphType::Exponential)[3] != 0);  // runs no generator
    // DrawCustomPoints takes the range back from these boxes, so they must be right before points
    // mode is entered below.
    putNumber(txtPointMax, fn.displayMax);
    putNumber(txtPointMin, fn.displayMin);

    QGroupBox* frame = frameOf(fn.type);
    ShapePicture* picture = pictureOf(fn.type);
    if (!frame || !picture) return;
    // Shown before EnterPointsMode, which seeds the range boxes when the points frame is hidden.
    // In the other order the stored range just filled in would be overwritten.
    frame->show();
    picture->setBorderStyle(1);
    if (raiseStylePicture_) picture->raise();
    if (fn.type == GraphType::Points)
        EnterPointsMode();
    else
        generateFromBoxes(fn.type);
}

bool GraphEditor::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release, when the box already holds the text the key produced. The event is
    // passed on, not swallowed, so the box still handles it.
    if (event->type() == QEvent::KeyRelease)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) parameterBox_KeyUp(box);
    return QWidget::eventFilter(watched, event);
}

// --- Generators and drawing -----------------------------------------------------------------------

void GraphEditor::generateFromBoxes(GraphType type) {
    WeightingFunction& fn = function();
    // Slots no box shows keep what they hold, so a record read back writes out the same.
    GraphParameters p = fn.parametersOf(type);
    switch (type) {
    case GraphType::Linear:
        // A straight line uses two slots; p[2] and p[3] keep their stored values. The bell, sine
        // and exponential cases below replace all four.
        p[0] = boxValue(txtLinStart);
        p[1] = boxValue(txtLinEnd);
        break;
    case GraphType::Triangle:
        p[0] = boxValue(txtTriStart);
        p[1] = boxValue(txtTriMax);
        p[2] = boxValue(txtTriEnd);
        break;
    case GraphType::Bell:
        p = {boxValue(txtBellMin), boxValue(txtBellMax), boxValue(txtBellCenter), boxValue(txtBellStdDev)};
        break;
    case GraphType::Sine:
        p = {boxValue(txtSineMin), boxValue(txtSineMax), boxValue(txtSinePer), boxValue(txtSinePhase)};
        break;
    case GraphType::Exponential:
        // The check box travels as the fourth parameter, 1 for inverted and 0 for not; Restore
        // reads any non-zero value as checked.
        p = {boxValue(txtExpMin), boxValue(txtExpMax), boxValue(txtExpConstant), chkExpInvert->isChecked() ? 1.0 : 0.0};
        break;
    default:
        // Custom points have no formula to run, so nothing is stored or drawn.
        return;
    }
    // A curve that cannot be computed (a standard deviation or period of 0, a growth rate of 1) leaves
    // the function, its table and the drawing as they were.
    if (!storeCurve(fn, type, p)) return;
    // Drawn with the range now in the function, after storeCurve has accepted the parameters.
    DrawCurve(fn.displayMax, fn.displayMin);
}

void GraphEditor::GenerateLinear() { generateFromBoxes(GraphType::Linear); }
void GraphEditor::GenerateTriangle() { generateFromBoxes(GraphType::Triangle); }
void GraphEditor::GenerateBell() { generateFromBoxes(GraphType::Bell); }
void GraphEditor::GenerateSine() { generateFromBoxes(GraphType::Sine); }
void GraphEditor::GenerateExponential() { generateFromBoxes(GraphType::Exponential); }

void GraphEditor::showAxisLabels() {
    lblYMax->setText(axisLabel(CurMax));
    lblYMin->setText(axisLabel(CurMin));
    lblYavg->setText(axisLabel((CurMax + CurMin) / 2));
}

void GraphEditor::drawSamples(const double* samples, std::size_t count, double max, double min, double widening) {
    // Shared by curve drawing: handles are hidden and the old line cleared, then the scale is kept
    // in members so that the labels and picGraph_MouseMove agree with what is drawn.
    picGraph->setHandlesShown(false);
    picGraph->clearDrawing();
    const GraphScale scale = graphScale(max, min, widening);
    CurMax = scale.curMax;
    CurMin = scale.curMin;
    GraphTop = scale.top;
    GraphBottom = scale.bottom;
    showAxisLabels();
    // One sample would make the interval count 0 and the x positions a division by zero. The graph
    // stays empty, but the labels and scale are already renewed.
    if (count < 2) return;
    const double w = picGraph->widthTwips(), h = picGraph->heightTwips();
    // Samples are spread from edge to edge: three of them on a width of 5535 fall at 0, 2767.5 and
    // 5535.
    const double intervals = static_cast<double>(count - 1);
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        line << QPointF(drawable(w * (static_cast<double>(i) / intervals)), drawable(graphY(scale, samples[i], h)));
    picGraph->drawPolyline(line, 2, Qt::black);
}

std::optional<int> GraphEditor::askPointCount(int max, const QString& refusal) {
    const std::optional<QString> answer =
        platform().inputBox(QStringLiteral("New Number of Points"), QStringLiteral("Change number of points"),
                            QString::number(function().pointCount()));
    // Cancelling and clearing the box both end quietly, without the refusal message.
    if (!answer || answer->isEmpty()) return std::nullopt;
    const double count = leadingNumber(answer->toStdString());
    // The number is tested as typed and rounded only afterwards: with a maximum of 100, an entry
    // of 100.4 is refused although it would round to 100.
    if (count < MinPointCount || count > max) {
        platform().messageBox(refusal);
        // Redraws the current points after the refusal; the point count itself has not changed.
        EnterPointsMode();
        return std::nullopt;
    }
    return static_cast<int>(roundToInteger(count));
}

void GraphEditor::HideStyleFrames() {
    for (QGroupBox* f : {fraLinear, fraSine, fraBell, fraExponential, fraTriangle, fraPoints}) f->hide();
}

void GraphEditor::ClearStyleBorders() {
    for (ShapePicture* p : {picBell, picPoints, picExponential, picLinear, picTriangle, picSine}) p->setBorderStyle(0);
}

// --- Custom points --------------------------------------------------------------------------------

void GraphEditor::layOutHandles() {
    // Point i uses handle i - 1, and segment i - 2 joins points i - 1 and i, so 3 points give 3
    // handles and 2 segments. DrawCustomPoints and the mouse handlers index by the same rule.
    const int count = function().pointCount();
    const double w = picGraph->widthTwips(), h = picGraph->heightTwips();
    auto& handles = picGraph->handles();
    // The count is held at 0 or more before the cast, which would make a negative one enormous.
    // Assigning fresh handles also clears any selection mark.
    handles.assign(static_cast<size_t>(std::max(count, 0)), {});
    // Half the height is a provisional place; DrawCustomPoints moves each handle to its weight.
    for (int i = 1; i <= count; ++i) handles[static_cast<size_t>(i - 1)] = {pointHandleLeft(i, count, w), h / 2, false};
    auto& segments = picGraph->segments();
    segments.clear();
    for (int i = 2; i <= count; ++i) {
        const auto& a = handles[static_cast<size_t>(i - 2)];
        const auto& b = handles[static_cast<size_t>(i - 1)];
        // A handle's left and top are its corner, so half its size is added to run the lines
        // through the centres.
        segments.emplace_back(a.left + PointHandleHalf, a.top + PointHandleHalf, b.left + PointHandleHalf,
                              b.top + PointHandleHalf);
    }
    picGraph->update();
}

void GraphEditor::EnterPointsMode() {
    WeightingFunction& fn = function();
    picGraph->clearDrawing();
    picGraph->setHandlesShown(true);
    fn.type = GraphType::Points;
    // Switching from a curve seeds the range boxes; once the points are shown they keep what was typed.
    if (fraPoints->isHidden()) {
        // The hidden frame is the sign that the user comes from a curve. This is why chooseStyle
        // calls here before it shows the points frame, and Restore after it.
        const auto [max, min] = pointRangeSeed(fn);
        putNumber(txtPointMax, max);
        putNumber(txtPointMin, min);
    }
    DrawCustomPoints();
}

void GraphEditor::ApplyPointRange() {
    WeightingFunction& fn = function();
    // Reached from a key release in a range box. With the points frame on show, EnterPointsMode
    // does not reseed, so the text being typed survives.
    fn.displayMax = boxValue(txtPointMax);
    fn.displayMin = boxValue(txtPointMin);
    EnterPointsMode();
}

void GraphEditor::DrawCustomPoints() {
    WeightingFunction& fn = function();
    // The boxes are the source of the range here, and the function is brought in line with them
    // before anything is drawn.
    fn.displayMax = boxValue(txtPointMax);
    fn.displayMin = boxValue(txtPointMin);
    const PointScale scale = pointEditorScale(fn.displayMax, fn.displayMin);
    GraphTop = scale.top;
    GraphBottom = scale.bottom;
    // A range may be typed either way round: with a maximum of 0 and a minimum of 255 the labels
    // still show 255 at the top, while displayMax and displayMin keep what was typed.
    CurMax = std::max(fn.displayMax, fn.displayMin);
    CurMin = std::min(fn.displayMax, fn.displayMin);
    showAxisLabels();
    picGraph->clearDrawing();

    const int count = fn.pointCount();
    // Laid out again only when the count differs, so an ordinary redraw keeps the horizontal
    // places and the selection mark.
    if (static_cast<int>(picGraph->handles().size()) != count) layOutHandles();
    const double h = picGraph->heightTwips();
    auto& handles = picGraph->handles();
    auto& segments = picGraph->segments();
    for (int i = 1; i <= count; ++i) {
        auto& handle = handles[static_cast<size_t>(i - 1)];
        // The weight's height is that of the centre, so half a handle is taken off to get its top.
        handle.top = drawable(heightOfWeight(scale, fn.points[static_cast<size_t>(i - 1)], h) - PointHandleHalf);
        const QPointF centre(handle.left + PointHandleHalf, handle.top + PointHandleHalf);
        // Each centre ends the segment before it and begins the one after. The first point has
        // none before and the last none after, hence the two tests.
        if (i > 1) segments[static_cast<size_t>(i - 2)].setP2(centre);
        if (i < count) segments[static_cast<size_t>(i - 1)].setP1(centre);
    }
    picGraph->update();
}

void GraphEditor::picPoint_MouseDown(int index) {
    auto& handles = picGraph->handles();
    // Points are numbered from 1, and the upper limit comes from the handles on screen.
    if (index < 1 || index > static_cast<int>(handles.size())) return;
    SelectedPoint = index;
    // Marks are cleared on all the handles first, so at most one stays selected.
    for (auto& h : handles) h.selected = false;
    handles[static_cast<size_t>(index - 1)].selected = true;
    pointPicked(index);
    picGraph->update();
}

void GraphEditor::picGraph_MouseDown(double X, double Y) {
    // A click on the graph does nothing unless the points frame shows and a handle was picked
    // beforehand.
    if (fraPoints->isHidden() || SelectedPoint == -1) return;
    WeightingFunction& fn = function();
    const int count = fn.pointCount();
    auto& handles = picGraph->handles();
    // The selected number indexes the handles, the segments and the stored points, so it is used
    // only while their counts agree.
    if (SelectedPoint < 1 || SelectedPoint > count || static_cast<int>(handles.size()) != count) return;
    auto& handle = handles[static_cast<size_t>(SelectedPoint - 1)];
    // A click too far to the side of the selected handle is ignored, so aiming at a neighbour does
    // not move the selected point.
    if (!withinClickReach(handle.left, X, count)) return;

    // The point's own column, not the click's X: a point moves up and down only. Both adjoining
    // segment ends are set to this same spot so the line stays joined.
    const double x = pointColumn(SelectedPoint, count, picGraph->widthTwips());
    handle.top = Y - PointHandleHalf;
    auto& segments = picGraph->segments();
    if (SelectedPoint > 1) segments[static_cast<size_t>(SelectedPoint - 2)].setP2({x, Y});
    if (SelectedPoint < count) segments[static_cast<size_t>(SelectedPoint - 1)].setP1({x, Y});

    // The click is read on the scale the points are drawn on, so a handle set at a height shows the
    // weight it stores whichever way round the range was typed.
    const PointScale scale = pointEditorScale(boxValue(txtPointMax), boxValue(txtPointMin));
    GraphTop = scale.top;
    GraphBottom = scale.bottom;
    const double weight = weightAtHeight(scale, Y, picGraph->heightTwips());
    // The label is rounded to 3 decimals for reading; the point is stored from the unrounded
    // weight.
    lblCurrent->setText(QString::fromStdString(roundedText(weight, 3)));
    fn.points[static_cast<size_t>(SelectedPoint - 1)] = storedPointValue(weight);
    // Called once the new weight is in the function, so whatever reacts to it finds the stored
    // value.
    pointSet();
    picGraph->update();
}

void GraphEditor::picGraph_MouseMove(double X, double Y) {
    const double w = picGraph->widthTwips(), h = picGraph->heightTwips();
    // The width is a divisor below, so a picture without size gives no read-out.
    if (w <= 0 || h <= 0) return;
    const QString value = valueUnderPointer(X / w);
    // A null string means there is no value to show here, and the label keeps its last text.
    if (!value.isNull()) lblCurDate->setText(value);
    // The weight at the pointer's height on the scale of what is drawn.
    const double weight = weightAtHeight(PointScale{GraphTop, GraphBottom}, Y, h);
    lblCurrent->setText(QString::fromStdString(roundedText(weight, 2)));
}

// --- Style pictures -------------------------------------------------------------------------------

void GraphEditor::chooseStyle(ShapePicture* picture, QGroupBox* frame, GraphType type) {
    // The picture is marked and raised first, then its frame replaces the one on show. For a curve
    // the boxes are read at the end, so the graph takes whatever parameters they hold at the
    // moment of the click.
    ClearStyleBorders();
    picture->setBorderStyle(1);
    picture->raise();
    if (type == GraphType::Points) EnterPointsMode();  // while the earlier frame still shows
    HideStyleFrames();
    frame->show();
    if (isCurveType(type)) generateFromBoxes(type);
}

void GraphEditor::picLinear_Click() { chooseStyle(picLinear, fraLinear, GraphType::Linear); }
void GraphEditor::picTriangle_Click() { chooseStyle(picTriangle, fraTriangle, GraphType::Triangle); }
void GraphEditor::picBell_Click() { chooseStyle(picBell, fraBell, GraphType::Bell); }
void GraphEditor::picSine_Click() { chooseStyle(picSine, fraSine, GraphType::Sine); }
void GraphEditor::picExponential_Click() { chooseStyle(picExponential, fraExponential, GraphType::Exponential); }
void GraphEditor::picPoints_Click() { chooseStyle(picPoints, fraPoints, GraphType::Points); }

void GraphEditor::chkExpInvert_Click() { GenerateExponential(); }

// --- Presets --------------------------------------------------------------------------------------

void GraphEditor::imgLinUp_Click() {
    // An equal pair is opened before the direction is checked: 5 and 5 become 5 and 6. A pair of 1
    // and 0 is merely swapped to 0 and 1, so typed values are kept where possible.
    if (txtLinEnd->text() == txtLinStart->text()) putNumber(txtLinEnd, boxValue(txtLinStart) + 1);
    if (boxValue(txtLinEnd) < boxValue(txtLinStart)) exchange(txtLinStart, txtLinEnd);
    GenerateLinear();
}

void GraphEditor::imgLinFlat_Click() {
    // The start value wins and is copied as text, so both ends read exactly alike.
    txtLinEnd->setText(txtLinStart->text());
    GenerateLinear();
}

void GraphEditor::imgLinDown_Click() {
    // Adding 1 serves the falling line too: 5 and 5 become 5 and 6, which the next line swaps to 6
    // and 5.
    if (txtLinEnd->text() == txtLinStart->text()) putNumber(txtLinEnd, boxValue(txtLinStart) + 1);
    if (boxValue(txtLinEnd) > boxValue(txtLinStart)) exchange(txtLinStart, txtLinEnd);
    GenerateLinear();
}

void GraphEditor::imgTriUp_Click() {
    txtTriEnd->setText(txtTriStart->text());
    if (boxValue(txtTriMax) == boxValue(txtTriStart)) putNumber(txtTriMax, boxValue(txtTriMax) + 1);
    if (boxValue(txtTriMax) < boxValue(txtTriStart)) exchange(txtTriStart, txtTriMax);
    // Copied a second time because the swap may have changed the start. With start 3 and vertex 1
    // the result is 1, 3, 1; without this line the end would stay at 3.
    txtTriEnd->setText(txtTriStart->text());
    GenerateTriangle();
}

void GraphEditor::imgTriDown_Click() {
    txtTriEnd->setText(txtTriStart->text());
    // Steps down rather than up, so 2 and 2 give a vertex of 1 and no swap is needed. Start 0 with
    // vertex 1 is swapped, and the end follows to give 1, 0, 1.
    if (txtTriMax->text() == txtTriStart->text()) putNumber(txtTriMax, boxValue(txtTriMax) - 1);
    if (boxValue(txtTriMax) > boxValue(txtTriStart)) exchange(txtTriStart, txtTriMax);
    txtTriEnd->setText(txtTriStart->text());
    GenerateTriangle();
}

void GraphEditor::imgBellNormal_Click() {
    // The curve is put in the middle, while the deviation stays as typed. Base and peak are then
    // opened or swapped so that the peak lies above the base.
    putNumber(txtBellCenter, 0.5);
    if (boxValue(txtBellMax) == boxValue(txtBellMin)) putNumber(txtBellMax, boxValue(txtBellMax) + 1);
    if (boxValue(txtBellMax) < boxValue(txtBellMin)) exchange(txtBellMin, txtBellMax);
    GenerateBell();
}

void GraphEditor::imgBellInvert_Click() {
    putNumber(txtBellCenter, 0.5);
    // The mirror of the normal bell: an equal pair is opened downwards, and base 0 with peak 1
    // becomes base 1 with peak 0, as the preset's picture shows.
    if (boxValue(txtBellMax) == boxValue(txtBellMin)) putNumber(txtBellMax, boxValue(txtBellMax) - 1);
    if (boxValue(txtBellMax) > boxValue(txtBellMin)) exchange(txtBellMin, txtBellMax);
    GenerateBell();
}

namespace {
// The phases of the four wave presets, as written (a little below the multiples of pi / 2).
constexpr double kSinePhases[] = {1.570796325, 4.712388975, 0, 3.14159265};
}  // namespace

namespace {
void sinePreset(QLineEdit* mn, QLineEdit* mx, QLineEdit* per, QLineEdit* phase, double phaseValue) {
    // An equal pair is opened downwards and the swap then puts it in order: 5 and 5 become 5 and
    // 4, then 4 and 5. The step must therefore come before the swap.
    if (mn->text() == mx->text()) putNumber(mx, boxValue(mn) - 1);
    if (boxValue(mn) > boxValue(mx)) exchange(mn, mx);
    // Phase and period are overwritten whatever was typed, since they decide which of the four
    // waves appears; minimum and maximum stay the user's.
    putNumber(phase, phaseValue);
    putNumber(per, 0.5);
}
}  // namespace

void GraphEditor::imgSine1_Click() {
    sinePreset(txtSineMin, txtSineMax, txtSinePer, txtSinePhase, kSinePhases[0]);
    GenerateSine();
}
void GraphEditor::imgSine2_Click() {
    sinePreset(txtSineMin, txtSineMax, txtSinePer, txtSinePhase, kSinePhases[1]);
    GenerateSine();
}
void GraphEditor::imgSine3_Click() {
    sinePreset(txtSineMin, txtSineMax, txtSinePer, txtSinePhase, kSinePhases[2]);
    GenerateSine();
}
void GraphEditor::imgSine4_Click() {
    sinePreset(txtSineMin, txtSineMax, txtSinePer, txtSinePhase, kSinePhases[3]);
    GenerateSine();
}

namespace {
// Rising presets end above their start, falling ones below; an equal pair is opened by 1.
enum class Direction { Rising, Falling };

void exponentialPreset(GraphEditor& w, bool invert, Direction direction) {
    // Setting the check box runs its own click, as a user's click would.
    if (w.chkExpInvert->isChecked() != invert) {
        // setChecked does not emit clicked, so the handler is called by hand. It draws once with
        // the boxes as they still are, and the caller draws again when the preset is complete.
        w.chkExpInvert->setChecked(invert);
        w.chkExpInvert_Click();
    }
    // Presets use a growth rate of zero or more, so a typed -10 becomes 10 and the direction comes
    // from the two end values.
    putNumber(w.txtExpConstant, std::abs(boxValue(w.txtExpConstant)));
    // Opens an equal pair in the wanted direction at once: 3 and 3 become 3 and 4 when rising, 3
    // and 2 when falling. The swap below then applies only to pairs that already ran the other
    // way.
    const double step = direction == Direction::Rising ? 1 : -1;
    if (boxValue(w.txtExpMin) == boxValue(w.txtExpMax)) putNumber(w.txtExpMax, boxValue(w.txtExpMax) + step);
    const bool wrongWay = direction == Direction::Rising ? boxValue(w.txtExpMin) > boxValue(w.txtExpMax)
                                                         : boxValue(w.txtExpMin) < boxValue(w.txtExpMax);
    if (wrongWay) exchange(w.txtExpMin, w.txtExpMax);
}
}  // namespace

void GraphEditor::imgExpGrow_Click() {
    // The helper settles the boxes and the check box, and the generator reads them afterwards. The
    // other three presets keep the same order.
    exponentialPreset(*this, false, Direction::Rising);
    GenerateExponential();
}
void GraphEditor::imgExpLevel_Click() {
    exponentialPreset(*this, true, Direction::Rising);
    GenerateExponential();
}
void GraphEditor::imgExpDecay_Click() {
    exponentialPreset(*this, true, Direction::Falling);
    GenerateExponential();
}
void GraphEditor::imgExpDrop_Click() {
    exponentialPreset(*this, false, Direction::Falling);
    GenerateExponential();
}

// --- Parameter boxes --------------------------------------------------------------------------------

void GraphEditor::parameterBox_KeyUp(QLineEdit* box) {
    // Picks the generator by the box's identity. Each one reads all the boxes of its style again,
    // so a single key release renews the whole curve.
    if (box == txtLinStart || box == txtLinEnd)
        GenerateLinear();
    else if (box == txtTriStart || box == txtTriMax || box == txtTriEnd)
        GenerateTriangle();
    else if (box == txtBellMin || box == txtBellMax || box == txtBellCenter || box == txtBellStdDev)
        GenerateBell();
    else if (box == txtSineMin || box == txtSineMax || box == txtSinePer || box == txtSinePhase)
        GenerateSine();
    else if (box == txtExpMin || box == txtExpMax || box == txtExpConstant)
        GenerateExponential();
    else if (box == txtPointMax || box == txtPointMin)
        ApplyPointRange();
}

// --- Files ----------------------------------------------------------------------------------------

void GraphEditor::cmdSave_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Save Graph Information");
    dialog.filter = kGraphFilter;
    dialog.fileName = workingDirectory() + QStringLiteral("*.gri");
    dialog.defaultExtension = QStringLiteral("gri");
    const std::optional<QString> path = OverwritePrompt(dialog, QStringLiteral("Save Model Information"));
    // No path means the user gave up, either in the dialog or at the overwrite question, and
    // nothing is written.
    if (!path) return;
    try {
        // The records are gathered inside the try block, after the file has been chosen, so they
        // describe the editor as it stands at that point.
        writeGraphInfoFile(path->toStdString(), recordsToSave());
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None,
                              QStringLiteral("Save Graph Information"));
    }
}

void GraphEditor::cmdLoad_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Load Graph Information");
    dialog.filter = kGraphFilter;
    dialog.fileName = workingDirectory() + QStringLiteral("*.gri");
    const std::optional<QString> path = platform().openFile(dialog);
    if (!path) return;
    const QString title = QStringLiteral("Load Graph Information");
    // Tested before reading, so a name that does not exist gets its own message instead of a read
    // error.
    if (!platform().fileSystem().fileExists(*path)) {
        platform().messageBox(QStringLiteral("File Doesn't Exist"), MessageButtons::OK, MessageIcon::None,
                              QStringLiteral("Load Model Information"));
        return;
    }
    std::vector<std::string> lines;
    try {
        lines = readGraphInfoFile(path->toStdString());
    } catch (const GraphInfoFileError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None, title);
        return;
    }
    if (lines.empty()) {
        platform().messageBox(QStringLiteral("The file holds no graph record."), MessageButtons::OK, MessageIcon::None,
                              title);
        return;
    }
    // A returned text is the reason the records were refused; an empty result means they were
    // taken. The display is left alone until then.
    if (const auto refusal = takeRecords(lines)) {
        platform().messageBox(QString::fromStdString(*refusal), MessageButtons::OK, MessageIcon::None, title);
        return;
    }
    // Fills the boxes and redraws from the function just loaded, with the same factor still
    // selected.
    Restore(CurFactor);
}

void GraphEditor::cmdSaveCSV_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Export CSV");
    dialog.filter = kCsvFilter;
    dialog.fileName = workingDirectory() + QStringLiteral("*.csv");
    dialog.defaultExtension = QStringLiteral("csv");
    const std::optional<QString> path = OverwritePrompt(dialog, QStringLiteral("Save Model Information"));
    if (!path) return;
    try {
        writeCsv(path->toStdString());
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None,
                              QStringLiteral("Export CSV"));
    }
}

void GraphEditor::cmdLoadCSV_Click() {
    const QString title = QStringLiteral("Load CSV");
    FileDialogRequest dialog;
    dialog.title = title;
    dialog.filter = kCsvFilter;
    dialog.fileName = workingDirectory() + QStringLiteral("*.csv");
    const std::optional<QString> path = platform().openFile(dialog);
    if (!path) return;

    // The request gathers the file's values, the present points and the typed range, and the
    // import works on that. The function stays untouched until the result is known to be good.
    PointImportRequest request;
    try {
        request.values = readValueListCsv(path->toStdString());
    } catch (const ValueListError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None, title);
        return;
    }
    WeightingFunction& fn = function();
    request.points = fn.points;
    request.boxMax = boxValue(txtPointMax);
    request.boxMin = boxValue(txtPointMin);
    // The number of values the file should hold comes from csvExpectedCount(), and a different
    // length is what may bring up the question about resampling.
    request.expectedCount = csvExpectedCount();
    request.store = csvSinglePoints() ? PointStore::Single : PointStore::Double;
    // A file without numbers is refused below rather than offered for resampling.
    if (!request.values.empty() && needsResampleQuestion(request.values.size(), request.expectedCount)) {
        const Answer answer =
            platform().messageBox(QString::fromStdString(csvQuestion(request.values.size())),
                                  MessageButtons::YesNoCancel, MessageIcon::None, title);
        request.answer = answer == Answer::Yes ? ResampleAnswer::Resample : ResampleAnswer::Keep;
    }
    const PointImportResult result = importPointList(request);
    if (!result.ok()) {
        platform().messageBox(QString::fromStdString(result.refusal), MessageButtons::OK, MessageIcon::None, title);
        return;
    }
    // Taken over only after a successful import. The points and both range boxes are in place
    // before csvLoaded() is called, because DrawCustomPoints reads its range from the boxes.
    fn.points = result.import->points;
    putNumber(txtPointMin, result.import->boxMin);
    putNumber(txtPointMax, result.import->boxMax);
    csvLoaded();
}

}  // namespace vorda
