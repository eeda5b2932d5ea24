#include "zangui/eq/eqgui.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/widgets/clickableicon.h"
#include "zangui/widgets/fancyslider.h"

#include "support/logcapture.h"

#include <QFile>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Every "qproperty-" entry of the widget kit's sheet names a property its widgets have, so that no
// value is silently dropped.
TEST(WidgetKitSheetTest, PropertiesReachTheirWidgets)
{
    QFile file(QStringLiteral(":/style/widgetkit.qss"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *slider = new ZanGui::FancySlider;
    auto *icon = new ClickableIcon(QImage(4, 4, QImage::Format_ARGB32));
    auto *eq = new ZanGui::EqGui;
    auto *meter = new LevelMeter;
    for (QWidget *widget : std::initializer_list<QWidget *>{slider, icon, eq, meter})
        layout->addWidget(widget);

    const LogCapture log;
    window.setStyleSheet(QString::fromUtf8(file.readAll()));
    window.show();
    for (QWidget *widget : window.findChildren<QWidget *>())
        widget->ensurePolished();
    EXPECT_TRUE(log.messages({QtWarningMsg}).filter(QStringLiteral("does not have a property")).isEmpty())
        << log.text().toStdString();
    EXPECT_EQ(slider->markerColor(), QColor(151, 149, 255));
    EXPECT_EQ(icon->colourHover(), QColor(255, 255, 255, 127));
    EXPECT_EQ(eq->mainCurveColor(), QColor(Qt::white));
    EXPECT_EQ(eq->highlightCurveColor().blue(), 183);

    // The disabled look comes from an attribute selector, which holds only after a re-polish.
    slider->setEnabled(false);
    EXPECT_EQ(slider->markerColor(), QColor(68, 68, 68));
    slider->setEnabled(true);
    EXPECT_EQ(slider->markerColor(), QColor(151, 149, 255));
    window.setEnabled(false);
    EXPECT_EQ(slider->markerColor(), QColor(68, 68, 68)) << "disabled with its window";
    window.setEnabled(true);
    EXPECT_EQ(slider->markerColor(), QColor(151, 149, 255));
}

} // namespace
