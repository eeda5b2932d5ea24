/*
 * Keeps one column of meter, mute button and preset connector per component channel and matches it
 * to the outputs that currently play the channel. After init, updateMeterStructure reads the
 * output map, adds or removes columns at the right end and then lets updateMeterAssociation hand
 * each column its output address, name and footer label. Monitoring packets and partial mutes are
 * then spread over the existing columns. The footer labels are placed from the meters' global
 * positions, so they are moved again on resize, on move and after each association.
 */
#include "app/devices/krel/outputmetergridwidget.h"

#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/logicalchanneloutputmeterscalewidget.h"
#include "app/devices/krel/logicalchanneloutputmeterwidget.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/readdelay.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace KrelCon {

// The map is sorted by component id, so its last key is the largest. Ids 0 and 2 give max(0, 2) +
// 1 = 3 columns, the middle one without an output; a single negative id still gives one column.
// The empty case is tested first because lastKey needs an entry.
int meterColumnCount(const QMap<int, Zan::TIAddr> &outputsByComponent)
{
    return outputsByComponent.isEmpty() ? 0 : qMax(0, outputsByComponent.lastKey()) + 1;
}

void OutputMeterGridWidget::OutputCol::deleteAll()
{
    delete meter;
    delete muteButton;
    delete buttonLayout;
    delete connector;
    *this = OutputCol();
}

