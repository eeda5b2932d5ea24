#include "zangui/panel/scalelevelmeter.h"
#include "zangui/panel/voltageeditor.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <qwt_scale_widget.h>

using namespace ZanGui;

namespace {

TEST(ScaleLevelMeterTest, ScaleStandsBesideOrAboveTheBar)
{
    ScaleLevelMeter meter;
    meter.setRange(-60, 0, 7);
    meter.resize(80, 200);
    meter.show();
    EXPECT_LT(meter.scaleWidget()->geometry().right(), meter.bar()->geometry().left());
    EXPECT_EQ(meter.scaleWidget()->alignment(), QwtScaleDraw::LeftScale);
    EXPECT_EQ(meter.bar()->orientation(), Qt::Vertical);
    const QList<double> majors = meter.scaleWidget()->scaleDraw()->scaleDiv().ticks(QwtScaleDiv::MajorTick);
    EXPECT_EQ(majors.first(), -60.0);
    EXPECT_EQ(majors.last(), 0.0);
    EXPECT_LE(majors.size(), 8);
    EXPECT_EQ(meter.emptyLevel(), -60.0);

    meter.setOrientation(Qt::Horizontal);
    meter.resize(200, 80);
    QApplication::processEvents();
    EXPECT_LT(meter.scaleWidget()->geometry().bottom(), meter.bar()->geometry().top());
    EXPECT_EQ(meter.scaleWidget()->alignment(), QwtScaleDraw::TopScale);

    meter.setSpacing(4);
    auto *box = qobject_cast<QBoxLayout *>(meter.layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->spacing(), 4);
    ASSERT_EQ(box->count(), 4);
    EXPECT_NE(box->itemAt(0)->spacerItem(), nullptr);
    EXPECT_NE(box->itemAt(3)->spacerItem(), nullptr);
}

TEST(ScaleLevelMeterTest, EndTicksLineUpWithTheBarEnds)
{
    ScaleLevelMeter meter;
    meter.setRange(-12, 0, 4);
    meter.resize(80, 200);
    meter.show();
    const QRect bar = meter.bar()->contentsRect().translated(meter.bar()->pos());
    const QRect scale = meter.scaleWidget()->contentsRect().translated(meter.scaleWidget()->pos());
    EXPECT_EQ(meter.scaleWidget()->startBorderDist(), bar.top() - scale.top());
    EXPECT_EQ(meter.scaleWidget()->endBorderDist(), scale.bottom() - bar.bottom() + 1);
}

TEST(ScaleLevelMeterTest, LeftClickIsReportedOnRelease)
{
    ScaleLevelMeter meter;
    meter.resize(80, 200);
    meter.show();
    QSignalSpy clicked(&meter, &ScaleLevelMeter::clicked);
    QTest::mousePress(&meter, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&meter, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&meter, Qt::RightButton);
    QTest::mouseClick(&meter, Qt::MiddleButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(VoltageEditorTest, DecibelCompanionsFollowTheVolts)
{
    VoltageEditor editor;
    const struct {
        double volts;
        double dbv;
        double dbu;
    } cases[] = {{1.0, 0.0, 2.2}, {10.0, 20.0, 22.2}, {0.1, -20.0, -17.8}};
    QSignalSpy reported(&editor, &VoltageEditor::valueChanged);
    for (const auto &c : cases) {
        editor.voltsBox()->setValue(c.volts + 1.0);
        editor.voltsBox()->setValue(c.volts); // the user's edit
        EXPECT_EQ(editor.dbvBox()->text(), editor.dbvBox()->textFromValue(c.dbv) + QStringLiteral(" dBV"));
        EXPECT_EQ(editor.dbuBox()->text(), editor.dbuBox()->textFromValue(c.dbu) + QStringLiteral(" dBu"));
        EXPECT_EQ(editor.numericalValue(), c.volts);
    }
    EXPECT_EQ(reported.count(), 6);
    EXPECT_EQ(reported.last().at(0).toDouble(), 0.1);
}

TEST(VoltageEditorTest, ShowingAValueReportsNoEdit)
{
    VoltageEditor editor;
    QSignalSpy reported(&editor, &VoltageEditor::valueChanged);
    editor.setValue(4.0);
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(editor.numericalValue(), 4.0);
    EXPECT_NEAR(editor.dbvBox()->value(), 12.0, 0.05);
}

TEST(VoltageEditorTest, RangeAndReadOnly)
{
    VoltageEditor editor;
    editor.setRange(1.0, 100.0);
    EXPECT_EQ(editor.voltsBox()->minimum(), 1.0);
    EXPECT_NEAR(editor.dbvBox()->maximum(), 40.0, 1e-9);
    EXPECT_NEAR(editor.dbuBox()->minimum(), 2.2, 0.05);
    EXPECT_EQ(editor.dbuBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_TRUE(editor.dbvBox()->isReadOnly());
    editor.setReadOnly(true);
    EXPECT_EQ(editor.voltsBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_TRUE(editor.voltsBox()->isReadOnly());
    editor.setReadOnly(false);
    EXPECT_EQ(editor.voltsBox()->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
}

} // namespace
