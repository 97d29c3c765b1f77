/*
 * Rethrows the exception handed over so that plain catch clauses can sort it by type, and turns it
 * into a message box of the platform in force.
 */
#include "platform/Handlers.h"

#include <QString>

#include "core/shell/UserError.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

QString internalErrorText(std::string_view name, const QString& what) {
    // Both texts go in with one arg() call, so a "%2" inside the name stays as it is.
    return QStringLiteral("An internal error stopped %1: %2\n\nThis is a fault of the program, not of your data. "
                          "The action was not completed; the program goes on.")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), what);
}

}  // namespace

void reportHandlerFailure(std::string_view name, std::exception_ptr failure) noexcept {
    try {
        // A catch clause does not cover its siblings, so the outer try takes what messageBox()
        // throws; leaving this noexcept function, it would end the program.
        try {
            std::rethrow_exception(failure);
        } catch (const UserError& e) {
            platform().messageBox(QString::fromStdString(e.what()));
        } catch (const std::exception& e) {
            platform().messageBox(internalErrorText(name, QString::fromStdString(e.what())), MessageButtons::OK,
                                  MessageIcon::Critical);
        } catch (...) {
            platform().messageBox(internalErrorText(name, QStringLiteral("an unknown failure")), MessageButtons::OK,
                                  MessageIcon::Critical);
        }
    } catch (...) {
        // The report itself failed (no memory for a message box): there is nobody left to tell.
    }
}

}  // namespace vorda
