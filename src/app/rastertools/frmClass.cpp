/*
 * Lists the distinct values of a class grid as table rows and writes the grid out again with the
 * outputs typed beside them. loadClasses() scans the file, gets a key for each value, builds a
 * pair of boxes per key and may then paint a preview coloured by the same keys. Rows count from 1,
 * because element 0 of rowKeys_ and ClassValues belongs to a hidden template pair. ClassCount,
 * rowKeys_ and the two box maps must agree whenever rows are walked, so a load clears the old rows
 * before it sets new ones. Load and export run as long work that yields to the window.
 */
#include "app/rastertools/ToolWindow.h"
#include "app/rastertools/frmClass.h"

#include <QCloseEvent>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "app/shell/ModelLifecycle.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/QtText.h"
#include "core/rastertools/ClassMap.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/weighting/ValueListCsv.h"
#include "platform/FileSystem.h"
#include "platform/Handlers.h"
#include "platform/OverwritePrompt.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <algorithm>

namespace vorda {

using rastertools::showOwner;

namespace {

// The buttons share one column and one size, so a caller picks just the top. Tops 360 twips apart,
// such as 720, 1080 and 1440, let neighbours of height 375 overlap by 15 twips.
QPushButton* frameButton(QWidget* frame, const char* name, const char* caption, int top) {
    auto* b = named(new QPushButton(QString::fromLatin1(caption), frame), QString::fromLatin1(name));
    b->setGeometry(twipsRect(120, top, 1215, 375));
    return b;
}

const QRgb kRed = qRgb(255, 0, 0);
// Tops are in twips and follow kFirstTop + kRowStep * n: slot 1 is at 120 + 360 = 480, which is
// kVisibleTop, and slot 10 at 120 + 3600 = 3720, which is kVisibleBottom. createRow() and the
// scroll range count on these ten slots, so a change here has to reach them too.
constexpr int kRowStep = 360;
constexpr int kFirstTop = 120;
constexpr int kVisibleTop = 480;
constexpr int kVisibleBottom = 3720;

}  // namespace

frmClass::frmClass(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmClass"));
    setWindowTitle(QStringLiteral("Create Factor from Class Data Set"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 0, 3375, 615));
    Label1 = named(new QLabel(QStringLiteral("Class File:"), Frame1), QStringLiteral("Label1"));
    bold(Label1);
    Label1->setGeometry(twipsRect(120, 240, 1200, 285));
    txtClassFile = named(new QLineEdit(Frame1), QStringLiteral("txtClassFile"));
    txtClassFile->setGeometry(twipsRect(1320, 240, 1575, 285));
    cmdLoadClass = named(new QPushButton(QStringLiteral("..."), Frame1), QStringLiteral("cmdLoadClass"));
    cmdLoadClass->setGeometry(twipsRect(3000, 240, 255, 255));

    picPrev = named(new QLabel(this), QStringLiteral("picPrev"));
    picPrev->setGeometry(twipsRect(120, 720, 3375, 3375));
    // The canvas takes its pixel size from the label, so the label's geometry has to be set first.
    // RGB32 stores a pixel in 32 bits, which the casts to Pixel further down count on.
    canvas_ = QImage(picPrev->width(), picPrev->height(), QImage::Format_RGB32);
    canvas_.fill(kRed);
    showImage(canvas_);

    Frame3 = named(new QGroupBox(this), QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(3600, 0, 1455, 4095));
    cmdLoad = frameButton(Frame3, "cmdLoad", "Load Class", 240);
    cmdLoad->setDefault(true);
    cmdClear = frameButton(Frame3, "cmdClear", "Clear", 720);
    cmdCopy = frameButton(Frame3, "cmdCopy", "AutoFill", 1080);
    cmdScale = frameButton(Frame3, "cmdScale", "Scale", 1440);
    cmdImport = frameButton(Frame3, "cmdImport", "Import CSV", 1920);
    cmdExport = frameButton(Frame3, "cmdExport", "Export CSV", 2280);
    cmdGen = frameButton(Frame3, "cmdGen", "Export .ASC", 2760);
    cmdExit = frameButton(Frame3, "cmdExit", "E&xit", 3240);
    prog = named(new QProgressBar(Frame3), QStringLiteral("prog"));
    prog->setGeometry(twipsRect(120, 3720, 1215, 255));
    prog->setRange(0, 100);
    prog->setValue(0);

    Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(5160, 0, 1935, 4095));
    auto* label2 = named(new QLabel(QStringLiteral("Class"), Frame2), QStringLiteral("Label2"));
    label2->setGeometry(twipsRect(120, 240, 645, 240));
    label2->setAlignment(Qt::AlignCenter);
    auto* label3 = named(new QLabel(QStringLiteral("Output"), Frame2), QStringLiteral("Label3"));
    label3->setGeometry(twipsRect(840, 240, 645, 240));
    label3->setAlignment(Qt::AlignCenter);
    Scrl = named(new QScrollBar(Qt::Vertical, Frame2), QStringLiteral("Scrl"));
    Scrl->setGeometry(twipsRect(1560, 480, 255, 3495));
    Scrl->setRange(1, 1);
    Scrl->setValue(1);
    // The template pair is row 0. It is in the maps and in rowKeys_ from the start, so
    // Scrl_Change() finds boxes at index 0 even before the first load.
    createRow(0, kClassTemplateKey, QString());
    txtClass[kClassTemplateKey]->hide();
    txtOut[kClassTemplateKey]->hide();
    setBoxTop(kClassTemplateKey, 240);
    ClassValues = {static_cast<float>(kClassTemplateKey)};
    rowKeys_ = {kClassTemplateKey};

