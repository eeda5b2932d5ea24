#pragma once

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QVector>

class QDoubleSpinBox;
class QSpinBox;
class QwtPlot;
class QwtPlotBarChart;
class QwtPlotCurve;
class QwtPlotGrid;
class QwtPlotIntervalCurve;
class QwtPlotLegendItem;

namespace Qel {
class BeamsteeringAlgoMom;
}

// What the beam optimiser produced for the current array: the elements' beam delays, the amplitude
// profile, the ratings over frequency with their C-weighted means, and one element's FIR. Reads the
// optimiser, never changes it; follows its finished computations while shown.
class Mom2Analyser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    Mom2Analyser(const Qel::BeamsteeringAlgoMom *optimiser, QWidget *parent = nullptr);
    ~Mom2Analyser() override;

    void addGridToPlot(QwtPlot *plot);

    QColor gridColor() const;
    void setGridColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

public slots:
    void update();
    void updateFirCoeffs();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void setUpPlots();
    void updateDelayCurves();
    void updateAmplitudeBand();
    void updateRatings();

    const Qel::BeamsteeringAlgoMom *m_optimiser;
    QwtPlot *m_ratingPlot;
    QwtPlot *m_gaussAmpliPlot;
    QwtPlot *m_firCoeffPlot;
    QwtPlot *m_phaseShiftPlot;
    QSpinBox *m_elementSelector;
    QSpinBox *m_beamSelector;
    QDoubleSpinBox *m_volume;
    QDoubleSpinBox *m_difference;
    QDoubleSpinBox *m_silence;
    QDoubleSpinBox *m_goScore;
    QDoubleSpinBox *m_total;
    QVector<QwtPlotGrid *> m_grids;
    QwtPlotLegendItem *m_legend;
    QVector<QwtPlotCurve *> m_delayCurves;
    QwtPlotBarChart *m_firBars;
    QwtPlotIntervalCurve *m_amplitudeBand;
    QVector<QwtPlotCurve *> m_ratingCurves;  // loudness, regularity, silence, total
    QVector<QwtPlotCurve *> m_scoredCurves;  // the same at the optimisation frequencies, dashed
};
