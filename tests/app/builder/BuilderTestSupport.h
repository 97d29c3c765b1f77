#pragma once
// What the builder window tests share: a working folder of small grids, the shared state as the main
// window leaves it at start-up, and builders whose seams (model-file save, pairwise comparison,
// read-all dialog) report to the test.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/builder/frmBuild.h"
#include "app/builder/frmBuildC.h"
#include "app/shell/Module1.h"
#include "app/weighting/frmWeight.h"
#include "app/shell/ColorWidgets.h"
#include "platform/Twips.h"
#include "support/ScriptedPlatform.h"
#include "support/Screenshots.h"
#include "support/WindowTest.h"

namespace vorda::test {

// A builder whose save answers as the test says and whose dialogs only count their openings.
template <class Builder>
class TestBuilder : public Builder {
public:
    using Builder::Builder;
    // What the next saves report: written (true) or cancelled or failed (false).
    bool saveSucceeds = true;
    int saves = 0;
    int deriveWeightsShown = 0;
    int readAllShown = 0;

protected:
    bool saveModel() override {
        ++saves;
        if (saveSucceeds) this->ModelChanged = false;
        return saveSucceeds;
    }
    void showReadAll() override { ++readAllShown; }
};

class TestLinearBuilder : public TestBuilder<frmBuild> {
protected:
    void showDeriveWeights() override { ++deriveWeightsShown; }
};
using TestNonLinearBuilder = TestBuilder<frmBuildC>;

struct GridSpec {
    int ncols = 3;
    int nrows = 2;
    double xll = 100;
    double yll = 200;
    double cellsize = 30;
    std::vector<double> cells;  // row by row from the north; default 1, 2, 3, ...
    bool nodataLine = true;
};

inline QString writeGrid(const QString& path, const GridSpec& spec = {}) {
    QString text;
    text += QStringLiteral("ncols %1\r\nnrows %2\r\nxllcorner %3\r\nyllcorner %4\r\ncellsize %5\r\n")
                .arg(spec.ncols)
                .arg(spec.nrows)
                .arg(spec.xll)
                .arg(spec.yll)
                .arg(spec.cellsize);
    if (spec.nodataLine) text += QStringLiteral("NODATA_value -9999\r\n");
    for (int r = 0; r < spec.nrows; ++r) {
        for (int c = 0; c < spec.ncols; ++c) {
            const size_t i = static_cast<size_t>(r * spec.ncols + c);
            const double v = i < spec.cells.size() ? spec.cells[i] : double(i + 1);
            text += QLatin1Char(' ') + QString::number(v);
        }
        text += QStringLiteral("\r\n");
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
    return path;
}

// A constraint grid of 0 and 1.
inline GridSpec constraintSpec(std::vector<double> cells = {1, 0, 1, 1, 1, 0}) {
    GridSpec spec;
    spec.cells = std::move(cells);
    return spec;
}

// The shared state is set up in the constructor, so that a builder member of a derived fixture starts
// up on it.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() {
        resetModule1();
        EXPECT_TRUE(work.isValid());
        Module1& m = module1();
        m.FactorColors = defaultFactorColors();
        m.Settings.WorkingDirectory = folder().toStdString();
        m.Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
        m.Settings.ConstraintColor = 0x00FF80;
        for (const char* name : {"aspect.asc", "elevation.asc", "slope.asc", "water.asc"}) writeGrid(path(name));
        writeGrid(path("roads.asc"), constraintSpec());
        writeGrid(path("notes.txt"));
    }
    ~BuilderTest() override {
        releaseWeightEditor();
        resetModule1();
    }

    // The working folder, ending with "/".
    QString folder() const { return work.path() + QLatin1Char('/'); }
    QString path(const char* name) const { return folder() + QLatin1String(name); }
    QString subfolder(const char* name) const {
        QDir(work.path()).mkpath(QLatin1String(name));
        return folder() + QLatin1String(name) + QLatin1Char('/');
    }

    static std::string ref(size_t i) { return std::string(module1().ReferenceHeader.value(i - 1)); }
    static std::string folderOf(int row) {
        const auto& folders = module1().FactorFolders;
        return static_cast<size_t>(row) < folders.size() ? folders[static_cast<size_t>(row)] : std::string("<none>");
    }

    // A picture of the builder for a person to look at; the constraint colour box shows the colour of the
    // settings.
    static void checkScreenshot(ModelBuilder& b, const QString& name, int widthTwips) {
        b.show();
        const QImage shot = b.grab().toImage();
        EXPECT_TRUE(saveScreenshot(shot, name));
        EXPECT_GE(shot.width(), twipsToPixels(widthTwips));
        const QPoint centre = b.DCC->mapTo(&b, b.DCC->rect().center()) * shot.devicePixelRatio();
        EXPECT_EQ(shot.pixelColor(centre).rgb(), QColor(0x80, 0xFF, 0x00).rgb());
    }

    ScriptedPlatform ui;
    QTemporaryDir work;
};

}  // namespace vorda::test
