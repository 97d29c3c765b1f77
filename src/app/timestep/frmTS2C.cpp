/*
 * Adapts the non-linear model builder, with its curve display, to the second wizard page. The
 * constructor passes two layouts to NonLinearModelWindow, one for the window and one for the rows
 * and the curve, then rearranges the inherited controls and puts "< Back" and "Next >" into the
 * builder's button frame. Unlike a plain forwarder, the overrides for counts and deletions must
 * serve both step2_ and the base class, in a fixed order. A close that the user started also
 * resets the function editor through onUnload.
 */
#include "app/timestep/frmTS2C.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "app/shell/ColorWidgets.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/timestep/TimeStepWizard.h"
#include "platform/Handlers.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

// The factors frame and the button frame both end at 9555 (60 + 9495 and 6900 + 2655), which
// leaves a margin of 60 in the width of 9615.
BuilderLayout step2Layout() {
    BuilderLayout l;
    l.width = 9615;
    l.height = 5115;
    l.factorsFrame = {60, 120, 9495, 3615};
    l.scrollBar = {180, 360, 255, 3135};
    l.sidePanel = {4440, 240, 1575, 3255};
    l.countLeft = 600;
    l.spinLeft = 840;
    l.sideButtonWidth = 1335;
    l.firstRowTop = 240;
    l.rowFrame = {3735, 735};
    l.constraintsFrame = {60, 3840};
    l.propertiesFrame = {3780, 3840};
    l.buttonFrame = {6900, 3840};
    return l;
}

NonLinearLayout rowsAndCurveLayout() {
    NonLinearLayout l;
    l.FileOpen = {120, 270, 300, 300};
    l.FList = {480, 270, 1770, 315};
    l.cmdCW = {2295, 270, 1020, 315};
    l.FCkBox = {3360, 270, 300, 300};
    l.cmdCWCaption = QStringLiteral("Set Weight");
    l.lblFName = {6405, 360, 2895, 375};
    l.picDisp = {6420, 720, 2880, 2655};
    // The range labels end at the picture's left edge, growing leftwards with longer values.
    l.lblYMax = {5805, 720, 600, 255};
    // Bottom-aligned with the picture: 3120 + 255 and 720 + 2655 both give 3375.
    l.lblYMin = {5805, 3120, 600, 255};
    l.lblXMin = {6405, 3360, 450, 255};
    // Right-aligned with the picture: 8850 + 450 and 6420 + 2880 both give 9300.
    l.lblXMax = {8850, 3360, 450, 255};
    // The numbers run against the order of the labels: Label5 is the minimum and Label4 the
    // maximum.
    l.lblXMinName = "Label5";
    l.lblXMaxName = "Label4";
    l.nameFontPoints = 12;
    l.readAllCaption = QStringLiteral("Read Directory");
    l.viewAllCaption = QStringLiteral("View All");
    l.resetCaption = QStringLiteral("Reset All");
    l.viewAllMenuCaption = QStringLiteral("View All");
    return l;
}

void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

}  // namespace