    setFixedSize(twipsToPixels(7200), twipsToPixels(4200));

    connect(cmdLoadClass, &QPushButton::clicked, this,
            handlerSlot("cmdLoadClass_Click", [this] { cmdLoadClass_Click(); }));
    connect(cmdLoad, &QPushButton::clicked, this, handlerSlot("cmdLoad_Click", [this] { cmdLoad_Click(); }));
    connect(cmdClear, &QPushButton::clicked, this, handlerSlot("cmdClear_Click", [this] { cmdClear_Click(); }));
    connect(cmdCopy, &QPushButton::clicked, this, handlerSlot("cmdCopy_Click", [this] { cmdCopy_Click(); }));
    connect(cmdScale, &QPushButton::clicked, this, handlerSlot("cmdScale_Click", [this] { cmdScale_Click(); }));
    connect(cmdImport, &QPushButton::clicked, this, handlerSlot("cmdImport_Click", [this] { cmdImport_Click(); }));
    connect(cmdExport, &QPushButton::clicked, this, handlerSlot("cmdExport_Click", [this] { cmdExport_Click(); }));
    connect(cmdGen, &QPushButton::clicked, this, handlerSlot("cmdGen_Click", [this] { cmdGen_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, handlerSlot("cmdExit_Click", [this] { cmdExit_Click(); }));
    // Connected after the range and value were set above, so building the window does not run
    // Scrl_Change().
    connect(Scrl, &QScrollBar::valueChanged, this, handlerSlot("Scrl_Change", [this] { Scrl_Change(); }));
}

// --- Rows ---------------------------------------------------------------------------------------------

QLineEdit* frmClass::classBox(int key) const {
    // Uses find() because operator[] would enter a null box under an unknown key.
    const auto it = txtClass.find(key);
    return it == txtClass.end() ? nullptr : it->second;
}

QLineEdit* frmClass::outputBox(int key) const {
    const auto it = txtOut.find(key);
    return it == txtOut.end() ? nullptr : it->second;
}

// Builds the boxes of row k, where 1 is the first class, and files them under key. Frame2 owns the
// widgets and the maps hold plain pointers, which a second row under the same key would overwrite;
// a new load therefore calls ClearClassRows() first.
void frmClass::createRow(int k, int key, const QString& text) {
    auto* c = new QLineEdit(text, Frame2);
    c->setObjectName(QStringLiteral("txtClass_%1").arg(key));
    c->setReadOnly(true);
    c->setAlignment(Qt::AlignCenter);
    bold(c);
    auto* o = new QLineEdit(Frame2);
    o->setObjectName(QStringLiteral("txtOut_%1").arg(key));
    o->setAlignment(Qt::AlignCenter);
    // The output box reports its focus through eventFilter(), which lets entering it mark the
    // class in the preview.
    o->installEventFilter(this);
    c->setGeometry(twipsRect(120, kFirstTop + kRowStep * k, 645, 285));
    o->setGeometry(twipsRect(840, kFirstTop + kRowStep * k, 645, 285));
    // A widget added to a frame already on screen stays hidden until it is shown, so visibility is
    // set for both boxes. Rows past 10 wait for Scrl_Change().
    c->setVisible(k >= 1 && k <= 10);
    o->setVisible(k >= 1 && k <= 10);
    txtClass[key] = c;
    txtOut[key] = o;
}

void frmClass::setBoxTop(int key, int topTwips) {
    if (QLineEdit* c = classBox(key)) c->move(c->x(), twipsToPixels(topTwips));
    if (QLineEdit* o = outputBox(key)) o->move(o->x(), twipsToPixels(topTwips));
}

// There is no bounds check: i must lie between 0, the template, and rowKeys_.size() - 1.
int frmClass::rowKey(int i) const { return rowKeys_[static_cast<std::size_t>(i)]; }

// Deletes the boxes of rows 1 to ClassCount, so ClassCount must still describe the table being
// removed. A direct delete also takes the box out of Frame2, and erasing the map entry keeps
// classBox() and outputBox() from returning a dead pointer. rowKeys_ keeps its old elements; with
// ClassCount at 0 the row loops do not reach them.
void frmClass::ClearClassRows() {
    for (int i = 1; i <= ClassCount && i < static_cast<int>(rowKeys_.size()); ++i) {
        const int key = rowKey(i);
        // The template pair has to outlive the loads, so its key is passed over.
        if (key == kClassTemplateKey) continue;
        if (auto it = txtClass.find(key); it != txtClass.end()) {
            delete it->second;
            txtClass.erase(it);
        }
        if (auto it = txtOut.find(key); it != txtOut.end()) {
            delete it->second;
            txtOut.erase(it);
        }
    }
    rowColors_.clear();
    setBoxTop(kClassTemplateKey, kFirstTop);
    ClassCount = 0;
}

// Puts row i into slot i - v + 1, v being the first row in view. With v = 3, row 3 goes to 480 and
// row 12 to 3720, while row 2 lands at 120, above kVisibleTop, and is hidden.
void frmClass::Scrl_Change() {
    const int v = Scrl->value();
    for (int i = 0; i <= ClassCount && i < static_cast<int>(rowKeys_.size()); ++i) {
        const int key = rowKey(i);
        QLineEdit* c = classBox(key);
        QLineEdit* o = outputBox(key);
        if (!c || !o) return;  // an unfinished table
        const int y = kFirstTop + kRowStep * (i - v + 1);
        setBoxTop(key, y);
        const bool shown = i != 0 && y >= kVisibleTop && y <= kVisibleBottom;
        c->setVisible(shown);
        o->setVisible(shown);
    }
}

// Row i becomes element i - 1. The box pointer is used untested, so callers check tableReady()
// first.
std::vector<std::string> frmClass::outputTexts() const {
    std::vector<std::string> texts;
    for (int i = 1; i <= ClassCount; ++i) texts.push_back(ss(outputBox(rowKey(i))->text()));
    return texts;
}

// Matches texts to rows by position. With 5 rows and 3 texts, rows 1 to 3 change and rows 4 and 5
// keep what they had; texts past the last row are ignored.
void frmClass::setOutputTexts(const std::vector<std::string>& texts) {
    for (int i = 1; i <= ClassCount && i <= static_cast<int>(texts.size()); ++i)
        outputBox(rowKey(i))->setText(qs(texts[static_cast<std::size_t>(i - 1)]));
}

// --- Loading ------------------------------------------------------------------------------------------

void frmClass::cmdLoadClass_Click() {
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Load Class Data");
    dialog.filter = QStringLiteral("ASCII Raster (.asc, .grd)|*.asc;*.grd");
    dialog.fileName = workingDirectory() + QStringLiteral("*.asc;*.grd");
    if (const auto chosen = platform().openFile(dialog)) txtClassFile->setText(*chosen);
}

// Each early return comes before loadClasses(), so the table and preview of the previous load stay
// as they were.
void frmClass::cmdLoad_Click() {
    const Platform& ui = platform();
    if (txtClassFile->text().isEmpty()) {
        cmdLoadClass_Click();
        if (txtClassFile->text().isEmpty()) return;
    }
    if (!ui.fileSystem().fileExists(txtClassFile->text())) {
        ui.messageBox(QStringLiteral("Class File Does not Exist!"));
        return;
    }
    const Answer answer = ui.messageBox(QStringLiteral("Would You Like to Load a Preview of the Map?"),
                                        MessageButtons::YesNoCancel, MessageIcon::None, QStringLiteral("Load Preview?"));
    if (answer == Answer::Cancel) return;
    // Set after the Cancel test, because txtOut_GotFocus() still reads the previous load's choice
    // when this one is cancelled.
    ShowPreview = answer == Answer::Yes;
    picPrev->setVisible(ShowPreview);

    // The load yields as it reads: a close of this window waits for its end.
    longWork().run({.name = "cmdLoad_Click", .window = this}, [&] { loadClasses(); });
}

void frmClass::loadClasses() {
    const Platform& ui = platform();
    try {
        ClassFilePath = ss(txtClassFile->text());
        // This sets ClassCount to 0, which makes tableReady() false, so the table's buttons do
        // nothing while the scan yields.
        ClearClassRows();
        broken_ = false;
        kept_ = QImage();
        // With a preview the scan gets the first half of the bar and drawPreview() the rest. After
        // 300 of 1200 cells that is 300 * 50 / 1200 = 12, cut from 12.5; without a preview it is
        // 25.
        const double share = ShowPreview ? 50 : 100;
        const ClassScan scan = scanClasses(ClassFilePath, [&](long long items, long long cells) {
            if (cells > 0) prog->setValue(static_cast<int>(std::min<long long>(100, items * static_cast<long long>(share) / cells)));
            longWork().yield();
        });
        ncols_ = scan.header.ncols;
        nrows_ = scan.header.nrows;
        if (ShowPreview) {
            preview_ = classPreview(ncols_, nrows_, picWidthTwips_, picHeightTwips_, kTwipsPerPixel);
            picWidthTwips_ = preview_.widthTwips;
            picHeightTwips_ = preview_.heightTwips;
            picPrev->resize(preview_.widthPixels, preview_.heightPixels);
            // Keeps the top left part of what was drawn before and gives the canvas the preview's
            // exact pixel size, which drawPreview() then passes on.
            canvas_ = canvas_.copy(0, 0, preview_.widthPixels, preview_.heightPixels);
        }

        ClassCount = static_cast<int>(scan.values.size());
        // Signals are held back because Scrl_Change() would walk the new ClassCount while rowKeys_
        // still lists the previous load's keys, whose boxes are gone.
        Scrl->blockSignals(true);
        // The last position brings the last ten rows into view: 25 classes give a range of 1 to
        // 16, and position 16 shows rows 16 to 25.
        Scrl->setRange(1, ClassCount <= 10 ? 1 : ClassCount - 9);
        Scrl->setValue(1);
        Scrl->blockSignals(false);
        ClassValues.assign(1, static_cast<float>(kClassTemplateKey));
        lstClass.clear();
        for (double v : scan.values) {
            ClassValues.push_back(static_cast<float>(v));
            lstClass.push_back(plainText(v));
        }
        const ClassKeys keys = classRowKeys(scan.values);
        rowKeys_.assign(1, kClassTemplateKey);
        rowKeys_.insert(rowKeys_.end(), keys.keys.begin(), keys.keys.end());
        for (std::size_t k = 1; k <= keys.keys.size(); ++k) {
            const int key = keys.keys[k - 1];
            createRow(static_cast<int>(k), key, qs(lstClass[k - 1]));
            if (ShowPreview) {
                const RampColor c = classRampColor(static_cast<int>(k), ClassCount);
                // One colour serves three uses: painting the class, finding it again on focus, and
                // tinting its class box as a legend.
                rowColors_[key] = qRgb(c.red, c.green, c.blue);
                txtClass[key]->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); color: white;")
                                                 .arg(c.red)
                                                 .arg(c.green)
                                                 .arg(c.blue));
            }
        }
        if (!keys.error.empty()) {
            // The rows made so far stay until the next load; the table does nothing meanwhile.
            ClassValues.resize(keys.keys.size() + 1);
            // Cut to the rows that exist, so that scrolling and the next ClearClassRows() do not
            // reach for rows that were not made.
            ClassCount = static_cast<int>(keys.keys.size());
            throw UserError(keys.error);
        }
        Scrl_Change();
        if (ShowPreview) drawPreview();
    } catch (const UserError& e) {
        // A UserError from the scan, the keys or the preview ends here. broken_ keeps tableReady()
        // false even when rows exist.
        broken_ = true;
        ui.messageBox(QString::fromUtf8(e.what()), MessageButtons::OK, MessageIcon::None, QStringLiteral("Error!"));
        prog->setValue(100);
    }
}

