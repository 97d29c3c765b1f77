#pragma once
// Readable Qt values in test failure messages.
#include <QString>
#include <ostream>

// Found by argument-dependent lookup, so it lives beside QString in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
