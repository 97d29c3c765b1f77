/*
 * Collects a DEM path, two output paths and the calculation options, then computes slope and
 * aspect grids from them. The file choosers fill the text fields, and Go gathers these into a path
 * set, reads the DEM and writes the results inside one long-running job. Reading and writing
 * report through the same progress callback, which moves the bar and yields to the job runner.
 * Success ends with a full bar and a message, while any other outcome sets the bar back to zero.
 */
#include "app/rastertools/frmGenSA.h"

#include "app/rastertools/ToolWindow.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/Module1.h"
#include "app/shell/frmMain.h"
#include "core/rastertools/TerrainSlope.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "platform/AvailableMemory.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorda {

namespace {

// Each filter is a caption and its patterns split by a bar, with semicolons between patterns. A
// DEM may be .asc or .grd, while outputs are offered as .asc only.
const QString kDemFilter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
const QString kOutputFilter = QStringLiteral("ASCII Raster (.asc)|*.asc");

QPushButton* dotsButton(QWidget* parent, const char* name) {
    auto* button = named(new QPushButton(QStringLiteral("..."), parent), name);
    button->setFixedWidth(32);
    return button;
}

// Chooses a file through the shared dialog; nullopt when cancelled.
std::optional<QString> chooseFile(bool save, const QString& title, const QString& filter, const QString& extension) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    // Both dialogs give an empty optional on cancel, so the callers leave their text field as it
    // was.
    return save ? platform().saveFile(request) : platform().openFile(request);
}

}  // namespace

frmGenSA::frmGenSA(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("frmGenSA"));
    setWindowTitle(QStringLiteral("Generate Slope and Aspect from DEM"));

    fraDEM = named(new QGroupBox(QStringLiteral("DEM"), this), "fraDEM");
    txtDEM = named(new QLineEdit(fraDEM), "txtDEM");
    cmdLoadDEM = dotsButton(fraDEM, "cmdLoadDEM");
    auto* demRow = new QHBoxLayout(fraDEM);
    demRow->addWidget(txtDEM);
    demRow->addWidget(cmdLoadDEM);

    cmdGo = named(new QPushButton(QStringLiteral("Go"), this), "cmdGo");
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    cmdExit->setDefault(true);

    fraOutput = named(new QGroupBox(QStringLiteral("Output Options"), this), "fraOutput");
    txtSlopeOut = named(new QLineEdit(fraOutput), "txtSlopeOut");
    // Output paths can only come from the chooser, unlike the DEM path, which may also be typed.
    txtSlopeOut->setReadOnly(true);
    cmdLoadSlope = dotsButton(fraOutput, "cmdLoadSlope");
    txtAspectOut = named(new QLineEdit(fraOutput), "txtAspectOut");
    txtAspectOut->setReadOnly(true);
    cmdLoadAspect = dotsButton(fraOutput, "cmdLoadAspect");
    auto* outputs = new QGridLayout(fraOutput);
    outputs->addWidget(new QLabel(QStringLiteral("Slope:"), fraOutput), 0, 0);
    outputs->addWidget(txtSlopeOut, 0, 1);
    outputs->addWidget(cmdLoadSlope, 0, 2);
    outputs->addWidget(new QLabel(QStringLiteral("Aspect:"), fraOutput), 1, 0);
    outputs->addWidget(txtAspectOut, 1, 1);
    outputs->addWidget(cmdLoadAspect, 1, 2);

    // Radio buttons exclude one another within the same parent, so each group box keeps its own
    // independent choice. Moving a button to another box would change which ones it switches off.
    fraMethod = named(new QGroupBox(QStringLiteral("Calculation Method"), this), "fraMethod");
    auto* methods = new QVBoxLayout(fraMethod);
    optSlope[0] = named(new QRadioButton(QStringLiteral("Vorda - Rook's"), fraMethod), "optSlope(0)");
    // The index is 3, not 1, and cmdGo_Click tests this slot to pick Queen; anything else means
    // Rook.
    optSlope[3] = named(new QRadioButton(QStringLiteral("Vorda - Queen's"), fraMethod), "optSlope(3)");
    bold(optSlope[0]);
    optSlope[0]->setChecked(true);
    methods->addWidget(optSlope[0]);
    methods->addWidget(optSlope[3]);

    fraFormat = named(new QGroupBox(QStringLiteral("Slope Format"), this), "fraFormat");
    auto* formats = new QVBoxLayout(fraFormat);
    // The order of these captions must follow the values of SlopeFormat, because cmdGo_Click casts
    // the button index straight to that type. Reordering one without the other would write a
    // different format from the one shown.
    const char* formatCaptions[] = {"Tan(gradient)", "% Gradient", "Degrees", "Radians"};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(formatCaptions[i]), fraFormat);
        option->setObjectName(QStringLiteral("optSF(%1)").arg(i));
        formats->addWidget(option);
        optSF[static_cast<std::size_t>(i)] = option;
    }
    optSF[0]->setChecked(true);

    fraBorder = named(new QGroupBox(QStringLiteral("Border Options"), this), "fraBorder");
    auto* borders = new QVBoxLayout(fraBorder);
    optBorder[0] = named(new QRadioButton(QStringLiteral("Fill With NODATA Values"), fraBorder), "optBorder(0)");
    optBorder[0]->setChecked(true);
    borders->addWidget(optBorder[0]);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdGo);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    auto* options = new QGridLayout;
    options->addWidget(fraMethod, 0, 0);
    options->addWidget(fraFormat, 0, 1);
    options->addWidget(fraBorder, 1, 0, 1, 2);
    auto* grid = new QGridLayout(this);
    grid->addWidget(fraDEM, 0, 0, 1, 2);
    grid->addLayout(buttons, 0, 2);
    grid->addWidget(fraOutput, 1, 0, Qt::AlignTop);
    grid->addLayout(options, 1, 1, 1, 2);
    grid->addWidget(prog, 2, 0);
    // The layout holds the window at its size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(560);

    connect(cmdLoadDEM, &QPushButton::clicked, this, handlerSlot("cmdLoadDEM_Click", [this] { cmdLoadDEM_Click(); }));
    connect(cmdLoadSlope, &QPushButton::clicked, this,
            handlerSlot("cmdLoadSlope_Click", [this] { cmdLoadSlope_Click(); }));
    connect(cmdLoadAspect, &QPushButton::clicked, this,
            handlerSlot("cmdLoadAspect_Click", [this] { cmdLoadAspect_Click(); }));
    connect(cmdGo, &QPushButton::clicked, this, handlerSlot("cmdGo_Click", [this] { cmdGo_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));

    // The size has to be settled before centring, since the position depends on it.
    adjustSize();
    centreOnScreen(*this);
}

