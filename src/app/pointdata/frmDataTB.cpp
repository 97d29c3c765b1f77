/*
 * Loads point CSV files and plays their records as moving markers on a map viewer, step by step in
 * time. Files, columns and constraint rows feed cmdLoadData_Click, which fills data_ and the step
 * bar; Play then starts a timer whose ticks advance the bar and draw one marker step per file.
 * Files are numbered from 1 in the colour, palette and marker code, while data_.files counts from
 * 0. ListCursors holds the playback position within the files and must be renewed whenever data_
 * is replaced or playback returns to the start. Long work yields to the event loop, so handlers
 * can run in the middle of it.
 */
#include "app/pointdata/frmDataTB.h"

#include "app/builder/BuilderWidgets.h"
#include "app/shell/ColorWidgets.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/DataConstraintRows.h"
#include "app/shell/FileListEditor.h"
#include "app/shell/ModelLifecycle.h"
#include "app/shell/Module1.h"
#include "app/shell/PickOnlyCombo.h"
#include "app/shell/QtText.h"
#include "app/shell/ReturnToMainWindow.h"
#include "app/shell/frmLstSelect.h"
#include "app/shell/modLBScrl.h"
#include "app/viewer/frmPTData.h"
#include "app/viewer/frmView.h"
#include "core/pointdata/DataConstraintFilter.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"
#include "core/shell/RecordFilter.h"
#include "platform/Handlers.h"
#include "platform/LongWork.h"
#include "platform/Platform.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QPointer>
#include <QPolygon>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace vorda {

namespace {

void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }

double numeric(const QString& text) { return leadingNumber(ss(text), BlankRule::Anywhere); }

// The playback buttons' pictures: a raised grey button with a black symbol (active) or the same symbol
// engraved in grey (inactive).
QPixmap buttonPicture(int symbol, bool active) {
    // The picture is 33 pixels square, which is the 495 twips of a playback button at 15 twips a
    // pixel.
    QPixmap p(33, 33);
    p.fill(QColor(192, 192, 192));
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, 32, 0);
    painter.drawLine(0, 0, 0, 32);
    painter.setPen(Qt::darkGray);
    painter.drawLine(32, 0, 32, 32);
    painter.drawLine(0, 32, 32, 32);
    // Switched on after the border lines, which stay sharp one-pixel lines, and before the
    // symbols, whose slanted edges need smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    // Symbol 0 is a triangle, 1 a pair of bars, and other values a square. dx moves the shape both
    // right and down.
    const auto shape = [&](const QColor& fill, int dx) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        if (symbol == 0) painter.drawPolygon(QPolygon({QPoint(11 + dx, 8 + dx), QPoint(24 + dx, 16 + dx), QPoint(11 + dx, 24 + dx)}));
        else if (symbol == 1) {
            painter.drawRect(10 + dx, 8 + dx, 4, 16);
            painter.drawRect(18 + dx, 8 + dx, 4, 16);
        } else
            painter.drawRect(10 + dx, 10 + dx, 13, 13);
    };
    if (active) shape(Qt::black, 0);
    else {
        // The white copy, one pixel right and down, must be drawn first: the grey symbol then
        // covers it except for a light rim, which gives the engraved look.
        shape(Qt::white, 1);
        shape(Qt::gray, 0);
    }
    return p;
}


}  // namespace

