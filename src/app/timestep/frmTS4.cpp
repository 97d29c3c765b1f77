/*
 * Collects the output choices of the last wizard page and starts the run. Form_Load fills the
 * folder, constraint colour and palette strip, the small handlers keep dependent controls in step,
 * and outputSettings gives the run a copy of the choices. cmdFinish_Click checks the palette,
 * stores the frame scale in the shared Module1 and shows the viewing utility inside a LongWork
 * run, because the computing takes place while that window loads. Step 5 hides only once the
 * viewer is visible; showAgain brings it back after a failure.
 */
#include "app/timestep/frmTS4.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/FolderCreatePrompt.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PaletteChoice.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/shell/PaletteFile.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

QRect twips(int left, int top, int width, int height) { return twipsRect(left, top, width, height); }

// Frame captions are bold, what the frames hold is not.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    return named(boldFrame(caption, parent), name, place);
}

// Returns nothing because no handler needs these captions again; the parent owns the label and
// deletes it.
void label(QWidget* parent, const QString& caption, int left, int top, int width) {
    plain(new QLabel(caption, parent))->setGeometry(twips(left, top, width, 255));
}

QPushButton* boldButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    return bold(named(new QPushButton(caption, parent), name, place));
}

// Compares the whole text and ignores case only: "DEFAULT" matches, but an empty text or one with
// a leading space does not.
bool meansDefault(const QString& text) { return text.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0; }

}  // namespace

frmTS4::frmTS4(QWidget* owner) : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmTS4"));
    setWindowTitle(QStringLiteral("Time Step Information - Step 5/5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // 60 twips wider than designed, for the export frame's longest caption in this font.
    setFixedSize(twipsToPixels(5835), twipsToPixels(4170));

    Frame1 = frame(this, "Frame1", QStringLiteral("Output Folder:"), twips(60, 0, 2775, 3375));
    Drive = plain(named(new DriveListBox(Frame1), "Drive", twips(120, 240, 2535, 315)));
    Dir = plain(named(new DirListBox(Frame1), "Dir", twips(120, 600, 2535, 2340)));
    cmdCreateFold = plain(named(new QPushButton(QStringLiteral("Create Folder"), Frame1), "cmdCreateFold",
                                twips(840, 3030, 1215, 255)));

    Frame2 = frame(this, "Frame2", QStringLiteral(" Information:"), twips(2940, 0, 2775, 1695));
    label(Frame2, QStringLiteral("Output File Prefix:"), 120, 360, 1320);
    txtoutname = plain(named(new QLineEdit(Frame2), "txtoutname", twips(1440, 300, 1095, 285)));
    label(Frame2, QStringLiteral("Palette:"), 120, 742, 585);
    txtPal = plain(named(new QLineEdit(QStringLiteral("Default"), Frame2), "txtPal", twips(705, 705, 1455, 285)));
    cmdChngP = plain(named(new QPushButton(QStringLiteral("..."), Frame2), "cmdChngP", twips(2265, 720, 255, 255)));
    label(Frame2, QStringLiteral("Constraint Color:"), 120, 1080, 1305);
    picCC = named(new ColorBox(Frame2), "picCC", twips(2280, 1050, 255, 255));
    PicPP = named(new PaletteStrip(Frame2), "PicPP", twips(120, 1380, 2415, 195));

    // Wider than the frames above and below it by 60 twips; it ends at 2940 + 2835 = 5775 and so
    // sets the window width of 5835.
    Frame3 = frame(this, "Frame3", QStringLiteral("Export Options:"), twips(2940, 1800, 2835, 1275));
    ckRaster = plain(named(new QCheckBox(QStringLiteral("Export Frames as ASCII Raster"), Frame3), "ckRaster",
                           twips(120, 240, 2685, 340)));
    ckBMP = plain(named(new QCheckBox(QStringLiteral("Export Frames as Bitmaps"), Frame3), "ckBMP",
                        twips(120, 570, 2535, 340)));
    ckInf = plain(named(new QCheckBox(QStringLiteral("Write Information File"), Frame3), "ckInf",
                        twips(120, 900, 2415, 340)));

    Frame5 = frame(this, "Frame5", QStringLiteral("Frame Scale Options:"), twips(60, 3480, 2775, 615));
    optScaletoSet = plain(named(new QRadioButton(QStringLiteral("Group"), Frame5), "optScaletoSet",
                                twips(120, 300, 855, 195)));
    optScaleInd = plain(named(new QRadioButton(QStringLiteral("Individual"), Frame5), "optScaleInd",
                              twips(1440, 300, 1095, 195)));
    // Radio buttons with the same parent exclude each other, so one of the two is on from the
    // start and reading optScaletoSet alone tells which.
    optScaletoSet->setChecked(true);

    Frame4 = frame(this, "Frame4", QString(), twips(2940, 3120, 2775, 975));
    Command3 = boldButton(Frame4, "Command3", QStringLiteral("< Back"), twips(120, 180, 855, 375));
    Command4 = boldButton(Frame4, "Command4", QStringLiteral("E&xit"), twips(1080, 180, 615, 375));
    cmdFinish = boldButton(Frame4, "cmdFinish", QStringLiteral("Finish >"), twips(1800, 180, 855, 375));
    cmdFinish->setDefault(true);
    cmdFinish->setAutoDefault(true);
    prog = plain(named(new QProgressBar(Frame4), "prog", twips(120, 600, 2535, 255)));
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);

    // Connected after the controls have their first values, so that setting those in the
    // constructor runs none of these handlers.
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(cmdCreateFold, &QPushButton::clicked, this,
            handlerSlot("cmdCreateFold_Click", [this] { cmdCreateFold_Click(); }));
    connect(txtPal, &QLineEdit::textChanged, this, handlerSlot("txtPal_Change", [this] { txtPal_Change(); }));
    connect(cmdChngP, &QPushButton::clicked, this, handlerSlot("cmdChngP_Click", [this] { cmdChngP_Click(); }));
    connect(picCC, &ColorBox::Click, this, handlerSlot("picCC_Click", [this] { picCC_Click(); }));
    connect(ckRaster, &QCheckBox::toggled, this, handlerSlot("ckRaster_Click", [this] { ckRaster_Click(); }));
    connect(ckBMP, &QCheckBox::toggled, this, handlerSlot("ckBMP_Click", [this] { ckBMP_Click(); }));
    connect(cmdFinish, &QPushButton::clicked, this, handlerSlot("cmdFinish_Click", [this] { cmdFinish_Click(); }));
    connect(Command3, &QPushButton::clicked, this, handlerSlot("Command3_Click", [this] { Command3_Click(); }));
    connect(Command4, &QPushButton::clicked, this, handlerSlot("Command4_Click", [this] { Command4_Click(); }));

    centreOnScreen(*this);
}

