/*
 * Checks that panel widgets keep their content readable and in proportion when the look is scaled.
 * Each test runs once per entry of Factors: it sets up a ScaledLook first, builds its widgets
 * under it and compares real geometry, with the factor in the failure message. Widgets whose
 * layout matters are shown and given a round of event processing before they are measured.
 */
#include "zangui/editors/colourbutton.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/panel/jcoutputmeterwidget.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/panel/voltageeditor.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/clickableicon.h"

#include "support/scaledlook.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

using namespace ZanGui;

namespace {

// The look at scale 1 (96 DPI, 10-pixel font) and at scale 2 (192 DPI, or a doubled font).
const double Factors[] = {1.0, 2.0};

// Whether the line edit shows the whole text without scrolling (QLineEdit keeps 2 pixels each side).
bool textFits(const QLineEdit *edit)
{
    // The text's advance must fit the contents width less 2 pixels on each side: in a box 60
    // pixels wide, text of 56 pixels still fits and 57 does not.
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->contentsRect().width() - 4;
}

TEST(ScaledSizesTest, DecibelBoxesShowTheirWholeText)
{
    for (double factor : Factors) {
        // Declared ahead of the widget, the look is destroyed after it, so the widget lives wholly
        // under one factor.
        const ScaledLook look(factor);
        VoltageEditor editor;
        editor.setRange(0.001, 999.99);
        editor.show();
        // Both ends of the range and a middle value are tried, since a box wide enough for one
        // text may still cut off another.
        for (double volts : {0.001, 1.0, 999.99}) {
            editor.setValue(volts);
            QApplication::processEvents();
            for (QDoubleSpinBox *box : {editor.dbuBox(), editor.dbvBox()}) {
                EXPECT_TRUE(textFits(box->findChild<QLineEdit *>()))
                    << "factor " << factor << ": " << box->text().toStdString() << " in " << box->width() << " px";
            }
        }
    }
}

// Every tick label of the output-meter form's scales stays clear of both limiter lamps and inside the
// form, and the lamps keep their room.
TEST(ScaledSizesTest, MeterLabelsDoNotOverlapTheLamps)
{
    for (double factor : Factors) {
        const ScaledLook look(factor);
        JcOutputMeterWidget form;
        form.show();
        QApplication::processEvents();
        QVector<QRect> lamps;
        for (const LedIndicator *led : {form.peakLimLed(), form.rmsLimLed()}) {
            // The lamp's rectangle is in its own coordinates; adding its origin as seen from the
            // form lets it be compared with labels from other widgets.
            lamps.append(led->contentsRect().translated(led->mapTo(&form, QPoint())));
            EXPECT_FALSE(lamps.last().isEmpty()) << "factor " << factor << " " << led->objectName().toStdString();
        }
        for (const ScaleLevelMeter *meter : {form.outLevelMeter(), form.limiterMeter(), form.tempMeter()}) {
            const QwtScaleWidget *scale = meter->scaleWidget();
            const QwtScaleDraw *draw = scale->scaleDraw();
            for (double tick : draw->scaleDiv().ticks(QwtScaleDiv::MajorTick)) {
                // A tick without text takes no room, so it cannot collide.
                if (draw->label(tick).isEmpty())
                    continue;
                // The scale draw gives the label's place within the scale widget, hence the same
                // shift into form coordinates as for the lamps.
                const QRect label =
                    draw->boundingLabelRect(scale->font(), tick).translated(scale->mapTo(&form, QPoint()));
                const std::string where = "factor " + std::to_string(factor) + " " +
                                          meter->objectName().toStdString() + " tick " + std::to_string(tick);
                EXPECT_TRUE(form.rect().contains(label)) << where;
                for (const QRect &lamp : lamps)
                    EXPECT_FALSE(label.intersects(lamp)) << where;
            }
        }
    }
}

// Swatches, lamps and bars are design sizes: they grow with the scale like the text beside them.
TEST(ScaledSizesTest, SwatchesLampsAndBarsGrowWithTheScale)
{
    for (double factor : Factors) {
        const ScaledLook look(factor);
        // Expected sizes come from a Scaler made under the same look, so the checks name design
        // sizes, not pixel counts for each factor.
        const Scaler scaler;
        ColourButton colour;
        colour.setColour(Qt::red);
        EXPECT_EQ(colour.findChild<QPushButton *>()->iconSize(), scaler.size(ColourButton::IconSize)) << factor;
        LedIndicator led;
        EXPECT_EQ(led.sizeHint(), scaler.size(QSize(24, 24))) << factor;
        LevelMeter meter;
        meter.setWidth(12);
        EXPECT_EQ(meter.minimumWidth(), scaler.px(12)) << factor;
        // The bar width set while the meter was vertical must carry over to the other dimension:
        // turned horizontal, the same 12 becomes the minimum height.
        meter.setOrientation(Qt::Horizontal);
        EXPECT_EQ(meter.minimumHeight(), scaler.px(12)) << factor;
        CurvePlot plot(nullptr, QString(), QString());
        const HideableLegend legend(&plot, true);
        EXPECT_EQ(legend.showIcon()->sizeHint(), scaler.size(QSize(16, 16))) << factor;
    }
}

} // namespace
