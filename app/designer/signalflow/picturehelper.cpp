/*
 * Records small pictures for the diagram's blocks: response curves, labelled indicators and plain
 * pixmaps. Each builder paints into a QPicture, ends the painter and then sets the bounding
 * rectangle, so that a picture's size does not depend on what was drawn. The curve and label
 * helpers work in design pixels and share one fixed rectangle, apart from the pixmap builder,
 * which takes its size from the pixmap.
 */
#include "app/designer/signalflow/picturehelper.h"

#include "app/designer/widgets/palette.h"
#include "zangui/scaling/scaler.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <qwt_scale_map.h>
#include <qwt_transform.h>

#include <cmath>
#include <limits>

namespace {

const QRect PictureRect(0, 0, 65, 30);
// One pixel in on each side, 63 x 28 within 65 x 30, which leaves room for the outline's stroke.
const QRect InnerRect = PictureRect.adjusted(1, 1, -1, -1);

double levelDb(const std::complex<double> &value)
{
    // Catches a value with one infinite part and the other not a number, whose norm could come out
    // as not a number.
    if (std::isinf(value.real()) || std::isinf(value.imag()))
        return std::numeric_limits<double>::infinity();
    // The norm is the squared magnitude, hence 10 and not 20: a value of 2 has norm 4, about 6 dB.
    // The floor keeps zero finite at roughly -3076 dB, so the line drops out of the clip area
    // instead of breaking.
    return 10 * std::log10(std::max(std::norm(value), std::numeric_limits<double>::min()));
}

// The response, 20 Hz .. 20 kHz logarithmic across and -20 .. +20 dB up, clipped 3 inside the rectangle.
// Points that map to no finite place break the line.
void drawResponse(QPainter *painter, const QRect &rect, const PictureHelper::Curve &curve, const QPen &pen)
{
    QwtScaleMap xMap;
    // The map takes ownership of the transformation.
    xMap.setTransformation(new QwtLogTransform);
    xMap.setScaleInterval(20, 20000);
    xMap.setPaintInterval(rect.left(), rect.right());
    QwtScaleMap yMap;
    yMap.setScaleInterval(-20, 20);
    // Bottom comes first because y grows downwards: in InnerRect -20 dB lies at 28, +20 dB at 1
    // and 0 dB at 14.5.
    yMap.setPaintInterval(rect.bottom(), rect.top());

    painter->save();
    painter->setClipRect(rect.adjusted(3, 3, -3, -3));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPolygonF line;
    // Lists of unequal length are read up to the end of the shorter one.
    const int n = std::min(curve.first.size(), curve.second.size());
    for (int k = 0; k < n; ++k) {
        const double freqHz = curve.second.at(k);
        // Zero has no place on a logarithmic axis; the infinity sends it to the branch that breaks
        // the line.
        const QPointF point(freqHz > 0 ? xMap.transform(freqHz) : -std::numeric_limits<double>::infinity(),
                            yMap.transform(levelDb(curve.first.at(k))));
        if (std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.y()) < 1e6) {
            line.append(point);
        } else {
            // Draws the run so far and starts afresh, so no stroke bridges the gap. A run of fewer
            // than two points draws nothing.
            painter->drawPolyline(line);
            line.clear();
        }
    }
    painter->drawPolyline(line);
    painter->restore();
}

// A filled rounded rectangle in the current pen and brush with the text centred on it, in the indicator's
// light text or, on a translucent indicator over the light element, in the element's dark one.
void drawLabel(QPainter *painter, const QRect &rect, const QString &text, const QColor &textColour = Palette::IndicatorFg.color())
{
    // Drawn before the pen changes, or callers that set no pen would get an outline in the text
    // colour.
    painter->drawRoundedRect(rect, 2, 2);
    painter->setPen(textColour);
    // The pictures are drawn in design pixels and grown with the diagram.
    QFont font(QStringLiteral("Helvetica"));
    // At factor 1.5 this gives 7.33 points, which the view grows back to 11.
    font.setPointSizeF(ZanGui::Scaler::factor > 0 ? 11 / ZanGui::Scaler::factor : 11);
    font.setWeight(75);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
}

} // namespace

namespace PictureHelper {

QPicture buildEqPicture(const Curve &curve)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Palette::SignalFlowElementFont);
    painter.setBrush(Palette::SignalFlowElementBackgroundActive);
    painter.drawRoundedRect(InnerRect, 2, 2);
    drawResponse(&painter, InnerRect, curve, QPen(Palette::SignalFlowElementFont));
    // The recording must be finished before the picture is returned.
    painter.end();
    picture.setBoundingRect(PictureRect);
    return picture;
}

QPicture buildXoverPicture(Jov::XoverType type, const Curve &curve)
{
    QPicture picture;
    QPainter painter(&picture);
    QColor curveColour = Palette::SignalFlowElementFont;
    curveColour.setAlpha(110);
    const QPen curvePen(curveColour, 2);
    // A type without a case here yields an empty picture of the usual size.
    switch (type) {
    case Jov::XoverOff:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::IndicatorWarningBg);
        drawLabel(&painter, PictureRect, QObject::tr("Off"));
        break;
    case Jov::XoverFirWithoutSpeakerCompensation:
    case Jov::XoverFirWithSpeakerCompensation:
    case Jov::XoverIir:
    case Jov::XoverCustom: {
        painter.setPen(Palette::SignalFlowElementFont);
        painter.setBrush(type == Jov::XoverCustom ? Palette::IndicatorAdvancedBgTp : Palette::IndicatorSimpleBgTp);
        const QString text = type == Jov::XoverIir ? QObject::tr("IIR")
                             : type == Jov::XoverCustom ? QString()
                                                        : QObject::tr("FIR");
        // White on the light green read at 1.6:1.
        drawLabel(&painter, InnerRect, text, Palette::SignalFlowElementFont);
        // Over the label, in a half transparent pen that lets the text show through. The custom
        // type has no text, just the curve.
        drawResponse(&painter, InnerRect, curve, curvePen);
        break;
    }
    }
    painter.end();
    picture.setBoundingRect(PictureRect);
    return picture;
}

QPicture buildPictureForLimiterType(Qel::LimiterType type)
{
    struct Look
    {
        const char *text;
        QBrush brush;
    };
    // Indexed by the limiter type's value, so the order of the rows must match the enumeration.
    // The texts are only marked here and translated at each call, since the table is built once.
    static const Look looks[] = {
        {QT_TRANSLATE_NOOP("QObject", "Simple"), Palette::IndicatorSimpleBg},
        {QT_TRANSLATE_NOOP("QObject", "2 Band"), Palette::IndicatorSimpleBg},
        {QT_TRANSLATE_NOOP("QObject", "Custom"), Palette::IndicatorAdvancedBg},
        {QT_TRANSLATE_NOOP("QObject", "Off"), Palette::IndicatorWarningBg},
    };
    QPicture picture;
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    if (type >= 0 && type < int(std::size(looks))) {
        painter.setBrush(looks[type].brush);
        drawLabel(&painter, PictureRect, QObject::tr(looks[type].text));
    } else {
        // A value outside the table gives a blank picture: no pen, no brush and no text.
        painter.setBrush(Qt::NoBrush);
        drawLabel(&painter, PictureRect, QString());
    }
    painter.end();
    picture.setBoundingRect(PictureRect);
    return picture;
}

QPicture buildPictureFromPixmap(const QPixmap &pixmap)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    picture.setBoundingRect(pixmap.rect());
    return picture;
}

} // namespace PictureHelper
