/*
 * Checks the process-wide style object: its property defaults, what a style sheet sets, the icon
 * caches, the colours, pens and maps derived from its properties, and the hooks through which qel
 * reaches it. Tests that need a sheet or a provider call initWithCountingProvider(), which runs
 * GlobalStyleParams::init() and returns a log of the icon requests. The sheet, the provider and
 * the caches outlive a test, so the defaults have to be read before any init, and the tests that
 * set properties directly put them back.
 */
#include "zangui/style/globalstyleparams.h"

#include "qel/stylehooks.h"
#include "support/logcapture.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/contrast.h"

#include <QFile>
#include <QLinearGradient>
#include <QMetaProperty>
#include <QPixmap>
#include <gtest/gtest.h>
#include <qwt_color_map.h>
#include <qwt_interval.h>

#include <memory>

using namespace ZanGui;

namespace {

// Gives an empty string if the resource can't be opened, which the caller asserts against before
// using the sheet.
QString builtInSheet()
{
    QFile file(QStringLiteral(":/style/widgetkit.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The log of icon requests. It is kept apart from the provider because init() takes the provider
// over, while the test still has to read what was asked.
struct ProviderCalls
{
    QStringList icons; // "name|scheme|variant"
    int muteButton = 0;
    // Kind and flag of each request, in the order they came.
    QList<QPair<int, bool>> eqTable;
};

// Hands out a distinct pixmap per request, or a null icon for names starting with "missing".
class CountingProvider : public GlobalStyleParams::IconProvider
{
public:
    explicit CountingProvider(std::shared_ptr<ProviderCalls> calls) : m_calls(std::move(calls)) {}

    // Logs before it decides what to return, so a request answered with a null icon counts too.
    // The scheme is written as its number: the tests expect 0 for Button and 1 for Table.
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &variant) override
    {
        m_calls->icons << QStringLiteral("%1|%2|%3").arg(name).arg(static_cast<int>(scheme)).arg(variant);
        return name.startsWith(QLatin1String("missing")) ? QIcon() : pixmapIcon(Qt::red);
    }
    QIcon muteButtonIcon() override
    {
        ++m_calls->muteButton;
        return pixmapIcon(Qt::blue);
    }
    QIcon eqTableIcon(int kind, bool flag) override
    {
        m_calls->eqTable << qMakePair(kind, flag);
        return pixmapIcon(Qt::green);
    }

private:
    // A filled pixmap is enough to make the icon non-null, which is what the tests look at.
    static QIcon pixmapIcon(Qt::GlobalColor colour)
    {
        QPixmap pixmap(4, 4);
        pixmap.fill(colour);
        return QIcon(pixmap);
    }
    std::shared_ptr<ProviderCalls> m_calls;
};

// Installs a sheet, empty by default, with a new provider and hands back that provider's log.
// Every call starts a fresh log, so requests that reach a later provider don't show up in an
// earlier one's. The icon caches are not emptied by it.
std::shared_ptr<ProviderCalls> initWithCountingProvider(const QString &sheet = QString())
{
    auto calls = std::make_shared<ProviderCalls>();
    GlobalStyleParams::init(sheet, QString(), std::make_unique<CountingProvider>(calls));
    return calls;
}

} // namespace

// Runs before any init in its own process (CTest starts one process per suite).
TEST(GlobalStyleParamsDefaults, PropertiesHoldTheirDefaultsUntilASheetSetsThem)
{
    GlobalStyleParams *style = GlobalStyleParams::instance();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style, GlobalStyleParams::instance());
    EXPECT_TRUE(style->isHidden());
    // The checks above hold with or without a sheet. The defaults below can be read only while
    // none has been installed.
    if (GlobalStyleParams::isInitialized)
        GTEST_SKIP() << "another suite of this process has installed a sheet";

    const QMetaObject *meta = style->metaObject();
    // Skips the properties inherited from the base classes. The 38 own ones follow in the order of
    // their declaration, so the last is at first + 37, and adding or moving one means changing
    // these checks.
    const int first = meta->propertyOffset();
    ASSERT_EQ(meta->propertyCount() - first, 38);
    EXPECT_STREQ(meta->property(first).name(), "linkIndicatorInSync");
    EXPECT_STREQ(meta->property(first + 37).name(), "blockItemBackgroundBrush");

    EXPECT_EQ(style->meterLevelLow(), QColor(0, 128, 0));
    EXPECT_EQ(style->meterLevelMuteMid(), QColor(100, 100, 100));
    EXPECT_DOUBLE_EQ(style->meterLevelColourSection(), 0.67);
    EXPECT_EQ(style->semiAlertFontColor(), QColor(128, 128, 0));
    EXPECT_EQ(style->tableFontColourWeak(), QColor(0xa0, 0xa0, 0xa4));
    EXPECT_EQ(style->placeholderFontColor(), QColor(Qt::gray));
    EXPECT_EQ(style->eqTableIconSize(), 20);
    EXPECT_EQ(style->listenerObjectBorder(), QColor(0xc0, 0xc0, 0xc0));
    EXPECT_EQ(style->tableRadioHoveredBrush(), QBrush(Qt::gray));
    EXPECT_DOUBLE_EQ(style->colourCycleHueDistance(), 97.5);
    EXPECT_EQ(style->octaveCycleBaseColour(), QColor::fromHsv(330, 160, 190));
    EXPECT_EQ(style->defaultCornerRadius(), 0);
    // A brush without a gradient returns a null pointer here, which is how an unset map is told
    // from a set one.
    EXPECT_EQ(style->mappingColourMap().gradient(), nullptr);
    EXPECT_EQ(GlobalStyleParams::SingleRowPlotCtlButtonSize, QSize(20, 20));

    // The map views of a widget test have no program style sheet: they get Qwt's default map, silently.
    LogCapture log;
    // The caller owns the map that buildMappingColorMap() returns.
    std::unique_ptr<QwtLinearColorMap> map(style->buildMappingColorMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->rgb(QwtInterval(0, 1), 0.0), QColor(Qt::blue).rgb());
    EXPECT_EQ(log.count(), 0) << log.text().toStdString();
}

TEST(GlobalStyleParamsSheet, TheWidgetKitSheetSetsTheStyleObjectsProperties)
{
    const QString sheet = builtInSheet();
    ASSERT_FALSE(sheet.isEmpty());
    initWithCountingProvider(sheet);
    GlobalStyleParams *style = GlobalStyleParams::instance();
    EXPECT_TRUE(GlobalStyleParams::isInitialized);

    // The properties are read by name, as a sheet addresses them. A name that doesn't exist would
    // yield an invalid colour and fail the comparison.
    const struct
    {
        const char *property;
        QColor expected;
    } colours[] = {
        {"linkIndicatorInSync", QColor(0x6f, 0xdc, 0x41)},
        {"linkIndicatorSyncing", QColor(222, 144, 67)},
        {"linkIndicatorOutOfSync", QColor(0xdb, 0x00, 0x39)},
        {"meterLevelLow", QColor(2, 137, 183)},
        {"meterLevelMid", QColor(222, 144, 67)},
        {"meterLevelLimit", QColor(0xdb, 0x00, 0x39)},
        {"meterLevelLimiterLow", QColor(0xdb, 0xcd, 0x00)},
        {"meterLevelLimiterMid", QColor(0xdb, 0x00, 0x39)},
        {"meterBackground", QColor(13, 13, 13)},
        {"semiAlertFontColor", QColor(222, 144, 67)},
        {"alertFontColor", QColor(0xdb, 0x00, 0x39)},
        {"linkFontColor", QColor(2, 137, 183)},
        {"eqTableHoverBorder", QColor(2, 137, 183)},
        {"listenerObjectBorder", QColor(Qt::white)},
        {"listenerObjectBorderActive", QColor(Qt::white)},
        {"drawOnButtonColour", QColor(Qt::white)},
        {"colourCycleBaseColour", QColor(0xc9, 0x43, 0xde)},
        {"primaryCurveColour", QColor(Qt::white)},
        {"devCtlCusConCurveColour", QColor(151, 149, 255)},
        // Not in the sheet: the default stays.
        {"meterLevelMuteLow", QColor(80, 80, 80)},
    };
    for (const auto &c : colours)
        EXPECT_EQ(style->property(c.property).value<QColor>(), c.expected) << c.property;

    const QColor weak = style->tableFontColourWeak();
    EXPECT_EQ(weak.rgb(), QColor(Qt::white).rgb());
    // Leaves room for an alpha stored in steps of 1/255: 0.32 x 255 = 81.6, and both 81 and 82 lie
    // within 0.005 of 0.32.
    EXPECT_NEAR(weak.alphaF(), 0.32, 0.005);
    EXPECT_DOUBLE_EQ(style->meterLevelColourSection(), 0.80);
    EXPECT_EQ(style->defaultCornerRadius(), 2);

    const QGradient *turbo = style->mappingColourMap().gradient();
    ASSERT_NE(turbo, nullptr);
    EXPECT_EQ(turbo->type(), QGradient::LinearGradient);
    const QGradientStops stops = turbo->stops();
    // The stops are spaced evenly from 0 to 1, so stop i lies at i / 255 and stop 51 at 0.2.
    ASSERT_EQ(stops.size(), 256);
    EXPECT_EQ(stops.first().second, QColor(48, 18, 59));
    EXPECT_EQ(stops.last().second, QColor(122, 4, 2));
    EXPECT_NEAR(stops.at(51).first, 51.0 / 255, 1e-6);
    std::unique_ptr<QwtLinearColorMap> map(style->buildMappingColorMap());
    // The top of the interval takes the colour of the last stop.
    EXPECT_EQ(map->rgb(QwtInterval(0, 1), 1.0), QColor(122, 4, 2).rgb());
}

// A sheet that sets the map to anything but a gradient is told of; a gradient is taken as it stands.
TEST(GlobalStyleParamsSheet, ASheetsMappingColourMapIsAGradientOrWarned)
{
    // A plain colour makes a brush without a gradient, so the build warns and falls back to Qwt's
    // default map. With the gradient, the top is the colour of its last stop.
    const struct
    {
        const char *value;
        QRgb atTop;
        bool warned;
    } cases[] = {
        {"#102030", QColor(Qt::yellow).rgb(), true}, // Qwt's own default runs blue to yellow
        {"qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #000000, stop: 1 #102030)", qRgb(0x10, 0x20, 0x30), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // In a style sheet's selector "--" stands for the "::" of a C++ name. The sheet goes in
        // before the log capture starts, so the capture holds what building the map reports and
        // nothing from init.
        initWithCountingProvider(QStringLiteral("ZanGui--GlobalStyleParams { qproperty-mappingColourMap: %1; }")
                                     .arg(QLatin1String(c.value)));
        LogCapture log;
        std::unique_ptr<QwtLinearColorMap> map(GlobalStyleParams::instance()->buildMappingColorMap());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->rgb(QwtInterval(0, 1), 1.0), c.atTop);
        EXPECT_EQ(log.has(QtWarningMsg, {"qproperty-mappingColourMap doesn't define a gradient"}), c.warned)
            << log.text().toStdString();
    }
}

TEST(GlobalStyleParamsSheet, ALaterInitReplacesSheetAndDocumentSheet)
{
    // This first sheet and its provider are there to be replaced: everything checked below comes
    // from the second init.
    initWithCountingProvider(QStringLiteral("ZanGui--GlobalStyleParams { qproperty-meterLevelColourSection: 0.25; }"));
    auto calls = std::make_shared<ProviderCalls>();
    GlobalStyleParams::init(QStringLiteral("ZanGui--GlobalStyleParams { qproperty-defaultCornerRadius: 7; }"),
                            QStringLiteral("p { color: red; }"), std::make_unique<CountingProvider>(calls));
    GlobalStyleParams *style = GlobalStyleParams::instance();
    EXPECT_EQ(style->defaultCornerRadius(), 7);
    EXPECT_EQ(style->documentStyleSheet(), QStringLiteral("p { color: red; }"));
    // Read before the test calls muteButtonIcon() itself, so the one request was made without
    // waiting for that call.
    EXPECT_EQ(calls->muteButton, 1);
    EXPECT_FALSE(style->muteButtonIcon().isNull());
}

// The caches live as long as the process, and other suites of it ask for the real icons: these cases ask
// for names and kinds no widget uses, so what they count is theirs alone.
TEST(GlobalStyleParamsIcons, TheProviderIsAskedOncePerKey)
{
    auto calls = initWithCountingProvider();
    GlobalStyleParams *style = GlobalStyleParams::instance();
    using Zan::IconColourScheme;

    // Three requests but two keys: the second call repeats the first and is served from the cache,
    // while the Table scheme makes a key of its own.
    const QIcon first = style->icon(QStringLiteral("cache-probe"), IconColourScheme::Button, QString());
    style->icon(QStringLiteral("cache-probe"), IconColourScheme::Button, QString());
    style->icon(QStringLiteral("cache-probe"), IconColourScheme::Table, QString());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(calls->icons, QStringList({"cache-probe|0|", "cache-probe|1|"}));

    // Name and variant are joined by "++" into one key text, so these two share an entry.
    calls->icons.clear();
    // Both calls come to the text "cache-join++++on", so the second gets the first one's icon and
    // the provider sees a single request.
    style->icon(QStringLiteral("cache-join+"), IconColourScheme::Button, QStringLiteral("+on"));
    style->icon(QStringLiteral("cache-join"), IconColourScheme::Button, QStringLiteral("++on"));
    EXPECT_EQ(calls->icons, QStringList({"cache-join+|0|+on"}));

    // A null icon is cached like any other.
    calls->icons.clear();
    EXPECT_TRUE(style->icon(QStringLiteral("missing-cache-probe"), IconColourScheme::Table, QString()).isNull());
    EXPECT_TRUE(style->icon(QStringLiteral("missing-cache-probe"), IconColourScheme::Table, QString()).isNull());
    EXPECT_EQ(calls->icons.size(), 1);

    // The cache outlives a later init and its new provider, until it is cleared.
    auto laterCalls = initWithCountingProvider();
    // This key was filled under the first provider, so the new one is not asked.
    style->icon(QStringLiteral("cache-probe"), IconColourScheme::Table, QString());
    EXPECT_TRUE(laterCalls->icons.isEmpty());
    // Fills the table icon cache before the clearing. The same request afterwards reaches the
    // provider again, which gives the two equal entries below and shows that clearIconCaches()
    // empties both caches.
    style->eqTableIcon(1002, true);
    style->clearIconCaches();
    style->icon(QStringLiteral("cache-probe"), IconColourScheme::Table, QString());
    style->eqTableIcon(1002, true);
    EXPECT_EQ(laterCalls->icons, QStringList({"cache-probe|1|"}));
    EXPECT_EQ(laterCalls->eqTable, (QList<QPair<int, bool>>{{1002, true}, {1002, true}}));
}

TEST(GlobalStyleParamsIcons, EqTableIconsAreCachedByKindAndFlag)
{
    auto calls = initWithCountingProvider();
    GlobalStyleParams *style = GlobalStyleParams::instance();
    // Four requests make three keys, since the flag counts as well as the kind. The repeated one
    // leaves no second entry in the log.
    style->eqTableIcon(1003, true);
    style->eqTableIcon(1003, true);
    style->eqTableIcon(1003, false);
    style->eqTableIcon(1004, true);
    EXPECT_EQ(calls->eqTable, (QList<QPair<int, bool>>{{1003, true}, {1003, false}, {1004, true}}));
}

TEST(GlobalStyleParamsColours, ColourCycleAndOctaveColoursTurnTheHue)
{
    GlobalStyleParams *style = GlobalStyleParams::instance();
    const QColor savedBase = style->colourCycleBaseColour();
    const double savedDistance = style->colourCycleHueDistance();
    // Yellow has hue 60 at full saturation and value. Its alpha of 10 is there to show that the
    // cycle's colours come out opaque whatever the base has.
    style->setColourCycleBaseColour(QColor(255, 255, 0, 10));
    style->setColourCycleHueDistance(97.5);

    // The hue is 60 + 97.5 n, cut to whole degrees and wrapped into the circle: n = 1 gives 157.5
    // and so 157, n = 4 gives 450 and so 90, and n = -1 expects 60 - 97 = -37, which is 323.
    const struct
    {
        int n;
        int hue;
    } cycle[] = {{0, 60}, {1, 157}, {2, 255}, {4, (60 + 390) % 360}, {-1, 60 - 97}};
    for (const auto &c : cycle) {
        const QColor colour = style->getColour(c.n);
        EXPECT_EQ(colour.hsvHue(), (c.hue + 360) % 360) << c.n;
        EXPECT_EQ(colour.alpha(), 255) << c.n;
        EXPECT_EQ(colour.hsvSaturation(), 255) << c.n;
        EXPECT_EQ(colour.value(), 255) << c.n;
    }
    // The style object is shared by the whole process, so the cycle's settings go back for the
    // tests that follow.
    style->setColourCycleBaseColour(savedBase);
    style->setColourCycleHueDistance(savedDistance);

    // The octave cycle turns by 45 degrees; its darker hues paled for the dark canvas (a line of them read
    // down to 1.5:1 there), the light ones as they are.
    EXPECT_EQ(style->getOctaveColour(2, true), QColor::fromHsv(60, 160, 220));
    // Hue 330 + 3 x 45 = 465 wraps to 105. The value is 190 with false, and 220 in the check with
    // true above.
    EXPECT_EQ(style->getOctaveColour(3, false), QColor::fromHsv(105, 160, 190));
    // Eight steps of 45 degrees go once round the circle. Hue and value are pinned, so only a
    // lower saturation can lift a dark hue to the required luminance, and for that reason the
    // saturation is not checked here.
    for (int n = 0; n < 8; ++n) {
        const QColor colour = style->getOctaveColour(n, false);
        EXPECT_EQ(colour.hsvHue(), (330 + 45 * n) % 360) << n;
        EXPECT_EQ(colour.value(), 190) << n;
        EXPECT_GE(ZanGui::relativeLuminance(colour), 0.3) << n;
    }
}

TEST(GlobalStyleParamsColours, MappingColourMapFollowsTheGradientStops)
{
    GlobalStyleParams *style = GlobalStyleParams::instance();
    const QBrush saved = style->mappingColourMap();
    const QwtInterval unit(0.0, 1.0);

    QLinearGradient gradient(0, 0, 0, 1);
    // The middle stop sits at 0.25 and not halfway, so the check covers the positions of the stops
    // as well as their colours.
    gradient.setStops({{0.0, QColor(48, 18, 59)}, {0.25, QColor(0, 255, 0)}, {1.0, QColor(122, 4, 2)}});
    style->setMappingColourMap(QBrush(gradient));
    {
        // Each half has a capture in a block of its own, so the silent build and the warned one
        // are counted apart.
        LogCapture log;
        std::unique_ptr<QwtLinearColorMap> map(style->buildMappingColorMap());
        EXPECT_EQ(map->rgb(unit, 0.0), QColor(48, 18, 59).rgb());
        EXPECT_EQ(map->rgb(unit, 0.25), QColor(0, 255, 0).rgb());
        EXPECT_EQ(map->rgb(unit, 1.0), QColor(122, 4, 2).rgb());
        EXPECT_EQ(log.count(), 0) << log.text().toStdString();
    }

    // A solid brush has no gradient to build from. The result is still a usable map, Qwt's
    // default, along with exactly one warning.
    style->setMappingColourMap(QBrush(Qt::white));
    {
        LogCapture log;
        std::unique_ptr<QwtLinearColorMap> map(style->buildMappingColorMap());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->rgb(unit, 0.0), QColor(Qt::blue).rgb()); // Qwt's own default runs blue to yellow
        EXPECT_EQ(log.count(), 1);
        EXPECT_TRUE(log.has(QtWarningMsg, {"qproperty-mappingColourMap doesn't define a gradient"}));
    }
    style->setMappingColourMap(saved);
}

