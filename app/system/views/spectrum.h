#pragma once

#include "app/system/views/spectrumcurvehost.h"

#include "zangui/eq/eqgui.h"

#include <QBrush>
#include <QColor>

#include <functional>
#include <memory>
#include <optional>

class CurveSchedule;
class MappingProgressIndicator;
class QAction;
class QwtPlotCurve;
class QwtPlotItem;
class SpectrumControls;

namespace Zan {
class FirFilter;
}

namespace ZanGui {
class AxisAdjuster;
class EqGuiPlotPicker;
class HideableLegend;
} // namespace ZanGui

// The predicted SPL over frequency of every listener object (left axis), the EQ of the edited device and
// the FIR filter the device editor shows (right, "gain" axis, spanning the SPL axis's range about 0 dB),
// with a band selector and the exports of the curves as a table and as .spk files.
class Spectrum : public ZanGui::EqGui, public SpectrumCurveHost
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)
    Q_PROPERTY(QColor firCurveColor READ firCurveColor WRITE setFirCurveColor)

public:
    // (parent, caption, proposed path, filter) → the chosen file, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    Spectrum(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent = nullptr);
    ~Spectrum() override;

    void setCurrentFirCurve(std::shared_ptr<const Zan::FirFilter> filter);
    void setFileChooser(FileChooser chooser);

    Qel::ScenarioDbManager *dbManager() const override { return m_dbManager; }
    Qel::Simulation *simulation() const override { return m_simulation; }
    std::optional<Zan::Din::BandType> bandType() const override { return m_bandType; }
    void notifyCurveStateChanged() override;
    CurveSchedule *curveSchedule() const override { return m_schedule; }

    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const { return m_fontBackground; }
    void setFontBackground(const QBrush &brush);
    QColor firCurveColor() const { return m_firCurveColor; }
    void setFirCurveColor(const QColor &colour);

    SpectrumControls *controls() const { return m_controls; }
    ZanGui::HideableLegend *legend() const { return m_legend; }
    ZanGui::AxisAdjuster *axisAdjuster() const { return m_axisAdjuster; }
    const QwtPlotCurve &firCurve() const { return *m_firCurve; }
    QAction *exportCsvAction() const { return m_exportCsv; }
    QAction *exportSpkAreasAction() const { return m_exportSpkAreas; }
    QAction *exportSpkPositionsAction() const { return m_exportSpkPositions; }
    QAction *exportSpkFirAction() const { return m_exportSpkFir; }
    // Each listener object's curve updater, in the map's order.
    QVector<class ListenerCurve *> curves() const;

public slots:
    void setBandType(std::optional<Zan::Din::BandType> bandType);
    void updateBandSpectraEnabled();
    void swapHighlightCurve(QwtPlotItem *current, QwtPlotItem *previous);
    void setLeftAxisLimits(double lo, double hi);
    void updateLeftAxisFromProject();
    void exportCsv();
    void exportSpkAreas();
    void exportSpkPositions();
    void exportSpkFir();
    void updateExportActionState();
    void updateLeftAxisTitle();

protected:
    void updateMainCurveStyle() override;
    // Hidden (behind another tab), the curves only mark themselves stale; shown, the stale ones compute.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class ListenerMap;
    void exportSpk(const QString &caption, const QString &proposed);
    QString chooseFile(const QString &key, const QString &caption, const QString &proposed, const QString &filter);
    void fail(const QString &fileName);

    QColor m_firCurveColor = Qt::white;
    QColor m_fontColor;
    QBrush m_fontBackground;
    Qel::ScenarioDbManager *m_dbManager;
    Qel::Simulation *m_simulation;
    CurveSchedule *m_schedule;
    ZanGui::AxisAdjuster *m_axisAdjuster;
    SpectrumControls *m_controls;
    MappingProgressIndicator *m_progressIndicator;
    ZanGui::EqGuiPlotPicker *m_picker;
    ZanGui::HideableLegend *m_legend;
    std::shared_ptr<ListenerMap> m_listenerMap;
    std::unique_ptr<QwtPlotCurve> m_firCurve;
    std::optional<Zan::Din::BandType> m_bandType;
    QAction *m_exportCsv;
    QAction *m_exportSpkAreas;
    QAction *m_exportSpkPositions;
    QAction *m_exportSpkFir;
    std::shared_ptr<const Zan::FirFilter> m_firFilter;
    FileChooser m_fileChooser;
    bool loadingLimits = false;
    bool destroying = false;
    bool refreshPending = false;
};
