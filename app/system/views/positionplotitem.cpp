#include "app/system/views/positionplotitem.h"

#include "app/system/views/semitransparentpixmapsymbol.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerposition.h"
#include "qel/store/commonfieldkeys.h"
#include "zangui/scaling/scaler.h"

#include <QLocale>
#include <QPixmap>

#include <qwt_plot.h>

#include <cmath>
#include <limits>

namespace {

// Design pixels, grown with the program's scale.
constexpr int PinWidthPx = 23;
constexpr int PinHeightPx = 32;
// The pin's tip in its drawing, which lies on the position.
constexpr QPointF PinTipPx(11.0, 32.0);
constexpr double PinZ = 29.0;

// The level a position shows, "-" while it has none (the position answers the lowest double then).
QString levelText(const QVariant &level)
{
    bool ok = false;
    const double dB = level.toDouble(&ok);
    if (!ok || !std::isfinite(dB) || dB <= std::numeric_limits<double>::lowest() / 2.0)
        return QStringLiteral("-");
    return QLocale().toString(dB, 'f', 1) + QStringLiteral(" dB");
}

} // namespace

PositionPlotItem::PositionPlotItem(Qel::ListenerPosition *position, bool withDirectionLine, QwtPlot *plot)
    : ScenarioPlotItem(plot)
    , withDirectionLine(withDirectionLine)
    , label(PlotItemLabel::AboveSymbol)
    , directionLine(QString())
    , position(position)
{
    marker.setZ(PinZ);
    updateMarkerSymbol();
    marker.attach(plot);
    label.attach(plot);
    // On no legend: a legend item makes its plot walk every item when it comes and goes, and the views
    // of a scenario of 20,000 positions spent most of its opening so.
    directionLine.setItemAttribute(QwtPlotItem::Legend, false);
    if (withDirectionLine) {
        directionLine.setRenderHint(QwtPlotItem::RenderAntialiased, true);
        directionLine.setZ(PinZ);
        directionLine.attach(plot);
    } else {
        directionLine.hide();
    }
}

PositionPlotItem::~PositionPlotItem() = default;

void PositionPlotItem::update()
{
    const PositionPlotData d = calcData();
    opacity = d.opacity;
    updateMarkerSymbol();
    updateHandlePosition();
    if (position)
        marker.setTitle(position->get(Qel::CommonField::Name));
    if (withDirectionLine)
        directionLine.setSamples(QVector<QPointF>{d.line.p1(), d.line.p2()});
    marker.setValue(d.point);
    label.anchor = d.point;
    updateLabelText();
}

void PositionPlotItem::updateMarkerSymbol()
{
    const QIcon::Mode mode = (highlight || current) ? QIcon::Active : QIcon::Normal;
    label.setVisible(highlight && opacity > 0.0);
    marker.setVisible(opacity > 0.0);
    if (opacity <= 0.0)
        return;
    auto *symbol = new SemiTransparentPixmapSymbol;
    symbol->opacity = opacity;
    const QSize sizePx = ZanGui::Scaler().size(QSize(PinWidthPx, PinHeightPx));
    const QPixmap pixmap = position ? position->icon().pixmap(sizePx, mode, QIcon::Off) : QPixmap();
    symbol->setPixmap(pixmap);
    symbol->setSize(sizePx);
    // In the symbol's pixels, which grow with the scale as its size does.
    symbol->setPinPoint(QPointF(PinTipPx.x() * sizePx.width() / PinWidthPx, PinTipPx.y() * sizePx.height() / PinHeightPx),
                        true);
    label.rect = symbol->boundingRect();
    marker.setSymbol(symbol);
}

void PositionPlotItem::updateLabelText()
{
    if (!position)
        return;
    label.setNamedText(position->get(Qel::CommonField::Name),
                       {levelText(position->variant(Qel::CalcField::SplTotal)), positionLine(position->pos())});
}

bool PositionPlotItem::contains(const QPointF &pos) const
{
    const QwtSymbol *symbol = marker.symbol();
    if (!symbol)
        return false;
    const QwtScaleMap xMap = canvasMapX();
    const QwtScaleMap yMap = canvasMapY();
    const QPointF d(xMap.transform(pos.x()) - xMap.transform(marker.xValue()),
                    yMap.transform(pos.y()) - yMap.transform(marker.yValue()));
    return QRectF(symbol->boundingRect()).contains(d);
}

double PositionPlotItem::z() const
{
    return marker.z();
}

QList<QAction *> PositionPlotItem::actions()
{
    return position ? position->actions() : QList<QAction *>();
}

Qel::AbstractPersistentObject *PositionPlotItem::object() const
{
    return position.data();
}

void PositionPlotItem::notifyScaleChange()
{
    updateHandlePosition();
}