TEST(GlobalStyleParamsPens, PensAndBrushesDerivedFromAColour)
{
    const QPen aim = GlobalStyleParams::aimLinePen(QColor(10, 20, 30), true);
    EXPECT_DOUBLE_EQ(aim.widthF(), 2.0);
    EXPECT_EQ(aim.color(), QColor(10, 20, 30));
    EXPECT_EQ(aim.capStyle(), Qt::SquareCap);
    EXPECT_EQ(aim.joinStyle(), Qt::BevelJoin);

    // With false the line keeps its colour but drops to an alpha of 120 and a width of 1.
    const QPen faint = GlobalStyleParams::aimLinePen(QColor(10, 20, 30), false);
    EXPECT_EQ(faint.color(), QColor(10, 20, 30, 120));
    EXPECT_EQ(faint.width(), 1);

    // The curve's pen equals the aim line's pen made with true, and its fill is the same colour at
    // an alpha of 40.
    const auto [pen, brush] = GlobalStyleParams::eqCurveStyle(QColor(10, 20, 30));
    EXPECT_EQ(pen, aim);
    EXPECT_EQ(brush.color(), QColor(10, 20, 30, 40));
    EXPECT_EQ(brush.style(), Qt::SolidPattern);

    // Weakening takes 0.2 off the opacity, down to 0 at the least: 0.5 becomes 0.3, where scaling
    // by 0.8 would give 0.4. It takes 1 off the width but stops at 1, so 3 becomes 2 and 12/11
    // becomes 1. A pen of width 1 or less keeps its width, and with it a hairline stays 0.
    const struct
    {
        double alpha, width, weakAlpha, weakWidth;
    } weaken[] = {{0.1, 0.5, 0.0, 0.5},   {1.0, 3.0, 0.8, 2.0}, {0.5, 1.0, 0.3, 1.0},
                  // The style's 1-px curve at the program's scale at 96 and 192 DPI; a hairline.
                  {1.0, 12.0 / 11, 0.8, 1.0}, {1.0, 24.0 / 11, 0.8, 13.0 / 11}, {1.0, 0.0, 0.8, 0.0}};
    for (const auto &w : weaken) {
        QColor colour(Qt::red);
        colour.setAlphaF(w.alpha);
        QPen pen(colour);
        pen.setWidthF(w.width);
        // A style other than the default solid one shows that the pen is altered and not built
        // anew.
        pen.setStyle(Qt::DashLine);
        const QPen weak = GlobalStyleParams::weakenPen(pen);
        // The tolerance is one step of an 8-bit alpha.
        EXPECT_NEAR(weak.color().alphaF(), w.weakAlpha, 1.0 / 255) << w.alpha;
        EXPECT_DOUBLE_EQ(weak.widthF(), w.weakWidth) << w.width;
        EXPECT_EQ(weak.style(), Qt::DashLine);
        EXPECT_EQ(weak.color().rgb(), colour.rgb());
    }

    // Red weighs 0.30 and blue 0.11. White gives 255 x 1.01 = 257.55, so the result can go
    // slightly above 255.
    EXPECT_FLOAT_EQ(GlobalStyleParams::perceptualBrightness(QColor(100, 0, 0)), 30.0f);
    EXPECT_FLOAT_EQ(GlobalStyleParams::perceptualBrightness(QColor(0, 0, 100)), 11.0f);
    EXPECT_FLOAT_EQ(GlobalStyleParams::perceptualBrightness(QColor(255, 255, 255)), 257.55f);
    EXPECT_EQ(GlobalStyleParams::eqCurveColourForListener(QColor(100, 50, 0)), QColor(100, 50, 0).lighter(130));

    const QPen cusCon = GlobalStyleParams::instance()->devCtlCusConCurvePen();
    // Compared with the property and not with a fixed colour, so the check holds whichever sheet
    // is in force.
    EXPECT_EQ(cusCon.color(), GlobalStyleParams::instance()->devCtlCusConCurveColour());
    EXPECT_DOUBLE_EQ(cusCon.widthF(), 1.0);
}

