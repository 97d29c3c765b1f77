#pragma once
// A viewer test's world: scripted dialogs, a scratch folder for grids and palettes, and settings whose
// palette makes every entry recognisable on screen: entry i is the colour (i, 0, 0), the constraint
// colour is pure green and a cell never painted stays white.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/Module1.h"
#include "app/viewer/MapWidgets.h"
#include "app/viewer/frmView.h"
#include "support/ScriptedPlatform.h"

namespace vorda::test {

inline constexpr int kConstraintGreen = 256 * 255;

struct GridSpec {
    GridSpec(int ncols_, int nrows_, std::optional<double> nodata_ = std::nullopt)
        : ncols(ncols_), nrows(nrows_), nodata(nodata_) {}
    int ncols;
    int nrows;
    double xllcorner = 0;
    double yllcorner = 0;
    double cellsize = 10;
    std::optional<double> nodata;
};

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest() {
        resetModule1();
        GlobalSettings& s = module1().Settings;
        s.WorkingDirectory = dir.path().toStdString() + "/";
        s.DecimalPlaces = 2;
        s.DefaultPalettePath = palette(QStringLiteral("ramp.ptf"), [](int i) { return i; }).toStdString();
        s.ConstraintColor = kConstraintGreen;
    }
    ~ViewerTest() override { resetModule1(); }

    // A palette file whose entry i is colour(i).
    QString palette(const QString& name, const std::function<int(int)>& colour) {
        std::string text;
        for (int i = 0; i < 256; ++i) text += std::to_string(colour(i)) + "\r\n";
        return write(name, text);
    }

    // A grid whose cells are value(c, r) for column c and row r from 1.
    QString grid(const QString& name, const GridSpec& spec, const std::function<double(int, int)>& value) {
        std::string text = "ncols         " + std::to_string(spec.ncols) + "\r\nnrows         " +
                           std::to_string(spec.nrows) + "\r\nxllcorner     " + number(spec.xllcorner) +
                           "\r\nyllcorner     " + number(spec.yllcorner) + "\r\ncellsize      " +
                           number(spec.cellsize) + "\r\n";
        if (spec.nodata) text += "NODATA_value  " + number(*spec.nodata) + "\r\n";
        for (int r = 1; r <= spec.nrows; ++r) {
            for (int c = 1; c <= spec.ncols; ++c) text += " " + number(value(c, r));
            text += "\r\n";
        }
        return write(name, text);
    }

    QString grid(const QString& name, const GridSpec& spec, const std::vector<double>& cells) {
        return grid(name, spec,
                    [&](int c, int r) { return cells[static_cast<std::size_t>((r - 1) * spec.ncols + c - 1)]; });
    }

    QString write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    static std::string number(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // Opens a grid through File > Open.
    void open(frmView& view, const QString& path, std::optional<Answer> scaleAnswer = std::nullopt) {
        ui.expectOpenFile(QStringLiteral("Select Map to Add"), path);
        if (scaleAnswer) expectScaleQuestion(*scaleAnswer);
        view.mOpen_Click();
    }

    // Adds a grid through File > Insert Another.
    void insert(frmView& view, const QString& path, std::optional<Answer> scaleAnswer = std::nullopt) {
        ui.expectOpenFile(QStringLiteral("Select Map"), path);
        if (scaleAnswer) expectScaleQuestion(*scaleAnswer);
        view.mInsert_Click();
    }

    void expectScaleQuestion(Answer answer) {
        ui.expectMessage(QStringLiteral("This Map is not Scaled! Would you like to view a scaled version?"), answer,
                         QStringLiteral("Unscaled Map!"), MessageButtons::YesNoCancel);
    }

    // The map box as the user sees it.
    static QImage screen(frmView& view, int n) { return view.picMap(n)->grab().toImage(); }

    // The colour a palette entry of the ramp palette shows.
    static QColor entry(int i) { return QColor(i, 0, 0); }
    static QColor green() { return QColor(0, 255, 0); }

    // The centre of cell (c, r) of a whole-map picture, in pixels.
    static QPoint cellCentre(frmView& view, int n, int c, int r) {
        const QWidget* p = view.picMap(n);
        const double ncols = view.PicSpecs(1), nrows = view.PicSpecs(2);
        return QPoint(static_cast<int>((c - 0.5) / ncols * p->width()),
                      static_cast<int>((r - 0.5) / nrows * p->height()));
    }

    // Twips positions in picture n.
    static double twipsWidth(frmView& view, int n) { return view.picMap(n)->width() * 15.0; }
    static double twipsHeight(frmView& view, int n) { return view.picMap(n)->height() * 15.0; }

    QTemporaryDir dir;
    ScriptedPlatform ui;
};

}  // namespace vorda::test