frmDataTB::frmDataTB(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDataTB"));
    setWindowTitle(QStringLiteral("Data Layer Toolbox"));
    setFixedSize(twipsToPixels(3855), twipsToPixels(11600));

    // Data files and their columns.
    auto* Frame2 = named(new QGroupBox(QStringLiteral("Data Files:"), this), "Frame2");
    place(Frame2, 120, 60, 3615, 3480);
    lstFiles = named(new QListWidget(Frame2), "lstFiles");
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstFiles, 120, 240, 3375, 1200);
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), Frame2), "cmdAdd");
    place(cmdAdd, 120, 1500, 1035, 315);
    cmdRemove = named(new QPushButton(QStringLiteral("Remove"), Frame2), "cmdRemove");
    place(cmdRemove, 1260, 1500, 1035, 315);
    const char* captions[4] = {"X Field:", "Y Field:", "Date:", "Time:"};
    for (int c = 0; c < 4; ++c) {
        auto* label = new QLabel(QString::fromLatin1(captions[c]), Frame2);
        place(label, 120, 1950 + 360 * c, 900, 255);
        auto* box = new PickOnlyComboBox(Frame2);
        box->setObjectName(QStringLiteral("CList(%1)").arg(c));
        place(box, 1080, 1920 + 360 * c, 2415, 315);
        // The position fixes the role: 0 is X, 1 is Y, 2 the date, 3 the time. UpdateFieldLists
        // and cmdLoadData_Click rely on this order.
        CList[static_cast<std::size_t>(c)] = box;
    }
    // Kept hidden as a store: cmdLoadData_Click refills it with the headers of the latest load.
    lstLH = named(new QListWidget(this), "lstLH");
    lstLH->hide();

    // Constraint rows.
    frConstraintC = named(new QGroupBox(QStringLiteral("Data Constraints"), this), "frConstraintC");
    place(frConstraintC, 120, 3600, 3615, 3075);
    progC = named(new QProgressBar(frConstraintC), "progC");
    progC->setRange(0, 100);
    progC->setValue(0);
    progC->setTextVisible(false);
    place(progC, 120, 2880, 3015, 135);

    // Trail and marker.
    auto* Frame1 = named(new QGroupBox(QStringLiteral("Trail Options"), this), "Frame1");
    place(Frame1, 120, 6720, 2055, 1215);
    const char* trails[3] = {"None", "Fixed Length:", "Complete"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(trails[i]), Frame1);
        o->setObjectName(QStringLiteral("optTrail(%1)").arg(i));
        place(o, 120, 240 + 300 * i, 1380, 255);
        optTrail[static_cast<std::size_t>(i)] = o;
    }
    // Indexes 0, 1 and 2 stand for no trail, fixed length and complete trail; trailMode() and
    // drawFile() test the buttons by these numbers.
    optTrail[2]->setChecked(true);
    txtTrailL = named(new QLineEdit(Frame1), "txtTrailL");
    txtTrailL->setMaxLength(4);
    place(txtTrailL, 1515, 510, 480, 285);
    auto* Frame4 = named(new QGroupBox(QStringLiteral("Marker Type"), this), "Frame4");
    place(Frame4, 2280, 6720, 1455, 1215);
    auto* sizeLabel = new QLabel(QStringLiteral("Size:"), Frame4);
    place(sizeLabel, 120, 300, 495, 255);
    spinSize = named(new SpinButton(Frame4), "spinSize");
    spinSize->setRange(40, 350);
    spinSize->setValue(135);
    place(spinSize, 600, 240, 255, 495);
    shpMark2 = named(new QLabel(Frame4), "shpMark2");
    place(shpMark2, 960, 360, 135, 135);

    // Colours.
    auto* Frame3 = named(new QGroupBox(QStringLiteral("Point Color Options"), this), "Frame3");
    place(Frame3, 120, 7980, 3615, 1335);
    const char* rules[4] = {"Fixed", "Follow Palette", nullptr, "Color Range"};
    // Index 2 has no button, so Color Range keeps index 3 but takes the third row: 240 + 300 * 2 =
    // 840 twips, level with the two picCR boxes.
    for (int i : {0, 1, 3}) {
        auto* o = new QRadioButton(QString::fromLatin1(rules[i]), Frame3);
        o->setObjectName(QStringLiteral("optPC(%1)").arg(i));
        place(o, 120, 240 + 300 * (i == 3 ? 2 : i), 1575, 255);
        optPC[static_cast<std::size_t>(i)] = o;
    }
    optPC[0]->setChecked(true);
    picPC = named(new ColorBox(Frame3), "picPC");
    place(picPC, 1800, 240, 375, 255);
    picCR[0] = named(new ColorBox(Frame3), "picCR(0)");
    place(picCR[0], 1800, 840, 375, 255);
    picCR[1] = named(new ColorBox(Frame3), "picCR(1)");
    place(picCR[1], 2400, 840, 375, 255);
    cmdFollowPal = named(new QPushButton(QStringLiteral("..."), Frame3), "cmdFollowPal");
    place(cmdFollowPal, 1800, 510, 375, 285);
    PicPP = named(new PaletteStrip(Frame3), "PicPP");
    place(PicPP, 120, 1110, 3375, 165);

    // Output.
    auto* Frame5 = named(new QGroupBox(QStringLiteral("Data Output"), this), "Frame5");
    place(Frame5, 120, 9360, 3615, 615);
    auto* stepLabel = new QLabel(QStringLiteral("Step Size:"), Frame5);
    place(stepLabel, 120, 270, 780, 255);
    txtStepSize = named(new QLineEdit(Frame5), "txtStepSize");
    txtStepSize->setMaxLength(8);
    place(txtStepSize, 900, 240, 855, 285);
    auto* intervalLabel = new QLabel(QStringLiteral("Interval: "), Frame5);
    place(intervalLabel, 1920, 270, 720, 255);
    txtSInt = named(new QLineEdit(QStringLiteral(".10"), Frame5), "txtSInt");
    txtSInt->setMaxLength(3);
    place(txtSInt, 2640, 240, 495, 285);
    cmdExportDLAVI = named(new QPushButton(QStringLiteral("Export AVI"), this), "cmdExportDLAVI");
    place(cmdExportDLAVI, 120, 10020, 3615, 315);
    // Stays off until refreshExportButton() finds both loaded records and a way to make the export
    // window.
    cmdExportDLAVI->setEnabled(false);

    prog = named(new QProgressBar(this), "prog");
    prog->setRange(0, 100);
    prog->setValue(0);
    prog->setTextVisible(false);
    place(prog, 120, 10380, 3615, 135);
    auto* Frame7 = named(new QGroupBox(this), "Frame7");
    place(Frame7, 120, 10560, 1635, 855);
    cmdLoadData = named(new QPushButton(QStringLiteral("Load/Prepare Data"), Frame7), "cmdLoadData");
    place(cmdLoadData, 60, 240, 1515, 495);

    frControl = named(new QGroupBox(this), "frControl");
    place(frControl, 1800, 10560, 1935, 855);
    // Six buttons form three pairs. An even index is the active picture and the next odd one the
    // inactive picture of the same symbol, both in the same place: buttons 2 and 3 have i / 2 = 1
    // and sit at 90 + 600 = 690 twips. setImages() decides which of a pair is seen.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(frControl);
        b->setObjectName(QStringLiteral("MVC(%1)").arg(i));
        b->setIcon(QIcon(buttonPicture(i / 2, i % 2 == 0)));
        b->setIconSize(QSize(twipsToPixels(495) - 2, twipsToPixels(495) - 2));
        b->setAutoRaise(true);
        place(b, 90 + 600 * (i / 2), 240, 495, 495);
        MVC[static_cast<std::size_t>(i)] = b;
        connect(b, &QToolButton::clicked, this, handlerSlot("MVC_Click", [this, i] { MVC_Click(i); }));
    }
    // The stopped state: Play active, Pause and Stop inactive.
    setImages({0, 3, 5});
    frControl->setEnabled(false);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Play replaces this with the interval typed in txtSInt before it starts the timer.
    Timer->setInterval(1000);
    scrlStep = named(new QScrollBar(Qt::Horizontal, this), "scrlStep");
    scrlStep->setRange(1, 1);
    scrlStep->setValue(1);
    place(scrlStep, 120, 11460, 3615, 255);
    // The step's date and time is as wide as the window: it gets a line of its own under the bar.
    auto* lblStepL = named(new QLabel(QStringLiteral("Step:"), this), "lblStepL");
    place(lblStepL, 120, 11745, 480, 255);
    lblStep = named(new QLabel(QStringLiteral("0/0"), this), "lblStep");
    place(lblStep, 600, 11745, 3135, 255);
    // The step line ends at 11745 + 255 = 12000 twips, so this height leaves 60 twips below it.
    setFixedSize(twipsToPixels(3855), twipsToPixels(12060));

    PTData = new frmPTData(this);
    PTData->hide();

    FileListEditorOptions fileOptions;
    fileOptions.title = QStringLiteral("Add Data File(s)");
    fileOptions.filter = QStringLiteral("Comma Delineated Files (.csv)|*.csv");
    fileOptions.duplicates = DuplicateRule::SkipBlankOrListed;
    fileOptions.afterAdd = [this](const FileListAdd& add) { afterAdd(add); };
    fileOptions.afterRemove = [this](const FileListRemove&) {
        LoadColumnNames();
        SetListHScroll(*lstFiles);
    };
    files_ = new FileListEditor(*lstFiles, *cmdAdd, *cmdRemove, std::move(fileOptions), this);

    DataConstraintRowsOptions rowOptions;
    // Looked up at each request, because setMI() can change mi_ after construction. A negative mi_
    // becomes a huge std::size_t, fails the size test and gets the default instance, as does a
    // slot that holds no frmLstSelect.
    rowOptions.picker = [this]() -> frmLstSelect& {
        auto& selectors = module1().ListSelectors;
        const auto k = static_cast<std::size_t>(mi_);
        if (k < selectors.size())
            if (auto* own = qobject_cast<frmLstSelect*>(selectors[k].data())) return *own;
        return frmLstSelect::defaultInstance();
    };
    rowOptions.pickerProgress = progC;
    rowOptions.progC = progC;
    rowOptions.discardTypedKeys = true;
    rowOptions.files = [this] { return files_->files(); };
    rowOptions.afterAdd = [this] { UpdateFieldLists(); };
    rows = new DataConstraintRows(*this, *frConstraintC, std::move(rowOptions));

    // Both lists are indexed by file number from 1, with slot 0 as filler. Two entries make sure
    // slot 1 exists while no file is listed, which is the slot CurrentFileIndex() names in that
    // case.
    fileColorSettings_.resize(2);
    paletteTables_.resize(2, Palette{});

    connect(lstFiles, &QListWidget::itemClicked, this, handlerSlot("lstFiles_Click", [this] { lstFiles_Click(); }));
    connect(cmdLoadData, &QPushButton::clicked, this, handlerSlot("cmdLoadData_Click", [this] { cmdLoadData_Click(); }));
    connect(Timer, &QTimer::timeout, this, handlerSlot("Timer_Timer", [this] { Timer_Tick(); }));
    connect(scrlStep, &QScrollBar::valueChanged, this, handlerSlot("scrlStep_Change", [this] { scrlStep_Change(); }));
    // textEdited comes from typing, not from setText, so filling the box from code would not
    // switch the trail option.
    connect(txtTrailL, &QLineEdit::textEdited, this, handlerSlot("txtTrailL_Change", [this] { txtTrailL_Change(); }));
    connect(spinSize, &SpinButton::Change, this, handlerSlot("spinSize_Change", [this] { spinSize_Change(); }));
    connect(picPC, &ColorBox::Click, this, handlerSlot("picPC_Click", [this] { picPC_Click(); }));
    for (int i = 0; i < 2; ++i)
        connect(picCR[static_cast<std::size_t>(i)], &ColorBox::Click, this,
                handlerSlot("picCR_Click", [this, i] { picCR_Click(i); }));
    connect(cmdFollowPal, &QPushButton::clicked, this,
            handlerSlot("cmdFollowPal_Click", [this] { cmdFollowPal_Click(); }));
    connect(cmdExportDLAVI, &QPushButton::clicked, this,
            handlerSlot("cmdExportDLAVI_Click", [this] { cmdExportDLAVI_Click(); }));
    // Leaving these two boxes is noticed in eventFilter(), which runs their checks.
    for (QLineEdit* box : {txtStepSize, txtSInt}) box->installEventFilter(this);
    // The start value was set before the signal was connected, so the marker sample has to be
    // drawn once by hand.
    spinSize_Change();
}