// --- Load and unload -----------------------------------------------------------------------------------

void frmTS4::Form_Load() {
    Module1& m = module1();
    // While the program itself closes the wizard, the window may exist just to be closed, so
    // neither the stage nor the controls are touched.
    if (m.ProgrammaticUnload) return;
    if (m.TimeStepStage < 5) m.TimeStepStage = 5;
    const QString folder = workingDirectory();
    Drive->setDriveOf(folder);
    // Set after the drive, so that this folder stands even if the drive's change has moved the
    // list elsewhere.
    Dir->setPath(folder);
    picCC->setColor(m.Settings.ConstraintColor);
    // Called by hand because "Default" was put into the box before textChanged was connected;
    // without this the strip would not be filled on load.
    txtPal_Change();
}

bool frmTS4::Form_Unload() { return timeStepWindowMayClose(); }

void frmTS4::closeEvent(QCloseEvent* event) { event->setAccepted(Form_Unload()); }

void frmTS4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const TimeStepWizard& wizard = module1().TimeStepWindows;
    // Back and Finish depend on different windows, and both are asked for again at each show.
    Command3->setEnabled(wizard.isPlugged(WizardWindow::frmTS3));
    cmdFinish->setEnabled(wizard.isPlugged(TimeStepWizard::viewerWindow()));
}

// --- What the run reads ------------------------------------------------------------------------------

TimeStepOutputSettings frmTS4::outputSettings() const {
    TimeStepOutputSettings s;
    s.folder = Dir->path().toStdString();
    s.prefix = txtoutname->text().toStdString();
    s.paletteText = txtPal->text().toStdString();
    // Resolved by the same call as in txtPal_Change, so the run gets the palette that the strip
    // was asked to show. The text as typed travels beside it in paletteText.
    s.palettePath = resolvePalettePath(s.paletteText, defaultPalettePath().toStdString());
    s.constraintColor = picCC->color();
    s.exportRaster = ckRaster->isChecked();
    s.exportBitmaps = ckBMP->isChecked();
    s.writeInformation = ckInf->isChecked();
    s.groupFrameScale = optScaletoSet->isChecked();
    return s;
}

void frmTS4::showAgain() {
    // Goes through the wizard, as the other steps do. The enable that follows matters when the
    // window was disabled meanwhile: it would otherwise be in sight but take no input.
    module1().TimeStepWindows.show(WizardWindow::frmTS4);
    setEnabled(true);
}

// --- Handlers ----------------------------------------------------------------------------------------

void frmTS4::Drive_Change() { DriveFallback(*Drive, *Dir, workingDirectory()); }

void frmTS4::cmdCreateFold_Click() { FolderCreatePrompt(*Dir); }

