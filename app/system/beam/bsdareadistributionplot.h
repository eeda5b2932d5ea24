#pragma once

#include "zan/common/linesegment.h"
#include "zangui/plot/curveplot.h"

#include <QBrush>
#include <QColor>
#include <QFuture>
#include <QFutureWatcher>
#include <QLineF>
#include <QPointer>
#include <QVector>

#include <memory>
#include <vector>

class AreaDistributionPlotControl;
class AudienceInSightOfSpeakerModel;
class QwtPlotItem;

namespace ZanGui {
class AxisAdjuster;
class ExtendedBusyAnimation;
class GappedQwtPlotCurve;
class HideableLegend;
class StylablePlotPicker;
} // namespace ZanGui

namespace Qel {
class BeamsteeringArray;
class ListenerAreaObject;
} // namespace Qel

// The level of a beam-steered array along the listener areas in its line of sight, over the position
// along the aim (or the height when the cuts rise more than they run), relative to the maximum: for one
// area broadband and per octave, or one curve per area in one band. Computes only while active.
class BsdAreaDistributionPlot : public ZanGui::CurvePlot
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    class AudienceMap;

    // The one-area mode's points and one future per band curve, each normalised to its own maximum.
    struct DistCrvComputation
    {
        QVector<double> xs;
        QVector<int> gapIndices;
        QVector<QFuture<double>> futures;
        QVector<QPointF> gappedVector(int i) const;
    };
    // One area's points and future in the all-areas mode, normalised to a reference shared by all.
    struct AreaCrvComputation
    {
        QPointer<Qel::ListenerAreaObject> area;
        QVector<double> xs;
        QVector<int> gapIndices;
        QFuture<double> future;
        QVector<QPointF> gappedVector(double ref) const;
    };

    // Broadband and the eight octave curves.
    static constexpr int NBandCurves = 9;

    explicit BsdAreaDistributionPlot(QWidget *parent = nullptr);
    ~BsdAreaDistributionPlot() override;

    void init(AudienceInSightOfSpeakerModel *model);
    void setLoudspeaker(std::shared_ptr<const Qel::BeamsteeringArray> array);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isMultiAreaMode() const;

    AreaDistributionPlotControl *plotControl() const { return m_plotControl; }
    ZanGui::GappedQwtPlotCurve *bandCurve(int index) const { return m_bandCurves.at(std::size_t(index)).get(); }
    // Null for an area not in sight.
    ZanGui::GappedQwtPlotCurve *areaCurve(const Qel::ListenerAreaObject *area) const;
    const QFutureWatcher<void> &watcher() const { return m_watcher; }
    ZanGui::HideableLegend *legend() const { return m_legend; }
    ZanGui::StylablePlotPicker *picker() const;
    const std::vector<Zan::LineSegment> &segments() const { return m_segments; }

    QLineF directedAreaProjection() const;
    void updateSegments();

    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

public slots:
    void refresh();
    void updateArea();
    void onCrvComputationFinished();
    void swapHighlightCurve(QwtPlotItem *hovered, QwtPlotItem *previous);
    bool updateDistanceScale();
    void setAxisLimits(double lo, double hi);

private:
    friend class AudienceMap;
    std::unique_ptr<ZanGui::GappedQwtPlotCurve> createGappedCurve(const QPen &pen, const QString &title);
    std::vector<Zan::LineSegment> cutOf(const Qel::ListenerAreaObject *area) const;
    void refreshAreaCurves();
    int bandCurveIndex(const QwtPlotItem *item) const;
    QPen bandPen(int index, bool highlighted) const;
    void cancelComputations();

    AudienceInSightOfSpeakerModel *m_audienceModel = nullptr;
    ZanGui::HideableLegend *m_legend;
    ZanGui::StylablePlotPicker *m_picker;
    ZanGui::ExtendedBusyAnimation *m_busyAnimation;
    ZanGui::AxisAdjuster *m_splAdjuster;
    AreaDistributionPlotControl *m_plotControl = nullptr;
    QPointer<Qel::ListenerAreaObject> m_area;
    QMetaObject::Connection m_areaConnection;
    std::vector<Zan::LineSegment> m_segments;
    std::shared_ptr<const Qel::BeamsteeringArray> m_array;
    std::shared_ptr<AudienceMap> m_audienceMap;
    std::vector<std::unique_ptr<ZanGui::GappedQwtPlotCurve>> m_bandCurves;
    DistCrvComputation m_distComputation;
    QVector<AreaCrvComputation> m_areaComputations;
    QFutureWatcher<void> m_watcher;
    bool m_active = false;
};
