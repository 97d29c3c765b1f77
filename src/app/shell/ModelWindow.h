#pragma once
// What other windows use of the open model window (the linear and non-linear builders, the time-step
// wizard's step 1 and step 2 windows), by the names those windows give their members. Not every model
// window offers every member: the defaults answer "not offered" and do nothing.
#include <QString>
#include <QStringList>

class QWidget;

namespace vorda {

class ModelWindow {
public:
    virtual ~ModelWindow() = default;

    // The window itself, for showing, ownership and its caption. Its objectName is the window's class
    // name ("frmBuild", "frmBuildC", "frmTS1", "frmTS2", "frmTS2C").
    virtual QWidget* window() = 0;

    // Closes the model window through its own closing (a builder may ask "Save Changes?", a time-step
    // window runs the time-step exit). Returns false when the window stayed open. A window that loads
    // calls modelWindowOpened(*this), one that has closed modelWindowClosed(*this) (ModelLifecycle.h).
    virtual bool unloadModel() = 0;

    // Factor rows, numbered from 1: the factor count (`lblfnum`) and the file name of row i without its
    // folder (`FList`(i)), empty for a row without a file.
    virtual int lblfnum() const { return 0; }
    virtual QString FList(int /*i*/) const { return {}; }
    // The constraint grids' full paths in the order they were added (`CFL`).
    virtual QStringList CFL() const { return {}; }
    // Read All From Directory.
    virtual void RA() {}

    // Linear windows: the weight of row i as its weight box shows it (`ScrlVal`; it may hold a
    // fraction, or text that is no number), and its direction (`OptValHigh`: "High Values Good").
    // Writing a weight runs the window's own handling of a typed weight.
    virtual QString ScrlVal(int /*i*/) const { return {}; }
    virtual void setScrlVal(int /*i*/, const QString& /*text*/) {}
    virtual bool OptValHigh(int /*i*/) const { return true; }

    // Non-linear windows: the row whose weighting function the editor shows, as text (`Tag`), and the
    // editor's call back after Done (`modwt`); `scalepic` stores the range of a factor's weight table.
    virtual QString Tag() const { return {}; }
    virtual void setTag(const QString& /*tag*/) {}
    virtual void modwt() {}
    virtual void scalepic(int /*factor*/) {}

    // Builders: load a model file into the window (the linear builder's ".mif", the non-linear
    // builder's ".cmf"); an empty name asks for the file. They report their own errors.
    virtual void loadmif(const QString& /*fname*/) {}
    virtual void loadCMF(const QString& /*fname*/) {}
    // Builders: save the model (through a dialog, or to CurrentModelFile while SaveFromMainMenu is set).
    virtual void cmdSave_Click() {}
    // All but the linear builder: clear the window.
    virtual void clrFrm() {}
    // Time-step step 2: create and remove factor rows; refill the lists.
    virtual void loadfac(int /*factor*/) {}
    virtual void unloadfac(int /*factor*/) {}
    virtual void setlist() {}
};

}  // namespace vorda