// Paints on a copy of the canvas. QImage shares its data until bits() asks for write access and
// detaches the copy, so a read error halfway leaves canvas_ and kept_ unchanged.
void frmClass::drawPreview() {
    QImage image = canvas_;
    auto* pixels = reinterpret_cast<Pixel*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / static_cast<int>(sizeof(Pixel));
    double progress = prog->value();
    try {
        AsciiGridReader reader(ClassFilePath);
        paintClassPreview(reader, preview_, ncols_, nrows_, rowColors_, pixels, image.width(), image.height(), stride,
                          [&](int r) {
                              // Every 40th row adds its share of the bar's second half. With 400
                              // rows the step is 40 / 400 * 50 = 5, so the bar climbs from 50 to
                              // 95 and the test against 100 refuses the last step; 100 is set once
                              // the picture is shown.
                              const double step = 40.0 / nrows_ * 50;
                              if (r % 40 == 0 && progress + step < 100) {
                                  progress += step;
                                  prog->setValue(static_cast<int>(progress));
                                  longWork().yield();
                              }
                          });
    } catch (const FileReadError& e) {
        // loadClasses() catches UserError, so a read error has to become one to reach its message
        // box and set broken_.
        throw UserError(e.what());
    }
    canvas_ = image;
    kept_ = image;
    showImage(kept_);
    prog->setValue(100);
}

