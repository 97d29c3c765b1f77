#pragma once
// A stand-in for the model builders as the map generator sees them (rows, weights, directions,
// constraints, title, palette, constraint colour, progress bar), scratch folders, and the small valley
// model of tests/data/mapgen.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "app/mapgen/GeneratorHandOff.h"
#include "app/mapgen/GeneratorPictures.h"
#include "app/mapgen/GeneratorWindow.h"
#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "core/weighting/WeightingFunction.h"
#include "platform/Platform.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedPlatform.h"

namespace vorda::test {

// frmBuild or frmBuildC after its OK has dropped the empty rows.
class TestBuilder final : public ModelWindow {
public:
    struct Row {
        QString folder;  // ends with "/"
        QString name;
        QString weight = QStringLiteral("1");  // the weight box's text
        bool highValuesGood = true;
    };

    TestBuilder() {
        widget.setObjectName(QStringLiteral("frmTestBuilder"));
        widget.setWindowTitle(QStringLiteral("Build a Model"));
        prog = new QProgressBar(&widget);
        prog->setRange(0, 100);
    }

    QWidget* window() override { return &widget; }
    bool unloadModel() override {
        ++unloadCalls;
        unloadGenerator();
        if (refuseClose) return false;
        widget.hide();
        return true;
    }
    int lblfnum() const override { return static_cast<int>(rows.size()); }
    QString FList(int i) const override {
        return i >= 1 && i <= lblfnum() ? rows[static_cast<std::size_t>(i - 1)].name : QString();
    }
    QStringList CFL() const override { return constraints; }
    QString ScrlVal(int i) const override {
        return i >= 1 && i <= lblfnum() ? rows[static_cast<std::size_t>(i - 1)].weight : QString();
    }
    bool OptValHigh(int i) const override {
        return i >= 1 && i <= lblfnum() ? rows[static_cast<std::size_t>(i - 1)].highValuesGood : true;
    }

    // Puts the rows' folders into the shared state, as the builder keeps them.
    void publishFolders() const {
        auto& folders = module1().FactorFolders;
        folders.assign(rows.size() + 1, std::string());
        for (std::size_t i = 0; i < rows.size(); ++i) folders[i + 1] = rows[i].folder.toStdString();
    }

    // OK as the builder runs it once its rows are ready.
    bool ok(GeneratorKind kind) {
        publishFolders();
        if (!checkModelPalette(palette)) return false;
        widget.setEnabled(false);
        return handOffToGenerator(*this, kind, {title, palette, constraintColor, prog});
    }

