/*
 * Builds a modal dialog from the offered compressors, runs it, and translates the selected row
 * back into an encoder and a quality. An empty result means that the user cancelled or that no row
 * was selected.
 */
#include "platform/AviCompressorDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace vorda {

std::optional<AviCompression> AviCompressorDialog::choose(const std::vector<AviCompressor>& offered, QWidget* owner) {
    // The dialog lives on the stack and is the parent of its widgets, so they are destroyed with
    // it on return.
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("AviCompressorDialog"));
    dialog.setWindowTitle(QString::fromLatin1(kAviCompressorTitle));
    auto* layout = new QFormLayout(&dialog);
    auto* compressor = new QComboBox(&dialog);
    compressor->setObjectName(QStringLiteral("cboCompressor"));
    // Items are added in the order of the list, so a row number is also an index into offered.
    for (const AviCompressor& c : offered) compressor->addItem(c.name);
    auto* quality = new QSpinBox(&dialog);
    quality->setObjectName(QStringLiteral("txtQuality"));
    quality->setRange(1, 100);
    quality->setValue(AviCompression{}.quality);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(QStringLiteral("Compressor:"), compressor);
    layout->addRow(QStringLiteral("Quality:"), quality);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto follow = [&offered, quality](int index) {
        // An empty combo box reports index -1, which must not reach the list.
        quality->setEnabled(index >= 0 && static_cast<std::size_t>(index) < offered.size() &&
                            offered[static_cast<std::size_t>(index)].lossy);
    };
    QObject::connect(compressor, &QComboBox::currentIndexChanged, &dialog, follow);
    // The first row was selected before the signal was connected, so the quality box is set once
    // by hand.
    follow(compressor->currentIndex());

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const int index = compressor->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= offered.size()) return std::nullopt;
    // The quality is passed on even when its box was disabled for a lossless compressor.
    return AviCompression{offered[static_cast<std::size_t>(index)].encoder, quality->value()};
}

}  // namespace vorda