void frmClass::showImage(const QImage& image) { picPrev->setPixmap(QPixmap::fromImage(image)); }

QImage frmClass::shownPreview() const { return picPrev->pixmap().toImage(); }

// Starts from kept_ rather than from the picture on show, so the mark of the class entered before
// disappears. The class is found by its ramp colour, not by cell values, and bits() detaches the
// copy, which leaves kept_ unmarked.
void frmClass::txtOut_GotFocus(int key) {
    if (!ShowPreview || kept_.isNull() || broken_) return;
    const auto color = rowColors_.find(key);
    if (color == rowColors_.end()) return;
    QImage marked = kept_.convertToFormat(QImage::Format_RGB32);
    replaceColour(reinterpret_cast<Pixel*>(marked.bits()), marked.width(), marked.height(),
                  marked.bytesPerLine() / static_cast<int>(sizeof(Pixel)), color->second, kRed);
    showImage(marked);
}

// Watches without swallowing: the base class result is returned, so the box still handles its
// focus event.
bool frmClass::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [key, box] : txtOut)
            if (box == watched && key != kClassTemplateKey) txtOut_GotFocus(key);
    }
    return QWidget::eventFilter(watched, event);
}

// --- The table's buttons ------------------------------------------------------------------------------

void frmClass::cmdClear_Click() {
    if (!tableReady()) return;
    // One empty text per row is needed, since a shorter list would leave the later rows filled.
    setOutputTexts(std::vector<std::string>(static_cast<std::size_t>(ClassCount)));
}

