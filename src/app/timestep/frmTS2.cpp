/*
 * Adapts the linear model builder to the second wizard page. The constructor hands a layout in
 * twips to LinearModelWindow, then renames, moves or hides the inherited controls and adds "<
 * Back" and "Next >". The overrides for row counts, deletions, saving, reading all and closing
 * pass the work to Step2Common, mostly through the member step2_, while "Next >" goes to
 * handOverFactors. Form_Load raises the shared TimeStepStage, runs the builder's load and reports
 * to step2_ last.
 */
#include "app/timestep/frmTS2.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/timestep/Step2Common.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/shell/UserError.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

BuilderLayout step2Layout() {
    BuilderLayout l;
    l.width = 10335;
    l.height = 4065;
    l.factorsFrame = {60, 120, 7935, 3915};
    l.scrollBar = {180, 600, 255, 3135};
    l.sidePanel = {8100, 120, 2175, 1575};
    // The panel starts at 8100, beyond the factors frame's right edge at 60 + 7935 = 7995, so it
    // has to sit beside that frame and not inside it.
    l.sidePanelInFactors = false;
    l.countLeft = 840;
    l.spinLeft = 1080;
    l.sideButtonWidth = 1935;
    l.firstRowTop = 480;
    l.rowFrame = {7215, 735};
    l.constraintsFrame = {8100, 1800};
    // Below the client area, so that the model-file buttons are reached only through their access keys.
    l.buttonFrame = {5280, 5280};
    return l;
}

// The rectangles run from left to right across a row 7215 twips wide. The fifth and sixth share
// the column at 4800, one above the other, and end at 6735, just short of the last one at 6840.
LinearRowLayout step2RowLayout() {
    // The slider gives up a little width so that the direction captions fit beside the check box.
    return {{240, 240, 300, 300},  {600, 240, 1575, 315},  {2280, 240, 1575, 300}, {3960, 240, 735, 285},
            {4800, 120, 1935, 255}, {4800, 360, 1935, 255}, {6840, 240, 300, 300}};
}

void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

}  // namespace

frmTS2::frmTS2(QWidget* owner)
    : LinearModelWindow(QStringLiteral("frmTS2"), step2Layout(), step2RowLayout(), -MaxFactorWeight, owner) {
    setWindowTitle(QStringLiteral("Time Step Information - Step 2/5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    // Lookups by object name, such as findChild, find these controls under the new names from here
    // on; the member names stay those of the builder.
    fraFactors->setObjectName(QStringLiteral("Factors2"));
    lblFileName->setObjectName(QStringLiteral("lblfilename"));
    lblFactorWeight->setObjectName(QStringLiteral("Label1"));
    lblFactorWeight->setAlignment(Qt::AlignCenter);

    fraSide->setObjectName(QStringLiteral("Frame1"));
    fraSide->setFrameShape(QFrame::StyledPanel);
    // Subtracting the width of 495 puts the label's right edge at 840, the countLeft of
    // step2Layout.
    place(lblfnumLabel, 840 - 495, 600, 495, 255);
    place(fchng, 1080, 480, 255, 495);
    cmdDelFac->setText(QStringLiteral("Delete Checked Factors"));
    place(cmdDelFac, 120, 1080, 1935, 375);

    fraConstraints->setObjectName(QStringLiteral("Constraints"));
    place(fraConstraints, 8100, 1800, 2175, 1455);
    place(CFLList, 120, 240, 1935, 645);
    CmdSrchC->setObjectName(QStringLiteral("cmdAddC"));
    place(CmdSrchC, 120, 990, 915, 315);
    place(CmdRemoveC, 1130, 990, 915, 315);
    // A time-step model has no constraint colour, title or palette of its own.
    DCC->hide();
    // The label is no member, so it is looked up by name; the test lets the constructor go on when
    // there is none.
    if (auto* colorLabel = fraConstraints->findChild<QLabel*>(QStringLiteral("lblColor"))) colorLabel->hide();
    fraProperties->hide();

    fraButtons->setObjectName(QStringLiteral("Frame2"));
    // Moved out of view and not hidden, because Qt does not fire the shortcuts of hidden buttons
    // and the access keys would stop working.
    place(fraButtons, 5280, 5280, 2895, 1395);
    place(cmdLoad, 120, 360, 1155, 375);
    place(cmdSave, 1560, 360, 1155, 375);
    cmdClose->setText(QStringLiteral("&Exit"));
    place(cmdClose, 120, 840, 1155, 375);
    place(cmdHelp, 1560, 840, 1155, 375);
    // The builder's OK and progress bar belong to the single-MCE run.
    cmdOk->setDefault(false);
    // cmdOk is the builder's button and cmdOK the "Next >" created below; the two names differ
    // only in case.
    cmdOk->hide();
    prog->hide();

    Frame3 = new QGroupBox(centralWidget());
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 8100, 3300, 2175, 735);
    QFont bold = regularFont();
    bold.setBold(true);
    cmdBack = new QPushButton(QStringLiteral("< Back"), Frame3);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setFont(bold);
    place(cmdBack, 120, 240, 945, 315);
    cmdOK = new QPushButton(QStringLiteral("Next >"), Frame3);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(bold);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    place(cmdOK, 1080, 240, 945, 315);
    connect(cmdBack, &QPushButton::clicked, this, handlerSlot("cmdBack_Click", [this] { cmdBack_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));

    mSetRoot->setText(QStringLiteral("Set Factor Root Directory"));
    // insertSeparator places the line in front of the action it is given, so Save and Exit each
    // begin a new group.
    mFile->insertSeparator(mSave);
    mFile->insertSeparator(mExit);
}

frmTS2::~frmTS2() = default;

void frmTS2::Form_Load() {
    Module1& m = module1();
    // The stage records the furthest step reached: coming here with 4 leaves 4, while 1 becomes 2.
    if (m.TimeStepStage < 2) m.TimeStepStage = 2;
    ModelBuilder::Form_Load();
    F = 0;
    filelist2Path = workingDirectory();
    // Comes last, so that step2_ is told of the load only when the builder's rows and the folder
    // are in place.
    step2_.loaded();
}

// --- Steps ----------------------------------------------------------------------------------------------

void frmTS2::cmdOK_Click() { handOverFactors(*this, true); }

void frmTS2::cmdBack_Click() { step2_.back(); }

void frmTS2::showEvent(QShowEvent* event) {
    LinearModelWindow::showEvent(event);
    // Asked again at each show, so the button follows the windows plugged in at that moment.
    cmdOK->setEnabled(module1().TimeStepWindows.isPlugged(WizardWindow::frmTSClass));
}

// The base class's closeEvent is deliberately not called: Step2Common alone accepts or ignores the
// event. Its result is dropped because this window has nothing of its own to reset after a close.
void frmTS2::closeEvent(QCloseEvent* event) { Step2Common::close(event); }

// --- Rows and the later steps ------------------------------------------------------------------------------

void frmTS2::afterCountChanged(int n) { step2_.countChanged(n); }

// Forms a pair with afterDeleteChecked: step2_ hears of the start here and of the end there, so a
// change to one hook needs the matching change in the other. The constant true means that this
// window raises no objection to a deletion.
bool frmTS2::beforeDeleteChecked() {
    step2_.deleteStarting();
    return true;
}

void frmTS2::afterDeleteChecked(bool) { step2_.deleteEnded(); }

// --- Model file and read-all --------------------------------------------------------------------------------

bool frmTS2::saveModel() { return step2_.saveModel(); }

void frmTS2::showReadAll() { step2_.showReadAll(); }

}  // namespace vorda