frmTS2C::frmTS2C(QWidget* owner)
    : NonLinearModelWindow(QStringLiteral("frmTS2C"), step2Layout(), rowsAndCurveLayout(), owner) {
    setWindowTitle(QStringLiteral("Time Step Information - Step 2/5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    fraFactors->setObjectName(QStringLiteral("Factors2"));
    fraSide->setObjectName(QStringLiteral("Frame1"));
    fraSide->setFrameShape(QFrame::StyledPanel);
    lblNumFac->move(twipsToPixels(120), twipsToPixels(240));
    // Cut so that the label ends within the side panel: at 120 in a panel of 1575 twips it keeps
    // at most 1455. The move has to come first, because x() enters the limit.
    lblNumFac->resize(std::min(lblNumFac->width(), fraSide->width() - lblNumFac->x()), lblNumFac->height());

    fraConstraints->setObjectName(QStringLiteral("Constraints"));
    place(fraConstraints, 60, 3840, 3615, 1215);
    place(CFLList, 120, 240, 2415, 840);
    place(CmdSrchC, 2640, 240, 855, 345);
    place(CmdRemoveC, 2640, 720, 855, 345);
    // A time-step model has no constraint colour, title or palette of its own.
    DCC->hide();
    if (auto* colorLabel = fraConstraints->findChild<QLabel*>(QStringLiteral("lblColor"))) colorLabel->hide();
    fraProperties->hide();

    fraButtons->setObjectName(QStringLiteral("Frame2"));
    place(fraButtons, 6900, 3840, 2655, 1215);
    place(cmdLoad, 120, 240, 735, 375);
    place(cmdSave, 960, 240, 735, 375);
    place(cmdHelp, 1800, 240, 735, 375);
    // The window closes through "E&xit" of its File menu; the builder's OK and progress bar belong to
    // the single-MCE run.
    cmdClose->hide();
    cmdOk->setDefault(false);
    cmdOk->hide();
    prog->hide();

    // Back and Next form a second row at 720, under Load, Save and Help; they end at 1095 in a
    // frame 1215 high.
    cmdBack = new QPushButton(QStringLiteral("< Back"), fraButtons);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    place(cmdBack, 120, 720, 1160, 375);
    cmdOK = new QPushButton(QStringLiteral("Next >"), fraButtons);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    place(cmdOK, 1380, 720, 1160, 375);
    connect(cmdBack, &QPushButton::clicked, this, handlerSlot("cmdBack_Click", [this] { cmdBack_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));

    mFile->insertSeparator(mSave);
    mFile->insertSeparator(mExit);
}

void frmTS2C::Form_Load() {
    Module1& m = module1();
    // The time-step exit may create the window only to close it.
    if (m.ProgrammaticUnload) return;
    // Reached only by a real load, so a window created during the exit does not alter the stage. A
    // higher stage is kept.
    if (m.TimeStepStage < 2) m.TimeStepStage = 2;
    NonLinearModelWindow::Form_Load();
    filelist2Path = workingDirectory();
    step2_.loaded();
}

// --- Steps ----------------------------------------------------------------------------------------------

void frmTS2C::cmdOK_Click() { handOverFactors(*this, false); }

void frmTS2C::cmdBack_Click() { step2_.back(); }

void frmTS2C::showEvent(QShowEvent* event) {
    NonLinearModelWindow::showEvent(event);
    cmdOK->setEnabled(module1().TimeStepWindows.isPlugged(WizardWindow::frmTSClass));
}

void frmTS2C::closeEvent(QCloseEvent* event) {
    // Read before the close is handled, so that it tells who started the close whatever happens to
    // the flag meanwhile.
    const bool byUser = !module1().ProgrammaticUnload;
    // The next model's factors start from the editor's default function.
    if (Step2Common::close(event) && byUser) onUnload();
}

// --- Rows and the later steps ------------------------------------------------------------------------------

void frmTS2C::afterCountChanged(int n) {
    // The base class adjusts its own rows first, and step2_ then learns of the new count.
    NonLinearModelWindow::afterCountChanged(n);
    step2_.countChanged(n);
}

bool frmTS2C::beforeDeleteChecked() {
    // step2_ is told before the base class is asked, and the base class's answer is what decides
    // on the deletion.
    step2_.deleteStarting();
    return NonLinearModelWindow::beforeDeleteChecked();
}

void frmTS2C::afterDeleteChecked(bool allShown) {
    // The end is reported before the base class does its follow-up work, which therefore runs with
    // the deletion already closed for step2_.
    step2_.deleteEnded();
    NonLinearModelWindow::afterDeleteChecked(allShown);
}

bool frmTS2C::asksBeforeLoad() const {
    // Rows count from 1. With three rows and a grid in the second alone, the loop returns true at
    // i = 2; a single empty row, as after a load, leaves the answer to the constraint list.
    for (int i = 1; i <= FactorRowCount; ++i)
        if (!FList(i).isEmpty()) return true;
    return !CFL().isEmpty();
}

}  // namespace vorda