void frmClass::cmdCopy_Click() {
    if (!tableReady()) return;
    // Each class gets its own value as output, so an export straight after this maps every listed
    // value to itself.
    for (int i = 1; i <= ClassCount; ++i) outputBox(rowKey(i))->setText(classBox(rowKey(i))->text());
}

void frmClass::cmdScale_Click() {
    if (!tableReady()) return;
    setOutputTexts(scaleClassOutputs(outputTexts()));
}

void frmClass::cmdExport_Click() {
    if (!tableReady()) return;
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Export CSV");
    dialog.defaultExtension = QStringLiteral("txt");
    dialog.filter = QStringLiteral("Comma Separated Values (.csv)|*.csv");
    dialog.folder = workingDirectory();
    const auto path = OverwritePrompt(dialog, QStringLiteral("Save Model Information"));
    if (!path) return;
    try {
        // The outputs are written without their class values. An import matches them by row
        // position, so the list suits a grid with the same classes in the same order.
        writeValueListCsv(ss(*path), outputTexts());
    } catch (const FileWriteError& e) {
        platform().messageBox(QString::fromUtf8(e.what()));
    }
}

void frmClass::cmdImport_Click() {
    if (!tableReady()) return;
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Import CSV for Class Values");
    dialog.filter = QStringLiteral("Comma Separated Values (.txt, .csv)|*.txt;*.csv");
    dialog.folder = workingDirectory();
    const auto path = platform().openFile(dialog);
    if (!path) return;
    try {
        // Reading is over before setOutputTexts() is called, so a throw cannot leave the table
        // half filled.
        setOutputTexts(readValueListTexts(ss(*path)));
    } catch (const ValueListError&) {
        // A file that cannot be read changes nothing.
    }
}

