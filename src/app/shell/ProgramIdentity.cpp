/*
 * Builds the name, version and caption strings from compile-time constants and paints the icon
 * with QPainter at the size asked for. The caption is put together from the other two strings, so
 * a new version number also changes the text by which a running copy is found.
 */
#include "app/shell/ProgramIdentity.h"

#include <QLinearGradient>
#include <QPainter>

#include "platform/Dialogs.h"

namespace vorda {

QString programTitle() { return QString::fromLatin1(kProgramTitle); }

QString programVersion() {
    return QStringLiteral("%1.%2.%3").arg(VORDA_VERSION_MAJOR).arg(VORDA_VERSION_MINOR).arg(VORDA_VERSION_PATCH);
}

QString mainWindowCaption() { return programTitle() + QStringLiteral(" Model ") + programVersion(); }

QPixmap programIcon(int size) {
    // A small suitability surface: a green-to-red ramp under a white contour.
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs from the bottom left corner to the top right, so green lies low and red high.
    QLinearGradient ramp(0, size, size, 0);
    ramp.setColorAt(0, QColor(20, 110, 40));
    ramp.setColorAt(0.55, QColor(235, 205, 60));
    ramp.setColorAt(1, QColor(200, 40, 30));
    p.setBrush(ramp);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    // The pen scales with the icon but stays at least 1 wide: size 32 gives 2, size 8 gives 1
    // instead of 0.5.
    p.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.45, size * 0.15, size * 0.4, size * 0.4));
    p.drawEllipse(QRectF(size * 0.3, size * 0.05, size * 0.65, size * 0.65));
    return icon;
}

}  // namespace vorda
