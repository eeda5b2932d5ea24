#pragma once

#include "zangui/eq/eqgui.h"

#include "zan/preset/tiaddr.h"

#include <QPointer>

#include <memory>

class QTableView;

namespace Qel::Cus {
class DeviceWatcher;
}

namespace Zan {
class CusConValueAddress;
class DPreset;
class SerialFilter;
} // namespace Zan

namespace ZanGui {

// The tracker texts of a control panel's EQ plot: "%1 Hz | %2 dB" at a point, and the filter type with
// frequency (and gain for bells and shelves) over a band; a type outside 1..10 reads as the first.
QString jcPointTrackerText(const QPointF &point);
QString jcEqPointTrackerText(int eqType, double frequencyHz, double gainDb);

// The graphical EQ of a controller window's channel strip: the channel's own bands, and the bands that
// custom controllers apply to the channel, drawn into the main curve, alone, or as a separate "Total"
// curve; follows the EQ table beside it (a hovered column highlights its band).
class JcEqGui : public EqGui
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    enum DisplayMode : int { SeparateTotal = 0, Local = 1, External = 2, Total = 3 };
    Q_ENUM(DisplayMode)

    explicit JcEqGui(QWidget *parent = nullptr);
    ~JcEqGui() override;

    // The table view beside the plot (one band per column) and the channel the model shows; once.
    void init(QTableView *view, const Zan::TIAddr &channel);
    // Neither is owned; each set at most once.
    void setCusConWatcher(const Qel::Cus::DeviceWatcher *watcher);
    void setExtraFilterPreset(const Zan::DPreset *preset);

    DisplayMode displayMode() const { return m_mode; }
    void setDisplayMode(DisplayMode mode);

    const Zan::TIAddr &channel() const { return m_channel; }
    bool hasCusConFilter() const { return m_cusConFilter != nullptr; }
    QwtPlotCurve *totalCurve() const { return m_totalCurve; }

    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

public slots:
    void updateCusConFilter();
    void updatePlusCusConCurve();
    void updatePlusCusConCurveAndReplot();
    void updateCurveVisibilities();

protected:
    std::unique_ptr<Zan::Filter> buildExtraFilter() override;
    void onMainCurvesUpdated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void onCusConValuesChanged(const Zan::CusConValueAddress &address);
    void onCusConDefinitionsChanged();
    void onExtraPresetValueChanged(const Zan::TIAddr &address);
    // The main curve shows the controllers' bands in these modes.
    bool mainCurveHoldsCusConEqs() const { return m_mode == External || m_mode == Total; }
    std::unique_ptr<Zan::Filter> buildExtraPresetFilter() const;

    // Only compared with the objects the filter sees, also while the view is being destroyed.
    QPointer<QObject> m_view;
    Zan::TIAddr m_channel;
    QPointer<const Zan::DPreset> m_extraFilterPreset;
    QPointer<const Qel::Cus::DeviceWatcher> m_watcher;
    DisplayMode m_mode = SeparateTotal;
    std::unique_ptr<Zan::SerialFilter> m_cusConFilter;
    // The controllers' level on the plot's frequencies, kept with their filter: a drag of a channel band
    // moves the "Total" curve by the main curve alone.
    QVector<double> m_cusConDb;
    QwtPlotCurve *m_totalCurve;
};

} // namespace ZanGui