frmDataTB::~frmDataTB() = default;

void frmDataTB::setMI(int k) {
    // Keeps the low 16 bits as a signed number: 40000 becomes -25536, for which viewer() returns
    // no window.
    mi_ = static_cast<int>(static_cast<std::int16_t>(k));
    refreshExportButton();
}

// Finds the viewer anew at each call from the shared window list. The result is null when mi_ is
// negative or past the list, or when the slot holds no frmView, so callers have to test it.
frmView* frmDataTB::viewer() const {
    const auto& viewers = module1().ViewerWindows;
    const auto k = static_cast<std::size_t>(mi_);
    return mi_ >= 0 && k < viewers.size() ? qobject_cast<frmView*>(viewers[k].data()) : nullptr;
}

// --- Files and columns -------------------------------------------------------------------------------------

void frmDataTB::afterAdd(const FileListAdd& add) {
    if (add.chosen) {
        // One column per listed file; the files just added start with the default palette, and their
        // colours are whatever their positions held before.
        const std::size_t files = static_cast<std::size_t>(lstFiles->count());
        // With three files listed of which two were just added, before is 1, the list grows to
        // four slots, and slots 2 and 3 get the default palette while slot 1 keeps its own.
        const std::size_t before = files - static_cast<std::size_t>(add.added.size());
        fileColorSettings_.resize(std::max<std::size_t>(files + 1, 2));
        for (std::size_t k = before + 1; k <= files; ++k) fileColorSettings_[k].palette = defaultPalettePath();
        try {
            LoadPalettes();
        } catch (const FileReadError&) {
            // the palettes after the unreadable one keep their colours
        }
    }
    if (add.wasEmpty) LoadColumnNames();
}

