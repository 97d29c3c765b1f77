#pragma once
// Opening and closing the one model that may be open, as the model windows and the main window share
// it: which window is the open model, the main window's Save, Save As and Close items that follow it,
// and the time-step exit.
#include <QString>
#include <optional>

namespace vorda {

class ModelWindow;

// Called by a model window when it loads: it becomes the open model and the main window's Save,
// Save As and Close are enabled.
void modelWindowOpened(ModelWindow& window);

// Called by a model window when it has closed: no model is open any more (when it was the open one),
// the three items are disabled, the main window is shown and the model's file is forgotten.
void modelWindowClosed(ModelWindow& window);

// Ends the open model: with no model running it clears SkipTimeStepSavePrompt and returns empty
// text. Otherwise it asks "Save Time-Step Information?" (Yes, No, Cancel; "Exit Time-Step") unless SkipTimeStepSavePrompt is
// set (which it then clears): Cancel returns "CANCEL" with nothing changed, Yes first saves through the
// main window's Save. It then lets the wizard unload its windows, resets the constraint mask and the
// time-step state, makes the main window the current one again and returns empty text.
QString ExitTimeStepModel();

// Whether a window of the time-step wizard may close: always while the program unloads the wizard
// itself, otherwise unless ExitTimeStepModel is cancelled.
bool timeStepWindowMayClose();

// The initial folder of most file dialogs, ending with "/".
QString workingDirectory();

// The "Load Constraint" file dialog over ASCII rasters, proposing namePattern in the working folder;
// nullopt when it is cancelled.
std::optional<QString> chooseConstraintFile(const QString& namePattern = QStringLiteral("*.asc"));

// The default palette file of the settings ("Palettes/default.ptf" beside the program until the
// settings name one); a palette box reading "default" in any case means it.
QString defaultPalettePath();

}  // namespace vorda