void frmClass::cmdGen_Click() {
    if (!tableReady()) return;
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Export .asc From Class Data");
    dialog.defaultExtension = QStringLiteral("asc");
    dialog.filter = QStringLiteral("ASCII Raster (.asc)|*.asc");
    dialog.folder = workingDirectory();
    const auto path = OverwritePrompt(dialog, QStringLiteral("Save Model Information"));
    if (!path) return;
    std::vector<ClassOutput> classes;
    // The texts are copied before the run, so edits made while the export yields do not reach it.
    // The grid read is ClassFilePath from the last load, even if the file box has been changed
    // since.
    for (int i = 1; i <= ClassCount; ++i) {
        const int key = rowKey(i);
        classes.push_back({key, ss(classBox(key)->text()), ss(outputBox(key)->text())});
    }
    // The export yields after every row: a close of this window or another load waits for its end.
    const LongWork::Outcome outcome = longWork().run({.name = "cmdGen_Click", .window = this}, [&] {
        exportClassGrid(ClassFilePath, ss(*path), classes, [this](int row, int nrows) {
            prog->setValue(100 * row / nrows);
            longWork().yield();
        });
    });
    if (outcome != LongWork::Outcome::Done) return;
    platform().messageBox(QStringLiteral("Finished!"));
}

// --- Closing ------------------------------------------------------------------------------------------

void frmClass::cmdExit_Click() { close(); }

// The rows go but the preview images stay. With ClassCount at 0 the table's buttons do nothing
// until another load.
void frmClass::closeEvent(QCloseEvent* event) {
    ClearClassRows();
    event->accept();
    showOwner(*this);
}

}  // namespace vorda
