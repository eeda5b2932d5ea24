#include "zangui/eq/eqgui.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/plot/curveplot.h"
#include "zangui/widgets/accordeonwidget.h"
#include "zangui/widgets/clickableicon.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/widgets/glassoverlay.h"

#include "support/logcapture.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace ZanGui;

namespace {

QString widgetKitSheet()
{
    QFile file(QStringLiteral(":/style/widgetkit.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QColor centrePixel(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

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
    auto *eq = new EqGui;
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

// A rule that selects by class name reaches the kit's widgets, whose class names carry the namespace:
// each case reads back one value that only the rule sets.
TEST(WidgetKitSheetTest, ClassSelectorsReachTheirWidgets)
{
    const QString sheet = widgetKitSheet();
    ASSERT_FALSE(sheet.isEmpty());
    struct Case
    {
        const char *rule;
        std::function<QWidget *(QWidget *window)> make;
        std::function<QColor(QWidget *widget)> read;
        QColor expected;
    };
    const Case cases[] = {
        {"CurvePlot grid colour",
         [](QWidget *window) { return new CurvePlot(window, QString(), QString()); },
         [](QWidget *widget) { return static_cast<CurvePlot *>(widget)->gridColor(); }, QColor(255, 255, 255, 25)},
        {"GlassOverlay background",
         [](QWidget *window) {
             auto *overlay = new GlassOverlay(window);
             overlay->resize(40, 40);
             return overlay;
         },
         centrePixel, QColor(Qt::black)},
        {"GlassOverlay QLabel colour",
         [](QWidget *window) {
             auto *overlay = new GlassOverlay(window);
             new QLabel(QStringLiteral("x"), overlay);
             return overlay;
         },
         [](QWidget *widget) { return widget->findChild<QLabel *>()->palette().color(QPalette::WindowText); },
         QColor(Qt::white)},
        {"AccordeonWidgetItem QPushButton background",
         [](QWidget *window) {
             auto *accordion = new AccordeonWidget(window);
             accordion->addWidget(new QWidget, QStringLiteral("section"));
             return accordion->findChild<AccordeonWidgetItem *>()->titleButton();
         },
         [](QWidget *widget) { return widget->palette().color(QPalette::Button); }, QColor(34, 34, 34)},
    };
    for (const Case &c : cases) {
        QWidget window;
        QWidget *widget = c.make(&window);
        window.setStyleSheet(sheet);
        window.resize(200, 200);
        window.show();
        for (QWidget *child : window.findChildren<QWidget *>())
            child->ensurePolished();
        EXPECT_EQ(c.read(widget), c.expected) << c.rule;
    }
}

} // namespace
