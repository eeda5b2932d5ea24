#pragma once

#include <QDialog>
#include <QPointer>
#include <QVector3D>

#include <memory>

class DelayAlignmentControls;
class QPushButton;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotMarker;
class SpeakerSignalSource;

namespace Qel {
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// The simulated impulse of the chosen source at the chosen position on an absolute time axis (from the
// nominal delay of its chain on), with a marker at the start of the impulse; recomputed on "Update".
class DelayAlignmentAnalyser : public QDialog
{
    Q_OBJECT

public:
    // source: null asks the manager's simulation.
    DelayAlignmentAnalyser(const Qel::ScenarioDbManager *manager, QWidget *parent = nullptr,
                           std::shared_ptr<SpeakerSignalSource> source = nullptr);
    ~DelayAlignmentAnalyser() override;

    // The selection the analyser follows; until it is set an update acts as with no source.
    void setControls(DelayAlignmentControls *controls);
    Qel::LoudspeakerSystemObject *currentSource() const;
    QVector3D currentCoord() const;

    QwtPlot *timeDomainPlot() const { return m_timeDomainPlot; }
    QwtPlot *phasePlot() const { return m_phasePlot; }
    const QwtPlotCurve &impulseCurve() const { return *m_impulseCurve; }
    const QwtPlotCurve &phaseCurve() const { return *m_phaseCurve; }
    const QwtPlotMarker &startMarker() const { return *m_marker; }
    QPushButton *updateButton() const { return m_updateButton; }

public slots:
    void update();

private:
    std::shared_ptr<SpeakerSignalSource> source;
    QPointer<DelayAlignmentControls> controls;
    QwtPlot *m_phasePlot;
    QwtPlot *m_timeDomainPlot;
    QPushButton *m_updateButton;
    QwtPlotCurve *m_phaseCurve;
    QwtPlotCurve *m_impulseCurve;
    QwtPlotMarker *m_marker;
};
