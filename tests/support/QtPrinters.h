#pragma once
// Readable Qt values in test failure messages.
#include <QString>
#include <ostream>

// Found by argument-dependent lookup, so it lives beside QString in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

#include "platform/Dialogs.h"

namespace vorda {
inline void PrintTo(Answer answer, std::ostream* os) { *os << answerName(answer).toStdString(); }
}  // namespace vorda
