#pragma once
// What every window that writes a video does around the AVI writer: ask for the output file, and delete
// the frame bitmaps it wrote into the scratch folder.
#include <QString>
#include <optional>

class QListWidget;
class QProgressBar;

namespace vorda {

// The save dialog "Select Output AVI File" in the working directory, and "Overwrite Existing File?"
// (Yes, No, Cancel; titled "Export AVI") for a file that exists: No asks again, Cancel or a cancelled
// dialog gives std::nullopt. The old file stays until the writer has the new one complete.
std::optional<QString> askAviOutputFile();

// Deletes every frame file the list names (one that is gone or cannot be deleted is passed over),
// progress 100 x i / count after the i-th, yielding after each; then empties the list and puts the
// progress at 100.
void deleteFrameFiles(QListWidget& frames, QProgressBar& progress);

}  // namespace vorda
