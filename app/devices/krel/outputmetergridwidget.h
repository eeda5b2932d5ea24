#pragma once

// The meters of the outputs that play one logical channel: a column per component channel of its
// speaker preset, a shared scale at the left and, on the channel tab, a mute button under each column.
// The channel's footer gets one output label per column, placed under it.

#include "app/devices/krel/krelconstants.h"
#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/tiaddr.h"

#include <QMap>
#include <QSize>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace Zan {
class DPreset;
class MonitoringData;
class XoverPresetInfoList;
} // namespace Zan
namespace ZanGui {
class UiPresetConnector;
}

namespace KrelCon {

class ChannelFooterWidget;
class LogicalChannelOutputMeterScaleWidget;
class LogicalChannelOutputMeterWidget;


// How many meter columns a channel needs: one per component channel id up to the largest one its outputs
// carry, so that every output has a column (ids without an output give "OFF" columns).
int meterColumnCount(const QMap<int, Zan::TIAddr> &outputsByComponent);

class OutputMeterGridWidget : public QWidget
{
    Q_OBJECT
public:
    struct OutputCol
    {
        LogicalChannelOutputMeterWidget *meter = nullptr;
        QPushButton *muteButton = nullptr;
        QVBoxLayout *buttonLayout = nullptr;
        ZanGui::UiPresetConnector *connector = nullptr;
        void deleteAll();
    };

    explicit OutputMeterGridWidget(QWidget *parent = nullptr);
    ~OutputMeterGridWidget() override;

    void init(Zan::DPreset *preset, const Zan::TIAddr &channel, ChannelFooterWidget *footer, bool showMuteButtons);
    void updateMeterStructure(const Zan::XoverPresetInfoList &catalogue);
    void updateMeterAssociation(const Zan::XoverPresetInfoProvider::Info &speakerPreset,
                                const QMap<int, Zan::TIAddr> &outputs);
    void displayMonitoringData(const Zan::MonitoringData &packet);
    void setPartialMutes(const QVector<bool> &partialMutes);
    void updateFooterLabelPositions();

    const QVector<OutputCol> &columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_showMuteButtons = false;
    QGridLayout *m_grid;
    LogicalChannelOutputMeterScaleWidget *m_scale;
    QVector<OutputCol> m_columns;
    Zan::DPreset *m_preset = nullptr;
    Zan::TIAddr m_channel;
    ChannelFooterWidget *m_footer = nullptr;
};

} // namespace KrelCon
