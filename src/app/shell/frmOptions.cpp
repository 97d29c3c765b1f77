/*
 * Moves five global settings between three places: the settings file, the controls of this window
 * and the settings in force, which settings_ refers to. Form_Load has to run first, since it fills
 * the controls and settings_ from the file and palettePath_ is empty until then. Save writes the
 * controls to the file and leaves settings_ alone, OK copies the controls to settings_, and Cancel
 * puts the first values of the file back into the controls. The flag changed_ links these paths:
 * edits to the folder, decimal places, palette or colour raise it, and OK asks about saving while
 * it is up.
 */
#include "app/shell/frmOptions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DrivePickers.h"
#include "app/shell/QtText.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/FileReadError.h"
#include "core/shell/PaletteFile.h"
#include "core/viewer/LatLongUtm.h"
#include "platform/FileDialogRequest.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace vorda {

namespace {


// CheckPaletteFile answers with a text, and exactly "GOOD" counts as usable here; any other answer
// is treated as a bad palette.
bool paletteIsGood(const QString& path) { return CheckPaletteFile(path.toStdString()) == "GOOD"; }

}  // namespace

// Keeps a reference to settings, so that object has to outlive the window. Nothing is read from it
// here: the controls get provisional values that Form_Load replaces.
frmOptions::frmOptions(GlobalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    auto* folderFrame = boldFrame(QStringLiteral("Working Directory:"), this);
    Drive = plain(named(new DriveListBox(folderFrame), "Drive"));
    Dir = plain(named(new DirListBox(folderFrame), "Dir"));
    auto* folderLayout = new QVBoxLayout(folderFrame);
    folderLayout->addWidget(Drive);
    folderLayout->addWidget(Dir, 1);

    auto* outputFrame = boldFrame(QStringLiteral("Output Settings:"), this);
    txtDecimal = plain(named(new QLineEdit(QStringLiteral("2"), outputFrame), "txtDecimal"));
    txtDecimal->setReadOnly(true);
    txtDecimal->setAlignment(Qt::AlignCenter);
    QFont big = txtDecimal->font();
    big.setPointSize(12);
    big.setBold(true);
    txtDecimal->setFont(big);
    txtDecimal->setFixedWidth(twipsToPixels(500));
    // Arrows only: the number shows in txtDecimal beside them.
    spnSpin = named(new SpinButton(outputFrame), "spnSpin");
    spnSpin->setRange(0, MaxDecimalPlaces);
    spnSpin->setValue(DefaultDecimalPlaces);
    spnSpin->setFixedSize(twipsToPixels(255), txtDecimal->sizeHint().height());
    txtPal = plain(named(new QLineEdit(outputFrame), "txtPal"));
    txtPal->setReadOnly(true);
    cmdLoadPal = plain(named(new QPushButton(QStringLiteral("..."), outputFrame), "cmdLoadPal"));
    cmdLoadPal->setFixedWidth(twipsToPixels(375));
    PicPP = named(new PaletteStrip(outputFrame), "PicPP");
    PicPP->setFixedSize(twipsToPixels(1785), twipsToPixels(195));
    DCC = named(new ColorBox(outputFrame), "DCC");
    DCC->setFixedSize(twipsToPixels(495), twipsToPixels(255));
    cmbDatum = plain(named(new QComboBox(outputFrame), "cmbDatum"));
    for (const Ellipsoid& e : EllipsoidTable)
        cmbDatum->addItem(QString::fromUtf8(e.name.data(), static_cast<qsizetype>(e.name.size())));
    // The list position is the datum number minus 1, because datum numbers count from 1.
    // datumSelection adds the 1 back, so the table order must match the numbering.
    cmbDatum->setCurrentIndex(WGS84DatumNumber - 1);
    cmbDatum->installEventFilter(this);

    auto* outputLayout = new QGridLayout(outputFrame);
    outputLayout->addWidget(plain(new QLabel(QStringLiteral("Decimal Places:"), outputFrame)), 0, 0);
    auto* places = new QHBoxLayout;
    places->addWidget(txtDecimal);
    places->addWidget(spnSpin);
    places->addStretch();
    outputLayout->addLayout(places, 0, 1);
    outputLayout->addWidget(plain(new QLabel(QStringLiteral("Palette:"), outputFrame)), 1, 0);
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(txtPal, 1);
    paletteRow->addWidget(cmdLoadPal);
    outputLayout->addLayout(paletteRow, 1, 1);
    outputLayout->addWidget(PicPP, 2, 1);
    outputLayout->addWidget(plain(new QLabel(QStringLiteral("Constraint Color:"), outputFrame)), 3, 0);
    outputLayout->addWidget(DCC, 3, 1, Qt::AlignLeft);
    outputLayout->addWidget(plain(new QLabel(QStringLiteral("Datum:"), outputFrame)), 4, 0);
    outputLayout->addWidget(cmbDatum, 4, 1);

    auto* buttonFrame = new QGroupBox(this);
    cmdReset = named(new QPushButton(QStringLiteral("Reset"), buttonFrame), "cmdReset");
    cmdSave = named(new QPushButton(QStringLiteral("Save"), buttonFrame), "cmdSave");
    cmdOK = named(new QPushButton(QStringLiteral("OK"), buttonFrame), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), buttonFrame), "cmdCancel");
    auto* buttons = new QHBoxLayout(buttonFrame);
    for (QPushButton* b : {cmdReset, cmdSave, cmdOK, cmdCancel}) buttons->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addWidget(folderFrame, 1);
    top->addWidget(outputFrame, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttonFrame);
    setMinimumSize(twipsToPixels(4830), twipsToPixels(3120));

    // The signals are connected after the starting values are set, so building the window runs
    // none of these handlers and changed_ stays false.
    connect(Drive, &DriveListBox::Change, this, handlerSlot("Drive_Change", [this] { Drive_Change(); }));
    connect(Dir, &DirListBox::Change, this, handlerSlot("Dir_Change", [this] { Dir_Change(); }));
    // An arrow press just moves the value. The text follows through spnSpin_Change, and the new
    // text raises the flag: going from 2 to 3 writes "3" into txtDecimal, whose textChanged signal
    // runs txtDecimal_Change.
    connect(spnSpin, &SpinButton::SpinUp, this, [this] { spnSpin->setValue(spnSpin->value() + 1); });
    connect(spnSpin, &SpinButton::SpinDown, this, [this] { spnSpin->setValue(spnSpin->value() - 1); });
    connect(spnSpin, &SpinButton::Change, this, handlerSlot("spnSpin_Change", [this] { spnSpin_Change(); }));
    connect(txtDecimal, &QLineEdit::textChanged, this,
            handlerSlot("txtDecimal_Change", [this] { txtDecimal_Change(); }));
    connect(cmdLoadPal, &QPushButton::clicked, this, handlerSlot("cmdLoadPal_Click", [this] { cmdLoadPal_Click(); }));
    connect(DCC, &ColorBox::Click, this, handlerSlot("DCC_Click", [this] { DCC_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, handlerSlot("cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, handlerSlot("cmdSave_Click", [this] { cmdSave_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, handlerSlot("cmdCancel_Click", [this] { cmdCancel_Click(); }));
}

QString frmOptions::programFolder() const { return platform().programFolder().path(); }

QString frmOptions::settingsFile() const { return qs(settingsFilePath(ss(programFolder()))); }

// Fills the controls first, then settings_, and changed_ last. Messages from reading the file are
// shown before any control moves.
void frmOptions::Form_Load() {
    const SettingsLoad load = loadSettings(ss(programFolder()));
    for (const SettingsMessage& message : load.messages)
        platform().messageBox(qs(message.text), MessageButtons::OK, MessageIcon::None, qs(message.title));

    const GlobalSettings& s = load.settings;
    const QString folder = qs(folderWithoutSlash(s.WorkingDirectory));
    // A folder the list cannot open is replaced by the program folder. The drive is then taken
    // from the path the list really shows, so the two controls agree after a fallback.
    if (!Dir->setPath(folder)) Dir->setPath(programFolder());
    Drive->setDriveOf(Dir->path());
    spnSpin->setValue(s.DecimalPlaces);
    // Called directly so that the text is right even when the loaded number equals the value the
    // button already had.
    spnSpin_Change();
    choosePalette(qs(s.DefaultPalettePath));
    DCC->setColor(s.ConstraintColor);
    cmbDatum->setCurrentIndex(s.DatumNumber - 1);

    settings_ = s;
    // The datum in force is the one the list really shows. A number of 0, for instance, would
    // select index -1, leave no current text and be kept as -1.
    settings_.DatumNumber = datumSelection();
    // This has to stay last: choosePalette above raises the flag even though the user has edited
    // nothing, and the result of the load must replace that.
    changed_ = load.changed;
}

// Searches for the shown text instead of using the current index, so if two entries had the same
// name, the number of the first would be returned. The third entry, at index 2, gives 3.
int frmOptions::datumSelection() const {
    const int index = cmbDatum->findText(cmbDatum->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index < 0 ? -1 : index + 1;
}

// The path is stored before txtPal_Change runs, because that method reads palettePath_ and not the
// box. It is called directly since two palettes with the same file name in different folders leave
// the text unchanged, and a text signal would then miss the switch.
void frmOptions::choosePalette(const QString& path) {
    palettePath_ = path;
    txtPal->setText(QFileInfo(path).fileName());
    txtPal_Change();
}

// Raises the flag whether or not the palette is usable, and empties the strip for a bad one so
// that the colours of the previous palette do not stay beside the new name.
void frmOptions::txtPal_Change() {
    changed_ = true;
    const std::string path = ss(palettePath_);
    if (!paletteIsGood(palettePath_)) {
        PicPP->clearStrip();
        return;
    }
    try {
        PicPP->setColors(readPaletteFile(path));
    } catch (const FileReadError&) {
        // The file passed the check but could still fail to be read, for example if it was removed
        // in between. The strip is then emptied and the path kept.
        PicPP->clearStrip();
    }
}

void frmOptions::spnSpin_Change() { txtDecimal->setText(QString::number(spnSpin->value())); }

void frmOptions::txtDecimal_Change() { changed_ = true; }

void frmOptions::Dir_Change() { changed_ = true; }

void frmOptions::Drive_Change() {
    // Here the box has an empty title and the drive goes back to the program folder's drive.
    DriveFallback(*Drive, *Dir, programFolder(), QString());
}

// Repeats the file dialog until a good palette is picked or the user cancels either the dialog or
// the message. On both cancel paths the previous palette and the flag stay as they were.
void frmOptions::cmdLoadPal_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select the Default Palette");
    request.filter = QStringLiteral("Palette Files (.ptf)|*.ptf");
    request.fileName = QStringLiteral("*.ptf");
    while (true) {
        const std::optional<QString> chosen = platform().openFile(request);
        if (!chosen) return;
        if (paletteIsGood(*chosen)) {
            choosePalette(*chosen);
            return;
        }
        if (platform().messageBox(QString::fromLatin1(kBadPaletteMessage), MessageButtons::OKCancel,
                                  MessageIcon::None, QString::fromLatin1(kBadPaletteTitle)) != Answer::OK)
            return;
    }
}

void frmOptions::DCC_Click() {
    const std::optional<int> color = platform().chooseColor(DCC->color(), QStringLiteral("Constraint Color"));
    // No colour means the chooser was cancelled, so neither the box nor the flag changes.
    if (!color) return;
    DCC->setColor(*color);
    changed_ = true;
}

// Gathers what Save writes and OK applies, so both use the same values. The palette comes from
// palettePath_ because txtPal lacks the folder, and the datum is -1 when none is selected.
GlobalSettings frmOptions::controlValues() const {
    GlobalSettings values;
    values.WorkingDirectory = folderFromLine(ss(Dir->path()));
    values.DecimalPlaces = spnSpin->value();
    values.DefaultPalettePath = ss(palettePath_);
    values.ConstraintColor = DCC->color();
    values.DatumNumber = datumSelection();
    return values;
}

// Writes the file without applying the values or hiding the window.
void frmOptions::cmdSave_Click() {
    try {
        writeSettingsFile(ss(settingsFile()), controlValues());
        // Reached only when the write did not throw. After a failure the flag keeps its value, so
        // a later OK can still offer to save.
        changed_ = false;
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromStdString(e.what()), MessageButtons::OK, MessageIcon::None,
                              QString::fromLatin1(SettingsWriteErrorTitle.data(),
                                                  static_cast<qsizetype>(SettingsWriteErrorTitle.size())));
    }
}

// Checks the palette first: with a bad one nothing is saved or applied and the window stays open,
// whichever button closes the message.
void frmOptions::cmdOK_Click() {
    if (!paletteIsGood(palettePath_)) {
        platform().messageBox(QString::fromLatin1(kBadPaletteMessage), MessageButtons::OKCancel, MessageIcon::None,
                              QString::fromLatin1(kBadPaletteTitle));
        return;
    }
    if (changed_) {
        const Answer answer = platform().messageBox(QString::fromLatin1(kSaveAsDefaultQuestion),
                                                    MessageButtons::YesNoCancel, MessageIcon::None,
                                                    QString::fromLatin1(kSaveAsDefaultTitle));
        // Cancel returns to the window with nothing applied. No goes on and applies the values
        // without writing the file, which leaves changed_ up, so the next OK asks again.
        if (answer == Answer::Cancel) return;
        if (answer == Answer::Yes) cmdSave_Click();
    }
    // Also reached after a failed save: the user has seen the error, and the values still take
    // effect for this run.
    settings_ = controlValues();
    hide();
}

// Changes the controls only; the file and settings_ keep their values until Save or OK. The flag
// is raised even if the controls already showed the defaults.
void frmOptions::cmdReset_Click() {
    changed_ = true;
    const QString folder = programFolder();
    Drive->setDriveOf(folder);
    Dir->setPath(folder);
    choosePalette(qs(defaultPaletteFile(ss(folder))));
    spnSpin->setValue(DefaultDecimalPlaces);
    DCC->setColor(0);
    cmbDatum->setCurrentIndex(WGS84DatumNumber - 1);
}

void frmOptions::cmdCancel_Click() {
    // Back to the file's first three values; the colour and the datum keep theirs. A step that
    // fails leaves the rest as they are.
    try {
        const std::vector<std::string> lines = readSettingsLines(ss(settingsFile()));
        // The size checks let a short file restore what it has: with two lines the folder and the
        // decimal places come back and the palette stays as chosen.
        if (lines.size() >= 1) {
            const QString folder = qs(folderWithoutSlash(folderFromLine(lines[0])));
            // Thrown to reach the catch below, which skips the decimal places and the palette and
            // shows no message. The window is hidden all the same.
            if (!Dir->setPath(folder)) throw FileReadError("Path not found");
            Drive->setDriveOf(folder);
        }
        if (lines.size() >= 2) spnSpin->setValue(clampDecimalPlaces(leadingNumber(lines[1])));
        if (lines.size() >= 3) {
            // As at the load, a palette that no longer exists stands for the default one.
            const std::string& palette = lines[2];
            choosePalette(QFileInfo(qs(palette)).isFile() ? qs(palette)
                                                          : qs(defaultPaletteFile(ss(programFolder()))));
        }
    } catch (const FileReadError&) {
    }
    hide();
}

// Swallows key presses for the datum list, arrow keys included, so the datum is changed with the
// mouse. ShortcutOverride is let through unhandled.
bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is typed into the datum list.
    if (watched == cmbDatum && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return event->type() == QEvent::KeyPress;
    return QWidget::eventFilter(watched, event);
}

void frmOptions::closeEvent(QCloseEvent* event) {
    // A window that is already hidden has nothing to cancel, so closing it then does not read the
    // file or touch the controls.
    if (isVisible()) cmdCancel_Click();
    event->accept();
}

}  // namespace vorda
