/*
 * Applies the widget kit's style sheet, read from the Qt resources, to windows holding kit widgets
 * and checks what reaches them. Two tests read values back through getters, palettes or a rendered
 * pixel, so a rule that stops matching shows as a wrong colour. The last one renders a plot with
 * its legend hidden and measures the contrast of the icon left there. Widgets are shown or
 * polished before a value is read, because Qt applies style rules when it polishes a widget.
 */
#include "zangui/eq/eqgui.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/widgets/accordeonwidget.h"
#include "zangui/widgets/clickableicon.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/widgets/glassoverlay.h"

#include "support/logcapture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>

#include <algorithm>
#include <cmath>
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
    // The middle comes from the image's own size, not the widget's, because a grab on a scaled
    // screen has more pixels than the widget has units. At scale 1 a 40 × 40 overlay is read at
    // (20, 20).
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
    // Adding them to the layout makes the window their parent, so its sheet cascades to them and
    // it deletes them at the end.
    for (QWidget *widget : std::initializer_list<QWidget *>{slider, icon, eq, meter})
        layout->addWidget(widget);

    // The capture must exist before the sheet is set: Qt reports an unknown property with a
    // warning while polishing, not through a return value.
    const LogCapture log;
    window.setStyleSheet(QString::fromUtf8(file.readAll()));
    window.show();
    // This also reaches nested and hidden children; an unpolished widget would raise no warning
    // and keep its default values.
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
    // Here the slider's state changes through its parent, without a call of setEnabled on the
    // slider itself, and the re-polish has to happen all the same.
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
    // make builds the widget under the given window, which then owns it; read runs after polishing
    // and fetches the value compared with expected. rule only labels a failure.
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
             // The overlay is not activated, so it stays hidden when the window is shown. A grab
             // draws a hidden widget too, and the explicit size gives centrePixel something to
             // sample.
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

// Relative luminance of an opaque colour as the contrast rules of web accessibility define it.
double luminance(QRgb colour)
{
    // Undoes the sRGB curve for one channel: 45 becomes 0.176 and then about 0.026. As the three
    // weights below add up to 1, a grey has the luminance of its single channel.
    const auto linear = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The icon that brings a hidden legend back stands out from the plot it sits on (at least 4.5:1, the
// contrast asked of normal text), on the panels' dark greys.
TEST(WidgetKitSheetTest, LegendIconStandsOutOnThePlot)
{
    for (const QColor &background : {QColor(45, 45, 45), QColor(30, 30, 30), QColor(13, 13, 13)}) {
        // The program's panels take their grey from the application palette.
        const QPalette saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Window, background);
        QApplication::setPalette(palette);
        // The guard is declared before the window, so it runs after the window is gone, and it
        // also runs when an ASSERT leaves the test early.
        const auto restore = qScopeGuard([&saved] { QApplication::setPalette(saved); });
        QWidget window;
        window.setStyleSheet(widgetKitSheet());
        auto *layout = new QVBoxLayout(&window);
        auto *plot = new CurvePlot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
        layout->addWidget(plot);
        auto *legend = new HideableLegend(plot, false);
        legend->hideLegend();
        window.resize(400, 300);
        window.show();
        QApplication::processEvents();
        auto *icon = plot->canvas()->findChild<ClickableIcon *>();
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(icon->isVisible());

        // The icon's lines against the canvas between them.
        const QImage canvas = plot->canvas()->grab().toImage();
        double darkest = 1.0;
        double brightest = 0.0;
        const QRect area = icon->geometry();
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
        // <=.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const double l = luminance(canvas.pixel(x, y));
                darkest = std::min(darkest, l);
                brightest = std::max(brightest, l);
            }
        }
        // If grey 45, with a luminance of about 0.026, is the darkest pixel, the brightest needs
        // at least 4.5 × 0.076 − 0.05, about 0.29.
        EXPECT_GE((brightest + 0.05) / (darkest + 0.05), 4.5) << background.name().toStdString();
    }
}

} // namespace
