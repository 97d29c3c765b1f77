#pragma once
// The overlay list of the vector windows: shapefiles (and, where the window takes them, CSV point
// files) listed in drawing order, each with its drawing style, and the projection their coordinates are
// given in. The vector analysis window and the data-layer AVI dialog each hold one:
//
//     OverlayListOptions options;
//     options.setBounds = [this](int first) { SetGlobBounds(first); };
//     options.redraw = [this] { RedrawPreview(); };
//     Frame7 = new OverlayList(options, this);
//
// Style edits go to the selected overlay only; with nothing selected only the control itself changes.
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "core/vector/OverlayProjection.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QComboBox;

namespace vorda {

class ColorBox;
class FileListEditor;
class PickOnlyComboBox;
class SpinButton;

// The drawing settings of one overlay. Numbered entries as the analyses and the AVI dialog name them:
// 1 ShapeKind, 2 PointColor, 3 PointSize, 4 LineColor, 5 LineWidth, 6 FillColor, 7 DrawBorder,
// 8 BorderColor (XField for a CSV overlay), 9 BorderWidth (YField for a CSV overlay).
struct OverlayStyle {
    int ShapeKind = 0;  // GetShapeType: 1 point, 3 polyline, 5 polygon, 99 CSV points; else unrecognised
    int PointColor = 0;
    int PointSize = 1;  // circle radius in picture pixels
    int LineColor = 0;
    int LineWidth = 4;
    int FillColor = 0;        // kept, not drawn
    bool DrawBorder = false;  // kept, not drawn
    int BorderColor = 0;
    int BorderWidth = 3;
    QString XField;  // CSV overlays: the X and Y columns, empty until chosen
    QString YField;
    friend bool operator==(const OverlayStyle&, const OverlayStyle&) = default;
};

// A small sample of a style: a filled circle or a horizontal line.
class StyleSample : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Circle, Line };
    StyleSample(Shape shape, QWidget* parent);
    // Line width in pixels (circles take their size from the widget).
    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    int lineWidth_ = 1;
};

struct OverlayListOptions {
    bool csvOverlays = true;         // CSV point files may be added (style frame 99, field combos)
    int defaultPointSize = 1;        // PointSize of a new overlay
    int samplePixelsPerSize = 4;     // the point-size sample circle is this many pixels per size step
    bool reportUnknownKind = true;   // selecting a file of no drawable kind says "Unrecognized Shape Type"
    // Recompute the window's extent from the overlay numbered first (1-based) to the last; empty for a
    // window without one.
    std::function<void(int first)> setBounds;
    // Repaint the window's preview; empty for a window that redraws only on demand.
    std::function<void()> redraw;
};

class OverlayList : public QGroupBox {
    Q_OBJECT
public:
    explicit OverlayList(OverlayListOptions options, QWidget* parent = nullptr);

    // --- The overlays ---------------------------------------------------------------------------------
    int count() const;
    QString path(int index) const;  // index 1-based
    QStringList paths() const;
    // Style number index (1-based), as the list position + 1 owns it.
    const OverlayStyle& style(int index) const { return styles_.at(static_cast<std::size_t>(index - 1)); }
    const std::vector<OverlayStyle>& styles() const { return styles_; }
    // The selected list position (0-based), -1 when none.
    int listIndex() const;
    void select(int position);

    // The list position + 1 when the position is 1 or more; 1 for the first item and for no selection.
    int GetOverlayNum() const;
    // cmbDatum's list position + 1; 23 (WGS-84) when no item is chosen.
    int GetDatumNum() const;
    // The number in txtZone followed by "S" (a text that is no number gives "0S").
    std::string zoneText() const;
    OverlayProjection projection() const;
    bool isLatLong() const;

    void InitOverlayStyle(int index, const QString& path);
    void ShowOverlayStyle(int index);
    void LoadCsvHeadings(int index);
    // Further combos that list the CSV columns with XHeading and YHeading (the date and time columns).
    void setMoreHeadingCombos(std::vector<QComboBox*> combos) { moreHeadings_ = std::move(combos); }

    // --- Handlers -------------------------------------------------------------------------------------
    void cmdAdd_Click();
    void cmdRemove_Click();
    void lstSHP_Click();
    void spSHP_SpinUp();
    void spSHP_SpinDown();
    void picPC_Click() { chooseColor(*picPC, QStringLiteral("Point Color"), &OverlayStyle::PointColor); }
    void picCSVPC_Click() { chooseColor(*picCSVPC, QStringLiteral("Point Color"), &OverlayStyle::PointColor); }
    void picLC_Click() { chooseColor(*picLC, QStringLiteral("Line Color"), &OverlayStyle::LineColor); }
    void picPLC_Click() { chooseColor(*picPLC, QStringLiteral("Border Color"), &OverlayStyle::BorderColor); }
    void spPS_Change();
    void spCSVPS_Change();
    void spLW_Change();
    void spBW_Change();
    void XHeading_Click() { chooseField(*XHeading, &OverlayStyle::XField); }
    void YHeading_Click() { chooseField(*YHeading, &OverlayStyle::YField); }
    void optLL_Click() { projectionChanged(); }
    void optUTM_Click() { projectionChanged(); }
    void cmbDatum_Click() { projectionChanged(); }
    // A whole number 1 to 60 recomputes the extent and redraws; anything else is refused with
    // "Not a valid zone!" and the focus goes back to the box. Returns whether the zone was taken.
    bool txtZone_LostFocus();

    // --- Controls -------------------------------------------------------------------------------------
    QListWidget* lstSHP;
    SpinButton* spSHP;
    // Index 1 points, 2 lines, 3 polygons, 99 CSV points (only these exist).
    std::array<QGroupBox*, 100> frSHP{};
    ColorBox* picPC;
    SpinButton* spPS;
    StyleSample* shpPS;
    ColorBox* picLC;
    SpinButton* spLW;
    StyleSample* LnLW;
    ColorBox* picPLC;
    SpinButton* spBW;
    StyleSample* LnAW;
    ColorBox* picCSVPC = nullptr;
    SpinButton* spCSVPS = nullptr;
    StyleSample* shpCSVPS = nullptr;
    PickOnlyComboBox* XHeading = nullptr;
    PickOnlyComboBox* YHeading = nullptr;
    QGroupBox* Frame4;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QGroupBox* Frame8;
    QRadioButton* optLL;
    QRadioButton* optUTM;
    PickOnlyComboBox* cmbDatum;
    QLineEdit* txtZone;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OverlayStyle* selectedStyle();
    void chooseColor(ColorBox& box, const QString& title, int OverlayStyle::*entry);
    void spinChanged(SpinButton& spin, int OverlayStyle::*entry);
    void chooseField(PickOnlyComboBox& box, QString OverlayStyle::*entry);
    void projectionChanged();
    void moveSelected(int by);
    void setBounds(int first);
    void redraw();

    OverlayListOptions options_;
    FileListEditor* files_;
    std::vector<OverlayStyle> styles_;
    std::vector<QComboBox*> moreHeadings_;
};

inline constexpr char kUnrecognizedShapeTypeMessage[] = "Unrecognized Shape Type";
inline constexpr char kInvalidZoneMessage[] = "Not a valid zone!";

}  // namespace vorda