// The listeners' default colours, drawn as the views draw a curve not hovered (weakened, at 0.8 of its
// opacity) on the dark canvases, stand out from them by 3:1, each of the series' hue: the second of them
// (violet) read 1.9:1, the fourth (red) 2.7:1.
TEST(GlobalStyleParamsHooks, EveryListenerColourStandsOutOnTheDarkCanvas)
{
    initWithCountingProvider(QString());
    const Qel::StyleHooks &hooks = Qel::styleHooks();
    // Hooks with nothing installed in them, as the reference for the hue each listener's colour
    // has to keep.
    const Qel::StyleHooks defaults;
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const QColor colour = hooks.listenerColour(k);
        EXPECT_EQ(colour.hsvHue(), defaults.listenerColour(k).hsvHue());
        // Neighbours in the series must differ, including the last one checked and the one after
        // it.
        EXPECT_NE(colour, hooks.listenerColour(k + 1));
        const QColor weak = GlobalStyleParams::weakenPen(QPen(colour)).color();
        for (const QColor &canvas : {QColor(29, 29, 29), QColor(51, 51, 51)}) {
            const double a = weak.alphaF();
            // Blends by hand what the painter would show, since contrast needs an opaque colour:
            // at an opacity of 0.8, a channel of 0.5 over a canvas of 0.2 becomes 0.4 + 0.04 =
            // 0.44.
            const QColor drawn = QColor::fromRgbF(a * weak.redF() + (1 - a) * canvas.redF(),
                                                  a * weak.greenF() + (1 - a) * canvas.greenF(),
                                                  a * weak.blueF() + (1 - a) * canvas.blueF());
            EXPECT_GE(ZanGui::contrastRatio(drawn, canvas), 3.0) << qPrintable(colour.name()) << " on " << qPrintable(canvas.name());
        }
    }
}

// Once the style object is set up, qel's models get its colours and icons through their hooks.
TEST(GlobalStyleParamsHooks, QelAsksTheStyleObjectOnceItIsSetUp)
{
    auto calls = initWithCountingProvider(QStringLiteral(
        "ZanGui--GlobalStyleParams { qproperty-tableFontColourWeak: #123456; qproperty-alertFontColor: #abcdef; }"));
    const Qel::StyleHooks &hooks = Qel::styleHooks();
    EXPECT_EQ(hooks.tableFontColourWeak(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(hooks.alertFontColour(), QColor(0xab, 0xcd, 0xef));
    // The hook and the helper have to agree, so that qel's tables get the same cell sizes as those
    // that call the helper directly.
    EXPECT_EQ(hooks.tableCellSizeForTextOfLength(5), ZanGui::tableCellSizeForTextOfLength(5));
    // Drops the requests made while the style object was being set up, leaving the one that comes
    // through the hook.
    calls->icons.clear();
    EXPECT_FALSE(hooks.icon(QStringLiteral("gear32"), Zan::IconColourScheme::Table, QString()).isNull());
    EXPECT_EQ(calls->icons, QStringList({"gear32|1|"}));
}
