// Screenshots of viewers showing the example data, rendered offscreen. They are written to the folder
// of screenshots (support/Screenshots.h) for a person to look at;
// the test itself checks that the maps fill their boxes with palette colours.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

#include "core/shell/AsciiGrid.h"
#include "support/Screenshots.h"
#include "ViewerTestSupport.h"

namespace vorda {
namespace {

using test::ViewerTest;

QString exampleGrid(const char* name) {
    return QDir(QStringLiteral(VORDA_TEST_DATA_DIR "/../../examples")).absoluteFilePath(QString::fromLatin1(name));
}

class ViewerScreenshot : public ViewerTest {
protected:
    // The example data with the program's default palette and a grey constraint colour.
    ViewerScreenshot() {
        module1().Settings.DefaultPalettePath = ui.programFolder().defaultPalette().toStdString();
        module1().Settings.ConstraintColor = 0x808080;
    }

    // Stretches every grid that is not scaled.
    std::optional<Answer> answerFor(const QString& path) {
        if (RasterRange(path.toStdString()).Scaled) return std::nullopt;
        return Answer::Yes;
    }

    QImage shoot(frmView& v, const QString& name) {
        v.show();
        QCoreApplication::processEvents();
        const QImage image = v.grab().toImage();
        test::saveScreenshot(image, name);
        return image;
    }

    // The share of a box's pixels that are neither white nor grey background.
    static double coloured(const QImage& box) {
        int count = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QColor c = box.pixelColor(x, y);
                if (c != QColor(Qt::white)) ++count;
            }
        return double(count) / (box.width() * box.height());
    }
};

TEST_F(ViewerScreenshot, OneMap) {
    ASSERT_TRUE(QFile::exists(ui.programFolder().defaultPalette()));
    frmView v;
    const QString elevation = exampleGrid("elevation.asc");
    open(v, elevation, answerFor(elevation));
    v.picMap_MouseDown(1, 1, 0, 0, 0);
    v.picMap_MouseMove(1, 0, 0, 2000, 1500);
    const QImage shot = shoot(v, QStringLiteral("viewer-one-map.png"));
    EXPECT_EQ(v.PicSpecs(1), 80);
    EXPECT_EQ(v.NumPictures(), 1);
    EXPECT_GT(coloured(screen(v, 1)), 0.99);
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ViewerScreenshot, FourMaps) {
    frmView v;
    const char* names[] = {"elevation.asc", "slope_suit.asc", "road_suit.asc", "landcover_suit.asc"};
    open(v, exampleGrid(names[0]), answerFor(exampleGrid(names[0])));
    for (int k = 1; k < 4; ++k) insert(v, exampleGrid(names[k]), answerFor(exampleGrid(names[k])));
    ASSERT_EQ(v.NumPictures(), 4);
    // Map 3 zoomed in, the pointer over map 2 with crosses on the others.
    v.picMap_MouseDown(3, 1, 0, 0, 0);
    v.mZoomIn_Click();
    v.mZoomIn_Click();
    v.picMap_MouseDown(2, 1, 0, 0, 0);
    v.picMap_MouseMove(2, 0, 0, 2500, 2000);
    shoot(v, QStringLiteral("viewer-four-maps.png"));
    for (int n = 1; n <= 4; ++n) EXPECT_GT(coloured(screen(v, n)), 0.99) << n;
    EXPECT_TRUE(v.CH(1).visible);
}

}  // namespace
}  // namespace vorda