void frmDataTB::LoadColumnNames() {
    // Must come before UpdateFieldLists(), which reads the column names back out of the first box.
    loadFieldNames(files_->files(), {CList[0], CList[1], CList[2], CList[3]});
    UpdateFieldLists();
}

void frmDataTB::UpdateFieldLists() {
    QStringList names;
    for (int i = 0; i < CList[0]->count(); ++i) names << CList[0]->itemText(i);
    // The constraint rows get the same column names, so this also runs after a row is added, to
    // fill the new one.
    rows->setColumnNames(names);
    std::vector<std::string> columns;
    for (const QString& n : names) columns.push_back(ss(n));
    DataLayerColumns current{ss(CList[0]->text()), ss(CList[1]->text()), ss(CList[2]->text()), ss(CList[3]->text())};
    // The present texts go in with the names, and the answer overwrites all four boxes below. A
    // column the user chose stays only if it is part of that answer.
    const DataLayerColumns picked = pickDataLayerColumns(columns, current);
    CList[0]->setText(qs(picked.x));
    CList[1]->setText(qs(picked.y));
    CList[2]->setText(qs(picked.date));
    CList[3]->setText(qs(picked.time));
}

// Gives the file number, counted from 1, whose colours are being edited. The current row counts
// only while it is also selected: a selected row 2 gives 3, and without a selection, or with an
// empty list, the result is 1.
int frmDataTB::CurrentFileIndex() const {
    const int row = lstFiles->currentRow();
    return row >= 0 && lstFiles->item(row)->isSelected() ? row + 1 : 1;
}

FileColorSetting& frmDataTB::currentSettings() {
    const auto k = static_cast<std::size_t>(CurrentFileIndex());
    // Grows the list on demand so the reference is valid. A later resize can move the entries, so
    // the reference must not be kept across a call that adds files or loads palettes.
    if (fileColorSettings_.size() <= k) fileColorSettings_.resize(k + 1);
    return fileColorSettings_[k];
}

void frmDataTB::lstFiles_Click() {
    showSwatches();
    DrawPalettePreview();
}

void frmDataTB::showSwatches() {
    // Shows the stored colours of the current file in the swatches; the colour rule buttons are
    // not touched, as the rule is shared by all files while the colours belong to each.
    const FileColorSetting& s = currentSettings();
    picPC->setColor(static_cast<std::int32_t>(s.fixed));
    picCR[0]->setColor(static_cast<std::int32_t>(s.first));
    picCR[1]->setColor(static_cast<std::int32_t>(s.last));
}

// --- Colours and palettes ----------------------------------------------------------------------------------

void frmDataTB::picPC_Click() {
    const std::optional<int> c = platform().chooseColor(picPC->color(), QStringLiteral("Point Color"));
    if (!c) return;
    picPC->setColor(*c);
    // Choosing a colour also selects the rule that uses it. A cancelled dialog has returned above
    // and changes neither.
    optPC[0]->setChecked(true);
    currentSettings().fixed = static_cast<PackedColor>(picPC->color());
}

