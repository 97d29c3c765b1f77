#pragma once
// The splash window, the first window of the process. It decides whether this process is the only
// copy of the program: a later copy hands its command-line path to the running one and ends; the
// first copy shows the main window, the splash for at most five seconds, then completes the main
// window and opens the command-line file.
#include <QPixmap>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace vorda {

class SingleInstance;

inline constexpr char kAlreadyRunningMessage[] = "VORDA is Already Running!";
inline constexpr char kNotAvailableMessage[] = "VORDA Not Available";

// The command-line text from the program's arguments (without the program itself), joined by
// blanks. A relative path that exists is made absolute, so a copy started in another folder hands
// over a path the running copy can open.
QString commandLineText(const QStringList& arguments);

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // What the splash asks of the main window; the start-up wires these to frmMain and OpenByExtension.
    struct Hooks {
        std::function<void()> showMainWindow;  // show (creating it the first time) and activate
        std::function<void()> growMainWindow;  // make it taller by its toolbar's height
        std::function<void(const QString&)> openByExtension;
    };

    enum class Start {
        FirstCopy,   // the main window and the splash are shown; run the event loop
        HandedOver,  // another copy runs: this one has handed over (or said why not) and ends now
    };

    frmSplash(SingleInstance& instance, QString commandLine, Hooks hooks, QWidget* parent = nullptr);
    ~frmSplash() override;

    // The load: single-instance decision and start-up.
    Start Form_Load();

    void timer_Timer();
    void Form_Click();
    void Form_KeyDown();
    void Form_LostFocus();
    // The closing steps; they run once, whichever event closes the splash first.
    void Form_Unload();

    int ticks() const { return ticks_; }
    const QPixmap& picture() const { return picture_; }
    bool unloaded() const { return unloaded_; }

    QLabel* picSS2;  // hidden: holds the second splash picture
    QTimer* timer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void handOver();

    SingleInstance& instance_;
    QString commandLine_;
    Hooks hooks_;
    QPixmap picture_;
    std::int16_t ticks_ = 0;
    bool wasActive_ = false;
    bool unloaded_ = false;
};

}  // namespace vorda
