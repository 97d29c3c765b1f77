/*
 * Edits a palette of 256 packed colours shown as a field of squares. The array palette_ is the
 * state the tools share: a tool, a typed colour, the colour dialog or a file changes it first, and
 * the squares are then repainted from it. Mouse events of the squares come through eventFilter to
 * the PCol_ handlers, which fill the value and component boxes; the lock keeps mouse moves from
 * changing them. The title of FrPCol holds the path of the current file, and saving depends on it.
 * The shared state holds the one editor that open() creates or brings forward.
 */
#include "app/viewer/frmPEdit.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/shell/ImageFile.h"
#include "app/shell/Module1.h"
#include "app/shell/QtText.h"
#include "app/shell/ModelLifecycle.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/viewer/BitmapPalette.h"
#include "core/viewer/PaletteTools.h"
#include "core/viewer/PaletteWriter.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/PackedColor.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

namespace vorda {

namespace {

const QString kPaletteFilter = QStringLiteral("Palette File (.ptf)|*.ptf");
const QString kSaveTitle = QStringLiteral("Save Palette");

// A typed or answered number: the whole text must be a number.
std::optional<double> numberIn(const QString& s) {
    const std::string t = ss(s);
    // Text that is not a number as a whole gives nullopt here, so callers need one test for both
    // empty and malformed input.
    if (!isNumber(t)) return std::nullopt;
    return leadingNumber(t);
}

// A number typed into a box, as a whole number (halves to the even neighbour).
std::optional<long long> wholeNumberIn(const QString& s) {
    const auto v = numberIn(s);
    if (!v) return std::nullopt;
    return roundToInteger(*v);
}

// Draws a padlock on a transparent ground. Measures are fractions of size, so the picture keeps
// its shape at any display scale.
QPixmap lockPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size;
    QPen shackle(QColor(90, 90, 90), w / 8);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right: 0 to 180 * 16
    // is the upper half of the ellipse.
    p.drawArc(QRectF(w * 0.25, w * 0.06, w * 0.5, w * 0.6), 0, 180 * 16);
    p.drawLine(QPointF(w * 0.25, w * 0.36), QPointF(w * 0.25, w * 0.5));
    p.drawLine(QPointF(w * 0.75, w * 0.36), QPointF(w * 0.75, w * 0.5));
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(230, 180, 30));
    // Drawn after the shackle: the body starts at 0.45 of the height and so covers the ends of the
    // two legs, which reach down to 0.5.
    p.drawRoundedRect(QRectF(w * 0.12, w * 0.45, w * 0.76, w * 0.5), w * 0.08, w * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 0));
    p.drawEllipse(QPointF(w * 0.5, w * 0.67), w * 0.07, w * 0.07);
    return picture;
}

// A picture's pixels as packed colours, row by row from the top.
PixelGrid pixelsOf(const QImage& image) {
    // RGB32 makes each pixel one QRgb, which the cast of the scan line below relies on, whatever
    // format the file had.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    PixelGrid grid{rgb.width(), rgb.height(), {}};
    grid.pixels.reserve(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    for (int y = 0; y < grid.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < grid.width; ++x)
            grid.pixels.push_back(packedFromColor(QColor::fromRgb(line[x])));
    }
    return grid;
}

// Hands the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The buttons were laid out for a narrower font: a caption that does not fit gets a smaller one.
void fitText(QPushButton* button) {
    // The ampersand marks the shortcut letter and takes no room on the button, so it is left out
    // of the measurement.
    const QString shown = QString(button->text()).remove(QLatin1Char('&'));
    const int room = button->width() - 8;
    QFont font = button->font();
    // Goes down in half points and stops at 6 even if the caption is still too wide: from 9 points
    // that is at most six steps. A font sized in pixels reports -1 points and is left as it is.
    while (QFontMetrics(font).horizontalAdvance(shown) > room && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
}

// Positions are twips within the parent, so what is placed in a frame counts from that frame's
// corner and not from the window's.
QGroupBox* frame(QWidget* parent, int left, int top, int width, int height) {
    auto* box = new QGroupBox(parent);
    box->setGeometry(twipsRect(left, top, width, height));
    return box;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(twipsRect(left, top, width, 285));
    return label;
}

QLineEdit* box(QWidget* parent, const char* name, int left, int top, int width) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setGeometry(twipsRect(left, top, width, 285));
    return edit;
}

}  // namespace

