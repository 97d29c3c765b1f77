/*
 * Builds the about box in code: the constructor creates the widgets, lays them out in a window of
 * fixed size, connects the buttons and lastly calls Form_Load for the texts taken from the
 * program's identity. OK, Escape and the title bar's close button all end in cmdOK_Click, the
 * latter two through the overridden reject(). The widgets are children of the dialog, which
 * deletes them with itself.
 */
#include "app/shell/frmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/ProgramIdentity.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowIcon(programIcon(32));

    Image1 = label(this, "Image1");
    const int iconSize = twipsToPixels(675);
    Image1->setFixedSize(iconSize, iconSize);
    Image1->setFrameShape(QFrame::Box);
    // The box frame takes its width from the label's fixed size, so the icon is scaled into what
    // is left rather than cropped.
    Image1->setScaledContents(true);
    Image1->setPixmap(programIcon(iconSize));

    lblTitle = label(this, "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);

    lblDescription = label(this, "lblDescription");
    lblDescription->setText(QStringLiteral("Raster Multi-Criteria Evaluation Workbench"));
    lblDescription->setAlignment(Qt::AlignCenter);
    lblVersion = label(this, "lblVersion");
    lblVersion->setText(QStringLiteral(
        "Combines factor and constraint maps into suitability maps, once or for every step of a calendar, "
        "and evaluates them against observed events."));
    lblVersion->setWordWrap(true);

    // A grey line over a white one.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    lblDisclaimer = label(this, "lblDisclaimer");
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setText(QStringLiteral(
        "Warning: this computer program is protected by copyright law. Unauthorised reproduction or "
        "distribution of this program, or any portion of it, may result in civil and criminal penalties."));

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Push buttons in a QDialog are auto-default and would take over Enter when focused; switching
    // that off here leaves Enter to OK.
    cmdSysInfo->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(lblTitle);
    titles->addWidget(lblDescription);
    titles->addWidget(lblVersion);
    top->addLayout(titles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Takes up the spare height, which keeps the line, the warning and the buttons at the bottom.
    layout->addStretch();
    layout->addWidget(Line1);
    layout->addWidget(lblDisclaimer);
    layout->addLayout(buttons);
    setFixedSize(twipsToPixels(4935), twipsToPixels(5085));

    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdSysInfo, &QPushButton::clicked, this, handlerSlot("cmdSysInfo_Click", [this] { cmdSysInfo_Click(); }));
    // Comes last because it writes to lblTitle, which must exist by then.
    Form_Load();
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + programTitle());
    lblTitle->setText(programTitle() + QStringLiteral(" Modeler ") + programVersion());
}

// The base class is named explicitly: a plain reject() would call the override below, which calls
// this method again, without end. The dialog's result is therefore Rejected even when OK was
// pressed.
void frmAbout::cmdOK_Click() { QDialog::reject(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo() { platform().messageBox(QString::fromLatin1(kSysInfoUnavailableMessage)); }

// QDialog also calls this when a visible dialog is closed from its title bar.
void frmAbout::reject() { cmdOK_Click(); }

}  // namespace vorda