void frmGenSA::cmdLoadDEM_Click() {
    if (auto path = chooseFile(false, QStringLiteral("Specify DEM"), kDemFilter, {})) txtDEM->setText(*path);
}

void frmGenSA::cmdLoadSlope_Click() {
    if (auto path = chooseFile(true, QStringLiteral("Specify Slope Output"), kOutputFilter, QStringLiteral("asc")))
        txtSlopeOut->setText(*path);
}

void frmGenSA::cmdLoadAspect_Click() {
    if (auto path = chooseFile(true, QStringLiteral("Specify Aspect Output"), kOutputFilter, QStringLiteral("asc")))
        txtAspectOut->setText(*path);
}

void frmGenSA::cmdGo_Click() {
    // The format is taken now, the method once the DEM is read.
    auto format = SlopeFormat::TanGradient;
    // Finds the checked format by position: with "Degrees" checked the loop stops at i = 2 and the
    // format becomes SlopeFormat value 2. TanGradient stays if no button is checked.
    for (int i = 0; i < 4; ++i)
        if (optSF[static_cast<std::size_t>(i)]->isChecked()) {
            format = static_cast<SlopeFormat>(i);
            break;
        }
    // The paths are copied out of the fields before the job starts, so reading and writing use the
    // same set even if a field changes meanwhile.
    const SlopeAspectPaths paths{txtDEM->text().toStdString(), txtSlopeOut->text().toStdString(),
                                 txtAspectOut->text().toStdString()};
    const LongWork::Outcome outcome = longWork().run(
        {.name = "cmdGo_Click", .window = this, .atEnd = [this](LongWork::Outcome o) {
             // Clears a partly filled bar when the job ends without completing. A completed job is
             // left alone here, and the bar is set to 100 after run() returns.
             if (o != LongWork::Outcome::Done) prog->setValue(0);
         }},
        [&] {
            try {
                const SlopeAspectProgress progress = [this](double percent) { showProgress(percent); };
                // The available memory is passed in along with the paths, so the reader has that
                // figure when it loads the grid.
                const SlopeAspectDem dem = readSlopeAspectDem(paths, progress, availableMemoryBytes());
                const GradientMethod method = optSlope[3]->isChecked() ? GradientMethod::Queen : GradientMethod::Rook;
                // The decimal places come from the application settings at this moment, after the
                // DEM has been read, not from when Go was pressed.
                writeSlopeAspect(dem, paths, {method, format, module1().Settings.DecimalPlaces, 0}, progress);
            } catch (const std::bad_alloc&) {
                // Turns a failed allocation, in either the read or the write, into an error with a
                // readable text. Other exceptions pass through unchanged.
                throw UserError("There is not enough memory to hold the DEM.");
            }
        });
    // The message and the full bar are for a completed job only.
    if (outcome != LongWork::Outcome::Done) return;
    prog->setValue(100);
    platform().messageBox(QStringLiteral("Done"));
}

void frmGenSA::cmdExit_Click() {
    // The owner is fetched before close(), so this window need not be touched afterwards. Without
    // an owner the window just closes.
    QWidget* owner = parentWidget();
    close();
    if (owner) showModeless(*owner);
}

// A plain QWidget does not act on a default button as QDialog does, so the key goes to the helper
// first. Keys it does not take go on to the base class, which keeps normal handling and
// propagation.
void frmGenSA::keyPressEvent(QKeyEvent* event) {
    // Exit is the default button.
    if (!rastertools::pressDefaultButton(*event, *cmdExit)) QWidget::keyPressEvent(event);
}

void frmGenSA::showProgress(double percent) {
    const int value = static_cast<int>(roundToInteger(percent));
    // The bar is touched only when the whole number changes, so many small steps within one
    // percent cost no redraw. The yield below still happens on every report, because the job
    // runner needs its turn even when the bar stands still.
    if (value != prog->value()) prog->setValue(value);
    longWork().yield();
}

}  // namespace vorda