    QWidget widget;
    QProgressBar* prog = nullptr;
    std::vector<Row> rows;
    QStringList constraints;
    QString title;
    QString palette = QStringLiteral("default");
    std::int32_t constraintColor = 0x00FF00;  // green: R + 256 G + 65536 B
    bool refuseClose = false;
    int unloadCalls = 0;
};

// The colour a view painted cell (c, r) with: the pixel just inside the centre of its dot.
inline QRgb rgbAt(const MapView& v, int c, int r) {
    const QPointF p = v.toPixels({c - 1.0, r - 1.0});
    return v.picture().pixel(std::min(static_cast<int>(p.x()) + 1, v.picture().width() - 1),
                             std::min(static_cast<int>(p.y()) + 1, v.picture().height() - 1));
}

inline std::string slurp(const QString& path) {
    std::ifstream in(std::filesystem::path(path.toStdString()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline QString dataFile(const QString& name) {
    return QDir(QString::fromLatin1(VORDA_TEST_DATA_DIR) + QStringLiteral("/mapgen")).filePath(name);
}

// The clock of the expected information files: 3/7/2024 2:05:09 PM.
inline DateTime testClock() { return *DateTime::fromParts(2024, 3, 7, 14, 5, 9); }

// A weighting function of the identity (Linear 0 to 255) and its table, for factor f.
inline void setIdentityFunction(int f) {
    WeightingState& w = module1().Weighting;
    if (w.lastFactor() < f) w.resize(f);
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = GraphType::Linear;
    fn.parametersOf(GraphType::Linear) = {0, 255, 0, 0};
    w.WeightFunctions[static_cast<std::size_t>(f)] = fn;
    for (int v = 0; v <= 255; ++v) w.WeightTable[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)] = v;
    w.storeTableRange(f);
}

// Custom points {p0, p1} with their straight-line table, for factor f.
inline void setTwoPointFunction(int f, double p0, double p1) {
    WeightingState& w = module1().Weighting;
    if (w.lastFactor() < f) w.resize(f);
    WeightingFunction fn = defaultWeightingFunction();
    fn.type = GraphType::Points;
    fn.points = {p0, p1};
    w.WeightFunctions[static_cast<std::size_t>(f)] = fn;
    for (int v = 0; v <= 255; ++v)
        w.WeightTable[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)] = p0 + (p1 - p0) * v / 255.0;
    w.storeTableRange(f);
}

// Fresh shared state, scripted dialogs, a scratch folder and a fixed clock per test.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModule1();
        module1().Settings.DecimalPlaces = 2;
        module1().Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
        module1().CurrentModelForm = &builder;
        setGeneratorClock(testClock);
        ASSERT_TRUE(scratch.isValid());
    }
    void TearDown() override {
        unloadGenerator();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setGeneratorClock({});
        resetModule1();
    }

    QString path(const QString& name) const { return scratch.filePath(name); }
    QString folder() const { return scratch.path() + QStringLiteral("/"); }

    // Writes content byte for byte into the scratch folder and returns its path.
    QString file(const QString& name, const std::string& content) const {
        std::ofstream out(std::filesystem::path(path(name).toStdString()), std::ios::binary);
        out << content;
        return path(name);
    }

    // A grid of the given rows (cells blank-separated) with cellsize 1 at (0, 0), and a sixth header line
    // when nodata is given.
    QString grid(const QString& name, int ncols, const std::vector<std::string>& rows,
                 const std::string& nodata = "") const {
        std::string s = "ncols         " + std::to_string(ncols) + "\r\nnrows         " + std::to_string(rows.size()) +
                        "\r\nxllcorner     0\r\nyllcorner     0\r\ncellsize      1\r\n";
        if (!nodata.empty()) s += "NODATA_value  " + nodata + "\r\n";
        for (const std::string& r : rows) s += " " + r + "\r\n";
        return file(name, s);
    }

    // The valley model: slope.asc (weight 10, high values good) and dist_roads.asc (weight -5, low values
    // good) under constraint.asc, copied into the scratch folder.
    void valleyModel() {
        for (const char* name : {"slope.asc", "dist_roads.asc", "constraint.asc"})
            QFile::copy(dataFile(QString::fromLatin1(name)), path(QString::fromLatin1(name)));
        builder.rows = {{folder(), QStringLiteral("slope.asc"), QStringLiteral("10"), true},
                        {folder(), QStringLiteral("dist_roads.asc"), QStringLiteral("-5"), false}};
        builder.constraints = {path(QStringLiteral("constraint.asc"))};
        builder.title = QStringLiteral("Valley test model");
    }
    void valleyNonLinearModel() {
        valleyModel();
        setIdentityFunction(1);
        setTwoPointFunction(2, 0, -510);
    }

    // The expected information file with the constraint's path as this test's scratch folder has it.
    std::string expectedInfo(const char* name) const {
        std::string text = slurp(dataFile(QString::fromLatin1(name)));
        const std::string listed = "/data/valley/constraint.asc";
        text.replace(text.find(listed), listed.size(), path(QStringLiteral("constraint.asc")).toStdString());
        return text;
    }

    ScriptedPlatform ui;
    QTemporaryDir scratch;
    TestBuilder builder;
};

}  // namespace vorda::test
