#pragma once

#include <QSet>
#include <QVector>

class QwtPlot;
class QwtPlotItem;

// The legend changes of many plot items as one update. Qwt tells a plot's legends of one item's new title
// or pen by a walk over every item of the plot, so thousands of curves changed one by one cost the square
// of their number. While a batch lasts, a change made under Quiet leaves the plot silent and the item noted;
// when the outermost batch ends, each plot is walked once and its legends hear of every noted item once.
// Outside a batch both do nothing and Qwt tells as it always does. GUI thread only; batches nest.
class LegendBatch
{
public:
    LegendBatch();
    ~LegendBatch();
    LegendBatch(const LegendBatch &) = delete;
    LegendBatch &operator=(const LegendBatch &) = delete;

    // Within a batch the plot keeps its legend news to itself while this lives.
    class Quiet
    {
    public:
        explicit Quiet(QwtPlot *plot);
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        QwtPlot *m_plot = nullptr;
        bool m_wasBlocked = false;
    };

    // The item's title or look changed quietly: its legends hear of it when the batch ends.
    static void note(QwtPlotItem *item);
    // The item goes before the batch ends.
    static void forget(const QwtPlotItem *item);

private:
    void tell();

    static LegendBatch *s_current;
    LegendBatch *m_outer;
    // In the order noted; an item forgotten stays here but has left m_noted.
    QVector<QwtPlotItem *> m_items;
    QSet<const QwtPlotItem *> m_noted;
};
