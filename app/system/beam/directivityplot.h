#pragma once

#include <QBrush>
#include <QColor>

#include <qwt_plot.h>

#include <memory>

class DirectivityData;
class DirectivityPlotContol;
class QwtPlotGrid;
class QwtPlotSpectrogram;

namespace ZanGui {
class StylablePlotPicker;
}

namespace Qel {
class BeamsteeringArray;
}

// How a beam-steering array radiates over frequency and vertical angle: the level on a semicircle
// around a centre, each frequency normalised to an axis or to its maximum. The grid is evaluated on
// the GUI thread, and only while the plot is visible (except for geometry edits).
class DirectivityPlot : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    explicit DirectivityPlot(QWidget *parent = nullptr);
    ~DirectivityPlot() override;

    // New data on the array centre at 1000 m, taking the control's normalisation at once.
    void setBeamsteeringArray(std::shared_ptr<const Qel::BeamsteeringArray> array);
    void update();
    void refresh();
    void updateScales();

    DirectivityPlotContol *control() const { return m_control; }
    // Null before the first array.
    const DirectivityData *data() const { return m_data; }
    bool isRefreshPending() const { return m_refreshPending; }

    QColor gridColor() const;
    void setGridColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

public slots:
    void onNormalizationChanged();
    void onGeometryChanged();
    void resetGeometry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshOrDefer();
    void takeControlNormalisation();

    DirectivityPlotContol *m_control;
    QwtPlotSpectrogram *m_spectrogram;
    QwtPlotGrid *m_grid;
    ZanGui::StylablePlotPicker *m_picker;
    bool m_refreshPending = false;
    DirectivityData *m_data = nullptr; // owned by the spectrogram
};
