#pragma once
// "Read all From Directory": the user picks a folder and, optionally, a reference file among its
// grids; Done sorts the grids into factors and constraints ("Filter Data") and hands them to the model
// window, which adds the reference first and then every grid that passes its checks.
//
// A model window opens it over itself, naming what takes the grids: a ReadAllTarget, or its own
// read-all procedure:
//     frmRA dialog([this](const ReadAllSelection& s) { return readAll(s); }, workingDirectory());
//     dialog.showModalOver(window());
#include <QString>
#include <QWidget>
#include <functional>

#include "core/builder/ReadAll.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vorda {

class DirListBox;
class DriveListBox;

class frmRA : public QWidget {
    Q_OBJECT
public:
    // The model window's procedure that adds the chosen grids; empty when no model is open, and
    // Done then sorts and adds nothing.
    using ReadAllProcedure = std::function<ReadAllResult(const ReadAllSelection&)>;

    // workingDirectory: the folder the dialog starts in (the program's folder when it cannot be entered).
    frmRA(ReadAllProcedure readAll, const QString& workingDirectory, QWidget* owner = nullptr);
    // The grids go to target (nullptr: no model is open) as runReadAll adds them; start tells how the
    // window takes them (the builders replace an unchanged model, the time-step factor steps add to theirs).
    frmRA(ReadAllTarget* target, const QString& workingDirectory,
          ReadAllStart start = ReadAllStart::ReplaceUnchangedModel, QWidget* owner = nullptr);

    // Centres the dialog on owner and shows it modally through the platform; returns when it is closed.
    void showModalOver(QWidget* owner);

    void Drive_Change();
    void Dir_Change();
    void cmdGo_Click();

    // What the last Done chose and sorted, and what the model window made of it.
    const ReadAllSelection& selection() const { return selection_; }
    const ReadAllResult& result() const { return result_; }

    DriveListBox* Drive;
    DirListBox* Dir;
    QLabel* lblreference;
    QListWidget* File;
    QPushButton* cmdGo;
    QCheckBox* ckSmart;
    QProgressBar* prog;
    // Hidden: the names of the grids sorted as factors, the full paths of those sorted as constraints.
    QListWidget* lstF;
    QListWidget* LSTC;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load(const QString& workingDirectory);
    // The grid files of the folder, in the order the file list shows them.
    QStringList listedFiles() const;

    ReadAllProcedure readAll_;
    ReadAllSelection selection_;
    ReadAllResult result_;
};

}  // namespace vorda