frmPEdit::frmPEdit(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmPEdit"));
    setWindowTitle(QStringLiteral("Palette Editor"));
    setFixedSize(twipsToPixels(7860), twipsToPixels(6420));

    QGroupBox* readout = frame(this, 60, 0, 1455, 1695);
    caption(readout, QStringLiteral("Value:"), 120, 240, 600);
    txtValue = box(readout, "txtValue", 720, 240, 375);
    CLock = named(new QLabel(readout), "CLock(0)");
    CLock->setGeometry(twipsRect(1080, 240, 255, 255));
    CLock->setPixmap(lockPicture(twipsToPixels(255)));
    CLock->hide();
    caption(readout, QStringLiteral("Red:"), 120, 600, 600);
    txtRed = box(readout, "txtRed", 720, 600, 615);
    caption(readout, QStringLiteral("Green:"), 120, 960, 600);
    txtGreen = box(readout, "txtGreen", 720, 960, 615);
    caption(readout, QStringLiteral("Blue:"), 120, 1320, 600);
    txtBlue = box(readout, "txtBlue", 720, 1320, 615);
    for (QLineEdit* component : {txtRed, txtGreen, txtBlue}) component->setMaxLength(3);

    QGroupBox* tools = frame(this, 60, 1680, 1455, 4385);
    // Buttons differ in name, title and top; left edge and size are the same, which keeps them in
    // one column.
    auto button = [tools](const char* name, const char* title, int top) {
        auto* b = named(new QPushButton(QString::fromLatin1(title), tools), name);
        b->setGeometry(twipsRect(120, top, 1215, 375));
        b->setAutoDefault(false);
        // Needs the final width, so it has to follow setGeometry.
        fitText(b);
        return b;
    };
    cmdAuto = button("cmdAuto", "&Auto Fill", 240);
    cmdSmooth = button("cmdSmooth", "S&mooth", 600);
    cmdReverse = button("cmdReverse", "Fli&p", 960);
    Command2 = button("Command2", "&Clear All", 1440);
    cmdClrRng = button("cmdClrRng", "Clear &Range", 1800);
    cmdMove = button("cmdMove", "Mo&ve Range", 2160);
    cmdLoadPal = button("cmdLoadPal", "&Load Palette", 2640);
    Command3 = button("Command3", "&Save Palette", 3000);
    cmdTranslate = button("cmdTranslate", "&Translate BMP", 3360);
    cmdExit = button("cmdExit", "E&xit", 3840);

    QGroupBox* progress = frame(this, 60, 6000, 1455, 375);
    prog = named(new QProgressBar(progress), "prog");
    prog->setGeometry(twipsRect(60, 90, 1335, 240));
    prog->setRange(0, 100);
    prog->setTextVisible(false);
    // A full bar is the state at rest; cmdTranslate_Click sets it back to 100 when it completes.
    prog->setValue(100);

    FrPCol = named(new QGroupBox(this), "FrPCol");
    FrPCol->setGeometry(twipsRect(1560, 0, 6255, 6375));
    for (int k = 0; k < 256; ++k) {
        auto* swatch = new QLabel(FrPCol);
        swatch->setObjectName(QStringLiteral("PCol(%1)").arg(k));
        // Sixteen squares a row, 375 twips apart and 360 wide, which leaves a gap of 15. Entry 37
        // is in column 5 of row 2: left 120 + 1875 = 1995, top 240 + 750 = 990.
        swatch->setGeometry(twipsRect(120 + 375 * (k % 16), 240 + 375 * (k / 16), 360, 360));
        // Without this the label would not paint the Window colour that paintSwatch sets.
        swatch->setAutoFillBackground(true);
        // Without tracking, Qt reports moves only while a button is held, and the read-out would
        // not follow the pointer.
        swatch->setMouseTracking(true);
        // The squares are plain labels without handlers of their own, so the editor watches their
        // events in eventFilter.
        swatch->installEventFilter(this);
        PCol[static_cast<std::size_t>(k)] = swatch;
        paintSwatch(k);
    }

    connect(cmdAuto, &QPushButton::clicked, this, handlerSlot("cmdAuto_Click", [this] { cmdAuto_Click(); }));
    connect(cmdSmooth, &QPushButton::clicked, this, handlerSlot("cmdSmooth_Click", [this] { cmdSmooth_Click(); }));
    connect(cmdReverse, &QPushButton::clicked, this, handlerSlot("cmdReverse_Click", [this] { cmdReverse_Click(); }));
    connect(Command2, &QPushButton::clicked, this, handlerSlot("Command2_Click", [this] { Command2_Click(); }));
    connect(cmdClrRng, &QPushButton::clicked, this, handlerSlot("cmdClrRng_Click", [this] { cmdClrRng_Click(); }));
    connect(cmdMove, &QPushButton::clicked, this, handlerSlot("cmdMove_Click", [this] { cmdMove_Click(); }));
    connect(cmdLoadPal, &QPushButton::clicked, this, handlerSlot("cmdLoadPal_Click", [this] { cmdLoadPal_Click(); }));
    connect(Command3, &QPushButton::clicked, this, handlerSlot("Command3_Click", [this] { Command3_Click(); }));
    connect(cmdTranslate, &QPushButton::clicked, this,
            handlerSlot("cmdTranslate_Click", [this] { cmdTranslate_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    // Only what the user types sets a colour; the read-out filling the boxes must not.
    connect(txtRed, &QLineEdit::textEdited, this, handlerSlot("txtRed_KeyUp", [this] { txtRed_KeyUp(); }));
    connect(txtGreen, &QLineEdit::textEdited, this, handlerSlot("txtGreen_KeyUp", [this] { txtGreen_KeyUp(); }));
    connect(txtBlue, &QLineEdit::textEdited, this, handlerSlot("txtBlue_KeyUp", [this] { txtBlue_KeyUp(); }));
}

// Creates the editor on the first call and after it was closed; otherwise the open one is brought
// forward and owner is not used.
frmPEdit* frmPEdit::open(QWidget* owner) {
    QPointer<frmPEdit>& editor = module1().PaletteEditor;
    if (!editor) {
        editor = new frmPEdit(owner);
        // Closing destroys the editor, which sets the QPointer to null; an unsaved palette goes
        // with it.
        editor->setAttribute(Qt::WA_DeleteOnClose);
        // Centred at creation alone, so a later call leaves the window where the user has moved
        // it.
        if (QScreen* screen = editor->screen()) {
            QRect place = editor->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            editor->move(place.topLeft());
        }
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

// Gives nullptr while no editor exists, so callers have to check the result.
frmPEdit* frmPEdit::instance() { return module1().PaletteEditor; }

// The group box title is the one place where the path is kept; a change to the title for display
// would also change where Command3_Click saves.
QString frmPEdit::currentFile() const { return FrPCol->title(); }

void frmPEdit::setCurrentFile(const QString& path) {
    FrPCol->setTitle(path);
    FrPCol->setToolTip(path);
}

void frmPEdit::paintSwatch(int k) {
    QLabel* swatch = PCol[static_cast<std::size_t>(k)];
    // Works on a copy of the label's palette and sets it back, so its other colours stay as they
    // are.
    QPalette colors = swatch->palette();
    colors.setColor(QPalette::Window, colorFromPacked(palette_[static_cast<std::size_t>(k)]));
    swatch->setPalette(colors);
}

// Filling the boxes with setText does not emit textEdited, so showing a colour never writes it
// back to the palette.
void frmPEdit::showComponents(PackedColor color) {
    const Rgb c = SplitColor(color);
    txtRed->setText(QString::number(c.r));
    txtGreen->setText(QString::number(c.g));
    txtBlue->setText(QString::number(c.b));
}

// Called after a change that may touch many entries. The boxes are refreshed too, since the entry
// they show may have a new colour; if txtValue holds no number from 0 to 255, they stay as they
// are.
void frmPEdit::RedrawSwatches() {
    for (int k = 0; k < 256; ++k) paintSwatch(k);
    const auto n = wholeNumberIn(txtValue->text());
    if (n && *n >= 0 && *n <= 255) showComponents(palette_[static_cast<std::size_t>(*n)]);
}

// Writes the colour in the three boxes to the entry named in txtValue. Text that does not make a
// full colour, such as a box just emptied for typing, leaves the palette as it was.
void frmPEdit::applyTypedColor() {
    const auto n = wholeNumberIn(txtValue->text());
    if (!n || *n < 0 || *n > 255) return;
    // All three parts are gathered before the palette is touched, so a bad third box cannot leave
    // a half-changed colour.
    std::array<long long, 3> parts{};
    const std::array<QLineEdit*, 3> boxes{txtRed, txtGreen, txtBlue};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = wholeNumberIn(boxes[i]->text());
        if (!v || *v < 0) return;
        parts[i] = *v;
    }
    palette_[static_cast<std::size_t>(*n)] = composeColor(parts[0], parts[1], parts[2]);
    paintSwatch(static_cast<int>(*n));
}

// Compares addresses, as the filter is given any watched object; -1 stands for one that is not a
// square.
int frmPEdit::swatchIndex(const QObject* object) const {
    const auto found = std::find(PCol.begin(), PCol.end(), object);
    return found == PCol.end() ? -1 : static_cast<int>(found - PCol.begin());
}

bool frmPEdit::eventFilter(QObject* watched, QEvent* event) {
    const int k = swatchIndex(watched);
    if (k >= 0) {
        switch (event->type()) {
        case QEvent::MouseMove: PCol_MouseMove(k); break;
        // Moves and releases are noted here and then still passed on to the base class below.
        case QEvent::MouseButtonRelease: PCol_MouseUp(k, static_cast<QMouseEvent*>(event)->button()); break;
        // The double click is used up here: true keeps it from the label itself.
        case QEvent::MouseButtonDblClick: PCol_DblClick(k); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPEdit::PCol_MouseMove(int k) {
    // While the lock shows, the read-out stays on its entry, so the pointer can cross other
    // squares on the way to the boxes. isHidden asks for the lock's own state, whether or not the
    // window is on screen.
    if (!CLock->isHidden()) return;
    txtValue->setText(QString::number(k));
    showComponents(palette_[static_cast<std::size_t>(k)]);
}

// A left click shows entry k and locks the read-out on it, even if it was locked on another; any
// other button shows k and releases the lock.
void frmPEdit::PCol_MouseUp(int k, Qt::MouseButton button) {
    txtValue->setText(QString::number(k));
    showComponents(palette_[static_cast<std::size_t>(k)]);
    CLock->setVisible(button == Qt::LeftButton);
}

void frmPEdit::PCol_DblClick(int k) {
    const auto chosen = platform().chooseColor(static_cast<int>(palette_[static_cast<std::size_t>(k)]));
    // Cancel and values outside the packed colour range leave the entry alone; the check also
    // makes the cast below lossless.
    if (!chosen || *chosen < 0 || *chosen > static_cast<int>(kMaxPackedColor)) return;
    palette_[static_cast<std::size_t>(k)] = static_cast<PackedColor>(*chosen);
    paintSwatch(k);
    showComponents(palette_[static_cast<std::size_t>(k)]);
}

// --- Files ------------------------------------------------------------------------------------------

void frmPEdit::loadpal(const QString& fname) {
    const Platform& ui = platform();
    QString path = fname;
    // The dialog is needed only when the caller gave no path; with a path, loading goes straight
    // to the file check.
    if (path.isEmpty()) {
        FileDialogRequest dialog;
        dialog.title = QStringLiteral("Open Palette");
        dialog.filter = kPaletteFilter;
        dialog.folder = workingDirectory();
        dialog.fileName = QString::fromStdString(DefaultFileName(ss(workingDirectory() + QStringLiteral("*.ptf"))));
        const auto chosen = ui.openFile(dialog);
        if (!chosen) return;
        path = *chosen;
    }
    // The question comes up only for a file judged "BAD"; without a clear Yes the current palette
    // stays.
    if (CheckPaletteFile(ss(path)) == "BAD" &&
        ui.messageBox(QStringLiteral("Bad Palette File, attempt to read anyway?"), MessageButtons::YesNo,
                      MessageIcon::None, QStringLiteral("Load Palettte")) != Answer::Yes)
        return;
    try {
        // If the reader throws, the assignment does not take place, so the palette, the squares
        // and the path still belong together after the message.
        palette_ = readPaletteFile(ss(path));
    } catch (const FileReadError& error) {
        ui.messageBox(QString::fromStdString(error.what()));
        return;
    }
    RedrawSwatches();
    setCurrentFile(path);
}

void frmPEdit::cmdLoadPal_Click() { loadpal(); }

// Reports a failure itself and returns false, so that SaveAs adopts the new path only once the
// file has been written.
bool frmPEdit::writePalette(const QString& path) {
    try {
        writePaletteFile(ss(path), palette_);
        return true;
    } catch (const FileWriteError& error) {
        platform().messageBox(QString::fromStdString(error.what()), MessageButtons::OK, MessageIcon::None, kSaveTitle);
        return false;
    }
}

void frmPEdit::Command3_Click() {
    // A palette taken from a bitmap carries the bitmap's path, which must never be written over.
    const QString current = currentFile();
    // Writing in place needs a path that ends in "ptf", in lower case, and a file that still
    // exists. In other cases, an empty path among them, the user is asked for a name.
    if (current.endsWith(QStringLiteral("ptf")) && platform().fileSystem().fileExists(current)) {
        switch (platform().messageBox(QStringLiteral("Overwrite existing file?"), MessageButtons::YesNoCancel,
                                      MessageIcon::None, kSaveTitle)) {
        case Answer::Yes: writePalette(current); return;
        // No means "not this file" and goes on to SaveAs; Cancel ends without saving.
        case Answer::No: break;
        default: return;
        }
    }
    SaveAs();
}

void frmPEdit::SaveAs() {
    FileDialogRequest dialog;
    dialog.title = kSaveTitle;
    dialog.filter = kPaletteFilter;
    dialog.defaultExtension = QStringLiteral("ptf");
    dialog.fileName = workingDirectory() + QStringLiteral("*.ptf");
    const auto path = OverwritePrompt(dialog, kSaveTitle, QStringLiteral("Overwrite Existing File?"));
    if (!path) return;
    // After a failed write the old path stays, and with it the file that the next save offers to
    // overwrite.
    if (writePalette(*path)) setCurrentFile(*path);
}

void frmPEdit::cmdExit_Click() { close(); }

void frmPEdit::closeEvent(QCloseEvent* event) {
    event->accept();
    // The owner may have been covered or hidden while the editor was open, so it is shown again
    // and given the focus.
    if (QWidget* owner = parentWidget()) {
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
}

// --- Tools ------------------------------------------------------------------------------------------

void frmPEdit::Command2_Click() {
    // Packed 0 is black. With the path emptied as well, the next save asks for a file name and
    // cannot hit the palette loaded before.
    palette_.fill(0);
    for (int k = 0; k < 256; ++k) paintSwatch(k);
    setCurrentFile({});
}

void frmPEdit::cmdAuto_Click() {
    const Platform& ui = platform();
    const QString title = QStringLiteral("Use Black");
    // A first entry of 0 may be a wanted black or one never set, and the value cannot tell which,
    // so the user decides. A coloured end raises no question.
    if (palette_[0] == 0 &&
        ui.messageBox(QStringLiteral("Do you wish to use black as your first color?"), MessageButtons::YesNo,
                      MessageIcon::None, title) == Answer::No)
        ExtrapolateFirstColor(palette_);
    if (palette_[255] == 0 &&
        ui.messageBox(QStringLiteral("Do you wish to use black as your last color?"), MessageButtons::YesNo,
                      MessageIcon::None, title) == Answer::No)
        ExtrapolateLastColor(palette_);
    // Runs after both ends are settled, as it works on the palette those answers left.
    AutoFillPalette(palette_);
    RedrawSwatches();
}

void frmPEdit::cmdSmooth_Click() {
    const Platform& ui = platform();
    const auto answer = ui.inputBox(QStringLiteral("Please enter the smoothing factor (2-20 Recommended, 2-128 Max):"),
                                    QStringLiteral("Smooth Palette"), QStringLiteral("5"));
    if (!answer || answer->isEmpty()) return;
    const auto factor = numberIn(*answer);
    // Tested as typed, before rounding down: 128.4 is refused although its floor would be 128.
    if (!factor || *factor < 2 || *factor > 128) {
        ui.messageBox(QStringLiteral("Smoothing factor out of bounds"));
        return;
    }
    // A fraction is dropped, so 5.9 smooths with 5; the check above keeps the result within 2 to
    // 128.
    SmoothPalette(palette_, static_cast<int>(std::floor(*factor)));
    RedrawSwatches();
}

void frmPEdit::cmdReverse_Click() {
    ReversePalette(palette_);
    RedrawSwatches();
}

// Bounds with a fraction are checked as typed and then taken as the nearest entry (halves to even).
void frmPEdit::cmdClrRng_Click() {
    const Platform& ui = platform();
    const QString title = QStringLiteral("Clear Range");
    for (;;) {
        const auto lowerText = ui.inputBox(QStringLiteral("Lower Bound:"), title, QStringLiteral("0"));
        if (!lowerText || lowerText->isEmpty()) return;
        const auto lower = numberIn(*lowerText);
        // Stops at 254, as the upper bound may go up to 255. 253.5 passes and becomes 254, while
        // 254.5 is refused although it would round to 254.
        if (!lower || *lower < 0 || *lower > 254) {
            ui.messageBox(QStringLiteral("You must enter a numeric lower bound between 0 and 254"));
            continue;
        }
        const auto upperText = ui.inputBox(QStringLiteral("Upper:"), title, QStringLiteral("255"));
        if (!upperText || upperText->isEmpty()) return;
        const auto upper = numberIn(*upperText);
        if (!upper || *upper < 1 || *upper > 255) {
            ui.messageBox(QStringLiteral("You must enter a numeric upper bound between 1 and 255"));
            // Starts over with the lower bound, which has to be entered again.
            continue;
        }
        long long from = roundToInteger(*lower);
        long long to = roundToInteger(*upper);
        // Compares the typed values, not the rounded ones: 10.4 and 10.2 bring up the question
        // although both become 10. Equal bounds pass without it.
        if (*upper < *lower) {
            const Answer a =
                ui.messageBox(QStringLiteral("Your lower bound is greater than your upper bound! Switch the values?"),
                              MessageButtons::YesNoCancel);
            // No asks for both bounds again, Cancel leaves the tool, and Yes swaps the rounded
            // bounds, so ClearRange gets them in ascending order.
            if (a == Answer::No) continue;
            if (a != Answer::Yes) return;
            std::swap(from, to);
        }
        ClearRange(palette_, static_cast<int>(from), static_cast<int>(to));
        RedrawSwatches();
        return;
    }
}

void frmPEdit::cmdMove_Click() {
    const Platform& ui = platform();
    const QString title = QStringLiteral("Move Colors");
    // Asks until the answer is a number from 0 to 255 that valid() accepts (as a whole number); nullopt
    // when the user leaves the tool (an empty answer, or Cancel on a message).
    auto ask = [&](const QString& prompt, const QString& message, auto valid) -> std::optional<int> {
        // Answers out of range get the general message, answers that valid() rejects get its
        // reason. An empty reason means accepted.
        for (;;) {
            const auto answer = ui.inputBox(prompt, title, QStringLiteral("0"));
            if (!answer || answer->isEmpty()) return std::nullopt;
            const auto v = numberIn(*answer);
            QString refusal = message;
            if (v && *v >= 0 && *v <= 255) {
                // The range test comes first, so the rounded value also lies within 0 to 255 and
                // fits an int.
                const int whole = static_cast<int>(roundToInteger(*v));
                const QString why = valid(whole);
                if (why.isEmpty()) return whole;
                refusal = why;
            }
            if (ui.messageBox(refusal, MessageButtons::OKCancel) != Answer::OK) return std::nullopt;
        }
    };
    const auto lower = ask(QStringLiteral("Lower Bound of Colors to Move:"),
                           QStringLiteral("You Must Enter a Valid Number for a Lower Bound!"),
                           [](int) { return QString(); });
    if (!lower) return;
    // The block to move must lie within the palette as well as the place it goes to.
    const QString countMessage = QStringLiteral("You Must Enter a Valid Number for the Number of Colors to Move!");
    // The block ends at lower + n - 1, which may be 255 at most. With a lower bound of 200, a
    // count of 56 gives 256 and passes, and 57 is refused.
    const auto count = ask(QStringLiteral("Number of Colors to Move:"), countMessage,
                           [&](int n) { return *lower + n <= 256 ? QString() : countMessage; });
    if (!count) return;
    // The same limit for the target: a block of 56 colours can start at square 200 at the latest.
    const auto start = ask(QStringLiteral("First Square to Move Block to:"),
                           QStringLiteral("You Must Enter a Valid Number for the Starting Block to Move to!"),
                           [&](int s) {
                               return s + *count <= 256 ? QString()
                                                        : QStringLiteral("Not a Valid Region to Move the Colors to!");
                           });
    if (!start) return;
    // The palette is first changed here, so leaving at any of the three questions has no effect.
    MoveRange(palette_, *lower, *count, *start);
    RedrawSwatches();
}

// Takes the colours of a bitmap as the new palette. The window is disabled from the file choice to
// the end, so each way out has to enable it again: the read error here, an unfinished run in
// atEnd, and success in the last line.
void frmPEdit::cmdTranslate_Click() {
    const Platform& ui = platform();
    FileDialogRequest dialog;
    dialog.filter = QStringLiteral("Bitmaps (.bmp)|*.bmp");
    dialog.fileName = workingDirectory() + QStringLiteral("*.bmp");
    const auto path = ui.openFile(dialog);
    if (!path) return;

    // No second tool may start while the picture is read.
    setEnabled(false);
    const QImage picture = readImageFile(*path);
    if (picture.isNull()) {
        ui.messageBox(QStringLiteral("There was an error reading the specified file!"));
        setEnabled(true);
        return;
    }
    const PixelGrid pixels = pixelsOf(picture);
    const int rows = pixels.height;
    std::vector<PackedColor> colors;
    // colors and pixels are captured by reference, and colors is read right after run returns.
    const LongWork::Outcome read = longWork().run(
        {.name = "cmdTranslate_Click", .window = this, .atEnd = [this](LongWork::Outcome o) {
             // After Done the window stays disabled, because the question about scaling and the
             // change of palette_ are still to come.
             if (o != LongWork::Outcome::Done) setEnabled(true);
         }},
        [&] {
            colors = listBitmapColors(pixels, [&](int y) {
                // Row 50 of 200 gives 25. The factor 100.0 keeps the division from dropping the
                // fraction before rounding, and a picture that was read has at least one row.
                prog->setValue(static_cast<int>(roundToInteger(100.0 * y / rows)));
                longWork().yield();
            });
        });
    // A run that did not finish may have listed only part of the colours, so the old palette and
    // path are kept.
    if (read != LongWork::Outcome::Done) return;

    const std::size_t count = colors.size();
    bool scale = false;
    // Exactly 256 colours fill the palette one to one, so scaling is offered only for other
    // counts.
    if (count == 256) {
        ui.messageBox(QStringLiteral("Full Palette Read"));
    } else {
        scale = ui.messageBox(QString::number(count) + QStringLiteral(" Colors Read, Scale to 256?"),
                              MessageButtons::YesNo) == Answer::Yes;
    }
    palette_ = paletteFromBitmapColors(colors, scale);

    prog->setValue(100);
    RedrawSwatches();
    // The bitmap's path shows where the colours came from; loading or saving a palette file
    // replaces it.
    setCurrentFile(*path);
    setEnabled(true);
}

}  // namespace vorda
