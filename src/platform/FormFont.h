#pragma once
// The windows are placed in twips for an 8-point interface font of Arial-like widths; with the desktop's
// larger default, captions would run past their boxes. Liberation Sans (installed with the program's
// packages) has those widths; without it the desktop's family is kept at 8 points. Call once, right
// after the QApplication is made.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace vorda {

inline constexpr int kFormFontPoints = 8;
inline constexpr char kFormFontFamily[] = "Liberation Sans";

inline void useFormFont() {
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily(QString::fromLatin1(kFormFontFamily))) font.setFamily(QString::fromLatin1(kFormFontFamily));
    font.setPointSize(kFormFontPoints);
    QApplication::setFont(font);
}

}  // namespace vorda
