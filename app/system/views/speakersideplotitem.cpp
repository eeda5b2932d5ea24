/*
 * Builds and paints the drawing of one loudspeaker system in a vertical plane. updateItems() turns
 * each placed component into an outline and, for speaker components, an aim line; draw() only
 * paints what was built. The setters for position and projection merely store their values, so the
 * owner has to call updateItems() after them. Changes of the system's make-up arrive through
 * onObjectChange(), which rebuilds by itself, and each rebuild ends with speakerItemChanged().
 */
#include "app/system/views/speakersideplotitem.h"

#include "app/logging.h"
#include "app/system/views/geomgraphicsitem.h"

#include "qel/scenario/componentprojection.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"

#include <QPainter>

#include <qwt_plot_curve.h>

namespace {

constexpr double ItemZ = 50.0;
constexpr float AimLineLengthM = 5000.0f;
constexpr int SpeakerCategory = 0;

} // namespace

SpeakerSidePlotItem::SpeakerSidePlotItem(const Qel::LoudspeakerSystemObject *system)
    : QwtPlotItem(QwtText(system->name()))
    , system(system)
{
    setZ(ItemZ);
    // Nobody can be connected to speakerItemChanged() yet, so this first build goes unannounced.
    updateItems();
    connect(system, &Qel::AbstractPersistentObject::somethingChanged, this, &SpeakerSidePlotItem::onObjectChange);
    connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this,
            [this](const QString &key, int) { onObjectChange(key); });
}

SpeakerSidePlotItem::~SpeakerSidePlotItem() = default;

void SpeakerSidePlotItem::onObjectChange(const QString &key)
{
    // Only these keys trigger a rebuild from here. After others, such as a new position, the
    // drawing stays as it is until the owner sets the placement and calls updateItems().
    static const QStringList geometryKeys{Qel::CalcField::NComponentsWoBaseframe,
                                          Qel::ComponentField::ComponentType, Qel::ComponentField::MountAngle,
                                          Qel::LsField::ClusterSetup};
    if (geometryKeys.contains(key))
        updateItems();
}

void SpeakerSidePlotItem::updateItems()
{
    Q_ASSERT(system);
    geomItems.clear();
    aimLines.clear();
    m_boundingRect = QRectF();
    const int n = system->nComponents();
    builtComponents = n;
    const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(system.data());
    // Components the rigging gives no transformation are left out rather than drawn at a guess.
    if (trafos.size() < n)
        qCDebug(lcApp) << "Components without a placement are not drawn:" << n - trafos.size() << "of" << n;
    const QTransform shift = QTransform::fromTranslate(m_position.x(), m_position.y());
    // With 4 components and 3 transformations the loop ends after index 2, while builtComponents
    // stays 4, so draw() still accepts the drawing.
    for (int i = 0; i < std::min(n, int(trafos.size())); ++i) {
        const Qel::LoudspeakerComponentObject *component = system->component(i);
        auto item = std::make_unique<GeomGraphicsItem>(component->geometry().cabinet, QwtText());
        // QTransform products apply the left factor first: the component is offset within the
        // system, then moved to where the system's origin lies in the plot.
        const QTransform t = Qel::Kep::translationPart(m_projection, trafos[i]) * shift;
        const Qel::Projection p = Qel::Kep::rotateProjection(m_projection, trafos[i]);
        item->setTransform(t);
        item->setProjection(p);
        item->setPen(m_pen);
        // Covers the outlines only. With the 5000 m aim lines included, the hit test and the label
        // that use this rectangle would reach far beyond the system.
        m_boundingRect = i == 0 ? item->boundingRect() : m_boundingRect.united(item->boundingRect());
        geomItems.push_back(std::move(item));
        if (component->category() != SpeakerCategory)
            continue;
        const Zan::Point ref = component->speakerDescription().referencePoint;
        const QVector3D r(float(ref.x), float(ref.y), float(ref.z));
        // The line runs along the component's own x axis; projecting both ends with the rotated
        // projection gives it its tilt in the plane.
        const QVector3D e = r + QVector3D(AimLineLengthM, 0.0f, 0.0f);
        auto curve = std::make_unique<QwtPlotCurve>(QString());
        curve->setPen(m_aimLinePen);
        curve->setSamples(QVector<QPointF>{t.map(p.project(r)), t.map(p.project(e))});
        aimLines.push_back(std::move(curve));
    }
    emit speakerItemChanged();
}

void SpeakerSidePlotItem::setPosition(const QPointF &position)
{
    m_position = position;
}

void SpeakerSidePlotItem::setProjection(const Qel::Projection &projection)
{
    m_projection = projection;
}

void SpeakerSidePlotItem::setPen(const QPen &pen)
{
    m_pen = pen;
    // The drawn items take it at once: a style may come after the drawing was built.
    for (const auto &item : geomItems)
        item->setPen(m_pen);
}

void SpeakerSidePlotItem::setAimLinePen(const QPen &pen)
{
    m_aimLinePen = pen;
    for (const auto &curve : aimLines)
        curve->setPen(m_aimLinePen);
}

void SpeakerSidePlotItem::setOpacity(double opacity)
{
    m_opacity = opacity;
}

void SpeakerSidePlotItem::setAimLinesVisible(bool visible)
{
    m_aimLinesVisible = visible;
}

QRectF SpeakerSidePlotItem::boundingRect() const
{
    return m_boundingRect;
}

void SpeakerSidePlotItem::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                               const QRectF &canvasRect) const
{
    // A drawing that no longer matches the system waits for the next rebuild.
    if (!system || system->nComponents() != builtComponents)
        return;
    // Set before save(), so the restore() below undoes what the outlines changed on the painter
    // but keeps the opacity for the aim lines.
    painter->setOpacity(m_opacity);
    painter->save();
    for (const auto &item : geomItems)
        item->draw(painter, xMap, yMap, canvasRect);
    painter->restore();
    if (!m_aimLinesVisible)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const auto &curve : aimLines)
        curve->draw(painter, xMap, yMap, canvasRect);
}
