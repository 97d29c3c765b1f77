// What the generator windows show: factor display and the Load Map Data toggle, the pointer read-out and
// the click marker, palette changes, the constraint colour, the colour scale and the curve legend.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "GeneratorTestSupport.h"
#include "support/UserInput.h"
#include "app/mapgen/GeneratorPictures.h"
#include "app/shell/ColorWidgets.h"
#include "support/WindowTest.h"

namespace vorda::test {
namespace {

// A palette file of 256 colours: grey (i, i, i) or, reversed, entry i grey 255 - i.
std::string paletteText(bool reversed) {
    std::string s;
    for (int i = 0; i <= 255; ++i) s += std::to_string((reversed ? 255 - i : i) * 65793) + "\r\n";
    return s;
}
QRgb grey(int i) { return qRgb(i, i, i); }

void select(QListWidget& list, std::initializer_list<int> rows) {
    list.clearSelection();
    for (int r : rows) list.item(r)->setSelected(true);
}

class GeneratorDisplayTest : public GeneratorTest {
protected:
    GeneratorWindow& linear() {
        valleyModel();
        EXPECT_TRUE(builder.ok(GeneratorKind::Linear));
        return *openGenerator();
    }
    void tick(GeneratorWindow& g, QCheckBox* box) {
        (void)g;
        box->click();
    }
};

TEST_F(GeneratorDisplayTest, ThePointerReadsTheNearestCellAndItsPlace) {
    GeneratorWindow& g = linear();
    tick(g, g.ckLoadData);  // factor 1, slope.asc: row 1 = 0 50 100
    EXPECT_TRUE(g.lblvalue->isVisible());
    EXPECT_TRUE(g.lblWeighted->isVisible());
    struct Case {
        double x;
        QString value;
        QString weighted;  // weight 10, high values good
    };
    for (const Case& c : {Case{0.4, "0", "0"}, Case{0.5, "50", "500"}, Case{1.5, "50", "500"}, Case{2.5, "", "0"}}) {
        SCOPED_TRACE(c.x);
        g.mapview_MouseMove(1, 0, c.x, 0.4);
        EXPECT_EQ(g.lblvalue->text(), c.value);
        EXPECT_EQ(g.lblWeighted->text(), c.weighted);
    }
    // The top-left corner reads (xllcorner, yllcorner + nrows x cellsize).
    g.mapview_MouseMove(1, 0, 0, 0);
    EXPECT_EQ(g.lblX->text(), QStringLiteral("100.5"));
    EXPECT_EQ(g.lblY->text(), QStringLiteral("320"));
    // A no-data cell reads its value and weighs nothing; a constrained cell reads 0.
    g.mapview_MouseMove(1, 0, 0, 2);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("-9999"));
    EXPECT_EQ(g.lblWeighted->text(), QString());
    g.mapview_MouseMove(1, 0, 1, 1);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("0"));
    // 120.5 is held rounded to two places.
    g.mapview_MouseMove(1, 0, 2, 3);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("120.5"));
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("1205"));

    // Factor 2, low values good with weight -5: w x (255 - v); outside the grid v counts as 0.
    select(*g.PList, {1});
    g.mapview_MouseMove(2, 0, 0, 0);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("255"));
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("0"));
    g.mapview_MouseMove(2, 0, 2.6, 0);
    EXPECT_EQ(g.lblvalue->text(), QString());
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("-1275"));
}

TEST_F(GeneratorDisplayTest, PointerEventsOfTheViewAreInViewUnits) {
    GeneratorWindow& g = linear();
    g.show();
    tick(g, g.ckLoadData);
    MapView& v = *g.view(1);
    const QPointF at = v.toPixels({1.0, 0.0});  // the centre of cell (2, 1)'s dot
    QMouseEvent move(QEvent::MouseMove, at, v.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &move);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("50"));
    QMouseEvent up(QEvent::MouseButtonRelease, at, v.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &up);
    EXPECT_TRUE(g.shpLP->isVisible());
    EXPECT_EQ(g.lblVL->text(), QStringLiteral("50"));
    EXPECT_NEAR(g.MarkerX(), 1.0, 0.01);
}

