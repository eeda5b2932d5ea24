#pragma once

#include <QBrush>
#include <QColor>
#include <QString>
#include <QVector>

#include <qwt_plot.h>

namespace ZanGui {

class PieMarker;

// A pie chart of a few values with configured brushes, centred in the plot with a margin.
class PiePlot : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor separatorColor READ separatorColor WRITE setSeparatorColor)

public:
    struct Config
    {
        QBrush brush;
        QString label; // for the plot's owner; the pie draws none
    };

    explicit PiePlot(QWidget *parent = nullptr);

    void configurePie(const QVector<Config> &config);
    // One value per configured slice, in configuration order; missing values count as 0 and values
    // beyond the slices are ignored.
    void setValues(const QVector<double> &values);
    const QVector<double> &values() const { return m_values; }

    QColor separatorColor() const;
    void setSeparatorColor(const QColor &colour);

    // Spans by the largest-remainder rule, so that they fill the circle exactly.
    void updateMarker();
    void updateMarkerGeometry();
    PieMarker *marker() const { return m_marker; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_margin = 10;
    PieMarker *m_marker;
    QVector<Config> m_config;
    QVector<double> m_values;
};

} // namespace ZanGui
