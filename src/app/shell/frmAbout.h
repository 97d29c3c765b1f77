#pragma once
// The about box: the program's name and version, and a button for the system-information tool.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vorda {

inline constexpr char kSysInfoUnavailableMessage[] = "System Information Is Unavailable At This Time";

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // There is no system-information tool on this platform: says so and starts nothing.
    void StartSysInfo();

    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* lblVersion;
    QFrame* Line1;
    QLabel* lblDisclaimer;
    QPushButton* cmdSysInfo;
    QPushButton* cmdOK;

protected:
    // Escape presses OK.
    void reject() override;
};

}  // namespace vorda