void frmDataTB::picCR_Click(int Index) {
    ColorBox* box = picCR[static_cast<std::size_t>(Index)];
    const std::optional<int> c = platform().chooseColor(box->color(), QStringLiteral("Point Color"));
    if (!c) return;
    box->setColor(*c);
    optPC[3]->setChecked(true);
    FileColorSetting& s = currentSettings();
    // Both ends are stored although one was changed: the other swatch still shows the current
    // file's value, so storing it again does no harm.
    s.first = static_cast<PackedColor>(picCR[0]->color());
    s.last = static_cast<PackedColor>(picCR[1]->color());
}

void frmDataTB::cmdFollowPal_Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("Open Palette");
    request.fileName = defaultPalettePath();
    request.filter = QStringLiteral("Palette File (.ptf)|*.ptf");
    const std::optional<QString> chosen = platform().openFile(request);
    if (chosen) {
        bool use = true;
        if (CheckPaletteFile(ss(*chosen)) == "BAD")
            use = platform().messageBox(QStringLiteral("Bad Palette File, attempt to read anyway?"),
                                        MessageButtons::YesNo, MessageIcon::None,
                                        QStringLiteral("Load Palettte")) == Answer::Yes;
        // A No ends the handler before the path is stored and before the colour rule is switched.
        if (!use) return;
        // Stored before the file is read, so the path stays with the file even when LoadPalettes()
        // then fails.
        currentSettings().palette = *chosen;
        try {
            LoadPalettes();
            DrawPalettePreview();
        } catch (const FileReadError&) {
            // the strip stays as it was; the earlier files' palettes were read again
        }
    }
    // Reached after a cancelled dialog as well: pressing the button selects Follow Palette with
    // the palette the file already has.
    optPC[1]->setChecked(true);
}

void frmDataTB::LoadPalettes() {
    const std::size_t files = static_cast<std::size_t>(lstFiles->count());
    // Resizing keeps the tables already read, so slots the loop below does not reach hold their
    // former palette.
    paletteTables_.resize(std::max<std::size_t>(files + 1, 2), Palette{});
    if (fileColorSettings_.size() < files + 1) fileColorSettings_.resize(files + 1);
    // Files are read in list order and the first unreadable one ends the loop by its exception. If
    // file 2 of 3 fails, file 1 has its new table while 2 and 3 keep the old ones; callers must
    // catch FileReadError.
    for (std::size_t k = 1; k <= files; ++k)
        paletteTables_[k] = readPaletteFile(ss(fileColorSettings_[k].palette));  // FileReadError stops here
}

void frmDataTB::DrawPalettePreview() {
    // Reads the current file's palette directly and not from paletteTables_, so the strip works
    // even if LoadPalettes() stopped at an earlier file.
    const QString path = currentSettings().palette;
    try {
        // A missing path is raised as a read error so that it clears the strip by the same route
        // as an unreadable file.
        if (path.isEmpty()) throw FileReadError("no palette");
        PicPP->setColors(readPaletteFile(ss(path)));
    } catch (const FileReadError&) {
        PicPP->clearStrip();
    }
}

// --- Loading -------------------------------------------------------------------------------------------------

void frmDataTB::cmdLoadData_Click() {
    const Platform& ui = platform();
    const QStringList files = files_->files();
    if (files.isEmpty()) {
        ui.messageBox(QString::fromLatin1(kNoDataFilesMessage));
        return;
    }
    const DataLayerColumns columns{ss(CList[0]->text()), ss(CList[1]->text()), ss(CList[2]->text()),
                                   ss(CList[3]->text())};
    if (!columns.complete()) {
        ui.messageBox(QString::fromLatin1(kDataLayerColumnsMessage));
        return;
    }
    // Declared here so that it outlives the load, since the request holds a bare pointer to it.
    // Without constraint rows it stays null and the request carries no filter.
    std::unique_ptr<DataConstraintFilter> filter;
    if (rows->rowCount() > 0) {
        try {
            // Starting the filter can refuse the run. This happens before playback is stopped, so
            // a refusal leaves the loaded data and the markers as they were.
            filter = rows->startRun();
        } catch (const FilterStopsRun& e) {
            ui.messageBox(qs(e.what()));
            return;
        }
    }
    // Markers of a paused playback would be left behind by the new load.
    stopPlayback();

    DataLayerLoadRequest request;
    for (const QString& f : files) request.files.push_back(ss(f));
    request.columns = columns;
    request.filter = filter.get();
    request.report = [&ui](const std::string& text) { ui.messageBox(qs(text)); };
    // Each report moves the bar and then lets waiting events through. Timer ticks can arrive here,
    // which is why Timer_Tick() tests busy().
    request.progress = [this](double percent) {
        prog->setValue(static_cast<int>(percent));
        longWork().yield();
    };
    // The load goes into a local object and is moved to data_ once the run is done. A run that
    // ends in another way leaves the earlier data and its cursors in place, though playback has
    // already been stopped.
    DataLayerLoad load;
    // A filter that stops the run is told as it stands.
    if (longWork().run({.name = "cmdLoadData_Click", .window = this}, [&] { load = loadDataLayer(request); }) !=
        LongWork::Outcome::Done)
        return;
    data_ = std::move(load);
    // A load in which no file kept a record leaves nothing to play or to export.
    loaded_ = data_.hasRecords();
    lstLH->clear();
    for (const std::string& h : data_.headers) lstLH->addItem(qs(h));
    // The old cursors belong to the records of the former files, so they are renewed together with
    // data_.
    ListCursors = data_.startCursors();

    txtStepSize->setText(QString::number(data_.calendar.stepSeconds));
    // Needs data_ and loaded_ to be set already: both the range of the bar and the label depend on
    // them.
    showSteps(data_.calendar.numSteps);
    prog->setValue(100);
    frControl->setEnabled(loaded_);
    refreshExportButton();
}

