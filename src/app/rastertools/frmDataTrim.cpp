/*
 * Lets the user choose the extent a trim brings its grids to, then starts that trim in the owning
 * window. The option buttons hold the choice and also decide whether the list of grid names is
 * shown. OK calls Trimm() on the owner while this window still exists, because mode() and
 * chosenFactor() read the live controls. Closing destroys the window, so the choice must be read
 * before then.
 */
#include "app/rastertools/ToolWindow.h"
#include "app/rastertools/frmDataTrim.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "app/rastertools/frmDataPrep.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/QtText.h"
#include "platform/Handlers.h"

#include <algorithm>

namespace vorda {


frmDataTrim::frmDataTrim(frmDataPrep& owner, const QStringList& names)
    : QWidget(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
    setObjectName(QStringLiteral("frmDataTrim"));
    setWindowTitle(QStringLiteral("Trim Information"));
    // Closing also deletes the window, so it must be created with new and not used after close().
    setAttribute(Qt::WA_DeleteOnClose, true);

    auto* frame = new QGroupBox(QStringLiteral("Trim To:"), this);
    optLargest = named(new QRadioButton(QStringLiteral("Intersection"), frame), QStringLiteral("optLargest"));
    optSmallest = named(new QRadioButton(QStringLiteral("Union"), frame), QStringLiteral("optSmallest"));
    optSingle = named(new QRadioButton(QStringLiteral("Single Factor"), frame), QStringLiteral("optSingle"));
    optLargest->setChecked(true);
    auto* options = new QHBoxLayout(frame);
    options->addWidget(optLargest);
    options->addWidget(optSmallest);
    options->addWidget(optSingle);

    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));
    // Not editable: only the list sets the text.
    cboFactors = named(new QComboBox(this), QStringLiteral("cboFactors"));
    cboFactors->addItems(names);
    cboFactors->setCurrentIndex(names.isEmpty() ? -1 : 0);
    // Matches the initial Intersection choice: setChecked() does not emit clicked, so no handler
    // has hidden the list yet.
    cboFactors->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(frame, 0, 0, 1, 3);
    layout->addWidget(cmdOK, 1, 0);
    layout->addWidget(cmdCancel, 1, 1);
    layout->addWidget(cboFactors, 1, 2);
    // The hint is taken while the list is hidden, so 320 by 110 acts as a floor: a hint of 280 by
    // 120 gives 320 by 120.
    setFixedSize(sizeHint().expandedTo(QSize(320, 110)));

    connect(optLargest, &QRadioButton::clicked, this, handlerSlot("optLargest_Click", [this] { optLargest_Click(); }));
    connect(optSmallest, &QRadioButton::clicked, this,
            handlerSlot("optSmallest_Click", [this] { optSmallest_Click(); }));
    connect(optSingle, &QRadioButton::clicked, this, handlerSlot("optSingle_Click", [this] { optSingle_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, handlerSlot("cmdCancel_Click", [this] { cmdCancel_Click(); }));
}

void frmDataTrim::optLargest_Click() { cboFactors->hide(); }
void frmDataTrim::optSmallest_Click() { cboFactors->hide(); }
void frmDataTrim::optSingle_Click() { cboFactors->show(); }

void frmDataTrim::cmdOK_Click() {
    // Hiding rather than closing keeps the controls readable during Trimm(); the repaint clears
    // this window's image from the owner before the work starts.
    hide();
    owner_.repaint();
    owner_.Trimm();
    close();
}

void frmDataTrim::cmdCancel_Click() { close(); }

TrimMode frmDataTrim::mode() const {
    if (optSmallest->isChecked()) return TrimMode::Union;
    if (optSingle->isChecked()) return TrimMode::SingleFactor;
    // Intersection is the fallback when neither of the other two buttons is checked.
    return TrimMode::Intersection;
}

int frmDataTrim::chosenFactor() const {
    // With names a.asc, b.asc, a.asc, picking the third gives 0, the first match. An empty list
    // makes findText return -1, which is raised to 0, so 0 does not prove that a name exists.
    return std::max(0, cboFactors->findText(cboFactors->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace vorda
