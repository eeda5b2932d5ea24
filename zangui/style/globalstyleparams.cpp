#include "zangui/style/globalstyleparams.h"

#include "zangui/logging.h"
#include "zangui/style/contrast.h"
#include "zangui/style/kitstylehooks.h"

#include <QCoreApplication>
#include <QGradient>
#include <QMutex>
#include <QtDebug>
#include <qwt_color_map.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ZanGui {

const QSize GlobalStyleParams::SingleRowPlotCtlButtonSize(20, 20);

namespace {

enum class Lifetime { NotCreated, Created, Destroyed };

std::atomic<Lifetime> lifetime{Lifetime::NotCreated};
GlobalStyleParams *theInstance = nullptr;
QBasicMutex creationMutex;

} // namespace

GlobalStyleParams::GlobalStyleParams()
{
    setObjectName(QStringLiteral("GlobalStyleParams"));
    hide();
}

GlobalStyleParams::~GlobalStyleParams() = default;

GlobalStyleParams *GlobalStyleParams::instance()
{
    if (lifetime.load(std::memory_order_acquire) == Lifetime::Created)
        return theInstance;
    QMutexLocker lock(&creationMutex);
    switch (lifetime.load(std::memory_order_acquire)) {
    case Lifetime::Created:
        return theInstance;
    case Lifetime::Destroyed:
        return nullptr;
    case Lifetime::NotCreated:
        break;
    }
    theInstance = new GlobalStyleParams;
    // Post routines run at the start of QApplication's destructor, while widgets may still be deleted.
    qAddPostRoutine(&GlobalStyleParams::destroyAtExit);
    lifetime.store(Lifetime::Created, std::memory_order_release);
    return theInstance;
}

void GlobalStyleParams::destroyAtExit()
{
    QMutexLocker lock(&creationMutex);
    lifetime.store(Lifetime::Destroyed, std::memory_order_release);
    delete theInstance;
    theInstance = nullptr;
}

void GlobalStyleParams::init(const QString &styleSheet, const QString &documentStyleSheet,
                             std::unique_ptr<IconProvider> provider)
{
    GlobalStyleParams *self = instance();
    if (!self)
        return;
    self->setStyleSheet(styleSheet);
    // A widget that was never shown is polished only on demand; the properties must hold now.
    self->ensurePolished();
    self->m_documentStyleSheet = documentStyleSheet;
    self->m_provider = std::move(provider);
    self->m_muteButtonIcon = self->m_provider ? self->m_provider->muteButtonIcon() : QIcon();
    isInitialized = true;
    // From now on qel's models show the kit's colours and icons.
    installKitStyleHooks();
    QCoreApplication::processEvents();
}

QIcon GlobalStyleParams::icon(const QString &name, Zan::IconColourScheme scheme, const QString &variant) const
{
    const QPair<QString, int> key(name + QLatin1String("++") + variant, static_cast<int>(scheme));
    const auto cached = m_iconCache.constFind(key);
    if (cached != m_iconCache.constEnd())
        return *cached;
    const QIcon result = m_provider ? m_provider->icon(name, scheme, variant) : QIcon();
    m_iconCache.insert(key, result);
    return result;
}

QIcon GlobalStyleParams::eqTableIcon(int kind, bool flag) const
{
    const QPair<int, bool> key(kind, flag);
    const auto cached = m_eqTableIconCache.constFind(key);
    if (cached != m_eqTableIconCache.constEnd())
        return *cached;
    const QIcon result = m_provider ? m_provider->eqTableIcon(kind, flag) : QIcon();
    m_eqTableIconCache.insert(key, result);
    return result;
}

void GlobalStyleParams::clearIconCaches()
{
    m_iconCache.clear();
    m_eqTableIconCache.clear();
}

namespace {

QColor withHueShift(const QColor &base, int shiftDegrees)
{
    // An achromatic base has hue -1; it has no hue to turn, so it stays where it is.
    // A mathematical modulo: a negative index turns the hue backwards instead of making it invalid.
    const int hue = base.hsvHue() < 0 ? -1 : ((base.hsvHue() + shiftDegrees) % 360 + 360) % 360;
    return QColor::fromHsv(hue, base.hsvSaturation(), base.value(), 255);
}

} // namespace

QColor GlobalStyleParams::getColour(int n) const
{
    return withHueShift(m_colourCycleBaseColour, static_cast<int>(std::trunc(n * m_colourCycleHueDistance)));
}

QColor GlobalStyleParams::getOctaveColour(int n, bool highlight) const
{
    // The cycle's blues and violets paled for the dark canvas the band curves are drawn on.
    return lineColourOnDarkCanvas(withHueShift(highlight ? m_octaveCycleHighlightColour : m_octaveCycleBaseColour, 45 * n));
}

QwtLinearColorMap *GlobalStyleParams::buildMappingColorMap() const
{
    const QGradient *gradient = m_mappingColourMap.gradient();
    if (!m_mappingColourMapSet)
        return new QwtLinearColorMap(QwtColorMap::RGB);
    if (!gradient) {
        qCWarning(lcWidgets) << "qproperty-mappingColourMap doesn't define a gradient - using default map";
        return new QwtLinearColorMap(QwtColorMap::RGB);
    }
    const QGradientStops stops = gradient->stops();
    if (stops.isEmpty()) {
        qCWarning(lcWidgets) << "qproperty-mappingColourMap gradient defines no stops - using default map";
        return new QwtLinearColorMap(QwtColorMap::RGB);
    }
    auto *map = new QwtLinearColorMap(stops.first().second, stops.last().second, QwtColorMap::RGB);
    for (int i = 1; i < stops.size(); ++i)
        map->addColorStop(stops.at(i).first, stops.at(i).second);
    return map;
}

QPen GlobalStyleParams::devCtlCusConCurvePen() const
{
    return QPen(QBrush(m_devCtlCusConCurveColour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen GlobalStyleParams::aimLinePen(const QColor &colour, bool highlighted)
{
    if (highlighted)
        return QPen(QBrush(colour), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QColor faint = colour;
    faint.setAlpha(120);
    QPen pen(faint);
    pen.setWidth(1);
    return pen;
}

std::pair<QPen, QBrush> GlobalStyleParams::eqCurveStyle(const QColor &colour)
{
    QColor fill = colour;
    fill.setAlpha(40);
    return {aimLinePen(colour, true), QBrush(fill, Qt::SolidPattern)};
}

QColor GlobalStyleParams::eqCurveColourForListener(const QColor &colour)
{
    return colour.lighter(130);
}

QPen GlobalStyleParams::weakenPen(const QPen &pen)
{
    QPen weaker = pen;
    QColor colour = pen.color();
    colour.setAlphaF(std::max(0.0, colour.alphaF() - 0.2));
    weaker.setColor(colour);
    // A pixel thinner, but never below one screen pixel: the style's 1-px curve at the program's scale
    // (1.09 px at 96 DPI) left a tenth of a pixel, drawn as a faint trace. A hairline stays as it is.
    const double width = pen.widthF();
    weaker.setWidthF(std::max(std::min(width, 1.0), width - 1.0));
    return weaker;
}

float GlobalStyleParams::perceptualBrightness(const QColor &colour)
{
    return static_cast<float>(0.3 * colour.red() + 0.6 * colour.green() + 0.11 * colour.blue());
}

} // namespace ZanGui
