#pragma once
// The windows of the open time-step model in one place: the five wizard steps and the two viewing
// utilities. Each window is created once per model, hidden (not destroyed) between steps, and shown
// modeless with the main window as owner. Every "Next >", "< Back" and "Finish >" goes through
// show(); a window whose part of the program has not plugged itself in yet cannot be shown, and the
// buttons that lead to it stay disabled.
//
// The parts plug their windows in at start-up (src/app/main.cpp, through plugInTimeStepWizard):
//
//     module1().TimeStepWindows.plug(WizardWindow::frmTS3, [](QWidget* owner) { return new frmTS3(owner); });
//
// A factory builds the window and runs its load; it may return nullptr when the load refused, and it
// may throw a UserError whose text is shown.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

namespace vorda {

enum class WizardWindow {
    frmTS1,      // step 1: calendar
    frmTS2,      // step 2, linear model: factors and constraints
    frmTS2C,     // step 2, non-linear model
    frmTSClass,  // step 3: how the factors change over time
    frmTS3,      // step 4: time-step functions
    frmTS4,      // step 5: output options
    frmTSF,      // viewing utility, linear model
    frmTSFC,     // viewing utility, non-linear model
};
inline constexpr int kWizardWindowCount = 8;

// What the time-step exit uses of a viewing utility: the scratch files it wrote (its hidden list LTF)
// and its progress bar, which follows their deletion.
class TimeStepViewer {
public:
    virtual ~TimeStepViewer() = default;
    virtual QStringList LTF() const = 0;
    virtual void setProg(int percent) = 0;
};

// What step 5's "< Back" uses of step 4: ReturnA puts the editing points of custom graphs back in
// place of the per-step weights that step 4's "Next >" expanded them to.
class TimeStepFunctionsEditor {
public:
    virtual ~TimeStepFunctionsEditor() = default;
    virtual void ReturnA() = 0;
};

class TimeStepWizard {
public:
    using Factory = std::function<QWidget*(QWidget* owner)>;

    // An empty factory unplugs the window.
    void plug(WizardWindow which, Factory create);
    bool isPlugged(WizardWindow which) const;

    // The window of the open model, nullptr while it is not created (or has been unloaded).
    QWidget* window(WizardWindow which) const;
    template <class Window>
    Window* windowAs(WizardWindow which) const {
        return qobject_cast<Window*>(window(which));
    }

    // Shows the window modeless with the main window as owner, creating it first when needed; nullptr
    // when it is not plugged in or its load refused.
    QWidget* show(WizardWindow which);
    void hide(WizardWindow which);

    // The model's own step-2 window and viewing utility (by TimeStepNonLinear).
    static WizardWindow step2Window();
    static WizardWindow viewerWindow();

    // Takes the window down: it is hidden at once and destroyed when control returns to the event loop
    // (it may be the window whose handler is running). Its unload does not run.
    void unload(WizardWindow which);

private:
    static std::size_t index(WizardWindow which) { return static_cast<std::size_t>(which); }
    std::array<Factory, kWizardWindowCount> factories_;
    std::array<QPointer<QWidget>, kWizardWindowCount> windows_;
};

// The wizard's part of closing a time-step model (what Module1's TimeStep.UnloadTimeStepWindows runs,
// with ProgrammaticUnload set): the time-step functions reset past step 3; the wizard windows
// unloaded in order; the model's arrays emptied; the viewing utility's scratch files deleted with its
// progress bar following, then the scratch folder when this program created it and it is empty; the
// viewing utilities unloaded.
void unloadTimeStepWindows();

// Puts unloadTimeStepWindows in force and plugs the wizard's own windows (steps 1 to 5 and the
// viewing utilities) in; the time-step menu entries of the main window open step 1.
class frmMain;
void plugInTimeStepWizard(frmMain& main);

}  // namespace vorda