TEST_F(GeneratorDisplayTest, TheMarkerKeepsItsCellAcrossMaps) {
    GeneratorWindow& g = linear();
    // Load Map Data clear: X and Y follow, values stay hidden; a left click shows X and Y but no value.
    g.mapview_MouseUp(1, 1, 2, 0);
    EXPECT_FALSE(g.shpLP->isHidden());
    EXPECT_EQ(g.shpLP->parentWidget(), g.view(1));
    EXPECT_FALSE(g.lblXLV->isHidden());
    EXPECT_TRUE(g.lblVL->isHidden());
    EXPECT_EQ(g.lblXLV->text(), QStringLiteral("160.5"));
    EXPECT_EQ(g.lblYLV->text(), QStringLiteral("320"));

    tick(g, g.ckLoadData);
    EXPECT_FALSE(g.lblVL->isHidden());
    EXPECT_EQ(g.lblVL->text(), QStringLiteral("100"));
    select(*g.PList, {1});  // dist_roads: row 1 = 255 200 100
    EXPECT_EQ(g.DisplayedView(), 2);
    EXPECT_EQ(g.shpLP->parentWidget(), g.view(2));
    EXPECT_EQ(g.lblVL->text(), QStringLiteral("100"));
    EXPECT_EQ(g.lblFName->text(), QStringLiteral("dist_roads.asc"));
    EXPECT_EQ(g.lblWeight->text(), QStringLiteral("-5"));
    g.mapview_MouseUp(2, 1, 0, 1);
    EXPECT_EQ(g.lblVL->text(), QStringLiteral("0"));

    // Clearing the box keeps the values; showing factor 1 then leaves them as they were.
    tick(g, g.ckLoadData);
    EXPECT_TRUE(g.lblVL->isHidden());
    select(*g.PList, {0});
    EXPECT_EQ(g.ReadoutValues().at(1, 1), 255.0f);

    g.mapview_MouseUp(1, 2, 0, 0);  // a right click
    EXPECT_TRUE(g.shpLP->isHidden());
    EXPECT_TRUE(g.lblXLV->isHidden());
    EXPECT_TRUE(g.lblYLV->isHidden());
    EXPECT_TRUE(g.lblVL->isHidden());
}

TEST_F(GeneratorDisplayTest, TickingLoadMapDataWithAnInMemoryCompositeCopiesItsValues) {
    GeneratorWindow& g = linear();
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(g, QStringLiteral("cmdGenerate"));
    select(*g.PList, {1});
    tick(g, g.ckLoadData);  // factor 2's values
    EXPECT_EQ(g.ReadoutValues().at(1, 1), 255.0f);
    click(g, QStringLiteral("cmdGenerate"));  // shows the composite, copying the kept values
    EXPECT_EQ(g.ReadoutValues().at(1, 1), 83.3f);
    g.mapview_MouseMove(kCompositeView, 0, 2, 3);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("98.94"));
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("98.94"));  // the composite's weighted value is its value
}

