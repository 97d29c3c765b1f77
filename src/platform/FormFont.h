#pragma once
// The windows are placed in twips for an 8-point interface font; with the desktop's larger default,
// captions would run past their boxes. Call once, right after the QApplication is made.
#include <QApplication>
#include <QFont>

namespace vorda {

inline constexpr int kFormFontPoints = 8;

inline void useFormFont() {
    QFont font = QApplication::font();
    font.setPointSize(kFormFontPoints);
    QApplication::setFont(font);
}

}  // namespace vorda
