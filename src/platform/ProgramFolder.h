#pragma once
// The folder of the executable and the files the program keeps beside it.
#include <QString>

namespace vorda {

class ProgramFolder {
public:
    ProgramFolder();                         // the executable's folder; construct after the QApplication
    explicit ProgramFolder(QString folder);  // any folder, for tests
    ~ProgramFolder();                        // removes this run's scratch folder
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Every folder path ends with "/".
    const QString& path() const { return path_; }
    QString settingsFile() const { return path_ + QStringLiteral("Settings.inf"); }
    QString palettesFolder() const { return path_ + QStringLiteral("Palettes/"); }
    QString defaultPalette() const { return palettesFolder() + QStringLiteral("default.ptf"); }
    QString tempFolder() const { return path_ + QStringLiteral("Temp/"); }

    // This run's own folder inside "Temp/" for scratch grids, frame bitmaps and downloaded tiles, created
    // on first use. A second running copy gets another one, so the two never overwrite each other's
    // scratch files. Throws FileSystemError when it cannot be created.
    QString scratchFolder();
    // Deletes the scratch folder with its files, and "Temp/" itself when this run created it and it is
    // now empty. The next scratchFolder() starts a new one.
    void removeScratchFolder();
    // Deletes the scratch folders that runs of this machine which no longer exist left in "Temp/"
    // (a run ended by a signal or a crash cannot delete its own). Called at start-up; returns how many.
    int removeEndedRunsScratch() const;

private:
    QString path_;
    QString scratch_;
    bool createdTemp_ = false;
};

}  // namespace vorda
