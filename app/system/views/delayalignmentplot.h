#pragma once

#include "app/system/views/plotitemlabel.h"

#include "zangui/plot/curveplot.h"

#include <QBrush>
#include <QColor>
#include <QPointer>

#include <qwt_plot_shapeitem.h>

#include <memory>

class DelayAlignmentModel;

namespace Qel {
class LoudspeakerSystemObject;
}

namespace ZanGui {
class StylablePlotPicker;
}

// One stem per source of the reference's subsystem: at its arrival time, up to its level, coloured by
// its relevance; the highlighted source wide with its label.
class DelayAlignmentPlot : public ZanGui::CurvePlot
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    explicit DelayAlignmentPlot(QWidget *parent = nullptr);
    ~DelayAlignmentPlot() override;

    void init(DelayAlignmentModel *model);
    void setHighlightSrc(const Qel::LoudspeakerSystemObject *source);
    void updateTimeScale();

    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

    struct Stem
    {
        QwtPlotShapeItem shape;
        PlotItemLabel label{PlotItemLabel::AboveSymbol};
    };
    // The stem and label of a source, for tests; null when it has none.
    const Stem *stemFor(const Qel::LoudspeakerSystemObject *source) const;

private:
    class SourcesMap;
    void refreshAll();

    std::shared_ptr<SourcesMap> sources;
    QPointer<const Qel::LoudspeakerSystemObject> highlighted;
    QPointer<ZanGui::StylablePlotPicker> picker;
    DelayAlignmentModel *model = nullptr;
};