// Runs on each edit, so while a path is being typed the strip is handed unfinished names and has
// to cope with files that do not exist.
void frmTS4::txtPal_Change() {
    PicPP->showPaletteFile(resolvePalettePath(txtPal->text().toStdString(), defaultPalettePath().toStdString()));
}

void frmTS4::cmdChngP_Click() {
    // Setting the text fires textChanged, which redraws the strip, so no further call is needed. A
    // cancelled choice leaves text and strip as they were.
    if (const std::optional<QString> chosen = SelectPaletteFile(defaultPalettePath())) txtPal->setText(*chosen);
}

void frmTS4::picCC_Click() {
    // The test is for a value being present, not for its being non-zero, so a chosen colour of 0
    // is applied too. The choice stays in picCC; Settings.ConstraintColor is only read, at load.
    if (const std::optional<int> chosen =
            platform().chooseColor(picCC->color(), QStringLiteral("Select New Constraint Color")))
        picCC->setColor(*chosen);
}

void frmTS4::ckRaster_Click() {
    // Works in one direction: ticking the export also ticks the information file, while unticking
    // it leaves ckInf as it is. The user can still clear ckInf afterwards.
    if (ckRaster->isChecked()) ckInf->setChecked(true);
}

void frmTS4::ckBMP_Click() {
    if (ckBMP->isChecked()) ckInf->setChecked(true);
}

void frmTS4::cmdFinish_Click() {
    Module1& m = module1();
    FileSystem& files = platform().fileSystem();
    const QString defaultPalette = defaultPalettePath();
    // The default palette is checked on its own first, so that its absence or damage gets messages
    // and a title different from those for a file the user named.
    if (meansDefault(txtPal->text())) {
        if (!files.fileExists(defaultPalette)) {
            platform().messageBox(QString::fromLatin1(kDefaultPaletteMissingMessage), MessageButtons::OK,
                                  MessageIcon::None, QString::fromLatin1(kBadDefaultPaletteTitle));
            return;
        }
        if (CheckPaletteFile(defaultPalette.toStdString()) == "BAD") {
            platform().messageBox(QString::fromLatin1(kDefaultPaletteCorruptMessage), MessageButtons::OK,
                                  MessageIcon::None, QString::fromLatin1(kBadDefaultPaletteTitle));
            return;
        }
    }
    // Must be stored before the viewer is shown, since showing it starts the computing. The value
    // stays stored even if a palette check below ends the handler.
    m.GroupFrameScale = optScaletoSet->isChecked();
    // For "Default" this is the file already checked above, which is simply checked again; any
    // other text is taken as the path exactly as typed and meets its first check here.
    const QString palette = meansDefault(txtPal->text()) ? defaultPalette : txtPal->text();
    if (!files.fileExists(palette)) {
        platform().messageBox(QString::fromLatin1(kPaletteMissingMessage));
        return;
    }
    // Existence is tested before the content, so a missing file and an unreadable one lead to
    // different messages.
    if (CheckPaletteFile(palette.toStdString()) == "BAD") {
        platform().messageBox(QString::fromLatin1(kPaletteCorruptMessage));
        return;
    }
    // The viewing utility computes while it loads; a failure shows step 5 again (showAgain), and then
    // it must stay in sight. A close of any window or of the model waits for the run's end.
    const LongWork::Outcome ran = longWork().run(
        {.name = "cmdFinish_Click", .window = this}, [&] { m.TimeStepWindows.show(TimeStepWizard::viewerWindow()); });
    // Any outcome but Done leaves step 5 as it stands, without looking at the viewer.
    if (ran != LongWork::Outcome::Done) return;
    // A finished run does not prove that the viewer opened: it may be absent or hidden after a
    // failure. Hiding step 5 without this test could leave the user with no window at all.
    QWidget* viewer = m.TimeStepWindows.window(TimeStepWizard::viewerWindow());
    if (viewer && viewer->isVisible()) hide();
}

void frmTS4::Command3_Click() {
    TimeStepWizard& wizard = module1().TimeStepWindows;
    hide();
    QWidget* step4 = wizard.show(WizardWindow::frmTS3);
    // Only a window that implements TimeStepFunctionsEditor gets ReturnA. A null step4 makes the
    // cast give null as well, so that case falls through to showAgain, which undoes the hide
    // above.
    if (auto* editor = dynamic_cast<TimeStepFunctionsEditor*>(step4)) editor->ReturnA();
    if (!step4) showAgain();
}

void frmTS4::Command4_Click() {
    // The button ends the whole time-step model and not just this window. The guard keeps it from
    // starting a second exit while the program is already closing the windows.
    if (!module1().ProgrammaticUnload) ExitTimeStepModel();
}

}  // namespace vorda