void frmDataTB::showSteps(int steps) {
    {
        // Keeps the two changes below from calling scrlStep_Change() in between. It is called once
        // afterwards instead, which also covers a bar that stood at 1 already and would have sent
        // no signal.
        const QSignalBlocker quiet(scrlStep);
        scrlStep->setRange(1, loaded_ ? steps : 1);
        scrlStep->setValue(1);
    }
    if (loaded_) scrlStep_Change();
    else lblStep->setText(QStringLiteral("0/0"));
}

void frmDataTB::refreshExportButton() {
    // Depends on the loaded records and on whether an export window factory is registered, so it
    // is evaluated after each load and again in setMI().
    cmdExportDLAVI->setEnabled(loaded_ && static_cast<bool>(module1().DataLayerAvi));
}

// --- Playback ------------------------------------------------------------------------------------------------

QString frmDataTB::lstX(int k, int j) const { return qs(data_.files.at(static_cast<std::size_t>(k - 1)).x(static_cast<std::size_t>(j))); }
QString frmDataTB::lstY(int k, int j) const { return qs(data_.files.at(static_cast<std::size_t>(k - 1)).y(static_cast<std::size_t>(j))); }
QString frmDataTB::lstTime(int k, int j) const {
    return qs(data_.files.at(static_cast<std::size_t>(k - 1)).timeText(static_cast<std::size_t>(j)));
}
QString frmDataTB::lstLine(int k, int j) const {
    return qs(std::string(data_.files.at(static_cast<std::size_t>(k - 1)).line(static_cast<std::size_t>(j))));
}

TrailMode frmDataTB::trailMode() const {
    if (optTrail[0]->isChecked()) return TrailMode::None;
    if (optTrail[1]->isChecked()) return TrailMode::FixedLength;
    // Complete is the fallback, so it also applies if no button were checked.
    return TrailMode::Complete;
}

PointColorRule frmDataTB::colorRule() const {
    if (optPC[0]->isChecked()) return PointColorRule::Fixed;
    if (optPC[1]->isChecked()) return PointColorRule::FollowPalette;
    if (optPC[3]->isChecked()) return PointColorRule::ColorRange;
    // With no button checked the rule is reported as Unset instead of being taken for one of the
    // others.
    return PointColorRule::Unset;
}

// Returns the record number of file lstnum for the given time, counted from 1, or -1 when there is
// none. The cursor list is passed by reference and can be changed by the lookup, so a caller needs
// a list that belongs to its own run.
int frmDataTB::GetIndex(std::vector<int>& curlistp, int lstnum, const DateTime& curtime) const {
    return data_.recordAt(curlistp, lstnum, curtime);
}

double frmDataTB::StepColorFraction() const {
    // The trail length is read from the box at each call, so an edit during playback takes effect
    // at the next marker drawn.
    return stepColorFraction(trailMode(), numeric(txtTrailL->text()), scrlStep->value(), data_.calendar.numSteps);
}

PackedColor frmDataTB::GetStepColor(int lstnum) const {
    const auto k = static_cast<std::size_t>(lstnum);
    // A file number outside either list gets default settings or an empty palette instead of an
    // invalid access, so a colour can be asked for before palettes have been loaded.
    const FileColorSetting settings = k < fileColorSettings_.size() ? fileColorSettings_[k] : FileColorSetting{};
    const Palette palette = k < paletteTables_.size() ? paletteTables_[k] : Palette{};
    return stepColor(colorRule(), StepColorFraction(), {settings.fixed, settings.first, settings.last}, palette);
}

void frmDataTB::drawFile(int k, const DateTime& t, int s, std::vector<int>& LDA) {
    frmView* view = viewer();
    // Without a viewer nothing is drawn and the file's cursor is not consulted either.
    if (!view) return;
    const int r = GetIndex(ListCursors, k, t);
    // A file with no record at this time is still drawn, at the parking position that Play worked
    // out.
    double x = ParkX, y = ParkY;
    if (r != -1) {
        const DataLayerFile& f = data_.files[static_cast<std::size_t>(k - 1)];
        // Record numbers from GetIndex() start at 1 and the value readers count from 0, hence r -
        // 1.
        x = f.xValue(static_cast<std::size_t>(r - 1));
        y = f.yValue(static_cast<std::size_t>(r - 1));
    }
    // The trail is coded in one number: -1 for complete, 0 for none, otherwise the typed length.
    // The length is limited to the signed 16-bit range before the cast, so a large number gives
    // 32767.
    int tail = -1;
    if (optTrail[0]->isChecked()) tail = 0;
    else if (optTrail[1]->isChecked()) tail = static_cast<int>(std::clamp(numeric(txtTrailL->text()), -32768.0, 32767.0));
    view->DrawMark(x, y, tail, static_cast<int>(GetStepColor(k)), spinSize->value(), k, LDA, s);
}

