#pragma once
// The save-over question every save asks.
#include <QString>
#include <optional>

#include "platform/FileDialogRequest.h"

namespace vorda {

inline constexpr char kOverwriteQuestion[] = "File already exists! Overwrite?";

// Shows the save dialog; for an existing file asks the question (Yes, No, Cancel) under the given title.
// Yes returns the path (the old file is replaced when the new one is written whole), No shows the dialog
// again starting from the name just chosen, Cancel or a cancelled dialog gives std::nullopt.
std::optional<QString> OverwritePrompt(FileDialogRequest dialog, const QString& title,
                                       const QString& question = QString::fromLatin1(kOverwriteQuestion));

}  // namespace vorda
