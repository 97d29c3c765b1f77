/*
 * Shows the splash picture at start-up and decides whether this copy of the program runs at all.
 * Form_Load either hands the command line to a copy already running or shows the main window with
 * the splash over it and starts the timer. A click, a key, lost focus or the last tick all call
 * close(), and closeEvent leads to Form_Unload, which runs its steps once: it brings up the main
 * window and opens what the command line named.
 */
#include "app/shell/frmSplash.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "app/shell/ProgramIdentity.h"
#include "core/shell/SplashSurface.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

constexpr int kTickMs = 1000;
// Counted in ticks of kTickMs: the second picture appears after about 2 seconds and the splash
// closes after about 5.
constexpr int kPictureTick = 2;
constexpr int kCloseTick = 5;

// The two splash pictures: the title on black, then the title over a suitability surface.
QPixmap splashPicture(QSize size, bool withSurface) {
    QPixmap picture(size);
    picture.fill(Qt::black);
    QPainter p(&picture);
    if (withSurface) {
        // The surface is computed at a quarter of the size and stretched when drawn, which means a
        // sixteenth of the pixels: a 540 x 319 picture needs 135 x 79, as 319 / 4 rounds down.
        const int w = size.width() / 4, h = size.height() / 4;
        const std::vector<Pixel> pixels = splashSurface(w, h);
        // This QImage uses the memory of pixels without copying it, so the vector must live until
        // drawImage is done. An empty vector gives a null image, which draws nothing.
        const QImage surface = pixels.empty() ? QImage()
                                              : QImage(reinterpret_cast<const uchar*>(pixels.data()), w, h,
                                                       w * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
        // Lets the black show through so that the white text stands out; opacity returns to 1
        // before the icon and the text are drawn.
        p.setOpacity(0.55);
        p.drawImage(picture.rect(), surface);
        p.setOpacity(1);
    }
    p.drawPixmap(24, 24, programIcon(64));
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, size.height() / 3, size.width(), 70), Qt::AlignCenter, programTitle());
    QFont line(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(line);
    p.drawText(QRect(0, size.height() / 3 + 80, size.width(), 24), Qt::AlignCenter,
               QStringLiteral("Raster Multi-Criteria Evaluation"));
    p.drawText(QRect(0, size.height() - 40, size.width() - 16, 24), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Version ") + programVersion());
    return picture;
}

// Runs one closing step. A failing step is told to the user (its own text, or an internal error) and
// does not keep the later ones from running.
template <class Step>
void tryStep(Step step) {
    runHandler("Form_Unload", step);
}

}  // namespace

// Turns an existing relative file into a full path, because a copy that receives the text may have
// another current folder. The arguments "my" and "model.x" are joined to "my model.x" and tested
// as one name. Other text is returned as joined, with its quotes.
QString commandLineText(const QStringList& arguments) {
    const QString text = arguments.join(u' ');
    QString bare = text;
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (bare.size() >= 2 && bare.startsWith(u'"') && bare.endsWith(u'"')) bare = bare.mid(1, bare.size() - 2);
    const QFileInfo file(bare);
    if (!bare.isEmpty() && file.isRelative() && file.exists()) return file.absoluteFilePath();
    return text;
}

frmSplash::frmSplash(SingleInstance& instance, QString commandLine, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      instance_(instance),
      commandLine_(std::move(commandLine)),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmSplash"));
    const QSize size(twipsToPixels(8100), twipsToPixels(4785));
    setFixedSize(size);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // Both pictures are drawn here, so the timer only has to swap them. The hidden label picSS2
    // merely stores the second one.
    picture_ = splashPicture(size, false);
    picSS2 = new QLabel(this);
    picSS2->setObjectName(QStringLiteral("picSS2"));
    picSS2->setPixmap(splashPicture(size, true));
    picSS2->adjustSize();
    picSS2->hide();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(kTickMs);
    connect(timer, &QTimer::timeout, this, handlerSlot("timer_Timer", [this] { timer_Timer(); }));
}

frmSplash::~frmSplash() = default;

frmSplash::Start frmSplash::Form_Load() {
    // A failed claim is treated like a running copy, which covers another copy claiming between
    // the two calls. In that case no window is shown and the timer never starts.
    if (instance_.anotherCopyRunning() || !instance_.claim()) {
        handOver();
        return Start::HandedOver;
    }
    if (hooks_.showMainWindow) hooks_.showMainWindow();
    ticks_ = 0;
    timer->start();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    return Start::FirstCopy;
}

// Without a command line there is nothing to pass on, so the user is just told that the program is
// running. A failed hand-off gets its own message.
void frmSplash::handOver() {
    if (commandLine_.isEmpty()) {
        platform().messageBox(QString::fromLatin1(kAlreadyRunningMessage));
        return;
    }
    longWork().yield();
    if (!instance_.handOff(commandLine_)) platform().messageBox(QString::fromLatin1(kNotAvailableMessage));
}

void frmSplash::timer_Timer() {
    ++ticks_;
    if (ticks_ == kCloseTick) close();
    if (ticks_ == kPictureTick) {
        picture_ = picSS2->pixmap();
        update();
    }
}

// These handlers use close() and not hide(), because the closing steps hang on closeEvent.
void frmSplash::Form_Click() { close(); }
void frmSplash::Form_KeyDown() { close(); }
void frmSplash::Form_LostFocus() { close(); }

void frmSplash::Form_Unload() {
    if (unloaded_) return;
    // Set before the steps run: hiding the splash or opening a file can lead to another close,
    // which must not repeat them.
    unloaded_ = true;
    timer->stop();
    tryStep([&] { if (hooks_.showMainWindow) hooks_.showMainWindow(); });
    tryStep([&] { if (hooks_.growMainWindow) hooks_.growMainWindow(); });
    // The splash stays on top of other windows, so it is hidden before the file is opened, and
    // after the main window is up.
    tryStep([&] { hide(); });
    tryStep([&] { if (!commandLine_.isEmpty() && hooks_.openByExtension) hooks_.openByExtension(commandLine_); });
    // Runs even when opening the file failed, since each step is guarded separately, so the main
    // window is shown at the end either way.
    tryStep([&] { if (hooks_.showMainWindow) hooks_.showMainWindow(); });
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), picture_);
}

void frmSplash::mousePressEvent(QMouseEvent*) { Form_Click(); }

void frmSplash::keyPressEvent(QKeyEvent*) { Form_KeyDown(); }

void frmSplash::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Only a focus the splash had and lost closes it, not the activation it never got.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_ && isVisible())
        Form_LostFocus();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

}  // namespace vorda