void frmDataTB::drawStep(std::vector<int>& LDA) {
    const int s = scrlStep->value();
    const DateTime t = data_.stepTime(s);
    // One entry per file plus the filler slot 0, reset to zero at each step. DrawMark receives the
    // list by reference, and Timer_Tick() later reads it to find the markers just drawn.
    LDA.assign(static_cast<std::size_t>(lstXUBound()) + 1, 0);
    for (int k = 1; k <= lstXUBound(); ++k) drawFile(k, t, s, LDA);
}

// Buttons that are not named are hidden. Callers name one index from each pair, since the two of a
// pair lie on top of each other.
void frmDataTB::setImages(std::initializer_list<int> shown) {
    for (int i = 0; i < 6; ++i)
        MVC[static_cast<std::size_t>(i)]->setVisible(std::find(shown.begin(), shown.end(), i) != shown.end());
}

void frmDataTB::MVC_Click(int Index) {
    // Odd indexes are the inactive pictures, so a click on them does nothing. The frame is tested
    // too because Timer_Tick() calls this method without a click.
    if (!frControl->isEnabled() || Index % 2 == 1) return;
    frmView* view = viewer();
    switch (Index) {
    case 0: {  // Play
        // The interval box may not have been left (a picture takes no focus): check it here too.
        const std::optional<int> interval = playbackIntervalMs(ss(txtSInt->text()));
        if (!interval) {
            platform().messageBox(QString::fromLatin1(kNotAValidIntervalMessage));
            return;
        }
        if (view) {
            // The zoom stays locked through a pause and is released by stopPlayback() or on
            // closing.
            view->setLockedZoom(true);
            // The parking position lies 50 times PicSpecs(5) below PicSpecs(3) and PicSpecs(4):
            // with values of 1000 and 30, ParkX is 1000 - 1500 = -500. It has to be set before
            // drawStep(), which may use it at once.
            ParkX = view->PicSpecs(3) - 50 * view->PicSpecs(5);
            ParkY = view->PicSpecs(4) - 50 * view->PicSpecs(5);
        }
        Timer->setInterval(*interval);
        // Cursors are renewed only when their number does not fit the files. After a pause they
        // fit, so playback goes on from where it stood.
        if (ListCursors.size() != data_.files.size()) ListCursors = data_.startCursors();
        std::vector<int> LDA;
        // Draws the current step at once; otherwise the map would show nothing new until the first
        // interval had passed.
        drawStep(LDA);
        Timer->start();
        setImages({1, 2, 4});
        break;
    }
    case 2:  // Pause
        // Pausing stops the timer and nothing else: markers, cursors and the zoom lock remain for
        // the next Play. Stop stays active, as there is still something to clear.
        Timer->stop();
        setImages({0, 3, 4});
        break;
    case 4:  // Stop
        stopPlayback();
        break;
    default:
        break;
    }
}

void frmDataTB::stopPlayback() {
    // Returns everything to the start. The timer goes first because removing markers yields to the
    // event loop, and the cursors are reset along with the bar so that the next Play looks up
    // records from step 1.
    Timer->stop();
    setImages({0, 3, 5});
    ClearMarkers();
    ListCursors = data_.startCursors();
    // setValue sends its signal only when the value changes, so with the bar already at 1 the
    // label has to be refreshed by a direct call.
    if (scrlStep->value() != 1) scrlStep->setValue(1);
    else scrlStep_Change();
    if (frmView* view = viewer()) view->setLockedZoom(false);
}

void frmDataTB::Timer_Tick() {
    // A step waits while work yields: it would add markers under a load or a marker removal.
    if (longWork().busy()) return;
    // The last step was drawn by the tick before, so this tick only ends the run. It does so as a
    // pause: with 10 steps, the markers of step 10 stay on the map until Stop.
    if (scrlStep->value() >= scrlStep->maximum()) {
        Timer->stop();
        MVC_Click(2);
        return;
    }
    // The bar must move before drawing, because drawStep() takes its step from the bar.
    scrlStep->setValue(scrlStep->value() + 1);
    std::vector<int> LDA;
    drawStep(LDA);
    // Raised after all files are drawn, so the marker of this step lies above older trail markers
    // in each picture. A file whose entry in LDA is still 0 got no marker and is skipped.
    if (frmView* view = viewer())
        for (int k = 1; k <= lstXUBound(); ++k)
            for (int p = 1; p <= view->NumPictures(); ++p)
                if (LDA[static_cast<std::size_t>(k)] > 0)
                    view->BringMarkerToFront(qs(MarkerShapeName(p, k, LDA[static_cast<std::size_t>(k)])));
}

void frmDataTB::scrlStep_Change() {
    // Before a load that kept records there is no time to show, and the label keeps its "0/0".
    if (!loaded_) return;
    lblStep->setText(qs(formatGeneralDate(data_.stepTime(scrlStep->value()))));
}

void frmDataTB::txtTrailL_Change() { optTrail[1]->setChecked(true); }

