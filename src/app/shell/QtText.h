#pragma once
// Text crossing between the core (std::string, UTF-8) and the windows (QString).
#include <QString>
#include <string>

namespace vorda {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}  // namespace vorda
