#pragma once
// What a file open or save dialog is asked to show.
#include <QString>

namespace vorda {

struct FileDialogRequest {
    QString title;
    // The original's form: description and patterns joined by "|", several patterns by ";":
    // "ASCII Raster (*.asc)|*.asc|All Files|*.*".
    QString filter;
    // Folder the dialog opens in when fileName names none; empty means the dialog's last folder.
    QString folder;
    // Initial name; may carry a folder and may be a pattern, as in "/data/work/*.asc".
    QString fileName;
    // Added to a typed name that has no extension ("asc", without the dot).
    QString defaultExtension;
    // The filter selected when the dialog opens: 1 for the first of filter.
    int filterIndex = 1;
};

// The filter in Qt's form: "ASCII Raster (*.asc);;All Files (*.*)".
QString qtFileFilter(const QString& filter);

// Folder and file name the dialog starts with. A pattern as name is dropped (the filter already shows
// only the matching files); a folder inside fileName wins over request.folder.
struct InitialLocation {
    QString folder;
    QString name;
};
InitialLocation initialLocation(const FileDialogRequest& request);

}  // namespace vorda
