#pragma once

#include "app/system/autoeq/highlightablecurves.h"
#include "zan/filters/autoeqconfig.h"
#include "zangui/eq/eqgui.h"

#include <QBrush>
#include <QColor>
#include <QPen>

class MappingProgressIndicator;
class QFutureWatcherBase;
class QwtPlotCurve;
class QwtPlotItem;

namespace Qel::Kep {
struct AutoEqCurves;
}

namespace ZanGui {
class HideableLegend;
}

// The graphical EQ of an auto-EQ subsystem's target: its main curve, "Target Response", holds the
// target filter of the configuration besides the bands; over it the "Source Curve" and "Model Curve"
// the subsystem computes, and a progress bar while it does. Curves are drawn weak; the one whose
// legend entry is under the mouse is drawn at full strength.
class ModelCurvePlot : public ZanGui::EqGui
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)
    Q_PROPERTY(QColor modelCurveColor READ modelCurveColor WRITE setModelCurveColor)
    Q_PROPERTY(QColor srcCurveColor READ srcCurveColor WRITE setSrcCurveColor)

public:
    using HighlightableCurve = HighlightableCurves::Curve;

    explicit ModelCurvePlot(QWidget *parent = nullptr);
    ~ModelCurvePlot() override;

    void setAutoEqCurves(const Qel::Kep::AutoEqCurves &curves);
    void setTargetResponse(Zan::AutoEqConfig config);
    // Replaces the watched computation.
    void setProgressWatcher(QFutureWatcherBase *watcher);

    QwtPlotCurve *createHighlightableCurve(const QPen &pen, const QString &title);
    void setPenForHighlightableCurve(QwtPlotCurve *curve, const QPen &pen);

    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);
    // The colours of the pens the curves are drawn with at the moment.
    QColor modelCurveColor() const;
    void setModelCurveColor(const QColor &colour);
    QColor srcCurveColor() const;
    void setSrcCurveColor(const QColor &colour);

    QwtPlotCurve *sourceCurve() const { return m_sourceCurve; }
    QwtPlotCurve *modelCurve() const { return m_modelCurve; }
    MappingProgressIndicator *progressIndicator() const { return m_progress; }
    ZanGui::HideableLegend *legend() const { return m_legend; }
    const Zan::AutoEqConfig &targetConfig() const { return m_target; }

public slots:
    void swapHighlightCurve(QwtPlotItem *newItem, QwtPlotItem *oldItem);

protected:
    void updateMainCurveStyle() override;
    std::unique_ptr<Zan::Filter> buildExtraFilter() override;

private:
    MappingProgressIndicator *m_progress;
    ZanGui::HideableLegend *m_legend;
    HighlightableCurves m_highlightable;
    Zan::AutoEqConfig m_target;
    QwtPlotCurve *m_sourceCurve = nullptr;
    QwtPlotCurve *m_modelCurve = nullptr;
};
