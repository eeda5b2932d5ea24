#pragma once

#include "qel/signalflow/curvecalculator.h"
#include "qel/signalflow/curveid.h"
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"

#include <QPair>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <complex>

class CurveSource;
class EqPlot;
class ExtraCurvePicker;
class FirCoeffPlot;
class GroupDelayPlot;
class PhasePlot;
class PlotGroupControl;
class SelectedInputSource;
class VerticalScrollArea;

namespace Qel {
class DbManager;
}
namespace Zan {
class FirFilter;
}
namespace ZanGui {
class AccordeonWidget;
class ExtendedBusyAnimation;
} // namespace ZanGui

// The designer's response plots: the curve selection and the extra curve on the left, amplitude, phase,
// group delay and FIR taps on the right. Only shown curves are asked for; while any of them is being
// computed the group is disabled under a busy overlay.
class PlotGroup : public QWidget
{
    Q_OBJECT

public:
    // None is owned. db gives the extra measurements and the settings row the axis ranges are kept in;
    // selection may be null (the follow button then does nothing).
    PlotGroup(CurveSource *curves, Qel::DbManager *db, SelectedInputSource *selection, QWidget *parent = nullptr);

    // Every shown curve is of the extra kind, or known and complete. Curves the simulation does not know
    // are not waited for: it never computes them.
    bool allCurvesComplete() const;
    // Where the curves column stands, for windows with less and less room: beside the plots, beside them
    // in its narrow form (ExtraCurvePicker::setNarrow), or above them with a shorter curve list, the plots
    // then having the group's whole width.
    // AboveStacked: above them, the extra curve below the curve list rather than beside it (the narrowest).
    enum class CurvesForm { Beside, BesideNarrow, Above, AboveStacked };
    void setCurvesForm(CurvesForm form);
    CurvesForm curvesForm() const { return m_curvesForm; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busyState; }

    void updateAll();
    void updateFreqRange();
    void updateShowState();
    void updateExtraCurve();
    void updateCurveList();
    void updateControlHeaders();
    void updateCurves();

    QSet<Qel::FullCurveId> shownCurves() const { return m_shown; }
    PlotGroupControl *control() const { return m_control; }
    ExtraCurvePicker *picker() const { return m_picker; }
    EqPlot *eqPlot() const { return m_eqPlot; }
    PhasePlot *phasePlot() const { return m_phasePlot; }
    GroupDelayPlot *groupDelayPlot() const { return m_groupDelayPlot; }
    FirCoeffPlot *firCoeffPlot() const { return m_firPlot; }
    ZanGui::ExtendedBusyAnimation *busyOverlay() const { return m_busy; }

public slots:
    void reloadSettings();
    void onCurveInvalidated(const Qel::FullCurveId &id);
    void onCurveCompleted(const Qel::FullCurveId &id);
    // The window's selected input changed.
    void checkUpdateInputSelector();

signals:
    void curveComputationCompleted();

private:
    void initCurves();
    void updateCurve(const Qel::FullCurveId &id, Qel::CurveCalculator::ResultFormat format);
    void setCurve(const Qel::FullCurveId &id, const QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> &curve);
    void setIrregularCurve(const Qel::FullCurveId &id, const QPair<QVector<std::complex<double>>, QVector<double>> &curve);
    void showFirCoeffs(const Qel::FullCurveId &id, const Zan::FirFilter *fir, const Zan::DelayTime &preFirDelay);
    void leaveBusyIfComplete();

    CurveSource *m_curves;
    PlotGroupControl *m_control;
    ExtraCurvePicker *m_picker;
    EqPlot *m_eqPlot;
    PhasePlot *m_phasePlot;
    GroupDelayPlot *m_groupDelayPlot;
    FirCoeffPlot *m_firPlot;
    VerticalScrollArea *m_plotColumn;
    ZanGui::AccordeonWidget *m_accordeon;
    ZanGui::ExtendedBusyAnimation *m_busy;
    CurvesForm m_curvesForm = CurvesForm::Beside;
    QSet<Qel::FullCurveId> m_shown;
    bool m_busyState = false;
};