// Reading a map for the read-out yields to the event loop every fifth row: meanwhile the window takes no
// click and its close waits for the read.
TEST_F(GeneratorDisplayTest, TheWindowStaysWhileItReadsAMapForTheReadout) {
    grid(QStringLiteral("tall.asc"), 4, std::vector<std::string>(40, "1 2 3 4"));
    builder.rows = {{folder(), QStringLiteral("tall.asc")}};
    setIdentityFunction(1);
    ASSERT_TRUE(builder.ok(GeneratorKind::NonLinear));
    QPointer<GeneratorWindow> g = openGenerator();
    ASSERT_TRUE(g);
    int yields = 0;
    ui.onProcessEvents([&] {
        if (yields++ > 0 || !g) return;
        userClick(*g->cmdGenerate);
        userClick(*g->cmdReturn);
        EXPECT_FALSE(g->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    g->ckLoadData->click();
    ui.onProcessEvents({});
    EXPECT_GT(yields, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(openGenerator(), g.data());
    EXPECT_EQ(g->ReadoutValues().at(4, 40), 4.0f);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openGenerator(), nullptr);
}

TEST_F(GeneratorDisplayTest, ChangingTheCompositePalette) {
    GeneratorWindow& g = linear();
    const QString greyPalette = file(QStringLiteral("grey.ptf"), paletteText(false));
    const QString reversed = file(QStringLiteral("reversed.ptf"), paletteText(true));
    const Palette modelPalette = g.PaletteColors();

    // Cancel, and a file that is no palette, change nothing.
    ui.expectOpenFile(QStringLiteral("Select Palette"), Cancelled);
    click(g, QStringLiteral("cmdCGP"));
    ui.expectOpenFile(QStringLiteral("Select Palette"), file(QStringLiteral("bad.ptf"), "1\r\n2\r\n"))
        .expectMessage(QStringLiteral("Bad Palette File, Please Choose Another!"));
    click(g, QStringLiteral("cmdCGP"));
    EXPECT_EQ(g.CompositePalettePath(), g.FactorPalettePath(1));

    // Before a generation only the path is stored; the generation paints with it.
    ui.expectOpenFile(QStringLiteral("Select Palette"), greyPalette);
    click(g, QStringLiteral("cmdCGP"));
    EXPECT_EQ(g.CompositePalettePath(), greyPalette);
    EXPECT_EQ(g.PaletteColors(), modelPalette);
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("default"));
    const auto* dialog = ui.lastShown(DialogKind::OpenFile);
    EXPECT_EQ(dialog->file.fileName, ui.programFolder().palettesFolder() + QStringLiteral("*.ptf"));
    EXPECT_EQ(dialog->file.filter, QStringLiteral("Palette Files (.ptf)|*.ptf"));

    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::Yes)
        .expectSaveFile(QStringLiteral("Select Output Image"), path(QStringLiteral("v.asc")));
    click(g, QStringLiteral("cmdGenerate"));
    const MapView& composite = *g.view(kCompositeView);
    EXPECT_EQ(rgbAt(composite, 3, 2), grey(255));
    EXPECT_EQ(rgbAt(composite, 1, 1), grey(83));
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("grey"));
    EXPECT_EQ(g.PSclP->colors()[255], 255u * 65793u);
    // The strip (8535 twips high) is drawn line by line with a pen 34 pixels thick, each entry over the
    // one below it; entry 0 keeps the bottom row and entry 255 the top row.
    const QImage& scale = g.PSclP->image();
    ASSERT_EQ(scale.size(), QSize(25, 569));
    const std::pair<int, int> rowEntries[] = {
        {0, 255}, {18, 255}, {19, 254}, {300, 128}, {301, 127}, {567, 8}, {568, 0}};
    for (const auto& [row, entry] : rowEntries)
        EXPECT_EQ(scale.pixel(12, row), grey(entry)) << "row " << row;

    // While a factor is shown the hidden composite is repainted, re-read from the written map, and the
    // colour scale and palette label stay the factor's.
    select(*g.PList, {0});
    ui.expectOpenFile(QStringLiteral("Select Palette"), reversed);
    click(g, QStringLiteral("cmdCGP"));
    EXPECT_EQ(rgbAt(composite, 3, 2), grey(0));
    EXPECT_EQ(rgbAt(composite, 1, 1), grey(172));
    EXPECT_EQ(rgbAt(composite, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("default"));
    EXPECT_EQ(g.PSclP->colors(), modelPalette);
    EXPECT_EQ(g.prog->value(), 100);
}

TEST_F(GeneratorDisplayTest, ChangingTheCompositePaletteOfAnInMemoryMap) {
    GeneratorWindow& g = linear();
    ui.expectMessage(QStringLiteral("Generate Output File?"), Answer::No);
    click(g, QStringLiteral("cmdGenerate"));
    ui.expectOpenFile(QStringLiteral("Select Palette"), file(QStringLiteral("grey.ptf"), paletteText(false)));
    click(g, QStringLiteral("cmdCGP"));
    const MapView& composite = *g.view(kCompositeView);
    EXPECT_EQ(rgbAt(composite, 3, 4), grey(99));  // 98.94
    EXPECT_EQ(rgbAt(composite, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("grey"));
    EXPECT_EQ(g.PSclP->colors()[10], 10u * 65793u);
}

TEST_F(GeneratorDisplayTest, ChangingTheFactorPalettes) {
    GeneratorWindow& g = linear();
    g.PList->clearSelection();
    ui.expectMessage(QStringLiteral("No factors selected"), Answer::OK, QStringLiteral("VORDA"));
    click(g, QStringLiteral("cmdCP"));

    const QString greyPalette = file(QStringLiteral("grey.ptf"), paletteText(false));
    select(*g.PList, {1});
    ui.expectOpenFile(QStringLiteral("Select Palette"), greyPalette);
    click(g, QStringLiteral("cmdCP"));
    EXPECT_EQ(g.FactorPalettePath(2), greyPalette);
    EXPECT_NE(g.FactorPalettePath(1), greyPalette);
    EXPECT_EQ(g.DisplayedView(), 2);
    EXPECT_EQ(g.lblPal->text(), QStringLiteral("grey"));
    const MapView& roads = *g.view(2);
    EXPECT_EQ(rgbAt(roads, 2, 1), grey(200));
    EXPECT_EQ(rgbAt(roads, 3, 4), grey(60));
    EXPECT_EQ(rgbAt(roads, 2, 2), pixelFromPacked(static_cast<PackedColor>(builder.constraintColor)));
    EXPECT_EQ(g.PSclP->colors()[200], 200u * 65793u);
    // Factor 1 was not selected: its view keeps the model palette.
    EXPECT_NE(rgbAt(*g.view(1), 2, 1), grey(50));
}

TEST_F(GeneratorDisplayTest, ANewConstraintColourRepaintsEveryView) {
    valleyNonLinearModel();
    ASSERT_TRUE(builder.ok(GeneratorKind::NonLinear));
    GeneratorWindow& g = *openGenerator();
    ui.expectColor(QStringLiteral("Select New Constraint Color"), Cancelled);
    g.CV_Click(1);
    EXPECT_EQ(g.constraintColor(), builder.constraintColor);

    const int red = 255;
    ui.expectColor(QStringLiteral("Select New Constraint Color"), red);
    g.CV[1]->Click();
    EXPECT_EQ(g.constraintColor(), red);
    for (int index : {1, 2, kCompositeView + 1, kCompositeView + 2, kCompositeView}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rgbAt(*g.view(index), 2, 2), qRgb(255, 0, 0));
    }
    EXPECT_NE(rgbAt(*g.view(1), 1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(builder.constraintColor, 0x00FF00);  // the builder's colour stays
}

TEST_F(GeneratorDisplayTest, TheNonLinearWindowReadsWeightedValuesAndDrawsTheCurveLegend) {
    grid(QStringLiteral("f.asc"), 2, {"12.5 100", "0 255"});
    builder.rows = {{folder(), QStringLiteral("f.asc")}};
    setTwoPointFunction(1, 0, 51);  // entry v = v / 5
    ASSERT_TRUE(builder.ok(GeneratorKind::NonLinear));
    GeneratorWindow& g = *openGenerator();
    EXPECT_EQ(g.lblL[0]->text(), QStringLiteral("255"));
    EXPECT_EQ(g.lblL[1]->text(), QStringLiteral("0"));

    tick(g, g.ckLoadData);
    g.mapview_MouseMove(1, 0, 0, 0);
    EXPECT_EQ(g.lblvalue->text(), QStringLiteral("12.5"));
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("2.5"));  // the mean of entries 12 and 13

    tick(g, g.ckWeighted);  // the weighted view, its legend and the table's range on the scale
    EXPECT_EQ(g.DisplayedView(), kCompositeView + 1);
    EXPECT_TRUE(g.view(kCompositeView + 1)->isVisible());
    EXPECT_EQ(g.lblL[0]->text(), QStringLiteral("51"));
    EXPECT_EQ(g.lblL[1]->text(), QStringLiteral("0"));
    g.mapview_MouseMove(kCompositeView + 1, 0, 1, 0);
    EXPECT_EQ(g.lblWeighted->text(), QStringLiteral("20"));

    // A table of 5 everywhere: the range 4 to 6 and a flat line at half height in entry 128.
    for (double& w : module1().Weighting.WeightTable[1]) w = 5;
    module1().Weighting.storeTableRange(1);
    g.DrawCurveLegend(kCompositeView + 1);
    EXPECT_EQ(g.lblL[0]->text(), QStringLiteral("6"));
    EXPECT_EQ(g.lblL[1]->text(), QStringLiteral("4"));
    const QImage& legend = g.picDisp->picture();
    EXPECT_EQ(legend.pixel(legend.width() / 2, (legend.height() - 1) / 2), pixelFromPacked(g.PaletteColors()[128]));

    tick(g, g.ckWeighted);
    EXPECT_EQ(g.DisplayedView(), 1);
    EXPECT_EQ(g.lblL[0]->text(), QStringLiteral("255"));
    EXPECT_EQ(g.lblL[1]->text(), QStringLiteral("0"));
    // The identity diagonal from bottom-left to top-right.
    const QImage& diagonal = g.picDisp->picture();
    EXPECT_EQ(diagonal.pixel(0, diagonal.height() - 1), pixelFromPacked(g.PaletteColors()[0]));
    EXPECT_EQ(diagonal.pixel(diagonal.width() - 1, 0), pixelFromPacked(g.PaletteColors()[254]));
}

}  // namespace
}  // namespace vorda::test