OutputMeterGridWidget::OutputMeterGridWidget(QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_scale(new LogicalChannelOutputMeterScaleWidget(this))
{
    m_grid->addWidget(m_scale, 0, 0);
    // The meter row takes all spare height, so the mute buttons in row 1 keep their own.
    m_grid->setRowStretch(0, 1);
    m_grid->setHorizontalSpacing(ZanGui::Scaler().px(4));
    m_grid->setContentsMargins(0, 0, 0, 0);
}

OutputMeterGridWidget::~OutputMeterGridWidget()
{
    // Without mute buttons the columns' button layouts were never put into the grid, which would own them.
    if (!m_showMuteButtons) {
        for (OutputCol &column : m_columns)
            delete column.buttonLayout;
    }
}

// Has to run before updateMeterStructure, which dereferences the preset and builds each new
// connector on it. The footer may be null; its labels are then skipped.
void OutputMeterGridWidget::init(Zan::DPreset *preset, const Zan::TIAddr &channel, ChannelFooterWidget *footer,
                                 bool showMuteButtons)
{
    m_preset = preset;
    m_channel = channel;
    m_footer = footer;
    m_showMuteButtons = showMuteButtons;
}

void OutputMeterGridWidget::updateMeterStructure(const Zan::XoverPresetInfoList &catalogue)
{
    const QMap<int, Zan::TIAddr> outputs = Qel::Amp2::outputMapForLogicalChannel(m_preset, m_channel);
    // Matching columns to component channels by count alone would leave an output with id 2 of a channel
    // whose outputs carry ids 0 and 2 without a column (no meter, no mute button).
    const int n = meterColumnCount(outputs);
    while (m_columns.size() > n) {
        OutputCol column = m_columns.takeLast();
        m_grid->removeWidget(column.meter);
        m_grid->removeItem(column.buttonLayout);
        // After takeLast the size equals the index of the removed column, and the grid column is
        // one higher because the scale fills column 0. Going from three columns to two resets grid
        // column 3, which would otherwise stay 41 design pixels wide while empty.
        m_grid->setColumnMinimumWidth(m_columns.size() + 1, 0);
        column.deleteAll();
    }
    static const QIcon muteIcon = ZanGui::GlobalStyleParams::instance()->muteButtonIcon();
    const ZanGui::Scaler scaler;
    while (m_columns.size() < n) {
        const int gridColumn = m_columns.size() + 1;
        OutputCol column;
        column.connector = new ZanGui::UiPresetConnector(m_preset, this);
        column.meter = new LogicalChannelOutputMeterWidget(this);
        column.meter->setScaleWidget(m_scale);
        column.muteButton = new QPushButton(this);
        column.muteButton->setCheckable(true);
        column.muteButton->setIcon(muteIcon);
        column.muteButton->setProperty("vid4_style", QStringLiteral("mute"));
        column.muteButton->setFixedSize(scaler.size(ActionButtonSize));
        column.connector->addBox(column.muteButton, Zan::TIAddr({Zan::MuteTag}));
        // The button is addressed relative to an output, so updateMeterAssociation can turn it to
        // another one by changing only the connector's base address.
        column.connector->setRelativeBoxAddr(column.muteButton, Zan::TIAddr({Zan::MuteTag}));
        column.buttonLayout = new QVBoxLayout;
        column.buttonLayout->setSpacing(scaler.px(2));
        column.buttonLayout->addWidget(column.muteButton, 0, Qt::AlignHCenter);
        m_grid->addWidget(column.meter, 0, gridColumn);
        // The button exists even when it is not shown, so setPartialMutes can use it in every
        // column without a null check.
        if (m_showMuteButtons)
            m_grid->addLayout(column.buttonLayout, 1, gridColumn);
        else
            column.muteButton->hide();
        m_grid->setColumnMinimumWidth(gridColumn, scaler.px(41));
        m_columns.append(column);
    }
    // A channel without a speaker preset reference still gets its columns associated, with a
    // default Info.
    const Zan::TreeItem *ref = m_preset->itemForAddressOrNull(m_channel.child(Zan::SpeakerPresetRefTag));
    updateMeterAssociation(ref ? Qel::Amp2::infoForItem(ref, catalogue) : Zan::XoverPresetInfoProvider::Info(), outputs);
}

void OutputMeterGridWidget::updateMeterAssociation(const Zan::XoverPresetInfoProvider::Info &speakerPreset,
                                                   const QMap<int, Zan::TIAddr> &outputs)
{
    QVector<QString> labels;
    const bool named = speakerPreset.channelCategories.size() == m_columns.size();
    for (int d = 0; d < m_columns.size(); ++d) {
        const OutputCol &column = m_columns[d];
        const QString name =
            named ? Qel::speakerChannelCategoryNameShort(speakerPreset.channelCategories[d]) : tr("???");
        // A component id missing from the map yields a default address, which gives the OFF label
        // and clears the column's output. Output indices count from zero, so index 0 reads "OUT
        // 1".
        const Zan::TIAddr output = outputs.value(d);
        labels << (output.isEmpty() ? tr("OFF") : tr("OUT %1").arg(output.last().second + 1));
        column.meter->setOutAddr(output);
        column.meter->setChannelName(name);
        column.connector->setBaseAddr(output);
        column.connector->updateUiFromPreset();
    }
    if (m_footer)
        m_footer->setOutLabels(labels);
    updateFooterLabelPositions();
}

void OutputMeterGridWidget::displayMonitoringData(const Zan::MonitoringData &packet)
{
    for (const OutputCol &column : qAsConst(m_columns))
        column.meter->displayMonitoringData(packet);
}

// Expects one entry per column. If the counts differ, no entry can be assigned to a column: all
// buttons are disabled and marked extMute, and the meters show muted only for an empty list.
void OutputMeterGridWidget::setPartialMutes(const QVector<bool> &partialMutes)
{
    if (partialMutes.size() == m_columns.size()) {
        for (int d = 0; d < m_columns.size(); ++d) {
            const OutputCol &column = m_columns[d];
            column.muteButton->setEnabled(true);
            ZanGui::setStyleProperty(column.muteButton, "extMute", partialMutes[d]);
            const Zan::TIAddr output = column.meter->outAddr();
            const Zan::TIAddr muteAddr = output.isEmpty() ? Zan::TIAddr() : output.child(Zan::MuteTag);
            // The order of the tests matters: the preset is read only once it, the output and the
            // mute address are known to exist. If one of them is missing, the output counts as
            // muted.
            const bool outputMuted =
                !m_preset || muteAddr.isEmpty() || !m_preset->hasAddress(muteAddr) || m_preset->readValue(muteAddr).toBool();
            column.meter->setMute(partialMutes[d] || outputMuted);
        }
        return;
    }
    for (const OutputCol &column : qAsConst(m_columns)) {
        column.muteButton->setEnabled(false);
        ZanGui::setStyleProperty(column.muteButton, "extMute", true);
        column.meter->setMute(partialMutes.isEmpty());
    }
}

void OutputMeterGridWidget::updateFooterLabelPositions()
{
    if (!m_footer)
        return;
    const int offset = ZanGui::Scaler().px(10);
    QVector<int> xs;
    // The footer is a separate widget, so the positions are passed in global coordinates.
    for (const OutputCol &column : qAsConst(m_columns))
        xs << column.meter->mapToGlobal(QPoint(0, 0)).x() - offset;
    m_footer->moveOutLabels(xs);
}

void OutputMeterGridWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFooterLabelPositions();
}

void OutputMeterGridWidget::moveEvent(QMoveEvent *event)
{
    // A move leaves the size as it is but shifts the columns' global x, so resizeEvent alone would
    // leave the labels behind.
    QWidget::moveEvent(event);
    updateFooterLabelPositions();
}

} // namespace KrelCon
