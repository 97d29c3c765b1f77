/*
 * Sets up the linear builder window: it supplies the sizes and places, adds three side buttons and
 * leaves the rest to LinearModelWindow. Form_Load closes the constructor, after the buttons have
 * been made. Both open and instance go through module1().LinearBuilder, so they refer to the same
 * window.
 */
#include "app/builder/frmBuild.h"

#include <QPointer>
#include <QPushButton>

#include "app/shell/Module1.h"
#include "platform/Handlers.h"

namespace vorda {

namespace {

BuilderLayout linearLayout() {
    BuilderLayout l;
    l.width = 10335;
    l.height = 5535;
    l.factorsFrame = {60, 120, 10215, 3915};
    l.scrollBar = {180, 600, 255, 3135};
    l.sidePanel = {7920, 480, 2175, 3255};
    l.countLeft = 840;
    l.spinLeft = 1080;
    l.sideButtonWidth = 1935;
    l.firstRowTop = 480;
    l.rowFrame = {7215, 735};
    l.constraintsFrame = {60, 4080};
    l.propertiesFrame = {4140, 4080};
    l.buttonFrame = {7620, 4080};
    return l;
}

// Values are matched to LinearRowLayout's members by position, so their order matters. The two
// places at 4905 end at 6810, just before the last one at 6840, which ends at 7140, inside the row
// frame's width of 7215.
LinearRowLayout linearRowLayout() {
    // The slider gives up a little width so that the direction captions fit beside the check box.
    return {{120, 240, 300, 300},  {480, 240, 1935, 315},  {2520, 240, 1440, 300}, {4065, 240, 735, 285},
            {4905, 120, 1905, 255}, {4905, 360, 1905, 255}, {6840, 240, 300, 300}};
}

}  // namespace

// The value passed before owner is one below the negated MaxFactorWeight, so it lies outside the
// span from -MaxFactorWeight to MaxFactorWeight.
frmBuild::frmBuild(QWidget* owner)
    : LinearModelWindow(QStringLiteral("frmBuild"), linearLayout(), linearRowLayout(), -MaxFactorWeight - 1, owner) {
    cmdEigen = addSideButton("cmdEigen", QStringLiteral("Derive Weights"), 1);
    connect(cmdEigen, &QPushButton::clicked, this, handlerSlot("cmdEigen_Click", [this] { cmdEigen_Click(); }));
    cmdScale = addSideButton("cmdScale", QStringLiteral("Scale Weights"), 2);
    connect(cmdScale, &QPushButton::clicked, this, handlerSlot("cmdScale_Click", [this] { cmdScale_Click(); }));
    cmdReadAll = addSideButton("cmdReadAll", QStringLiteral("Read All From Directory"), 3);
    connect(cmdReadAll, &QPushButton::clicked, this, handlerSlot("cmdReadAll_Click", [this] { cmdReadAll_Click(); }));

    Form_Load();
}

frmBuild* frmBuild::open(QWidget* owner) { return openBuilder(module1().LinearBuilder, owner); }

frmBuild* frmBuild::instance() { return openBuilderOf(module1().LinearBuilder); }

}  // namespace vorda
