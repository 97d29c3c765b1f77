/*
 * Gives NonLinearModelWindow the sizes, places and captions of the non-linear builder; the
 * behaviour of rows and curves comes from that base class. Both open and instance go through
 * module1().NonLinearBuilder, so they refer to the same window.
 */
#include "app/builder/frmBuildC.h"

#include "app/shell/Module1.h"

namespace vorda {

namespace {

BuilderLayout builderLayout() {
    BuilderLayout l;
    l.width = 10095;
    l.height = 5295;
    l.factorsFrame = {60, 120, 9975, 3615};
    l.scrollBar = {180, 360, 255, 3135};
    l.sidePanel = {4920, 240, 1695, 3255};
    l.countLeft = 600;
    l.spinLeft = 840;
    l.sideButtonWidth = 1455;
    l.firstRowTop = 240;
    l.rowFrame = {4215, 735};
    l.constraintsFrame = {60, 3840};
    l.propertiesFrame = {4020, 3840};
    l.buttonFrame = {7380, 3840};
    return l;
}

NonLinearLayout rowsAndCurveLayout() {
    NonLinearLayout l;
    l.FileOpen = {120, 270, 300, 300};
    // The file box and "Customize Weight" share the row so that both a file name such as
    // "landcover_suit.asc" and the caption show whole in this font.
    l.FList = {480, 270, 1770, 315};
    // Starts 45 after the file box ends at 2250 and ends 45 before the check box at 3840, so
    // widening one control means moving or narrowing its neighbours.
    l.cmdCW = {2295, 270, 1500, 315};
    l.FCkBox = {3840, 270, 300, 300};
    l.cmdCWCaption = QStringLiteral("Customize Weight");
    l.lblFName = {7080, 300, 2775, 255};
    // The axis labels line up with this picture: its right edge, 9855, is also that of lblXMax,
    // and its bottom, 3255, that of lblYMin.
    l.picDisp = {7080, 600, 2775, 2655};
    l.lblYMax = {6585, 600, 450, 255};
    l.lblYMin = {6585, 3000, 450, 255};
    l.lblXMin = {7080, 3270, 450, 255};
    l.lblXMax = {9405, 3270, 450, 255};
    l.readAllCaption = QStringLiteral("Read Directory");
    l.viewAllCaption = QStringLiteral("View All Weights");
    l.resetCaption = QStringLiteral("Reset Weights");
    l.viewAllMenuCaption = QStringLiteral("View &All");
    l.readAllShortcut = QKeySequence(QStringLiteral("Ctrl+R"));
    return l;
}

}  // namespace

frmBuildC::frmBuildC(QWidget* owner)
    : NonLinearModelWindow(QStringLiteral("frmBuildC"), builderLayout(), rowsAndCurveLayout(), owner) {
    // Runs here, once the base class is complete, so that virtual calls reach the overrides in
    // NonLinearModelWindow.
    Form_Load();
}

frmBuildC* frmBuildC::open(QWidget* owner) { return openBuilder(module1().NonLinearBuilder, owner); }

frmBuildC* frmBuildC::instance() { return openBuilderOf(module1().NonLinearBuilder); }

}  // namespace vorda