void frmDataTB::spinSize_Change() {
    // The sample has the size the markers will get: 135 twips are 9 pixels at 15 twips a pixel.
    const int side = twipsToPixels(spinSize->value());
    shpMark2->setFixedSize(side, side);
    QPixmap p(side, side);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // One pixel less than the pixmap each way, so the smoothed edge of the circle is not cut off.
    painter.drawEllipse(0, 0, side - 1, side - 1);
    shpMark2->setPixmap(p);
}

void frmDataTB::ClearMarkers() {
    frmView* view = viewer();
    const int n = lstXUBound();
    // Leaves early when there is nothing to remove, which spares a long work run on each stop or
    // close.
    if (!view || view->Markers().size() == 0 || n == 0) return;
    longWork().run({.name = "ClearMarkers", .window = this}, [&] {
        // Goes through picture numbers 1 to 4 without asking the viewer how many it shows.
        for (int p = 1; p <= 4; ++p)
            for (int k = 1; k <= n; ++k) {
                // Every marker of the file goes, also those of trail slots that a playback started past
                // step 1 left empty before them.
                view->RemoveMarkers(p, k);
                // Each picture is worth a quarter of the bar. With two files, picture 3 and file 1
                // give 100 * (1 / 2 / 4 + 2 / 4) = 62.5, shown as 62; the last file of picture 4
                // gives 100.
                prog->setValue(static_cast<int>(100.0 * (static_cast<double>(k) / n / 4 + (p - 1) / 4.0)));
                longWork().yield();
            }
    });
}

// --- Boxes -----------------------------------------------------------------------------------------------------

bool frmDataTB::refuse(QLineEdit& box, const char* message) {
    // The message box and the focus change can make the box lose focus again. The flag tells
    // eventFilter() to ignore that, or the same check would start a second time inside this one.
    validating_ = true;
    platform().messageBox(QString::fromLatin1(message));
    box.setFocus();
    validating_ = false;
    return false;
}

bool frmDataTB::txtStepSize_LostFocus() {
    const std::optional<std::int64_t> typed = dataLayerStepSize(ss(txtStepSize->text()));
    if (!typed) return refuse(*txtStepSize, kNotAValidStepSizeMessage);
    std::int64_t step = *typed;
    DataLayerCalendar& cal = data_.calendar;
    int steps = 0;
    // step and steps are passed by reference and come back as the values to use, so the step
    // written to the box below can differ from the one typed.
    if (fitDataLayerSteps(cal.spanSeconds(), step, steps))
        platform().messageBox(QString::fromLatin1(kStepSizeTooSmallMessage));
    txtStepSize->setText(QString::number(step));
    cal.stepSeconds = step;
    cal.numSteps = steps;
    // The calendar has to hold the new step by now, because the label is worked out from it.
    // stopPlayback() follows since markers and cursors still belong to the old division of time.
    showSteps(steps);
    stopPlayback();
    return true;
}

// Checks the text without storing it: Play reads the box again, so a new interval takes effect at
// the next Play and not in a running playback.
bool frmDataTB::txtSInt_LostFocus() {
    if (!playbackIntervalMs(ss(txtSInt->text()))) return refuse(*txtSInt, kNotAValidIntervalMessage);
    return true;
}

void frmDataTB::cmdExportDLAVI_Click() {
    const auto& make = module1().DataLayerAvi;
    // Both conditions are tested again here, and the handler ends quietly if no window is made.
    DataLayerAviWindow* avi = loaded_ && make ? make() : nullptr;
    if (!avi) return;
    avi->setTag(QString::number(mi_));
    const DataLayerCalendar& cal = data_.calendar;
    // The whole colour list is handed over with its filler slot 0, so its indexes are still file
    // numbers from 1.
    avi->LoadData(cal.minTime, cal.maxTime, cal.stepSeconds, fileColorSettings_);
    avi->DrawPreview();
    // Owned by the toolbox while it is shown; the window may unload itself on the way out.
    const QPointer<QWidget> window = &avi->window();
    // Changing the parent with plain flags would embed the window in the toolbox; Qt::Window keeps
    // it a window of its own.
    if (window->parentWidget() != this) window->setParent(this, window->windowFlags() | Qt::Window);
    platform().showModal(*window);
    // Given back its independence, since a Qt parent deletes its children and the toolbox would
    // otherwise take the export window with it. Skipped if the window is gone or has another
    // parent by now.
    if (window && window->parentWidget() == this) window->setParent(nullptr, window->windowFlags() | Qt::Window);
}

// --- Events ------------------------------------------------------------------------------------------------------

bool frmDataTB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !validating_ && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another application window or opening a context menu does not count as
        // leaving the box, so a half-typed value is not refused then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == txtStepSize) runHandler("txtStepSize_LostFocus", [this] { txtStepSize_LostFocus(); });
            else if (watched == txtSInt) runHandler("txtSInt_LostFocus", [this] { txtSInt_LostFocus(); });
        }
    }
    // The event is passed on in all cases, so the box still handles its own loss of focus after
    // the check.
    return QWidget::eventFilter(watched, event);
}

void frmDataTB::closeEvent(QCloseEvent* event) {
    // Stopped before the markers are removed, so no further step is drawn on the viewer once the
    // toolbox is closing.
    Timer->stop();
    ClearMarkers();
    if (frmView* view = viewer()) view->setLockedZoom(false);
    returnToMainWindow();
    event->accept();
}

}  // namespace vorda
