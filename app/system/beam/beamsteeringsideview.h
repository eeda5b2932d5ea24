#pragma once

#include "app/system/views/planplot.h"
#include "qel/speakers/projection.h"
#include "zan/common/linesegment.h"

#include <QColor>
#include <QFutureWatcher>
#include <QLineF>
#include <QPointer>
#include <QPointF>
#include <QVector3D>

#include <qwt_interval.h>

#include <memory>
#include <vector>

class BeamsteeringAreaModel;
class BeamsteeringSideViewPlotControl;
class MappingData;
class QwtPlotCurve;
class QwtPlotSpectrogram;
class SpeakerSidePlotItem;

namespace ZanGui {
class AxisAdjuster;
}

namespace Qel {
class BeamsteeringArray;
class ListenerAreaObject;
class LoudspeakerSystemObject;
} // namespace Qel

// The vertical plane on the horizontal aim of one beam-steered system: the array's level in a band,
// relative to the unsteered array 1 m in front of its centre, the cuts of the listener areas styled by
// their roles, the virtual areas, and a side drawing of the system. Pans with the mouse, zooms with the
// wheel; a resize returns to the default view.
class BeamsteeringSideView : public PlanPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor listenerObjectActiveBorderColor READ listenerObjectActiveBorderColor WRITE
                   setListenerObjectActiveBorderColor)
    Q_PROPERTY(QColor listenerObjectBorderColor READ listenerObjectBorderColor WRITE setListenerObjectBorderColor)
    Q_PROPERTY(QColor virtAreaColor READ virtAreaColor WRITE setVirtAreaColor)

public:
    class AudienceMap;
    // Colour limits closer than this are ignored: the colour scale needs a span.
    static constexpr double MinSplSpanDb = 5.0;

    explicit BeamsteeringSideView(QWidget *parent = nullptr);
    ~BeamsteeringSideView() override;

    void init(BeamsteeringAreaModel *model);
    void setLoudspeaker(const Qel::LoudspeakerSystemObject *system, std::shared_ptr<Qel::BeamsteeringArray> array);
    void setVirtAreas(const std::vector<Zan::LineSegment> &segments);

    void updatePerspective();
    void updateSpec();
    void initColorBar();
    void updateColorBar();
    void updateVirtAreaPen();
    void updateSpeakerPlotItem();
    void fitDefaultView();

    QPointF transformFrom3D(const QVector3D &v) const;
    QVector3D transformTo3D(const QPointF &p) const;
    Qel::Projection projection() const;

    BeamsteeringSideViewPlotControl *plotControl() const { return m_plotControl; }
    const MappingData *mappingData() const { return m_mappingData; }
    const QFutureWatcher<double> &watcher() const { return m_watcher; }
    QLineF planeLine() const { return m_planeLine; }
    double dExtent() const { return m_dExtent; }
    double zExtent() const { return m_zExtent; }
    int nColumns() const { return m_nColumns; }
    QwtInterval splLimits() const { return m_splLimits; }
    // The two lines of an area's cut (outer, inner), null for an area without one.
    std::pair<const QwtPlotCurve *, const QwtPlotCurve *> areaCut(const Qel::ListenerAreaObject *area) const;
    int nAreaCuts() const;
    const std::vector<std::unique_ptr<QwtPlotCurve>> &virtAreaCurves() const { return m_virtAreaCurves; }

    QColor listenerObjectActiveBorderColor() const { return m_activeBorderColor; }
    void setListenerObjectActiveBorderColor(QColor colour) { m_activeBorderColor = colour; }
    QColor listenerObjectBorderColor() const { return m_borderColor; }
    void setListenerObjectBorderColor(QColor colour) { m_borderColor = colour; }
    QColor virtAreaColor() const { return m_virtAreaColor; }
    void setVirtAreaColor(const QColor &colour);

public slots:
    void setSplLimits(double lo, double hi);
    void onMatrixWatcherFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class AudienceMap;
    void refreshAllCuts();
    const Qel::LoudspeakerSystemObject *liveLoudspeaker() const;

    BeamsteeringSideViewPlotControl *m_plotControl;
    ZanGui::AxisAdjuster *m_splAdjuster;
    BeamsteeringAreaModel *m_areaModel = nullptr;
    QPointer<const Qel::LoudspeakerSystemObject> m_loudspeaker;
    std::shared_ptr<Qel::BeamsteeringArray> m_array;
    QFutureWatcher<double> m_watcher;
    std::unique_ptr<SpeakerSidePlotItem> m_speakerItem;
    std::shared_ptr<AudienceMap> m_audienceMap;
    std::vector<std::unique_ptr<QwtPlotCurve>> m_virtAreaCurves;
    MappingData *m_mappingData; // owned by the spectrogram
    std::unique_ptr<QwtPlotSpectrogram> m_spectrogram;
    QLineF m_planeLine{QPointF(0, 0), QPointF(1, 0)};
    double m_dExtent = 30.0;
    double m_zExtent = 10.0;
    QwtInterval m_splLimits{-30.0, 0.0};
    QColor m_activeBorderColor = Qt::white;
    QColor m_borderColor = Qt::lightGray;
    QColor m_virtAreaColor = Qt::gray;
    int m_nColumns = 0;
};
