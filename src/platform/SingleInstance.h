#pragma once
// One running copy per user: a later copy hands its command-line path to the running one and ends.
//
// The running copy keeps two local sockets: one named after the program's title (any version
// answers: "a copy is running") and one named after its main window's caption, which carries the
// version (only the same version takes a hand-off). A hand-off delivers, in order, the key F12,
// the path and "?", as keystrokes typed into the main window would; the receiving main window wires
// receiveKey to its hidden Receive command and receiveText to its receive box.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace vorda {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // programTitle: "VORDA"; caption: the main window's caption ("VORDA Model 1.0.0").
    SingleInstance(QString programTitle, QString caption, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Socket names for this user; any characters of the title or caption a socket name cannot
    // carry are replaced.
    static QString presenceName(const QString& programTitle);
    static QString handOffName(const QString& caption);

    // True when another copy of the program (of any version) is running for this user.
    bool anotherCopyRunning() const;

    // Makes this process the running copy: it answers later copies from now on. False when another
    // copy got there first. Two copies starting together never both win.
    bool claim();
    bool claimed() const { return claimed_; }

    // Second copy: hands path over to the running copy whose caption is this one's and waits at most
    // timeoutMs for it to confirm the receipt (not for it to act on it). False when no copy of this
    // caption answers.
    bool handOff(const QString& path, int timeoutMs = 3000) const;

    // How long the running copy waits for a connection to complete its hand-off before dropping
    // it (5 s; tests shorten it).
    void setIdleTimeout(int ms);

signals:
    // A hand-off arrived (emitted from the event loop once the connection is done with): bring the main
    // window to the front...
    void activateRequested();
    // ...press F12 (the main window's Receive command)...
    void receiveKey();
    // ...and type the path followed by "?" into the receive box, in one piece.
    void receiveText(const QString& text);

private:
    void acceptHandOff();
    void readHandOff(QLocalSocket* socket);

    QString title_;
    QString caption_;
    std::unique_ptr<QLocalServer> presence_;
    std::unique_ptr<QLocalServer> handOff_;
    bool claimed_ = false;
    int idleMs_;
};

}  // namespace vorda
